#pragma once
// The two stored forms of a logon file password.
//
// Old form: each printable character (codes 32 to 126) of at most 10
// characters replaced through the substitution table; as long as the password.
// Current form: a 137-byte record - calendar time t (4 bytes, least
// significant first), tick count k (4 bytes), then a 129-byte field holding the
// password, a zero byte and zero filler, encoded with keys made of t and k -
// encoded once more as a whole with the fixed keys and written as 274
// upper-case hexadecimal digits. Two encodings of one password differ as soon
// as the time or the tick count differs.
//
// Each takes the key explicitly; the run-time's logon layer and quilexit each
// pass the key of their process.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

#include "passwords/password_key.h"

namespace hlx::passwords {

inline constexpr std::size_t kOldFormMaxLength = 10;
inline constexpr std::size_t kRecordLength = 137;
inline constexpr std::size_t kPasswordFieldLength = 129;
inline constexpr std::size_t kMaxPasswordLength = 128;
inline constexpr std::size_t kCurrentFormDigits = 2 * kRecordLength;

// A password too long for the current form; its text never names it.
class PasswordTooLong : public std::length_error {
public:
    PasswordTooLong() : std::length_error("A password longer than 128 characters cannot be stored.") {}
};

// The first 10 characters at most, substituted (or back).
std::string rirScramble(const std::string& clear, const PasswordKey& key);
std::string rirDescramble(const std::string& scrambled, const PasswordKey& key);

// out[i] = (in[i] + keyB[i % 8]) ^ keyA[i % 7], and back; in and out may be
// the same buffer. Returns length.
unsigned encodeBytes(const std::uint8_t* keyA, const std::uint8_t* keyB, const std::uint8_t* in,
                     std::uint8_t* out, unsigned length);
unsigned decodeBytes(const std::uint8_t* keyA, const std::uint8_t* keyB, const std::uint8_t* in,
                     std::uint8_t* out, unsigned length);

// Fills the 137-byte record for `clear` with the given time and tick values.
// REQUIRES: record holds kRecordLength bytes. Raises PasswordTooLong for a
// password longer than 128 bytes.
void encodePasswordAt(const std::string& clear, std::uint32_t time, std::uint32_t tick,
                      std::uint8_t* record, const PasswordKey& key);
// The same with the time and tick count of now.
void encodePassword(const std::string& clear, std::uint8_t* record, const PasswordKey& key);

// The password of a 137-byte record: the field up to its first zero byte, at
// most 128 bytes (a field without a zero byte is damaged; it is cut there).
// REQUIRES: record holds kRecordLength bytes.
std::string decodePassword(const std::uint8_t* record, const PasswordKey& key);

// "%02X" per byte, first byte first.
std::string convertToStr(const std::uint8_t* bytes, std::size_t count);
// Byte i from digits 2i and 2i+1; digits past the end of the text and
// anything but 0-9 and A-F count as 0.
void convertToHex(const std::string& digits, std::uint8_t* out, std::size_t count);
// "0"-"9" -> 0-9, "A"-"F" -> 10-15, any other text -> 0.
int convertToIntFromHex(const std::string& digit);

// encodePassword then convertToStr: 274 digits.
std::string newScramble(const std::string& clear, const PasswordKey& key);
// convertToHex over the first 274 digits then decodePassword.
std::string newDescramble(const std::string& text, const PasswordKey& key);

// The password of a stored current-form text when it decodes to a record as
// the encoder writes it (the password, a zero byte, zero filler); nothing for
// a damaged text or one written with another key.
std::optional<std::string> readCurrentForm(const std::string& text, const PasswordKey& key);

// The characters that separate the words of an entry file (logon file, RST
// file): blank, tab, line ends, vertical tab, form feed.
inline constexpr const char* kEntryFileBlanks = " \t\n\r\v\f";

// A stored value as the entry-file reader yields it: its words joined by
// single blanks, nothing around them.
std::string storedValueAsRead(const std::string& value);

}  // namespace hlx::passwords
