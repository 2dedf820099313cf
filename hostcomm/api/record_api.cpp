// Exported record file functions, commitment control, the DDM remote command
// and the CCSIDs of a DDM conversation. Each runs in the guard of its catch
// clauses; the work is done by the records layer.
#include <string>

#include "api/api_guard.h"
#include "base/argument_checks.h"
#include "ddm/session/ddm_conversation_table.h"
#include "hlx4wvc9.h"
#include "hlx4wvc9_cpp.h"
#include "records/commitment_control.h"
#include "records/file_operations.h"

using namespace hlx;

namespace {

// Null becomes an empty string, since constructing a std::string from a null pointer is undefined.
std::string text(const char* s) { return s ? std::string(s) : std::string(); }

// Every file operation: communication failures, a refusing message handler.
const api::GuardPolicy& filePolicy() {
    // Only the clauses are given; the two fallback codes keep the defaults of GuardPolicy. The
    // same holds for the other policies in this file.
    static const api::GuardPolicy policy{
        {api::catchesCommException(), api::catches<WvccHalixHandlerException>(WVCR_FILE_HANDLER_REFUSED)}};
    return policy;
}

// Delete has no clause for the handler's refusal.
const api::GuardPolicy& deletePolicy() {
    // A WvccHalixHandlerException thus ends in the default handling during a delete, not as
    // WVCR_FILE_HANDLER_REFUSED. Using filePolicy here would change the code callers see.
    static const api::GuardPolicy policy{{api::catchesCommException()}};
    return policy;
}

// Open also sets up the conversation.
const api::GuardPolicy& openPolicy() {
    // Adds the cancelled logon and the downlevel host to the clauses of filePolicy, as these can
    // arise while a conversation is being set up.
    static const api::GuardPolicy policy{
        {api::catchesCommException(), api::catches<WvccHalixHandlerException>(WVCR_FILE_HANDLER_REFUSED),
         api::catches<DdmSmgrLogonCancel>(WVCR_FILE_LOGON_CANCELLED),
         api::catches<DdmDownlevelHost>(WVCR_FILE_DOWNLEVEL_HOST)}};
    return policy;
}

// Starting commitment control also reads the alias file.
const api::GuardPolicy& startPolicy() {
    static const api::GuardPolicy policy{
        {api::catchesCommException(), api::catches<WvccHalixHandlerException>(WVCR_FILE_HANDLER_REFUSED),
         api::catches<DdmSmgrLogonCancel>(WVCR_FILE_LOGON_CANCELLED),
         api::catches<DdmDownlevelHost>(WVCR_FILE_DOWNLEVEL_HOST),
         api::catches<WvccRstFileNotFound>(WVCR_FILE_NO_RST_FILE),
         api::catches<WvccNoDefaultServer>(WVCR_FILE_NO_DEFAULT_SERVER)}};
    return policy;
}

// The clauses of startPolicy without the handler's refusal. The RST file and default server
// clauses are needed because fileConversation resolves an alias first.
const api::GuardPolicy& ccsidPolicy() {
    static const api::GuardPolicy policy{
        {api::catchesCommException(), api::catches<DdmSmgrLogonCancel>(WVCR_FILE_LOGON_CANCELLED),
         api::catches<DdmDownlevelHost>(WVCR_FILE_DOWNLEVEL_HOST),
         api::catches<WvccRstFileNotFound>(WVCR_FILE_NO_RST_FILE),
         api::catches<WvccNoDefaultServer>(WVCR_FILE_NO_DEFAULT_SERVER)}};
    return policy;
}

// The DDM conversation of the remote location of a file alias.
ddm::DdmConversation& fileConversation(const char* rstFile, const char* fileAlias) {
    std::string remoteName, location;
    // The lookup yields the remote file name as well, but only the location selects the
    // conversation.
    DdmGlobal::aliasMgr().requestRfnRloc(text(rstFile), text(fileAlias), remoteName, location);
    return ddm::ddmConversations().conversation(location);
}

}  // namespace

