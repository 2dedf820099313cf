/*
 * Carries request and reply units to and from a host over TCP/IP or APPC, through transport
 * library entries chosen in the constructor. A send writes the unit into a buffer obtained from
 * that library and passes it on; a receive collects bytes in a second buffer until the length
 * field at its front is satisfied, then lets the reply decode itself from there. Bytes behind the
 * decoded unit stay buffered for the next receive. A failed write or receive ends the
 * conversation, and sends and receives are then refused until initialise, connect, accept or
 * acceptFrom succeeds.
 */
#include "transport/host_conversation.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdio>

#include "base/error_log.h"
#include "base/exceptions.h"
#include "base/message_numbers.h"
#include "base/message_text.h"
#include "base/network_types.h"
#include "base/trace.h"
#include "platform/socket_peer.h"
#include "transport/active_conversation.h"
#include "transport/desktop_message_box.h"
#include "transport/sna_partners.h"
#include "transport/transport_binding.h"

namespace hlx {

namespace {

constexpr int kAppcMoreData = 21;
constexpr int kAppcDeallocated = 12;
constexpr int kAppcRejectedSense = 6;
constexpr int kAppcNodeNotActive = 30;
constexpr std::int32_t kReceiveFill = 2;

// Strings of HLX4LOG9: the caption of the SNA messages and the "node not
// active" text.
constexpr int kSnaCaptionString = 5653;
constexpr int kNodeNotActiveString = 5703;

void logMessage(int number, std::initializer_list<std::string> substitutions = {}) {
    diag::errorLog().logMessage(number, substitutions);
}

// The length field of `count` bytes at `bytes`, most significant first.
std::uint32_t bigEndianLength(const unsigned char* bytes, std::uint32_t count) {
    // The bytes 01 2C give 0x012C, which is 300: each step moves the value up eight bits and puts
    // the next byte below it. More than four bytes would push the first ones out of the 32 bits.
    std::uint32_t value = 0;
    for (std::uint32_t i = 0; i < count; ++i) value = (value << 8) | bytes[i];
    return value;
}

std::string hex(std::uint32_t value) {
    // Eight digits and the terminating null fill the nine bytes exactly; 0x80FF becomes 000080FF.
    char text[9];
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

}  // namespace

HostConversation::HostConversation(const std::string& remoteLocation, TransportChoice transport) {
    // An explicit TCP choice wins without asking the network table; otherwise the table's entry
    // for the location decides.
    usesTcp_ = transport == TransportChoice::kTcp || networkTypes().isTcp(remoteLocation) == kNetworkTcp;
    if (usesTcp_) {
        tcpLibrary();
    } else {
        if (!transportBinding().appcLoaded) findSnaPartners(true);
        appcLibrary();
        // Copied into the object, so that the mode name and the message box in initialise follow
        // the value found at construction.
        perlisNodePresent_ = transportBinding().perlisNodePresent;
    }
    // usesTcp_ must be settled before this, because obtainBuffer and releaseBuffer choose the
    // library by it.
    sendBuffer_ = obtainBuffer(kInitialBufferSize);
    receiveBuffer_ = obtainBuffer(kInitialBufferSize);
    if (!sendBuffer_ || !receiveBuffer_) {
        // The destructor does not run when a constructor throws, so a buffer that was obtained has
        // to be released here. releaseBuffer ignores the null one.
        releaseBuffer(receiveBuffer_);
        releaseBuffer(sendBuffer_);
        logMessage(msg::kNoConversationBuffer);
        HLX_RAISE(WvccCommException(diag::messageText(msg::kNoConversationBuffer), kNoBuffer));
    }
}

HostConversation::~HostConversation() {
    releaseBuffer(receiveBuffer_);
    releaseBuffer(sendBuffer_);
}

std::uint16_t HostConversation::datastreamCcsid() { return 0; }
std::uint16_t HostConversation::jobCcsid() { return 0; }

// A buffer must go back to the library it came from, so this and releaseBuffer make the same
// choice by usesTcp_.
unsigned char* HostConversation::obtainBuffer(std::uint32_t size) const {
    return usesTcp_ ? transportBinding().tcp.getBuffer(size) : transportBinding().appc.getBuffer(size);
}

void HostConversation::releaseBuffer(unsigned char* buffer) const {
    if (!buffer) return;
    if (usesTcp_)
        transportBinding().tcp.freeBuffer(buffer);
    else
        transportBinding().appc.freeBuffer(buffer);
}

// APPC return codes become message numbers by adding a base, so code 12 is logged as base + 12.
// TCP codes are logged unchanged, see loggedTcp.
void HostConversation::logAppcCode(int code) const { logMessage(code + msg::kAppcReturnCodeBase); }

// ---- APPC ------------------------------------------------------------------

int HostConversation::initialise(const std::string& programName, const std::string& remoteLocation,
                                 const std::string& thirdName, int option1, int option2, int option3,
                                 const std::string& userId, const std::string& password) {
    ActiveConversationScope active(this);
    const AppcEntries& appc = transportBinding().appc;
    const char* mode = perlisNodePresent_ ? "QPCSUPP" : "#INTER";
    const int rc = appc.initConv(programName.c_str(), remoteLocation.c_str(), thirdName.c_str(), mode, option1,
                                 option2, option3, userId.c_str(), password.c_str(), &conversationId_);
    if (rc == 0) {
        // The wait limit can be set only now, since initConv fills in the conversation id it
        // applies to.
        appc.setMaxWaitTime(conversationId_, ReplyDeadline::kDefaultWaitMs);
        reopened();
        return 0;
    }
    logAppcCode(rc);
    if (rc == kAppcNodeNotActive && perlisNodePresent_) {
        showStringMessageBox(kSnaCaptionString, kNodeNotActiveString, remoteLocation);
    } else if (rc == kAppcRejectedSense) {
        // The sense query has a return code of its own. When it fails, that code is logged in
        // place of the sense value, and the caller still gets the code of initConv.
        std::uint32_t sense = 0;
        const int senseRc = appc.getSenseData(conversationId_, &sense);
        if (senseRc == 0)
            logMessage(msg::kSnaSenseData, {hex(sense)});
        else
            logAppcCode(senseRc);
    }
    return rc;
}

int HostConversation::sendAppc(const OutgoingUnit& request) {
    ActiveConversationScope active(this);
    return send(request);
}

int HostConversation::refuseEnded() const {
    logMessage(msg::kConversationEnded);
    return usesTcp_ ? kEndedTcp : kEndedAppc;
}

// Shared by sendAppc and sendTcp, which put the conversation on the active stack first. A unit
// that is too long, or for which no buffer can be had, is refused before anything is written and
// does not end the conversation; a failed write does.
int HostConversation::send(const OutgoingUnit& request) {
    if (ended_) return refuseEnded();
    const std::uint32_t length = request.wireLength();
    if (length > sendBufferSize_) {
        if (length > kMaxBufferSize) {
            logMessage(msg::kRequestTooLong);
            return kRequestTooLong;
        }
        // The old contents need no copying, as the whole unit is written afresh below, so the old
        // buffer can go before the new one is requested. The new size is exactly the unit's length
        // and is kept for later sends.
        releaseBuffer(sendBuffer_);
        sendBuffer_ = obtainBuffer(length);
        if (!sendBuffer_) {
            // Keep the conversation usable: fall back to a buffer of the
            // old size so later sends and the destructor stay sound.
            sendBuffer_ = obtainBuffer(sendBufferSize_);
            // With size 0 the next non-empty unit takes the growing path again instead of being
            // written through the null pointer.
            if (!sendBuffer_) sendBufferSize_ = 0;
            logMessage(msg::kNoConversationBuffer);
            return kNoBuffer;
        }
        sendBufferSize_ = length;
    }
    request.writeInto(sendBuffer_);
    traceDump(TraceCategory::kConversation, usesTcp_ ? "send (TCP)" : "send (APPC)", sendBuffer_, length, traceCcsid());
    traceDssChain("send", sendBuffer_, length);
    deadline_.requestSent();
    const int rc = usesTcp_ ? transportBinding().tcp.writeConv(conversationSocket_, sendBuffer_, length)
                            : transportBinding().appc.writeConv(conversationId_, sendBuffer_, length);
    if (rc != 0) {
        if (usesTcp_)
            logMessage(rc);
        else
            logAppcCode(rc);
        // A request cut off part-way leaves nothing the peer could read on
        // from: the conversation ends, as after an abandoned receive.
        abandonReceive(rc);
    }
    return rc;
}

// Doubles the receive buffer up to kMaxBufferSize. On failure the old buffer, its size and its
// contents stay as they were, and the non-zero result makes the receive give up.
int HostConversation::growReceiveBuffer() {
    if (receiveBufferSize_ >= kMaxBufferSize) {
        logMessage(msg::kReplyTooLong, {std::to_string(kMaxBufferSize)});
        // Why the call failed, for the caller who asks (it is no network fault).
        diag::errorLog().setLastErrorText(diag::messageText(msg::kReplyTooLong, {std::to_string(kMaxBufferSize)}));
        return kReplyTooLong;
    }
    // The check above keeps the subtraction from wrapping. With a limit of 100, a size of 60 grows
    // by 40 and not by 60, so the limit itself can be reached but not passed.
    const std::uint32_t increment = std::min(receiveBufferSize_, kMaxBufferSize - receiveBufferSize_);
    const std::uint32_t newSize = receiveBufferSize_ + increment;
    unsigned char* bigger = obtainBuffer(newSize);
    if (!bigger) {
        logMessage(msg::kNoConversationBuffer);
        return kNoBuffer;
    }
    // Part of a unit may already be here, so the new buffer is obtained and filled before the old
    // one is released.
    std::memcpy(bigger, receiveBuffer_, receivedLength_);
    releaseBuffer(receiveBuffer_);
    receiveBuffer_ = bigger;
    receiveBufferSize_ = newSize;
    return 0;
}

// Moves the bytes behind the last decoded unit to the front, because unitLength reads the length
// field at offset 0. With 100 bytes received and 60 consumed, bytes 60 to 99 move to 0 to 39,
// leaving 40 received and 0 consumed.
void HostConversation::keepOnlyPending() {
    if (consumedOffset_ == 0) return;
    const std::uint32_t pending = receivedLength_ > consumedOffset_ ? receivedLength_ - consumedOffset_ : 0;
    // The two ranges overlap when more is pending than was consumed, which memcpy does not allow.
    if (pending > 0) std::memmove(receiveBuffer_, receiveBuffer_ + consumedOffset_, pending);
    receivedLength_ = pending;
    consumedOffset_ = 0;
}

// Tells the receive loops how many bytes they must hold before decoding. Until the length field
// itself has arrived the answer is the size of that field; once it is there, the answer becomes
// the unit's length. The bytes 80 0A in the two-byte form give 10 after masking.
std::uint32_t HostConversation::unitLength(LengthForm lengthForm) const {
    const std::uint32_t fieldBytes = lengthForm == LengthForm::kTwoByte ? 2 : 4;
    if (receivedLength_ < fieldBytes) return fieldBytes;
    std::uint32_t length = bigEndianLength(receiveBuffer_, fieldBytes);
    // The high bit of a 2-byte length marks a continued DSS or segment.
    if (lengthForm == LengthForm::kTwoByte) length &= 0x7FFF;
    // A field value below the field's own size, such as 0, counts as that size.
    return std::max(length, fieldBytes);
}

// Decodes the unit at the front; readFrom moves consumedOffset_ past what it used. If everything
// was used, both positions return to 0. If bytes remain, the positions are left for
// keepOnlyPending to deal with at the next receive. If the decoder went past the received bytes,
// this is logged and the buffer emptied, but the receive still returns 0.
void HostConversation::decomposeReply(IncomingUnit& reply) {
    const std::uint32_t unitStart = consumedOffset_;
    try {
        reply.readFrom(receiveBuffer_, receivedLength_, consumedOffset_);
        // The dump has to follow the decode, which determines where the unit ends. The second
        // bound keeps it within the bytes received.
        if (traceOn(TraceCategory::kConversation) && consumedOffset_ > unitStart && consumedOffset_ <= receivedLength_)
            traceDump(TraceCategory::kConversation, usesTcp_ ? "receive (TCP)" : "receive (APPC)",
                      receiveBuffer_ + unitStart, consumedOffset_ - unitStart, traceCcsid());
        if (traceOn(TraceCategory::kDdm) && consumedOffset_ > unitStart && consumedOffset_ <= receivedLength_)
            traceDssChain("receive", receiveBuffer_ + unitStart, consumedOffset_ - unitStart);
    } catch (...) {
        // After a decoder's exception it is not known where the next unit begins, so the
        // conversation ends before the exception goes on to the caller.
        abandonReceive(0);
        throw;
    }
    if (receivedLength_ == consumedOffset_) {
        receivedLength_ = consumedOffset_ = 0;
    } else if (receivedLength_ < consumedOffset_) {
        logMessage(msg::kReplyShorterThanContents, {std::to_string(receivedLength_), std::to_string(consumedOffset_)});
        receivedLength_ = consumedOffset_ = 0;
    }
}

// Drops the buffered bytes, ends the conversation in the library and returns the code unchanged,
// so a failing receive can do all this in its return statement. ended_ keeps termConv from being
// called twice; a repeated call only clears the positions. The result of termConv is ignored, so
// the first failure is the one reported.
int HostConversation::abandonReceive(int code) {
    receivedLength_ = consumedOffset_ = 0;
    if (!ended_) {
        ended_ = true;
        if (usesTcp_)
            transportBinding().tcp.termConv(&conversationSocket_, &listeningSocket_);
        else
            transportBinding().appc.termConv(conversationId_);
    }
    return code;
}

// The entry for callers outside a send or receive, which have not yet put the conversation on the
// active stack.
void HostConversation::endAbandoned() {
    ActiveConversationScope active(this);
    abandonReceive(0);
}

// A non-zero result leaves the conversation ended, whichever step failed.
int HostConversation::receiveAppc(IncomingUnit& reply, LengthForm lengthForm) {
    ActiveConversationScope active(this);
    if (ended_) return refuseEnded();
    int rc = receiveAppcOnce(reply, lengthForm);
    if (rc == kAppcDeallocated) {
        logAppcCode(rc);
        // The receive is repeated once; a second deallocation is the result.
        ActiveConversationScope retry(this);
        rc = receiveAppcOnce(reply, lengthForm);
        if (rc == kAppcDeallocated) logAppcCode(rc);
    }
    return rc == 0 ? 0 : abandonReceive(rc);
}

// One pass of the APPC receive: whole records are read until the unit at the
// front of the buffer is complete. 12 (deallocated) is returned unlogged for
// the caller's single retry.
int HostConversation::receiveAppcOnce(IncomingUnit& reply, LengthForm lengthForm) {
    // Bytes left by the previous receive may already hold a whole unit; the loop is then skipped
    // and nothing is read.
    keepOnlyPending();
    const AppcEntries& appc = transportBinding().appc;
    deadline_.replyUnderWay();
    bool recordOpen = false;  // a record handed out in pieces (21) goes on
    // The length test is not enough by itself: after code 21 the rest of the record is still to
    // come, and it is read even if the unit at the front is already whole.
    while (recordOpen || receivedLength_ < unitLength(lengthForm)) {
        // Growing a full buffer first means that the read below is offered at least one byte.
        if (receivedLength_ == receiveBufferSize_) {
            if (const int grown = growReceiveBuffer(); grown != 0) return grown;
        }
        const std::int32_t waitMs = deadline_.remainingMs();
        if (waitMs == 0) {
            logAppcCode(kAppcWaitExpired);
            return kAppcWaitExpired;
        }
        appc.setMaxWaitTime(conversationId_, waitMs);
        const std::uint32_t free = receiveBufferSize_ - receivedLength_;
        std::uint32_t count = 0;
        std::int32_t dataReceived = 0, statusReceived = 0;
        const int rc = appc.readConv(conversationId_, receiveBuffer_ + receivedLength_, free, kReceiveFill, &count,
                                     &dataReceived, &statusReceived);
        // Done before the return code is examined, because code 21 delivers data too. Taking the
        // smaller value keeps the length within the buffer whatever count is reported.
        receivedLength_ += std::min(count, free);
        recordOpen = rc == kAppcMoreData;
        if (rc == kAppcMoreData) continue;
        if (rc == kAppcDeallocated) {
            // The retry in receiveAppc must start with an empty buffer, not behind a fragment from
            // before the deallocation.
            receivedLength_ = 0;
            return rc;
        }
        if (rc != 0) {
            logAppcCode(rc);
            return rc;
        }
    }
    decomposeReply(reply);
    return 0;
}

int HostConversation::sendReceiveAppc(const OutgoingUnit& request, IncomingUnit& reply) {
    // After a failed send there is no reply to wait for, so its code is returned without a
    // receive.
    const int rc = sendAppc(request);
    return rc != 0 ? rc : receiveAppc(reply);
}

int HostConversation::terminateAppc() {
    ActiveConversationScope active(this);
    if (ended_) return 0;  // ended already
    const int rc = transportBinding().appc.termConv(conversationId_);
    if (rc != 0) logAppcCode(rc);
    return rc;
}

int HostConversation::setServiceSideInfo(const std::string& programName, const std::string& codeText) {
    const AppcEntries& appc = transportBinding().appc;
    int rc = appc.setServiceSideInfo(programName.c_str(), codeText.c_str());
    // Code 28 leads to one attempt to start APPC and one repeat of the call. If the start fails,
    // the caller gets 28.
    if (rc == 28 && appc.startAppc() == 0) rc = appc.setServiceSideInfo(programName.c_str(), codeText.c_str());
    return rc;
}

// ---- TCP/IP ----------------------------------------------------------------

namespace {
// Passes the code through, so that a library call can be logged and returned in one expression.
// Non-zero TCP codes serve directly as message numbers.
int loggedTcp(int rc) {
    if (rc != 0) logMessage(rc);
    return rc;
}
}  // namespace

int HostConversation::connect(const std::string& hostName, std::uint16_t port) {
    ActiveConversationScope active(this);
    const int rc = loggedTcp(transportBinding().tcp.initConv(hostName.c_str(), &conversationSocket_, port));
    // Only success resets the state; after a failed connect, a conversation that had ended stays
    // ended.
    if (rc == 0) reopened();
    if (traceOn(TraceCategory::kConversation))
        traceLine(TraceCategory::kConversation, "connect " + hostName + " port " + std::to_string(port) +
                                                    ": return code " + std::to_string(rc));
    return rc;
}

int HostConversation::sendTcp(const OutgoingUnit& request) {
    ActiveConversationScope active(this);
    return send(request);
}

// Works like receiveAppcOnce, but with no open records and no retry. Each failure goes through
// abandonReceive, since the rest of a half-read unit would otherwise be taken for the start of the
// next reply.
int HostConversation::receiveTcp(IncomingUnit& reply, LengthForm lengthForm) {
    ActiveConversationScope active(this);
    if (ended_) return refuseEnded();
    keepOnlyPending();
    const TcpEntries& tcp = transportBinding().tcp;
    deadline_.replyUnderWay();
    while (receivedLength_ < unitLength(lengthForm)) {
        if (receivedLength_ == receiveBufferSize_) {
            if (const int grown = growReceiveBuffer(); grown != 0) return abandonReceive(grown);
        }
        // Checked before each read; unlike in the APPC loop, the remaining time is not passed to
        // the read.
        if (deadline_.remainingMs() == 0) return abandonReceive(loggedTcp(kTcpTimedOut));
        const std::uint32_t free = receiveBufferSize_ - receivedLength_;
        std::uint32_t count = 0;
        const int rc = tcp.readConv(conversationSocket_, receiveBuffer_ + receivedLength_, free, &count);
        if (rc != 0) return abandonReceive(loggedTcp(rc));
        // An orderly close before the unit is whole: the connection is lost.
        if (count == 0) return abandonReceive(loggedTcp(kTcpConnectionLost));
        receivedLength_ += std::min(count, free);
    }
    decomposeReply(reply);
    return 0;
}

int HostConversation::readyToAccept(const std::string& addressText, const std::string& portText) {
    ActiveConversationScope active(this);
    return loggedTcp(
        transportBinding().tcp.readyToAcceptConv(addressText.c_str(), &listeningSocket_, portText.c_str()));
}

int HostConversation::accept() {
    ActiveConversationScope active(this);
    const int rc = loggedTcp(transportBinding().tcp.acceptConv(&listeningSocket_, &conversationSocket_));
    if (rc == 0) reopened();
    return rc;
}

// Accepts callers until one has an allowed address, closing the connections of the others.
// Addresses are compared as text, so the list must use the form platform::peerAddress returns; an
// empty list admits nobody.
int HostConversation::acceptFrom(const std::vector<std::string>& allowedAddresses) {
    ActiveConversationScope active(this);
    const TcpEntries& tcp = transportBinding().tcp;
    // The end time is fixed once, so refused callers do not extend the wait: if one is turned away
    // after 10 of 30 seconds, 20 are left. The steady clock is unaffected by changes to the system
    // time.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(deadline_.waitMs());
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0 || platform::waitForConnection(listeningSocket_, static_cast<int>(left)) ==
                             platform::ConnectionWait::kTimedOut)
            return loggedTcp(kTcpTimedOut);
        // Ready, or a listening socket the library will report on.
        const int rc = loggedTcp(tcp.acceptConv(&listeningSocket_, &conversationSocket_));
        if (rc != 0) return rc;
        const std::optional<std::string> peer = platform::peerAddress(conversationSocket_);
        // A peer whose address cannot be determined is refused as well.
        if (peer && std::find(allowedAddresses.begin(), allowedAddresses.end(), *peer) != allowedAddresses.end()) {
            reopened();
            return 0;
        }
        std::string allowed;
        for (const auto& address : allowedAddresses) allowed += (allowed.empty() ? "" : ", ") + address;
        diag::errorLog().writeLine("TCP: refused the connection from " + (peer ? *peer : std::string("an unknown address")) +
                                   ": only the host (" + allowed + ") may connect.");
        // Stands in for listeningSocket_ in the call below, so that the real listening socket is
        // not handed over for closing and the loop can wait on it again.
        std::int32_t keepListening = -1;
        tcp.closeSocket(&conversationSocket_, &keepListening);
    }
}

std::optional<std::string> HostConversation::peerAddress() const { return platform::peerAddress(conversationSocket_); }

int HostConversation::terminateTcp() {
    ActiveConversationScope active(this);
    return transportBinding().tcp.termConv(&conversationSocket_, &listeningSocket_);
}

int HostConversation::closeSockets() {
    ActiveConversationScope active(this);
    return transportBinding().tcp.closeSocket(&conversationSocket_, &listeningSocket_);
}

// Called once a new conversation is established. Bytes left from an earlier one would otherwise be
// read as the start of the first reply. deadline_ gets the same call as before a write, because a
// receive may come before the first send.
void HostConversation::reopened() {
    ended_ = false;
    receivedLength_ = consumedOffset_ = 0;
    deadline_.requestSent();
}

}  // namespace hlx
