#include "password_masking.h"

#include <cctype>
#include <initializer_list>

namespace halixsim {

namespace {

bool isWordCharacter(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// Whether `keyword(` starts at `at` in `text`, ignoring the letter case.
bool startsWithKeyword(const std::string& text, std::size_t at, const std::string& keyword) {
    if (at + keyword.size() >= text.size() || text[at + keyword.size()] != '(') return false;
    for (std::size_t i = 0; i < keyword.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(text[at + i])) != keyword[i]) return false;
    return true;
}

// Where the value starting at `from` ends: at its closing ")" or the end.
std::size_t closingParenthesis(const std::string& text, std::size_t from) {
    int open = 0;
    bool inQuotes = false;
    for (std::size_t i = from; i < text.size(); ++i) {
        if (text[i] == '\'') {
            inQuotes = !inQuotes;
        } else if (!inQuotes && text[i] == '(') {
            ++open;
        } else if (!inQuotes && text[i] == ')') {
            if (open == 0) return i;
            --open;
        }
    }
    return text.size();
}

}  // namespace

std::string maskPasswordValues(const std::string& text) {
    std::string masked;
    std::size_t copied = 0;
    // Past `copied` only: a keyword inside a value masked already goes with it.
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (at < copied || (at > 0 && isWordCharacter(text[at - 1]))) continue;
        for (const std::string keyword : {"PASSWORD", "CURPWD", "NEWPWD", "PWD", "PW"}) {
            if (!startsWithKeyword(text, at, keyword)) continue;
            const std::size_t value = at + keyword.size() + 1;
            const std::size_t end = closingParenthesis(text, value);
            if (end > value) {
                masked.append(text, copied, value - copied).append("**");
                copied = end;
            }
            break;
        }
    }
    return masked.append(text, copied, std::string::npos);
}

}  // namespace halixsim