extern "C" {

HLX4WVC9_API int WVCR_Open(_UFCB_T* ufcb, U2 ufcbLength, const char* remoteLocation) {
    // The string made from remoteLocation lives until openFile returns. The code openFile returns
    // is passed on when nothing is thrown.
    return api::guardedCall("WVCR_Open(_UFCB_T*,U2,char*)", openPolicy(),
                            [&] { return records::openFile(ufcb, ufcbLength, text(remoteLocation)); });
}

HLX4WVC9_API int WVCR_Close(_UFCB_T* ufcb) {
    return api::guardedCall("WVCR_Close(_UFCB_T*)", filePolicy(), [&] { return records::closeFile(ufcb); });
}

// The three get functions take the same arguments and all end in records::getCommon; the GetType
// alone tells it how to find the record.
HLX4WVC9_API int WVCR_Get(_UFCB_T* ufcb, unsigned char* options, unsigned char* data, U2 length) {
    return api::guardedCall("WVCR_Get(_UFCB_T*,unsigned char*,unsigned char*,U2)", filePolicy(), [&] {
        return records::getCommon(records::GetType::kSequential, ufcb, options, data, length);
    });
}

HLX4WVC9_API int WVCR_Getk(_UFCB_T* ufcb, unsigned char* options, unsigned char* data, U2 length) {
    return api::guardedCall("WVCR_Getk(_UFCB_T*,unsigned char*,unsigned char*,U2)", filePolicy(), [&] {
        // Uses the same options and data arguments as the sequential get; no key argument is
        // passed separately.
        return records::getCommon(records::GetType::kByKey, ufcb, options, data, length);
    });
}

HLX4WVC9_API int WVCR_Getd(_UFCB_T* ufcb, unsigned char* options, unsigned char* data, U2 length) {
    return api::guardedCall("WVCR_Getd(_UFCB_T*,unsigned char*,unsigned char*,U2)", filePolicy(), [&] {
        // As with the keyed get, there is no separate argument for the record number.
        return records::getCommon(records::GetType::kByRecordNumber, ufcb, options, data, length);
    });
}

HLX4WVC9_API int WVCR_Put(_UFCB_T* ufcb, unsigned char* data, U2 length) {
    // Takes no options, in contrast to WVCR_Putdr, which hands them to records::putDirect.
    return api::guardedCall("WVCR_Put(_UFCB_T*,unsigned char*,U2)", filePolicy(),
                            [&] { return records::putRecords(ufcb, data, length); });
}

HLX4WVC9_API int WVCR_Putdr(_UFCB_T* ufcb, unsigned char* options, unsigned char* data, U2 length) {
    return api::guardedCall("WVCR_Putdr(_UFCB_T*,unsigned char*,unsigned char*,U2)", filePolicy(),
                            [&] { return records::putDirect(ufcb, options, data, length); });
}

HLX4WVC9_API int WVCR_Upd(_UFCB_T* ufcb, unsigned char* options) {
    return api::guardedCall("WVCR_Upd(_UFCB_T*,unsigned char*)", filePolicy(),
                            [&] { return records::updateRecord(ufcb, options); });
}

// Takes only the file's control block: neither a key nor a record number is passed, so the record
// to delete follows from the state of the file.
HLX4WVC9_API int WVCR_Del(_UFCB_T* ufcb) {
    return api::guardedCall("WVCR_Del(_UFCB_T*)", deletePolicy(), [&] { return records::deleteRecord(ufcb); });
}

HLX4WVC9_API int WVCR_Feod(_UFCB_T* ufcb, unsigned char* options) {
    return api::guardedCall("WVCR_Feod(_UFCB_T*,unsigned char*)", filePolicy(),
                            [&] { return records::forceEndOfData(ufcb, options); });
}

HLX4WVC9_API int WVCR_Rlsrcd(_UFCB_T* ufcb, unsigned char* options) {
    return api::guardedCall("WVCR_Rlsrcd(_UFCB_T*,unsigned char*)", filePolicy(),
                            [&] { return records::releaseRecord(ufcb, options); });
}

HLX4WVC9_API int WVCR_Start_Commitment_Control(const char* name) {
    return api::guardedCall("WVCR_Start_Commitment_Control(char*)", startPolicy(), [&] {
        std::string location, lockLevel;
        // Turns the name into a location and a lock level. This happens inside the guard and
        // before anything is started, so a failed lookup leaves commitment control as it was and
        // returns one of the codes of startPolicy.
        DdmGlobal::aliasMgr().requestCommitControlInfo(text(name), location, lockLevel);
        return records::startCommitmentControl(location, lockLevel);
    });
}

HLX4WVC9_API int WVCR_Comit(void) {
    // No location is passed, here or in WVCR_Rollback: what is committed depends on state the
    // records layer keeps, such as that set by WVCR_Start_Commitment_Control.
    return api::guardedCall("WVCR_Comit()", filePolicy(), [] { return records::commit(); });
}

HLX4WVC9_API int WVCR_Rollback(void) {
    return api::guardedCall("WVCR_Rollback()", filePolicy(), [] { return records::rollback(); });
}

HLX4WVC9_API int WVCR_Ddm_Submit_Remote_Cmd(const char* remoteLocation, const char* command, int length) {
    return api::guardedCall("WVCR_Ddm_Submit_Remote_Cmd(char*,char*,int)", filePolicy(), [&] {
        if (!command || length <= 0) refuseArgument("No command text was given to submit");
        return records::submitRemoteCommand(text(remoteLocation), std::string(command, static_cast<std::size_t>(length)));
    });
}

HLX4WVC9_API int WVCR_Get_Ddm_Datastream_Ccsid(const char* rstFile, const char* fileAlias, U2* ccsid) {
    return api::guardedCall("WVCR_Get_Ddm_Datastream_Ccsid(char*,char*,U2*)", ccsidPolicy(), [&] {
        // The conversation is obtained before the output pointer is tested, so a call with a null
        // ccsid still reports lookup or logon failures. If this throws, the caller's variable is
        // unchanged.
        const U2 value = fileConversation(rstFile, fileAlias).datastreamCcsid();
        if (ccsid) *ccsid = value;
        return 0;
    });
}

// Follows the same path as WVCR_Get_Ddm_Datastream_Ccsid and differs only in the CCSID read from
// the conversation; a null output is accepted here too.
HLX4WVC9_API int WVCR_Get_Ddm_Job_Ccsid(const char* rstFile, const char* fileAlias, U2* ccsid) {
    return api::guardedCall("WVCR_Get_Ddm_Job_Ccsid(char*,char*,U2*)", ccsidPolicy(), [&] {
        const U2 value = fileConversation(rstFile, fileAlias).jobCcsid();
        if (ccsid) *ccsid = value;
        return 0;
    });
}

}  // extern "C"
