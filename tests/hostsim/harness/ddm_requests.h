#pragma once
// DDM requests of a client, put together byte by byte: DSS headers, command
// objects with their parameters, the host part of a file control block and
// control lists as the host's documentation lays them out; and a reader of
// the reply chains.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host_requests.h"
#include "wire_client.h"

namespace hlx::test::ddm {

struct Dss {
    std::uint8_t format = 0;
    std::uint16_t correlator = 0;
    Bytes content;
    std::uint8_t type() const { return format & 0x0F; }
};

struct Object {
    std::uint16_t codePoint = 0;
    Bytes value;
};

// LL, code point, value (the extended length form beyond 32763 bytes).
Bytes object(std::uint16_t codePoint, const Bytes& value);
Bytes u8Object(std::uint16_t codePoint, std::uint8_t value);
Bytes u16Object(std::uint16_t codePoint, std::uint16_t value);
Bytes join(std::initializer_list<Bytes> parts);
// A DSS: type 1 request, 3 object; chained / same-correlator bits on request.
Bytes dss(std::uint8_t type, std::uint16_t correlator, const Bytes& content, bool chained = false,
          bool sameCorrelator = false);
// A request DSS holding one command with its parameters.
Bytes command(std::uint16_t correlator, std::uint16_t codePoint, const Bytes& parameters, bool chained = false,
              bool sameCorrelator = false);

// The top-level objects of a DSS's content (empty when it does not parse).
std::vector<Object> objects(const Bytes& content);
// The first top-level object with the code point in any DSS of the chain.
std::optional<Object> find(const std::vector<Dss>& chain, std::uint16_t codePoint);
// Every top-level object with the code point, in order.
std::vector<Object> findAll(const std::vector<Dss>& chain, std::uint16_t codePoint);
// A child of a compound object (SVRCOD of a reply message, ...).
std::optional<Object> child(const Object& compound, std::uint16_t codePoint);
std::uint16_t svrcod(const Object& replyMessage);  // 0xFFFF when missing
// The message identifiers of the host messages (0xD201) of the chain.
std::vector<std::string> hostMessageIds(const std::vector<Dss>& chain);
// The shape of a reply chain, DSS by DSS: its type, then the code points of
// its objects; a host message with its identifier and severity code, a
// reply message with its severity code. E.g. "3:D402 | 2:D201(CPF5001/4)",
// "3:D405,D402", "2:1252(8)".
std::string replyShape(const std::vector<Dss>& chain);

class DdmClient {
public:
    explicit DdmClient(int port) : own_(std::make_unique<WireClient>(port)), wire_(*own_) {}
    // A DDM conversation over an existing byte stream (an accepted socket).
    explicit DdmClient(std::unique_ptr<WireClient> wire) : own_(std::move(wire)), wire_(*own_) {}
    bool connected() const { return wire_.connected(); }
    bool send(const Bytes& bytes) { return wire_.send(bytes); }
    // DSSs until one without the chained bit; nothing on close or timeout.
    std::optional<std::vector<Dss>> receiveChain(int timeoutMs = 5000);
    std::optional<std::vector<Dss>> exchange(const Bytes& request, int timeoutMs = 5000);
    WireClient& wire() { return wire_; }
    // A correlator for the next request.
    std::uint16_t next() { return ++correlator_; }

private:
    std::unique_ptr<WireClient> own_;
    WireClient& wire_;
    std::uint16_t correlator_ = 0;
};

// Code points used by the tests (from the DDM documentation).
namespace cp {
inline constexpr std::uint16_t kExcsat = 0x1041, kAccsec = 0x106D, kSecchk = 0x106E;
inline constexpr std::uint16_t kExtnam = 0x115E, kSrvrlslv = 0x115A, kMgrlvlls = 0x1404, kExcsatrd = 0x1443;
inline constexpr std::uint16_t kSecmec = 0x11A2, kSectkn = 0x11DC, kUsrid = 0x11A0, kPassword = 0x11A1;
inline constexpr std::uint16_t kAccsecrd = 0x14AC, kSecchkrm = 0x1219, kSecchkcd = 0x11A4, kSvrcod = 0x1149;
inline constexpr std::uint16_t kOpen = 0xD011, kClose = 0xD004, kGet = 0xD00C, kGetDirect = 0xD00D, kGetByKey = 0xD00E;
inline constexpr std::uint16_t kGetMultiple = 0xD00F, kPut = 0xD012, kPutMultiple = 0xD013, kPutDirect = 0xD01C;
inline constexpr std::uint16_t kUpdate = 0xD019, kDelete = 0xD007, kFeod = 0xD00B, kRelease = 0xD016;
inline constexpr std::uint16_t kSubmit = 0xD006, kCommandText = 0xD103;
inline constexpr std::uint16_t kCommit = 0x105A, kRollback = 0x105B, kStartCommit = 0x105C;
inline constexpr std::uint16_t kDclnam = 0x1136, kData = 0xD105, kOptions = 0xD119, kUfcb = 0xD11F, kCloseOption = 0xD121;
inline constexpr std::uint16_t kIoFeedback = 0xD402, kOpenFeedback = 0xD404, kRecordData = 0xD405;
inline constexpr std::uint16_t kHostMessage = 0xD201, kMessageId = 0xD112, kMessageType = 0xD117;
inline constexpr std::uint16_t kEndUow = 0x220C, kUowdsp = 0x2115;
}  // namespace cp

// Requests of the session set-up. EXCSAT names the managers of `levels`
// (manager, level) in MGRLVLLS; none: no MGRLVLLS.
using ManagerLevels = std::vector<std::pair<std::uint16_t, std::uint16_t>>;
Bytes excsat(std::uint16_t correlator, const ManagerLevels& levels = {{0x1440, 5}});
Bytes accsec(std::uint16_t correlator, std::uint16_t mechanism, const Seed* clientSeed);
Bytes secchk(std::uint16_t correlator, std::uint16_t mechanism, const Bytes& user, const Bytes& password);

// The host part of a file control block (offsets of the host's layout).
struct FileControlBlock {
    explicit FileControlBlock(std::string fileName) : file(std::move(fileName)) {}
    FileControlBlock& inLibrary(std::string name) { library = std::move(name); return *this; }
    FileControlBlock& ofMember(std::string name) { member = std::move(name); return *this; }
    FileControlBlock& withFormat(std::string name) { format = std::move(name); return *this; }
    FileControlBlock& withOptions(std::uint16_t value) { options = value; return *this; }
    FileControlBlock& blocked(std::uint16_t factor) { blocking = true; blockingFactor = factor; sequentialOnly = true; return *this; }
    FileControlBlock& underCommitment(std::uint8_t value) { commitment = value; return *this; }

