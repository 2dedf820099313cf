#pragma once
// Commitment control: one active commitment definition per thread - the
// remote location whose DDM conversation (of that thread) it was started on
// and its lock level - whose unit of work commit and rollback end; each
// thread's unit of work is its own host job's. And the host command sent over a DDM
// conversation. Codes as file_operations.h; WVCR_FILE_NO_COMMITMENT (13)
// for a commit or rollback without an active definition and for a start
// that differs from the active one.
#include <string>

#include "ddm/session/ddm_conversation.h"

namespace hlx::records {

// Starts commitment control on the conversation of `remoteLocation` with
// the lock level "*CHG", "*CS", "*ALL" or "*NONE" (any letter case); both
// empty or blank: 0, nothing sent. An unknown level logs message 187 and
// raises the invalid-parameter exception.
int startCommitmentControl(const std::string& remoteLocation, const std::string& lockLevel);
// Sends the pending blocked output of the files under commitment control
// first (the first failure is the result, and nothing is committed). A
// transport code means the answer never came: the outcome is in doubt.
int commit();
int rollback();

// Before an open on `conversation`: when the active definition's location
// has this conversation set up anew since the definition was started (the
// old one lost), commitment control is started on it again (its host job is
// a new one). 0, or the start's code.
int prepareOpen(ddm::DdmConversation& conversation);

// The command text (workstation code page) converted to the datastream
// CCSID and run by the host's DDM server.
int submitRemoteCommand(const std::string& remoteLocation, const std::string& command);

}  // namespace hlx::records
