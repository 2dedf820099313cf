// Choosing and converting the entries of an object list (BuildList).
#include <cstring>
#include <set>
#include <vector>

#include "hapi_state.h"
#include "hlx4wvc9.h"
#include "name_list.h"
#include "object_list.h"

namespace hlx::hapi {

namespace {

constexpr std::size_t kEntry0100 = 30;
constexpr std::size_t kEntry0200 = 108;
constexpr std::size_t kEntryOther = 172;
// Offsets of two 10-byte fields within the longer entries; the 30-byte entry ends before either,
// so it can't be filtered by attribute.
constexpr std::size_t kAttribute = 31;
constexpr std::size_t kFileType = 91;

// A name not starting with Q counts as a user library unless it is one of the # names listed. A Q
// name is the reverse: it needs to be listed or to start with QUSRV, so QGPL passes and QSYS does
// not.
bool isUserLibrary(const std::string& name) {
    static const std::set<std::string> kProductLibraries = {"#CGULIB", "#COBLIB", "#DFULIB", "#DSULIB",
                                                            "#RPGLIB", "#SDALIB", "#SEULIB"};
    static const std::set<std::string> kUserQLibraries = {"QDSNX", "QGPL",     "QGPL38",     "QPFRDATA", "QRCL",
                                                          "QS36F", "QUSER38", "QUSRINFSKR", "QUSRSYS"};
    if (kProductLibraries.count(name)) return false;
    if (name.empty() || name[0] != 'Q') return true;
    return kUserQLibraries.count(name) > 0 || name.rfind("QUSRV", 0) == 0;
}

bool passesFilter(const std::string& attribute, const std::string& fileType, const std::string& filter) {
    if (attribute == filter || fileType == filter) return true;
    // Two equal leading characters are enough when the file type starts with CPF: attribute "PF"
    // passes the filter "PF-DTA" this way.
    if (attribute.compare(0, 2, filter, 0, 2) == 0 && fileType.rfind("CPF", 0) == 0) return true;
    return trimTrailingBlanks(filter) == "*DATABASE" &&
           (fileType.rfind("PF-DTA", 0) == 0 || attribute.rfind("DDMF", 0) == 0 || attribute.rfind("LF", 0) == 0);
}

}  // namespace

std::size_t entryLengthOf(const std::string& format) {
    if (format == "OBJL0100") return kEntry0100;
    if (format == "OBJL0200") return kEntry0200;
    return kEntryOther;
}

// Appends the chosen names to `list` as 10-character fields, blanks included and without
// separators. Each entry is converted in a local copy, so the caller's host data stays unchanged.
void appendEntries(const unsigned char* entries, std::size_t count, const std::string& format,
                   const std::string& attributeFilter, bool noAttributeFilter, int mode, std::string& list) {
    const std::size_t stride = entryLengthOf(format);
    const bool short0100 = stride == kEntry0100;
    const std::uint16_t ccsid = state().hostCcsid;
    const std::string filter = listEntry(attributeFilter);
    std::vector<char> entry(stride);
    for (std::size_t i = 0; i < count; ++i) {
        std::memcpy(entry.data(), entries + i * stride, stride);
        // Longer entries are converted in two steps, bytes 0 to 90 and then the 10-byte file type,
        // and what follows stays in host form. The conversion must come before the comparisons
        // below, which use workstation literals.
        WVCR_Convert_BPString_From_Ccsid(entry.data(), short0100 ? static_cast<int>(kEntry0100) : static_cast<int>(kFileType), ccsid);
        if (!short0100) WVCR_Convert_BPString_From_Ccsid(entry.data() + kFileType, 10, ccsid);
        const std::string name(entry.data(), 10);
        // Mode 2 selects by library name alone and ignores the attribute filter.
        if (mode == 2) {
            if (isUserLibrary(trimTrailingBlanks(name))) list += name;
        } else if (noAttributeFilter || short0100) {
            list += name;
        } else if (passesFilter(std::string(entry.data() + kAttribute, 10), std::string(entry.data() + kFileType, 10),
                                filter)) {
            list += name;
        }
    }
}

// For "ABCB" against "*B", the star first takes "A" and B matches, but the pattern ends with "CB"
// left over. The star is then widened to "AB" and "ABC", after which the last B matches and both
// end together.
bool matchesPattern(const std::string& name, const std::string& pattern) {
    // Iterative wildcard match with backtracking to the last "*".
    std::size_t n = 0, p = 0, star = std::string::npos, resume = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            resume = n;
        } else if (star != std::string::npos) {
            // Lets the last star take one more character and retries the pattern just after it.
            p = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Trailing stars may match nothing; any other leftover pattern character means the name was
    // too short.
    return p == pattern.size();
}

}  // namespace hlx::hapi

// Adds to the names already in the caller's list and stores the result as the last step. With no
// entries or a count of zero or less, the list is not touched. Exceptions end here, since they
// must not cross the C interface, and the return value is 0 on every path.
extern "C" HLX4HAPI_API int BuildList(const void* entries, int count, const char* attributeFilter,
                                      int noAttributeFilter, char** nameList, const char* format, int mode) {
    using namespace hlx::hapi;
    try {
        if (!entries || count <= 0) return 0;
        std::string list = nameListText(nameList);
        appendEntries(static_cast<const unsigned char*>(entries), static_cast<std::size_t>(count),
                      blankPadded(format, 8), blankPadded(attributeFilter, 10), noAttributeFilter != 0, mode, list);
        storeNameList(nameList, list);
    } catch (...) {
    }
    return 0;
}
