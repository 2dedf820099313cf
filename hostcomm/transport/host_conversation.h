#pragma once
// One conversation with a host server program over TCP/IP or APPC, through
// the conversation library of its transport (transport_binding.h). It sends
// one unit at a time from its send buffer and hands the received bytes to one
// incoming unit at a time (wire_units.h). A unit starts with its length (2
// bytes, the high bit of which marks a continued DSS and is not part of it,
// or 4 bytes): a receive reads until the whole unit is in, however the peer
// splits it across writes or records; bytes beyond it stay buffered and are
// topped up by the next receive. Every failure of the library is logged as a
// numbered message (APPC: code + 133, TCP: the code) and returned; only
// construction raises.
//
// The receive wait is a deadline for the whole reply (reply_deadline.h): TCP
// ends in 1060, APPC in 25. A peer that closes the TCP connection before or
// during a reply ends the receive in 1054.
//
// A receive that is abandoned - a transport failure, the deadline, a reply
// that does not fit or cannot be read - ends the conversation, so that the
// rest of that reply can never be taken for the answer to a later request;
// so does a send the transport fails. Later sends and receives return
// kEndedTcp / kEndedAppc (message 708) until the conversation is opened
// again; the owners' tables open a lost conversation anew for its next use
// (ended()) when nothing on the host depends on the old one.
//
// Buffers start at 2048 bytes and grow on demand up to 32767: the send buffer
// to the exact request length, the receive buffer by doubling. A request
// longer than 32767 bytes returns 4 (message 137); a reply that does not fit
// 32767 bytes returns kReplyTooLong (message 191).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "transport/reply_deadline.h"
#include "transport/wire_units.h"

namespace hlx {

// How a TCP receive finds the total length of a reply in its first bytes.
enum class LengthForm : int {
    kFourByte = 0,  // 4-byte big-endian length at offset 0 (host server datastream)
    kTwoByte = 1,   // 2-byte big-endian length at offset 0 (DDM data stream structure)
};

// Which transport a conversation takes.
enum class TransportChoice {
    kConfigured,  // the network type of the remote location
    kTcp,         // TCP/IP whatever the network type (the host servers of the
                  // remote-command and central datastream)
};

class HostConversation {
    std::uint16_t traceCcsid_ = 37;

public:
    static constexpr std::uint32_t kInitialBufferSize = 2048;
    static constexpr std::uint32_t kMaxBufferSize = 32767;
    static constexpr int kRequestTooLong = 4;  // message 137
    static constexpr int kNoBuffer = 5;        // message 138
    static constexpr int kReplyTooLong = 4;    // message 191
    static constexpr int kTcpConnectionLost = 1054;  // the peer closed the connection
    static constexpr int kTcpTimedOut = 1060;
    static constexpr int kAppcWaitExpired = 25;
    // A send or receive on a conversation ended after an abandoned receive.
    static constexpr int kEndedTcp = 1053;   // connection aborted by the workstation
    static constexpr int kEndedAppc = 19;    // not allowed in the conversation's state

    // Takes the transport from the network type of `remoteLocation` (or TCP/IP
    // when asked); before the first APPC conversation of the process it runs
    // the SNA partner search (which starts the node when needed). Raises
    // WvccCommException: 188 when the library cannot be loaded, 5 when no
    // buffer is obtained.
    explicit HostConversation(const std::string& remoteLocation,
                              TransportChoice transport = TransportChoice::kConfigured);
    // Returns both buffers to the library (receive buffer first). Does not
    // end the conversation: owners terminate first.
    virtual ~HostConversation();
    HostConversation(const HostConversation&) = delete;
    HostConversation& operator=(const HostConversation&) = delete;

    // The DDM conversation answers 500 and the host job's CCSID; 0 here. The
    // layer that decodes a reply passes them on to its decoder.
    virtual std::uint16_t datastreamCcsid();
    virtual std::uint16_t jobCcsid();
    // The CCSID the trace's dumps show text in: the datastream's, else the
    // one set (the host's, once a host server said it), else 37.
    std::uint16_t traceCcsid() {
        const std::uint16_t datastream = datastreamCcsid();
        return datastream ? datastream : traceCcsid_;
    }
    void setTraceCcsid(std::uint16_t ccsid) { traceCcsid_ = ccsid ? ccsid : traceCcsid_; }

