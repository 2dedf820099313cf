#pragma once
// The framing our APPC (CPI-C) stand-ins libFVDCVCC9.so / libFVDCVCCP.so speak
// over TCP with the host's APPC endpoint (halixsim), and the hosts table both
// transport stand-ins and the SNA node stand-in read. Header-only, no
// dependencies beyond the C++ standard library, so the simulator can include
// it without linking anything of the run-time.
//
// ---------------------------------------------------------------------------
// Hosts table ($HLX_HOSTS)
// ---------------------------------------------------------------------------
// A text file named by the environment variable HLX_HOSTS. One entry a line:
//
//     NAME ADDRESS [PORT-OFFSET] [*SNA] [*TLS]
//
//   NAME         remote location name; compared ignoring letter case
//   ADDRESS      IPv4/IPv6 address or a host name for the system resolver
//   PORT-OFFSET  decimal 0..65535, added to every port asked for (default 0)
//   *SNA         marks the entry as an SNA partner: the SNA node stand-in
//                (libNODEOP32.so, libRTRAPPC.so) reports it as a configured
//                partner system. Letter case is ignored.
//   *TLS         the TCP stand-in (libHLX4TCP9.so) reaches the host's servers
//                over TLS only, on their TLS ports (9470, 9475, 9476, 448
//                for 8470, 8475, 8476, 446; plus the offset); see
//                tcp/tls_channel.h. The marks may come in either order.
//   NAME=VALUE   after the name, anywhere: a setting of another program
//                (hlx reads user= and ca=), ignored here.
//
// Fields are separated by blanks or tabs; "#" starts a comment that runs to
// the end of the line; blank lines are ignored; "\r\n" line ends are
// accepted. The first entry with a name wins. A line that does not parse
// (missing address, offset not a number or out of range, unknown extra word)
// is skipped. Example:
//
//     # name    address     offset  partner
//     HALIX1    127.0.0.1   20000   *SNA
//     HALIX2    127.0.0.1   20100
//
// The TCP stand-in resolves a name missing from the table through the system
// resolver with offset 0; the APPC stand-in resolves it the same way.
//
// ---------------------------------------------------------------------------
// APPC conversation over TCP
// ---------------------------------------------------------------------------
// The APPC stand-in connects to ADDRESS, port kAppcPort + PORT-OFFSET (397 +
// 20000 = 20397 with the simulator's default offset). Every message in both
// directions is one frame:
//
//     length  4 bytes, big-endian: the number of bytes after this field
//             (1 + payload length), at least 1, at most 1 + kMaxFramePayload
//     type    1 byte, FrameType
//     payload length - 1 bytes
//
// Conversation:
//   1. client -> endpoint  kAttach: five fields, each a 2-byte big-endian
//      length then that many bytes (no NUL), in this order: transaction
//      program name, remote location name, mode name, user ID, password.
//      Texts are in the workstation's code page (ASCII), as the application
//      passed them; each field at most kMaxAttachField bytes.
//   2. endpoint -> client  kAttachReply: return code (4 bytes BE), sense data
//      (4 bytes BE). Return code 0 accepts the conversation. Other codes the
//      run-time tells apart: 6 rejected (sense data says why), 7 security not
//      valid (wrong user ID or password), 8 transaction program not known.
//      After a non-zero code the endpoint closes the connection.
//   3. either side  kData: the payload is one data record, exactly the bytes
//      of one send call (may be empty). The receiving library hands a record
//      to its caller in pieces when the caller's buffer is smaller: return
//      code 21 (more data) for every piece but the last, 0 for the last.
//   4. either side  kDeallocate: payload = return code (4 bytes BE) the other
//      side's next receive reports: 12 deallocated normally, 11 abnormally.
//      Then the sender closes the connection.
//
// A connection that ends without kDeallocate, or a frame that breaks these
// rules, ends the conversation with return code 20 (resource failure) on the
// client side; the endpoint simply closes.
//
// CPI-C-like return codes of the stand-ins (the run-time logs code + 133 as
// its message number; see HLX4WVCC.MSG):
//    0 ok                          12 deallocated normally by the partner
//    1 allocation failure, no retry (remote location not resolvable)
//    2 allocation failure, retry   (endpoint refused / not reachable)
//    6 rejected, sense data        13 parameter not valid (unknown id, null)
//    7 security not valid          19 call not allowed in this state
//    8 TP name not recognised      20 resource failure (connection lost)
//   11 deallocated abnormally      21 more data: the record continues
//   25 receive wait expired        28 APPC support not started (side info)
//   30 SNA node not active (libFVDCVCCP.so only; see NODE STATE below)
//
// Receive wait: CvccSetMaxWaitTime sets it in milliseconds (the run-time asks
// for 600000). $HLX_CONV_TIMEOUT_MS, when set to a positive number, lowers
// the receive and connect waits of both conversation stand-ins (TCP and
// APPC) to at most that value; tests use it so that nothing can hang.
//
// Node state: libFVDCVCCP.so (the stand-in used when the SNA node software is
// installed) and libNODEOP32.so report the node "not active" until csstart
// has run. The state lives in the file "node.state" in $HLX_SNA_NODE_DIR, or
// in <user data>/hlx/sna when that variable is unset (<user data> =
// ${XDG_DATA_HOME:-$HOME/.local/share}); csstart writes "active" into it.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hlx::appcwire {

