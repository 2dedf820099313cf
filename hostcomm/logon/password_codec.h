#pragma once
// The run-time's password encodings: those of the password library
// (passwords/password_codec.h, where the forms are described), with the
// process's key unless another is given.
#include <cstdint>
#include <string>

#include "logon/password_key.h"
#include "passwords/password_codec.h"

namespace hlx::logon {

using passwords::convertToHex;
using passwords::convertToIntFromHex;
using passwords::convertToStr;
using passwords::decodeBytes;
using passwords::decodePassword;
using passwords::encodeBytes;
using passwords::encodePassword;
using passwords::encodePasswordAt;
using passwords::kCurrentFormDigits;
using passwords::kMaxPasswordLength;
using passwords::kOldFormMaxLength;
using passwords::kPasswordFieldLength;
using passwords::kRecordLength;
using passwords::newDescramble;
using passwords::newScramble;
using passwords::rirDescramble;
using passwords::readCurrentForm;
using passwords::rirScramble;

inline std::string rirScramble(const std::string& clear) { return rirScramble(clear, passwordKey()); }
inline std::string rirDescramble(const std::string& scrambled) { return rirDescramble(scrambled, passwordKey()); }
inline std::string decodePassword(const std::uint8_t* record) { return decodePassword(record, passwordKey()); }
inline std::string newDescramble(const std::string& text) { return newDescramble(text, passwordKey()); }
inline std::optional<std::string> readCurrentForm(const std::string& text) {
    return readCurrentForm(text, passwordKey());
}

// The encoders raise WvccException (703, never naming the password) for a
// password longer than 128 bytes.
void encodePasswordAt(const std::string& clear, std::uint32_t time, std::uint32_t tick, std::uint8_t* record);
void encodePassword(const std::string& clear, std::uint8_t* record);
std::string newScramble(const std::string& clear);

}  // namespace hlx::logon
