// libFVDCVCC9.so / libFVDCVCCP.so: CPI-C-like conversations framed over TCP
// (appc_wire.h). Built twice; HLX_APPC_NEEDS_NODE makes the SNA node variant.
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "appc_wire.h"
#include "cvcc_appc.h"
#include "socket_io.h"
#include "standin_settings.h"

using namespace hlx::appcwire;
using namespace hlx::standin;

namespace {

// State of one conversation id. After closing, the entry stays with fd at -1, so its sense data
// can still be asked for. The record fields let one data frame be handed out over several reads.
struct Conversation {
    int fd = -1;
    bool open = false;            // attach accepted and not deallocated
    std::uint32_t senseData = 0;
    int waitMs = effectiveWaitMs(kReceiveWaitMs);  // a whole frame arrives within it
    std::vector<std::uint8_t> record;  // the data record being handed out
    std::size_t recordOffset = 0;
    // Kept apart from the offset because an empty record also has to be handed out once, as zero
    // bytes with kAppcOk.
    bool recordPending = false;
};

// Conversations stay in the table until CvccTermConv; failed allocations
// beyond this many are dropped oldest first.
constexpr std::size_t kMaxFailedKept = 16;

// Allocated once and not freed, so the table still works for calls made while static objects are
// being destroyed. The tables, nextId and appcStarted have no lock, so calls must come one at a
// time.
std::map<int32_t, Conversation>& conversations() {
    static auto* table = new std::map<int32_t, Conversation>();
    return *table;
}
// Ids of failed allocations, oldest first. CvccTermConv takes an id out when its caller ends it.
std::vector<int32_t>& failedOrder() {
    static auto* order = new std::vector<int32_t>();
    return *order;
}
std::map<std::string, std::string>& sideInfo() {
    static auto* table = new std::map<std::string, std::string>();
    return *table;
}
int32_t nextId = 1;
bool appcStarted = false;

// Guards the tables, the next identifier and the started flag: conversations
// of several threads come and go at once. A conversation itself is used by
// the thread that allocated it, and an open one stays where it is in the
// table until that thread ends it.
std::mutex& tableMutex() {
    static std::mutex mutex;
    return mutex;
}

Conversation* find(int32_t id) {
    std::lock_guard<std::mutex> lock(tableMutex());
    auto it = conversations().find(id);
    return it == conversations().end() ? nullptr : &it->second;
}

// Leaves the table entry in place: reads and writes on the id then give kAppcStateCheck instead of
// an unknown id.
void closeConversation(Conversation& c) {
    closeSocket(c.fd);
    c.fd = -1;
    c.open = false;
}

void keepFailed(int32_t id) {
    auto& order = failedOrder();
    order.push_back(id);
    // The 17th failure drops the oldest one, whose id then gives kAppcParameterNotValid. The id
    // just added is at the back and so is not the one dropped.
    if (order.size() > kMaxFailedKept) {
        conversations().erase(order.front());
        order.erase(order.begin());
    }
}

int sendFrame(int fd, FrameType type, const std::vector<std::uint8_t>& payload) {
    auto frame = encodeFrame(type, payload.data(), payload.size());
    return sendAll(fd, frame.data(), frame.size());
}

// Reads one whole frame, within `waitMs` when that is >= 0. 0,
// kAppcWaitExpired or kAppcResourceFailure.
int readFrame(int fd, FrameType* type, std::vector<std::uint8_t>& payload, int waitMs = -1) {
    const auto started = std::chrono::steady_clock::now();
    std::uint8_t header[kFrameHeaderSize];
    int rc = receiveExactly(fd, header, sizeof header, waitMs);
    if (rc == 0) {
        auto length = payloadLength(header, type);
        // Without a length the start of the next frame is unknown, so the stream cannot be carried
        // on.
        if (!length) return kAppcResourceFailure;
        payload.resize(*length);
        int left = waitMs;
        // Header and payload share one limit: with waitMs 1000 and 300 ms spent on the header, 700
        // ms are left. The rest stops at 0 because a negative value would mean no limit.
        if (waitMs >= 0) {
            const auto spent = std::chrono::duration_cast<std::chrono::milliseconds>(
                std::chrono::steady_clock::now() - started);
            left = waitMs > spent.count() ? waitMs - static_cast<int>(spent.count()) : 0;
        }
        rc = *length ? receiveExactly(fd, payload.data(), *length, left) : 0;
    }
    if (rc == kWsaTimedOut) return kAppcWaitExpired;
    return rc == 0 ? 0 : kAppcResourceFailure;
}

bool hasText(const char* s) { return s && *s; }

}  // namespace