    // ---- APPC. Each returns the library's code, 0 for success.
    // Allocates the conversation (mode "QPCSUPP" with the SNA node software,
    // else "#INTER") and sets the maximum wait to 600 s.
    int initialise(const std::string& programName, const std::string& remoteLocation,
                   const std::string& thirdName, int option1, int option2, int option3,
                   const std::string& userId, const std::string& password);
    int sendAppc(const OutgoingUnit& request);
    // `lengthForm`: how a unit's length is found in its first bytes.
    int receiveAppc(IncomingUnit& reply, LengthForm lengthForm = LengthForm::kTwoByte);
    int sendReceiveAppc(const OutgoingUnit& request, IncomingUnit& reply);
    int terminateAppc();
    // Side information for `programName`; starts APPC support once when the
    // library answers 28.
    int setServiceSideInfo(const std::string& programName, const std::string& codeText);

    // ---- TCP/IP. Each returns the library's code, 0 for success.
    int connect(const std::string& hostName, std::uint16_t port);
    int sendTcp(const OutgoingUnit& request);
    int receiveTcp(IncomingUnit& reply, LengthForm lengthForm);
    int readyToAccept(const std::string& addressText, const std::string& portText);
    int accept();
    // accept() for a peer that must be one of `allowedAddresses` (numeric,
    // as platform::peerAddress gives them): any other peer is closed at
    // once, its address written to the error log, and the wait goes on. The
    // whole wait is one receive wait, however many peers were refused; when
    // it ends, 1060.
    int acceptFrom(const std::vector<std::string>& allowedAddresses);
    // The numeric address of the TCP conversation's peer; nothing when the
    // conversation is not connected.
    std::optional<std::string> peerAddress() const;
    int terminateTcp();
    int closeSockets();

    // Ends the conversation because a receive was abandoned above the
    // transport (a reply that answers another request): drops what is
    // buffered and terminates; later operations return kEndedTcp/kEndedAppc.
    void endAbandoned();
    bool ended() const { return ended_; }

    bool usesTcp() const { return usesTcp_; }
    bool perlisNodePresent() const { return perlisNodePresent_; }
    std::uint32_t sendBufferSize() const { return sendBufferSize_; }
    std::uint32_t receiveBufferSize() const { return receiveBufferSize_; }
    std::uint32_t receivedLength() const { return receivedLength_; }
    std::uint32_t consumedOffset() const { return consumedOffset_; }
    std::int32_t conversationId() const { return conversationId_; }
    std::int32_t conversationSocket() const { return conversationSocket_; }
    std::int32_t listeningSocket() const { return listeningSocket_; }

private:
    int send(const OutgoingUnit& request);
    int receiveAppcOnce(IncomingUnit& reply, LengthForm lengthForm);
    // Moves the bytes left of an earlier unit to the front of the buffer.
    void keepOnlyPending();
    // The byte count the unit at the front of the buffer needs: its length
    // field's value once that is in (at least the field itself).
    std::uint32_t unitLength(LengthForm lengthForm) const;
    // Makes room in a full receive buffer: 0, kNoBuffer or kReplyTooLong.
    int growReceiveBuffer();
    // Has the reply read itself and settles the consumed offset; a reply that
    // raises ends the conversation.
    void decomposeReply(IncomingUnit& reply);
    // The code of an operation on an ended conversation (message 708).
    int refuseEnded() const;
    // Ends the conversation after a failed receive and returns `code`.
    int abandonReceive(int code);
    // A conversation was opened (again): nothing buffered, not ended.
    void reopened();
    void logAppcCode(int code) const;
    unsigned char* obtainBuffer(std::uint32_t size) const;
    void releaseBuffer(unsigned char* buffer) const;

    unsigned char* sendBuffer_ = nullptr;
    unsigned char* receiveBuffer_ = nullptr;
    std::uint32_t sendBufferSize_ = kInitialBufferSize;
    std::uint32_t receiveBufferSize_ = kInitialBufferSize;
    std::uint32_t receivedLength_ = 0;
    std::uint32_t consumedOffset_ = 0;
    std::int32_t conversationId_ = 0;
    std::int32_t listeningSocket_ = -1;
    std::int32_t conversationSocket_ = -1;
    bool usesTcp_ = false;
    bool perlisNodePresent_ = false;
    bool ended_ = false;
    ReplyDeadline deadline_;
};

}  // namespace hlx
