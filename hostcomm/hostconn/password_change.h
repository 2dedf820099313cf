#pragma once
// The change of an expired password through the host's sign-on server (TCP
// port 8476, server 0xE009), on a connection whose remote-command
// conversation has just been ended: the user is asked whether to change the
// password, types the new one in the dialog, and the change request carries
// the old password's substitute and both passwords protected with the
// other's token, in the form of the host's password level (from the
// sign-on server's exchange of attributes): levels 0-1 upper case, at most
// 10 characters, DES; levels 2-4 case kept, up to 128 characters, SHA. A new password the host refuses by its rules (primary code
// 3) is explained in a message box and asked for again.
#include <string>

#include "hostconn/wire_credentials.h"
#include "transport/host_conversation.h"

namespace hlx::hostconn {

struct PasswordChange {
    bool changed = false;     // false: declined, cancelled or failed
    std::string newPassword;  // as typed
    bool keep = false;        // keep it in the logon file

    ~PasswordChange();
};

// Raises the connection error texts for transport failures of the change
// request and its reply, and WvccCommException with the primary code when
// the host refuses the change otherwise. `keepChecked` is the dialog check
// box's first state.
PasswordChange changeExpiredPassword(HostConversation& conversation, const std::string& remoteLocation,
                                     const Credentials& credentials, bool keepChecked);

}  // namespace hlx::hostconn
