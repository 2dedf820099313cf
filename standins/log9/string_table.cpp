/*
 * Holds the library's message texts in a constant table and finds them by identifier. The texts
 * are returned as stored: a %s is still in place, and whoever shows the message has to fill it in.
 * HLX4LOG9_LoadString copies a text into its caller's buffer, while the password change dialog
 * hands the pointers for 5653 and 5700 straight to its message box, so those two entries have to
 * stay in the table.
 */
#include "string_table.h"

namespace hlx::log9 {

namespace {

// One table entry. The number and order of the %s marks belong to the contract of an identifier:
// 5701 takes the user first and then the host, and 5702 takes a return code as text, not a host
// name. Changing them in a text means changing the code that fills them.
struct StringResource {
    // Must be unique: the search stops at the first match, so a second entry with the same number
    // would never be found.
    int id;
    const char* text;
};

// Add strings here in identifier order.
constexpr StringResource kStrings[] = {
    {5653, "Tessel Client Server for Halix"},  // the caption of the run-time's message boxes
    {5654, "The host did not accept the user ID or password. Enter them again."},
    // Connection errors by transport code; %s is the remote location.
    {5664, "The network is down, so host %s cannot be reached. Check the network connection of this "
           "workstation."},
    {5665, "The network of host %s cannot be reached. Check the routing and the host address."},
    {5666, "The connection to host %s was dropped by a network reset. Try again."},
    {5667, "The connection to host %s was reset by the host. Check that the host servers are running and "
           "try again."},
    {5668, "The connection to host %s timed out. Check that the host is reachable and its servers are "
           "running."},
    {5669, "Host %s refused the connection. Check that the host servers are started and listen on their "
           "ports."},
    {5670, "Host %s is down."},
    {5671, "There is no route to host %s. Check the host address and the network."},
    {5672, "The host name %s was not found. Check the remote location name and the name server."},
    {5673, "The connection to host %s failed. See the error log FVDCERRS.LOG for details."},
    // TLS failures (transport codes 3001-3006); nothing was sent in the clear.
    {5674, "Host %s does not answer in TLS. Check that its servers offer TLS, or remove the *TLS mark of its "
           "hosts table entry."},
    {5675, "The certificate of host %s is not trusted. Name the file of its CA in HLX_TLS_CA or add the CA to "
           "the system's trust store."},
    {5676, "The certificate of host %s has expired or is not valid yet."},
    {5677, "The certificate of host %s does not name the host as it was addressed (name mismatch)."},
    {5678, "TLS to host %s cannot be set up on this workstation. See the error log FVDCERRS.LOG for details."},
    {5679, "The server of host %s asked for has no TLS port; it is not reached without TLS."},
    {5700, "The two entries of the new password differ. Type the new password twice."},
    {5701, "The password of user %s at host %s has expired. Do you want to change it now?"},
    {5702, "No SNA partner system was found (return code %s). Check that the SNA node software is "
           "installed, configured and started."},
    {5703, "The SNA node is not active, so no conversation with %s can be started. Start the SNA node "
           "and try again."},
    // Why the host refused a new password: 5888 + the secondary return code.
    {5889, "The new password is not valid."},
    {5890, "The new password is too long."},
    {5891, "The new password is too short."},
    {5892, "The new password repeats a character too often."},
    {5893, "The new password has two equal characters next to each other."},
    {5894, "The new password was used before."},
    {5895, "The new password must contain a digit."},
    {5896, "The new password contains a character that is not allowed."},
    {5897, "The new password equals the user ID."},
    {5898, "The new password has the same character in the same place as the old one."},
    {5899, "The old password is not correct."},
    {5900, "The old password is not correct; the user profile will be disabled at the next wrong password."},
    {5901, "The password has expired."},
    {5902, "The password is stored in a form the host no longer accepts; ask the host's security officer."},
    {5903, "The new password must differ more from the old one."},
    {5904, "The user profile has no password; it cannot sign on with one."},
    {5905, "The new password was refused by the host's password rules."},
    {5906, "The new password was refused by the host's password validation program."},
    {5907, "The new password may not be changed yet."},
};

}  // namespace

// A linear search, so identifier order serves the reader and the lookup does not depend on it. The
// result points to a string literal, which lives as long as the library is loaded; the caller must
// neither free nor change it.
const char* findString(int id) {
    for (const auto& entry : kStrings)
        if (entry.id == id) return entry.text;
    // Gaps in the numbering end here. Secondary return code 19 gives 5888 + 19 = 5907, the last
    // entry, but code 20 gives 5908 and nullptr, which HLX4LOG9_LoadString reports as length 0
    // with an empty buffer.
    return nullptr;
}

}  // namespace hlx::log9
