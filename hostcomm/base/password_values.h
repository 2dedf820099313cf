#pragma once
// Where the values of password keywords lie in a host command, wherever the
// command's bytes show: its text in the workstation code page, or its bytes
// in an EBCDIC host CCSID inside a request. The one rule of the trace for
// hiding them (its text lines and its dumps).
//
// The keywords are PASSWORD, PWD, CURPWD, NEWPWD and PW, in any letter case,
// not preceded by a letter or digit, followed by "(". The value runs from
// after the "(" to the ")" that closes it: parentheses inside it pair, and
// nothing between apostrophes counts ('A)B' is one value; '' inside is an
// apostrophe). A value that is not closed runs to the end.
#include <cstddef>
#include <vector>

namespace hlx {

// How the bytes read: ASCII (the workstation code pages), or EBCDIC, whose
// letters, digits, "(", ")" and "'" stand at the same code points in every
// Latin host CCSID (37, 273, 500, 1140, ...).
enum class CommandEncoding { kAscii, kEbcdic };

// A value: bytes [begin, end).
struct PasswordValue {
    std::size_t begin;
    std::size_t end;
};

// The values in `bytes`, in order, overlapping ones joined; empty values are
// not listed.
std::vector<PasswordValue> passwordValues(const unsigned char* bytes, std::size_t length, CommandEncoding encoding);

}  // namespace hlx
