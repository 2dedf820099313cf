// RirOpenList: a field list opened by an open text. The
// object must be listed by the host's object list with the authorities of
// the open mode before its fields are fetched.
#include <cstring>
#include <string>

#include "hlx4hapi.h"
#include "hlx4recl.h"
#include "recl_return_codes.h"
#include "recl_state.h"
#include "tool_request.h"

namespace hlx::recl {
namespace {

// The authorities of each open mode (RECL_OPEN_...), 10 characters each.
const char* const kModeAuthorities[] = {
    "",
    "*READ",
    "*USE",
    "*USE      *OBJMGT",
    "*USE      *DELETE   *OBJMGT",
    "*CHANGE",
    "*READ     *ADD",
    "*ADD",
    "*UPD",
    "*OBJOPR",
    "*USE      *ADD",
    "*ALL",
    "*CHANGE   *OBJMGT",
    "*READ     *ADD      *OBJOPR",
    "*ADD      *OBJOPR",
    "*OBJOPR   *OBJMGT",
};

// The value of KEYWORD(value) in the text ("" when it is not there).
std::string keywordValue(const std::string& text, const std::string& keyword) {
    // Takes the first place where the keyword is directly followed by a parenthesis, up to the
    // next closing one, and trims blanks at both ends: "FILE( MYLIB/ORDERS )" gives
    // "MYLIB/ORDERS". A missing closing parenthesis or a value of blanks gives "", so callers
    // cannot tell these from an absent keyword.
    const auto at = text.find(keyword + "(");
    if (at == std::string::npos) return "";
    const auto start = at + keyword.size() + 1, end = text.find(')', start);
    if (end == std::string::npos) return "";
    std::string value = text.substr(start, end - start);
    const auto first = value.find_first_not_of(' '), last = value.find_last_not_of(' ');
    return first == std::string::npos ? "" : value.substr(first, last - first + 1);
}

// Adds ten blanks and cuts at ten, so "ORDERS" gets four blanks and a longer name is shortened.
std::string padded(const std::string& name) { return (name + std::string(10, ' ')).substr(0, 10); }

}  // namespace
}  // namespace hlx::recl

extern "C" HLX4RECL_API int RirOpenList(const char* openSpecification, HapiListBlock** fieldList, int openMode,
                                        int* fieldCount) {
    using namespace hlx::recl;
    return guarded(__func__, [&] {
        if (fieldList) *fieldList = nullptr;
        if (fieldCount) *fieldCount = 0;
        if (!openSpecification || openMode < 1 ||
            openMode >= static_cast<int>(sizeof kModeAuthorities / sizeof kModeAuthorities[0]))
            return kFailed;
        const std::string text = openSpecification;
        const std::string qualified = keywordValue(text, "FILE");
        const auto slash = qualified.find('/');
        const std::string library = slash == std::string::npos ? "*LIBL" : qualified.substr(0, slash);
        const std::string file = slash == std::string::npos ? qualified : qualified.substr(slash + 1);
        const std::string format = keywordValue(text, "RCDNAME");
        const std::string attribute = keywordValue(text, "OBJATTR");
        const std::string fieldName = keywordValue(text, "FLDNAME");
        const bool keys = text.find("FLDTYPE(*KEY)") != std::string::npos;
        // Only host names reach the object list and the cache folders.
        if (!isHostName(file) || !isHostName(library, {"*LIBL", "*CURLIB"}) ||
            (!format.empty() && !isHostName(format)) || (!attribute.empty() && !isHostName(attribute)))
            return HAPI_RC_BAD_NAME;

        const char* authorities = kModeAuthorities[openMode];
        const int authorityCount = static_cast<int>((std::strlen(authorities) + 9) / 10);
        std::string objectAuthorities = authorities;
        objectAuthorities.resize(static_cast<std::size_t>(authorityCount) * 10, ' ');
        char* listed = nullptr;
        error_code errorCode{};
        errorCode.bytesProvided = sizeof errorCode;
        int code = QVDELIBL("QVDEOBJL  QTEMP     ", "OBJL0100", (padded(file) + padded(library)).c_str(), "*FILE",
                            attribute.c_str(), &errorCode, &listed, objectAuthorities.c_str(), authorityCount, nullptr,
                            0, nullptr, 0, nullptr, 0);
        const bool found = code == kOk && listed && std::strncmp(listed, padded(file).c_str(), 10) == 0;
        HapiFreeNameList(&listed);
        if (code != kOk) return code;
        if (!found) return kNotFound;

        HapiListBlock* block = nullptr;
        code = DBFieldListI(file.c_str(), library.c_str(), format.c_str(), nullptr, &block, nullptr, nullptr, nullptr,
                            RECL_USE_CACHE | (keys ? RECL_KEY_FIELDS : 0), nullptr);
        if (code != kOk) return code;
        // A field named in the open text must be in the list.
        if (!fieldName.empty() &&
            DBFieldDft(fieldName.c_str(), nullptr, nullptr, nullptr, nullptr, block) == kNotFound) {
            DBFreeFieldList(&block);
            return kNotFound;
        }
        if (fieldCount) *fieldCount = block->entryCount;
        if (fieldList) *fieldList = block;
        else DBFreeFieldList(&block);
        return kOk;
    });
}
