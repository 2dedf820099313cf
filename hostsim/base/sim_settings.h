#pragma once
// What one run of the simulator is told on its command line: where it keeps
// its host, where it listens, and the host behaviour a test wants to reach.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace halixsim {

// The highest datastream level the remote-command server serves in full
// (message layouts 0x1102, 0x1106 and 0x1107, commands with a CCSID).
inline constexpr std::uint16_t kHighestRemoteCommandLevel = 11;
// From this server version on, a job starts with the tools' product library
// on its library list (below it, the tools add it themselves).
inline constexpr std::uint32_t kFirstVersionListingProductLibrary = 0x00050100;

// A host message added to the DDM server's replies, as a test asks for it.
struct InjectedMessage {
    std::string id;             // 7 characters
    std::string type;           // 2 characters, e.g. "15", "F0", "02"
    std::uint16_t command = 0;  // the code point of the command whose reply gets it; 0 every file command
};

// A status that the tools' host programs answer instead of their own, as a
// test asks for it: for calls of `program` with request type `requestType`
// (0 every type) and, when `record` is not empty, naming that record format.
// The data block keeps what the program put there; a forced 10 also leaves
// the reply in the user space QVDEFLRJ.
struct ForcedToolStatus {
    std::string program;
    std::uint16_t requestType = 0;
    std::uint16_t status = 0;
    std::string record;
};

// A reply of a tool program whose 4-byte offset at `place` of the data block
// is set past the block's end (type 0: every type).
struct ToolOffsetFault {
    std::string program;
    std::uint16_t requestType = 0;
    std::uint32_t place = 0;
};

struct SimSettings {
    std::string dataDir;                 // folder of the SQLite store (host.db)
    std::string fixturePath;             // JSON fixture loaded when the store is new
    std::string address = "127.0.0.1";   // listen address
    int portOffset = 20000;              // added to every well-known port
    bool portOffsetAuto = false;         // --port-offset auto: the simulator picks one where all its ports bind
    std::uint32_t serverVersion = 0x00070400;  // version/release/modification, V7R4M0
    bool serverVersionGiven = false;     // --server-version was given: --release leaves the version alone
    std::string releaseLevel = "V7R4M0";
    std::uint16_t serverLevel = 10;      // datastream level of the sign-on server
    std::uint16_t remoteCommandLevel = kHighestRemoteCommandLevel;  // datastream level the remote-command server announces
    std::uint8_t passwordLevel = 0;      // password level of every server (0: DES substitutes)
    std::uint16_t serverCcsid = 37;
    std::optional<std::uint16_t> jobCcsid;     // overrides every user's job CCSID
    std::vector<std::string> expiredUsers;     // their passwords are marked expired at start
    int dropAfterMessages = 0;           // > 0: a connection is dropped when this many messages were answered
    std::uint16_t dropReplyOf = 0;       // a DDM command the server runs, then drops the connection instead of answering
    int idleTimeoutSeconds = 600;        // a connection silent this long is closed
    // Connections served at once: a client of the run-time holds two (remote
    // command and DDM) and now and then a third, so the default serves 128
    // such clients. More wait their turn for at most queueWaitSeconds.
    int maxConnections = 384;
    int queueWaitSeconds = 60;
    std::optional<bool> productLibraryListed;  // --product-library-listed yes|no; unset: by the server version
    std::vector<InjectedMessage> ddmMessages;  // --ddm-message ID:TYPE[:COMMAND]
    bool refuseStartCommitment = false;  // the DDM server answers start commitment control (0x105C) as not supported
    std::vector<ForcedToolStatus> toolStatuses;  // --tool-status PROGRAM:TYPE:STATUS[:RECORD]
    std::vector<ToolOffsetFault> toolOffsetFaults;  // --tool-bad-offset PROGRAM:TYPE:PLACE
    std::vector<std::string> zeroSizeObjects;  // --zero-object-size NAME: QUSROBJD reports size 0 ("*ALL": every object)
    bool tls = false;                    // --tls: the servers also listen on their TLS ports
    std::string tlsCertificate;          // --tls-cert: PEM server certificate (and chain); empty: the self-signed pair
    std::string tlsKey;                  // --tls-key: its PEM private key
    bool durableWrites = true;           // --no-sync clears it: acknowledged writes are not forced to the disk
    bool logDetail = false;              // --log-level detail: a line for every DDM request and its reply
    int dropRestoreBlock = 0;            // > 0: asking for this block (1 the first) of a source restore drops the connection
};

// Parses the command line; on a usage error returns nothing and fills `error`.
std::optional<SimSettings> parseSettings(int argc, char** argv, std::string& error);
std::string usageText();
// Whether a new job has the tools' product library on its library list.
bool productLibraryListedAtStart(const SimSettings& settings);
// "V7R4M0" → 0x00070400; nothing when the text is not of that form.
std::optional<std::uint32_t> parseReleaseLevel(const std::string& text);

}  // namespace halixsim
