#pragma once
// One DDM conversation with a client, as the host's DDM server program
// REDIVOZI serves it: exchange of server attributes, access security and
// security check (unless the conversation arrives signed on, through an APPC
// attach or the redirector), then the record file commands on the files the
// client opens, commitment control and remote commands. Every request gets
// its reply; a request that breaks the protocol gets the reply message that
// says how, and the session goes on.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "db_session.h"
#include "ddm_request_reader.h"
#include "ddm_reply_writer.h"
#include "file_database.h"
#include "host_job.h"
#include "host_model.h"
#include "open_member.h"
#include "open_request.h"
#include "password_substitute.h"
#include "sim_settings.h"

namespace halixsim::ddm {

// What a DDM session works with.
struct DdmHost {
    const SimSettings& settings;
    HostModel& model;
    db::FileDatabase& files;
};

class DdmSession {
public:
    // `signedOn`: the user the conversation already runs for, if any.
    DdmSession(DdmHost& host, std::string who, std::optional<UserProfile> signedOn);
    ~DdmSession();
    DdmSession(const DdmSession&) = delete;
    DdmSession& operator=(const DdmSession&) = delete;

    // The reply to one request chain (empty only for an empty chain), in a
    // buffer of the session valid until its next answer.
    const Bytes& answer(const RequestChain& chain);

private:
    // The DSSs answering one request, all with its correlator.
    struct Answer {
        struct Dss {
            bool isObject = false;
            Bytes objects;
            // Record data and its I/O feedback share a DSS only when nothing
            // follows it; else the feedback, from here, starts the next DSS.
            std::size_t feedbackAt = 0;
        };
        std::vector<Dss> dss;
        void reply(Bytes objects) { dss.push_back({false, std::move(objects), 0}); }
        void object(Bytes objects) { dss.push_back({true, std::move(objects), 0}); }
        void records(Bytes&& recordData, const Bytes& feedback);
        // True when a reply message says the request failed (SVRCOD 8 or more).
        bool failed() const;
    };
    struct Parameters {
        std::vector<DdmObject> objects;
        const Bytes* find(std::uint16_t codePoint) const;
    };
    struct OpenFile {
        std::unique_ptr<db::OpenMember> member;
        std::string memberName;
        OpenRequest request;
        std::uint16_t maxPerTransfer = 1;
    };

    void handle(const DdmRequest& request, Answer& answer);
    // Checks the command's parameters; a fault when one is missing, unknown or twice.
    std::optional<DdmFault> checkParameters(std::uint16_t command, const Parameters& parameters, bool hasData) const;
    void addInjectedMessages(std::uint16_t command, Answer& answer);
    void log(const std::string& text) const;

    // Session set-up (ddm_security.cpp).
    void exchangeAttributes(const Parameters& p, Answer& answer);
    void accessSecurity(const Parameters& p, Answer& answer);
    void securityCheck(const Parameters& p, Answer& answer);
    void signOn(const UserProfile& user);

    // Unit of work and remote command (ddm_session.cpp).
    void startCommitment(const Parameters& p, Answer& answer);
    void endUnitOfWork(bool commit, Answer& answer);
    void submitCommand(const Parameters& p, Answer& answer);

    // Record file commands (ddm_file_commands.cpp).
    void open(const Parameters& p, Answer& answer);
    void close(const Parameters& p, Answer& answer);
    void read(std::uint16_t command, const Parameters& p, Answer& answer);
    void write(std::uint16_t command, const Parameters& p, const std::vector<DdmObject>& data, Answer& answer);
    void update(const Parameters& p, const std::vector<DdmObject>& data, Answer& answer);
    void remove(const Parameters& p, Answer& answer);
    void forceEndOfData(const Parameters& p, const std::vector<DdmObject>& data, Answer& answer);
    void release(const Parameters& p, Answer& answer);
    OpenFile* openFile(const Parameters& p, Answer& answer, std::uint16_t command);
    // The reply for a record operation that did not succeed: the I/O
    // feedback, then the host message that says why.
    void recordFailure(const OpenFile& file, const db::RecordResult& result, Answer& answer);
    // The reply for a record operation the file's open does not allow.
    void refuseByOpen(const OpenFile& file, Answer& answer);
    // Host message of the file's member with severity code `svrcod`.
    Bytes fileMessage(const char* id, const OpenFile& file, std::uint16_t svrcod, const std::string& rrn = "",
                      const std::string& holder = "");

    // The buffer that record data is written into, back from the last reply
    // that held it: a read allocates none.
    Bytes takeRecordBuffer() { return std::move(recordBuffer_); }
    void keepRecordBuffer(Bytes&& buffer) {
        if (buffer.capacity() > recordBuffer_.capacity()) recordBuffer_ = std::move(buffer);
    }

    DdmHost& host_;
    std::string who_;
    bool exchanged_ = false;
    std::optional<std::uint16_t> mechanism_;  // accepted by access security
    std::optional<std::uint16_t> securityManagerLevel_;  // agreed in EXCSAT, when the client named the manager
    Block serverSeed_{};
    Block clientSeed_{};
    std::optional<UserProfile> user_;
    HostJob job_;
    std::string externalName_;                // EXTNAM: the job's qualified name, 26 characters
    std::unique_ptr<db::DbSession> database_;
    std::map<Bytes, OpenFile> files_;         // by declared name
    Bytes recordBuffer_;
    Bytes reply_;                             // the last answer
};

}  // namespace halixsim::ddm