    std::string file, library = "*LIBL", member = "*FIRST", format;
    std::uint16_t options = 0x1022;  // read only
    bool blocking = false;
    std::uint16_t blockingFactor = 1;
    bool sequentialOnly = false;
    std::optional<std::uint8_t> accessPath;  // 0x80 arrival, 0x00 keyed
    std::optional<std::uint8_t> commitment;  // present only under commitment control
    bool nullCapable = true;
};
Bytes fileControlBlock(const FileControlBlock& fcb);

Bytes openRequest(std::uint16_t correlator, const std::string& declaredName, const FileControlBlock& fcb);
Bytes closeRequest(std::uint16_t correlator, const std::string& declaredName);
// A read (0xD00C, 0xD00D, 0xD00E, 0xD00F) with its option bytes and 0xD105 value.
Bytes readRequest(std::uint16_t correlator, std::uint16_t command, const std::string& declaredName,
                  const Bytes& options, const Bytes& controlList);
// A command carrying record data in a chained object DSS.
Bytes withRecords(std::uint16_t correlator, std::uint16_t command, const std::string& declaredName,
                  const Bytes& parameters, const Bytes& records);
Bytes fileCommand(std::uint16_t correlator, std::uint16_t command, const std::string& declaredName,
                  const Bytes& parameters = {});

// Control list entries; each list ends with 0xFF.
Bytes controlRecordNumber(std::uint32_t rrn);
Bytes controlKey(const Bytes& key, std::uint32_t fields);
Bytes controlCount(std::uint16_t count);

// Connects and runs EXCSAT, ACCSEC with SECMEC 6 and SECCHK with the DES
// substitute; fails the test when the check is not accepted.
std::unique_ptr<DdmClient> signedOnSession(int port, const std::string& user, const std::string& password);

}  // namespace hlx::test::ddm

namespace hlx::test::ddm {

// A host command through 0xD006, its text in 0xD103 in CCSID 500 as other
// clients send it (the characters of command texts are the same as in 37).
Bytes commandRequest(std::uint16_t correlator, const std::string& text);

// A file read whole as other clients read an outfile: open, get first, then
// get next until a reply brings no record, keeping every slot the I/O
// feedback's count announces (stepping by the open feedback's record
// increment), close.
struct WholeFile {
    bool opened = false;
    Bytes openFeedback;                // the 0xD404 value
    std::vector<Bytes> records;        // the first R bytes of each slot, in order
    std::vector<std::string> refusal;  // the host messages of a refused open
};
WholeFile readWholeFile(DdmClient& client, const std::string& declaredName, const FileControlBlock& fcb);

}  // namespace hlx::test::ddm
