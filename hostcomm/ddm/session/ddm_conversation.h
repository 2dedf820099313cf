#pragma once
// DdmConversation: the DDM session of one remote location with the host's
// DDM server program REDIVOZI, over TCP/IP or APPC. Construction connects and
// runs the session set-up - exchange of server attributes, and over TCP/IP
// access security and the security check (SECMEC 3 for server versions from
// 0x40200 to below 0x40400; from 0x40400 on the password substitute of the
// password level the host's remote-command server announced: SECMEC 6 with
// the DES substitute at levels 0-1, SECMEC 8 with the SHA-1 or SHA-512
// substitute at levels 2 and up; below 0x40200 the host's redirector
// connects back to a listening socket of ours, started through FVDCREDI
// with the credentials handed over in named shared memory, and only a
// connection from the address the remote-command server was reached at is
// taken). A refused security check prompts again and repeats the set-up (at
// most three refusals in all, logon/sign_on_retries.h). Failures raise (see
// the .cpp for the table):
// WvccCommException 171 (or the TCP/IP code), 174, 500, 501, 502;
// DdmDownlevelHost (189); DdmSmgrLogonCancel.
//
// Afterwards it carries the request chains of the file operations
// (sendReceive) and keeps the open files that use it. It is never rebuilt:
// after a transport failure later requests use the same conversation.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "ddm/stream/ddm_chain.h"
#include "ddm/stream/ddm_reply_list.h"
#include "ddm/stream/dss_exchange.h"
#include "transport/host_conversation.h"

namespace hlx::platform {
class SharedMemory;
}

namespace hlx::ddm {

// An open file of the record file API as the conversation knows it: the
// conversation only lists them for commit and rollback.
class DdmOpenFile {
public:
    virtual ~DdmOpenFile() = default;
};

class DdmConversation : public HostConversation {
public:
    static constexpr U2 kDatastreamCcsid = 500;
    static constexpr U2 kUnknownJobCcsid = 0xFFFF;
    static constexpr std::uint32_t kSecmec3Version = 0x40200;
    static constexpr std::uint32_t kSecmec6Version = 0x40400;

    explicit DdmConversation(const std::string& remoteLocation);
    ~DdmConversation() override;

    std::uint16_t datastreamCcsid() override { return kDatastreamCcsid; }
    // The host server job's CCSID through QUSRJOBI, asked until it is known
    // (37 for a host below version 3); kUnknownJobCcsid while it is not.
    std::uint16_t jobCcsid() override;

    // Sends the chain and receives its reply; 0 or the first transport
    // code. What the reply asks of the process (the message handler, log
    // lines) is applied to a complete reply; a refusing message handler
    // raises WvccHalixHandlerException. Malformed or stray replies raise
    // (ddm/stream/dss_exchange.h).
    int sendReceive(const DdmChain& request, DdmReplyList& reply);
    // The counter request chains for this conversation are numbered from.
    DssCorrelation& correlation() { return exchange_.correlation(); }

    void addOpenFile(DdmOpenFile& file);
    void removeOpenFile(DdmOpenFile& file);
    // Calls `callback` for each open file in the order they were opened
    // while it returns true. Files may not be opened or closed meanwhile.
    void forEachOpenFile(const std::function<bool(DdmOpenFile&)>& callback);
    std::size_t openFileCount() const { return openFiles_.size(); }
    // Set when a change goes to the host through a file under commitment
    // control, cleared when a commit or rollback is sent: a lost
    // conversation with a unit of work open is not set up anew (its work
    // would vanish unseen), the commit or rollback reports the loss first.
    bool unitOfWorkOpen() const { return unitOfWorkOpen_; }
    void setUnitOfWorkOpen(bool open) { unitOfWorkOpen_ = open; }
    // Which of the process's conversations this is, in the order they were
    // set up: a location's conversation set up anew has another serial.
    std::uint64_t serial() const { return serial_; }

    const std::string& remoteLocation() const { return remoteLocation_; }
    std::uint32_t serverVersion() const { return serverVersion_; }
    // SRVRLSLV in the workstation code page, e.g. "V07R04M00".
    const std::string& serverReleaseLevel() const { return releaseLevel_; }
    // EXTNAM as the host sent it (the host job's qualified name, EBCDIC).
    const std::string& serverExternalName() const { return externalName_; }

private:
    struct Credentials;

    void setUp(Credentials& credentials);
    // One pass of the set-up: 0, 7 (security check refused) or a result
    // that ends it (120, 100, 110, another code of the security exchange).
    int connectAndSignOn(Credentials& credentials);
    // Listens, has FVDCREDI start the host's redirector and accepts the
    // connection that comes from `hostAddress` only (others are refused).
    int connectThroughRedirector(const Credentials& credentials, const std::optional<std::string>& hostAddress);
    // Access security and the security check with the substitute of the
    // host's password level: `mechanism` 6 (DES) at levels 0-1, 8 (SHA-1 at
    // levels 2-3, SHA-512 at 4) above.
    int signOnWithSubstitute(const Credentials& credentials, U2 mechanism, int passwordLevel, U2 hostCcsid);
    // EXCSAT announcing the security manager level `mechanism` needs; 120
    // when the host answers a level that does not serve it.
    int exchangeServerAttributes(U2 mechanism);
    int accessSecurity(U2 mechanism, const unsigned char* clientSeed, unsigned char* serverSeed);
    // The user ID (and a clear password) in workstation characters; the
    // request converts them to `hostCcsid`.
    int securityCheck(const std::string& userId, const std::string& passwordOrSubstitute, U2 mechanism,
                      U2 hostCcsid);
    // Sends a set-up chain; the reply is decoded but asks nothing of the process.
    int setupExchange(const DdmChain& request, DdmReplyList& reply);
    [[noreturn]] void raiseSetupFailure(int result);
    void terminate();

    std::string remoteLocation_;
    U2 jobCcsid_ = kUnknownJobCcsid;
    std::string releaseLevel_;
    int releaseVersion_ = 0;
    std::string externalName_;
    std::uint32_t serverVersion_ = 0;
    std::vector<DdmOpenFile*> openFiles_;
    std::unique_ptr<platform::SharedMemory> handOver_;
    bool appcOpen_ = false;
    bool unitOfWorkOpen_ = false;
    std::uint64_t serial_;
    DssExchange exchange_{*this};
};

}  // namespace hlx::ddm