extern "C" {

CVCCAPPC_API int32_t CvccInitConv(const char* programName, const char* remoteLocation, const char* /*thirdName*/,
                                  const char* modeName, int32_t, int32_t, int32_t, const char* userId,
                                  const char* password, int32_t* conversationId) {
    if (!conversationId) return kAppcParameterNotValid;
    *conversationId = 0;
    if (!hasText(programName) || !hasText(remoteLocation)) return kAppcParameterNotValid;
#ifdef HLX_APPC_NEEDS_NODE
    if (!nodeIsActive()) return kAppcNodeNotActive;
#endif
    Attach attach{programName, remoteLocation, modeName ? modeName : "", userId ? userId : "",
                  password ? password : ""};
    std::vector<std::uint8_t> payload;
    if (!encodeAttach(attach, payload)) return kAppcParameterNotValid;
    std::fill(attach.password.begin(), attach.password.end(), '\0');

    RemoteTarget target;
    if (resolveRemote(remoteLocation, kAppcPort, target) != 0) return kAppcAllocateNoRetry;
    int fd = -1;
    int rc = connectTo(target, connectWaitMs(), connectWaitMs(), &fd);
    if (rc != 0) return rc >= 2001 && rc <= 2004 ? kAppcAllocateNoRetry : kAppcAllocateRetry;

    rc = sendFrame(fd, FrameType::kAttach, payload);
    std::fill(payload.begin(), payload.end(), 0);
    FrameType type{};
    std::vector<std::uint8_t> replyBytes;
    if (rc == 0) rc = readFrame(fd, &type, replyBytes);
    AttachReply reply{kAppcAllocateRetry, 0};
    if (rc == 0) {
        auto decoded = type == FrameType::kAttachReply ? decodeAttachReply(replyBytes.data(), replyBytes.size())
                                                       : std::nullopt;
        reply = decoded ? *decoded : AttachReply{kAppcResourceFailure, 0};
    } else {
        reply.returnCode = kAppcAllocateRetry;
    }

    std::unique_lock<std::mutex> lock(tableMutex());
    const int32_t id = nextId++;
    if (nextId <= 0) nextId = 1;
    Conversation& c = conversations()[id];
    c.fd = fd;
    c.senseData = reply.senseData;
    *conversationId = id;
    if (reply.returnCode != kAppcOk) {
        closeConversation(c);
        keepFailed(id);
        return reply.returnCode;
    }
    lock.unlock();
    c.open = true;
    setSocketWait(fd, effectiveWaitMs(kReceiveWaitMs));
    return kAppcOk;
}

// Hands out one data record, in pieces if the buffer is small: 10 bytes read with maxLength 4 give
// 4 and 4 with kAppcMoreData, then 2 with kAppcOk. The next frame is read only when no record is
// pending.
CVCCAPPC_API int32_t CvccReadConv(int32_t conversationId, unsigned char* buffer, uint32_t maxLength, int32_t,
                                  uint32_t* received, int32_t* dataReceived, int32_t* statusReceived) {
    // Cleared before the checks, so the outputs are defined on error returns too.
    if (received) *received = 0;
    if (dataReceived) *dataReceived = 0;
    if (statusReceived) *statusReceived = 0;
    Conversation* c = find(conversationId);
    if (!c || !received || (!buffer && maxLength)) return kAppcParameterNotValid;
    if (!c->open) return kAppcStateCheck;
    if (!c->recordPending) {
        FrameType type{};
        std::vector<std::uint8_t> payload;
        const int rc = readFrame(c->fd, &type, payload, c->waitMs);
        if (rc != 0) {
            // A timeout closes the conversation as well, because part of a frame may already be
            // consumed and the next read would start in the middle of it.
            closeConversation(*c);
            return rc;
        }
        if (type == FrameType::kDeallocate) {
            auto code = decodeDeallocate(payload.data(), payload.size());
            closeConversation(*c);
            if (statusReceived) *statusReceived = 1;
            // Only the two deallocation codes are passed on from the other side. Any other value
            // becomes a resource failure, so an ended conversation cannot be reported as kAppcOk.
            return code && (*code == kAppcDeallocatedNormal || *code == kAppcDeallocatedAbend)
                       ? *code
                       : kAppcResourceFailure;
        }
        if (type != FrameType::kData) {
            closeConversation(*c);
            return kAppcResourceFailure;
        }
        c->record = std::move(payload);
        c->recordOffset = 0;
        c->recordPending = true;
    }
    const std::size_t left = c->record.size() - c->recordOffset;
    const std::size_t piece = left < maxLength ? left : maxLength;
    // The buffer may be null when maxLength is 0, and memcpy must not get a null pointer even for
    // zero bytes.
    if (piece) std::memcpy(buffer, c->record.data() + c->recordOffset, piece);
    c->recordOffset += piece;
    *received = static_cast<uint32_t>(piece);
    if (dataReceived) *dataReceived = 1;
    if (c->recordOffset < c->record.size()) return kAppcMoreData;
    c->recordPending = false;
    c->record.clear();
    return kAppcOk;
}

// One call makes one data frame, which CvccReadConv on the other side hands out as one record.
CVCCAPPC_API int32_t CvccWriteConv(int32_t conversationId, const unsigned char* buffer, uint32_t length) {
    Conversation* c = find(conversationId);
    if (!c || (!buffer && length) || length > kMaxFramePayload) return kAppcParameterNotValid;
    if (!c->open) return kAppcStateCheck;
    auto frame = encodeFrame(FrameType::kData, buffer, length);
    if (sendAll(c->fd, frame.data(), frame.size()) != 0) {
        // Part of the frame may have gone out, so a further frame would not be understood and the
        // conversation ends here.
        closeConversation(*c);
        return kAppcResourceFailure;
    }
    return kAppcOk;
}

CVCCAPPC_API int32_t CvccTermConv(int32_t conversationId) {
    Conversation* c = find(conversationId);
    if (!c) return kAppcParameterNotValid;
    if (c->open) sendFrame(c->fd, FrameType::kDeallocate, encodeDeallocate(kAppcDeallocatedNormal));
    closeConversation(*c);
    std::lock_guard<std::mutex> lock(tableMutex());
    conversations().erase(conversationId);
    auto& order = failedOrder();
    for (auto it = order.begin(); it != order.end(); ++it)
        if (*it == conversationId) {
            order.erase(it);
            break;
        }
    return kAppcOk;
}

// malloc(0) may return null, which would look like lack of memory, so at least one byte is
// requested. The caller releases the buffer with CvccFreeCpicBuffer.
CVCCAPPC_API unsigned char* CvccGetCpicBuffer(uint32_t size) {
    return static_cast<unsigned char*>(std::malloc(size ? size : 1));
}

CVCCAPPC_API int32_t CvccFreeCpicBuffer(unsigned char* buffer) {
    std::free(buffer);
    return kAppcOk;
}

CVCCAPPC_API int32_t CvccSetMaxWaitTime(int32_t conversationId, int32_t milliseconds) {
    Conversation* c = find(conversationId);
    if (!c || milliseconds < 0) return kAppcParameterNotValid;
    if (!c->open) return kAppcStateCheck;
    // The limit is kept for readFrame, which applies it to a whole frame, and is also set on the
    // socket.
    c->waitMs = effectiveWaitMs(milliseconds);
    return setSocketWait(c->fd, c->waitMs) == 0 ? kAppcOk : kAppcResourceFailure;
}

CVCCAPPC_API int32_t CvccGetSenseData(int32_t conversationId, uint32_t* senseData) {
    // Looked up and read under the lock: a failed one may be dropped meanwhile.
    std::lock_guard<std::mutex> lock(tableMutex());
    auto it = conversations().find(conversationId);
    if (it == conversations().end() || !senseData) return kAppcParameterNotValid;
    *senseData = it->second.senseData;
    return kAppcOk;
}

CVCCAPPC_API int32_t CvccSetServiceSideInfo(const char* programName, const char* codeText) {
    if (!hasText(programName)) return kAppcParameterNotValid;
    std::lock_guard<std::mutex> lock(tableMutex());
    if (!appcStarted) return kAppcNotStarted;
    sideInfo()[programName] = codeText ? codeText : "";
    return kAppcOk;
}

CVCCAPPC_API int32_t CvccStartAppc(void) {
#ifdef HLX_APPC_NEEDS_NODE
    if (!nodeIsActive()) return kAppcNodeNotActive;
#endif
    std::lock_guard<std::mutex> lock(tableMutex());
    appcStarted = true;
    return kAppcOk;
}

}  // extern "C"
