/*
 * Calls the password library's encoders with the process's key and turns the library's refusal of
 * a long password into WvccException, so that callers have one exception type to handle.
 */
#include "logon/password_codec.h"

#include "base/exceptions.h"
#include "base/message_numbers.h"

namespace hlx::logon {

namespace {

// Runs an encoder, its refusal of a long password raised as the run-time's
// exception.
template <typename Encode>
auto refusingLongPasswords(Encode&& encode) {
    try {
        // The return also suits the two encoders that give no value: the deduced type is then
        // void, and for newScramble it is std::string.
        return encode();
    } catch (const passwords::PasswordTooLong& tooLong) {
        HLX_RAISE(WvccException(tooLong.what(), msg::kPasswordTooLong));
    }
}

}  // namespace

void encodePasswordAt(const std::string& clear, std::uint32_t time, std::uint32_t tick, std::uint8_t* record) {
    refusingLongPasswords([&] { passwords::encodePasswordAt(clear, time, tick, record, passwordKey()); });
}

void encodePassword(const std::string& clear, std::uint8_t* record) {
    refusingLongPasswords([&] { passwords::encodePassword(clear, record, passwordKey()); });
}

std::string newScramble(const std::string& clear) {
    return refusingLongPasswords([&] { return passwords::newScramble(clear, passwordKey()); });
}

}  // namespace hlx::logon