inline constexpr std::uint16_t kAppcPort = 397;
inline constexpr std::uint32_t kMaxFramePayload = 1u << 20;
inline constexpr std::size_t kMaxAttachField = 255;
inline constexpr std::size_t kFrameHeaderSize = 5;

enum class FrameType : std::uint8_t {
    kAttach = 0x01,
    kAttachReply = 0x02,
    kData = 0x03,
    kDeallocate = 0x04,
};

// Return codes of the APPC stand-ins (see the table above).
enum AppcReturnCode : std::int32_t {
    kAppcOk = 0,
    kAppcAllocateNoRetry = 1,
    kAppcAllocateRetry = 2,
    kAppcRejectedSense = 6,
    kAppcSecurityNotValid = 7,
    kAppcTpNotRecognised = 8,
    kAppcDeallocatedAbend = 11,
    kAppcDeallocatedNormal = 12,
    kAppcParameterNotValid = 13,
    kAppcStateCheck = 19,
    kAppcResourceFailure = 20,
    kAppcMoreData = 21,
    kAppcWaitExpired = 25,
    kAppcNotStarted = 28,
    kAppcNodeNotActive = 30,
};

struct Attach {
    std::string programName;
    std::string remoteLocation;
    std::string modeName;
    std::string userId;
    std::string password;  // never log or print it
};

struct AttachReply {
    std::int32_t returnCode = 0;
    std::uint32_t senseData = 0;
};

inline void putU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

inline void putU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// REQUIRES: p points to at least 4 readable bytes.
inline std::uint32_t getU32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// One whole frame: header and payload. An over-long payload is the caller's
// fault; it is cut to kMaxFramePayload so the frame stays valid.
inline std::vector<std::uint8_t> encodeFrame(FrameType type, const std::uint8_t* payload, std::size_t size) {
    if (size > kMaxFramePayload) size = kMaxFramePayload;
    std::vector<std::uint8_t> frame;
    frame.reserve(kFrameHeaderSize + size);
    putU32(frame, static_cast<std::uint32_t>(size + 1));
    frame.push_back(static_cast<std::uint8_t>(type));
    if (size) frame.insert(frame.end(), payload, payload + size);
    return frame;
}

// The payload length announced by a 5-byte frame header, or nothing when the
// header breaks the rules (length 0, too long, unknown type).
// REQUIRES: header points to kFrameHeaderSize readable bytes.
inline std::optional<std::uint32_t> payloadLength(const std::uint8_t* header, FrameType* type) {
    const std::uint32_t length = getU32(header);
    if (length < 1 || length - 1 > kMaxFramePayload) return std::nullopt;
    const std::uint8_t t = header[4];
    if (t < static_cast<std::uint8_t>(FrameType::kAttach) || t > static_cast<std::uint8_t>(FrameType::kDeallocate))
        return std::nullopt;
    if (type) *type = static_cast<FrameType>(t);
    return length - 1;
}

// Attach payload; false when a field is longer than kMaxAttachField.
inline bool encodeAttach(const Attach& attach, std::vector<std::uint8_t>& payload) {
    payload.clear();
    for (const std::string* field : {&attach.programName, &attach.remoteLocation, &attach.modeName,
                                     &attach.userId, &attach.password}) {
        if (field->size() > kMaxAttachField) return false;
        putU16(payload, static_cast<std::uint16_t>(field->size()));
        payload.insert(payload.end(), field->begin(), field->end());
    }
    return true;
}

// Decodes an attach payload with bounds checks: nothing when a length runs
// past the payload, a field is too long or bytes are left over.
inline std::optional<Attach> decodeAttach(const std::uint8_t* payload, std::size_t size) {
    Attach attach;
    std::size_t pos = 0;
    for (std::string* field : {&attach.programName, &attach.remoteLocation, &attach.modeName,
                               &attach.userId, &attach.password}) {
        if (size - pos < 2) return std::nullopt;
        const std::size_t length = (std::size_t{payload[pos]} << 8) | payload[pos + 1];
        pos += 2;
        if (length > kMaxAttachField || size - pos < length) return std::nullopt;
        field->assign(reinterpret_cast<const char*>(payload + pos), length);
        pos += length;
    }
    if (pos != size) return std::nullopt;
    return attach;
}

inline std::vector<std::uint8_t> encodeAttachReply(const AttachReply& reply) {
    std::vector<std::uint8_t> payload;
    putU32(payload, static_cast<std::uint32_t>(reply.returnCode));
    putU32(payload, reply.senseData);
    return payload;
}

inline std::optional<AttachReply> decodeAttachReply(const std::uint8_t* payload, std::size_t size) {
    if (size != 8) return std::nullopt;
    return AttachReply{static_cast<std::int32_t>(getU32(payload)), getU32(payload + 4)};
}

inline std::vector<std::uint8_t> encodeDeallocate(std::int32_t returnCode) {
    std::vector<std::uint8_t> payload;
    putU32(payload, static_cast<std::uint32_t>(returnCode));
    return payload;
}

inline std::optional<std::int32_t> decodeDeallocate(const std::uint8_t* payload, std::size_t size) {
    if (size != 4) return std::nullopt;
    return static_cast<std::int32_t>(getU32(payload));
}

}  // namespace hlx::appcwire
