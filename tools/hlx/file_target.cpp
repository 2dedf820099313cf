#include "file_target.h"

#include <algorithm>
#include <cstdio>

#include "hlx4hapi.h"
#include "hlx4recl.h"
#include "host_session.h"
#include "record_file.h"
#include "return_code_text.h"

namespace hlx::cli {
namespace {

// Accepts 1 to 10 characters: a letter, $, # or @ first, then also digits, underscore and period.
// With `special` a leading asterisk passes too, so "*LIBL" is a library but not a file, and "1ABC"
// is neither.
bool hostName(const std::string& name, bool special) {
    if (name.empty() || name.size() > 10) return false;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(name[i]);
        const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '$' || c == '#' || c == '@';
        if (letter || (i > 0 && ((c >= '0' && c <= '9') || c == '_' || c == '.'))) continue;
        if (special && i == 0 && c == '*') continue;
        return false;
    }
    return true;
}

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

}  // namespace

std::string FileTarget::shown() const {
    return library + "/" + file + (member.empty() ? "" : "(" + member + ")");
}

std::string parseFileTarget(const Arguments& args, const std::string& qualifiedName, FileTarget& target) {
    const auto slash = qualifiedName.find('/');
    // Without a slash the library keeps what the target already holds, "*LIBL" by default.
    // "mylib/cust" gives MYLIB and CUST; in "A/B/C" the file part becomes "B/C", which hostName
    // refuses.
    if (slash != std::string::npos) {
        target.library = upper(qualifiedName.substr(0, slash));
        target.file = upper(qualifiedName.substr(slash + 1));
    } else {
        target.file = upper(qualifiedName);
    }
    target.member = upper(args.value("--member").value_or(""));
    if (!hostName(target.library, true) || !hostName(target.file, false))
        return "not a file name LIB/FILE or FILE: '" + qualifiedName + "'";
    // An absent --member leaves the member empty and is accepted, but an empty value given with
    // the option is refused.
    if (args.has("--member") && !hostName(target.member, true))
        return "not a member name: '" + target.member + "'";
    return "";
}

int describeFile(const std::string& location, const FileTarget& target, RecordFormat& format) {
    return describeRecordFormat(location, target.library, target.file, format);
}

void noteTextRecords(const char* command, const FileTarget& target, int code, const RecordFormat& format,
                     unsigned recordLength) {
    if (code != RECL_OK)
        std::fprintf(stderr, "hlx %s: the host does not describe the record format of %s (return code %d): "
                             "records as text\n", command, target.shown().c_str(), code);
    else
        std::fprintf(stderr, "hlx %s: the record format of %s describes %d bytes, its records have %u: records as text\n",
                     command, target.shown().c_str(), format.recordLength, recordLength);
}

ExitStatus reportFileFailure(const char* command, const std::string& what, int code) {
    const std::string messages = hostMessagesShown();
    const ExitStatus status = statusOfFileCode(code);
    if (!messages.empty()) {
        std::fprintf(stderr, "hlx %s: %s: return code %d (%s)\n", command, what.c_str(), code, messages.c_str());
        return status;
    }
    if (status == kExitConnection || status == kExitSignOn || status == kExitTls) {
        reportCallFailure(std::string(command) + ": " + what, static_cast<unsigned long>(code));
        return status;
    }
    std::fprintf(stderr, "hlx %s: %s: %s\n", command, what.c_str(), callCodeText(static_cast<std::uint32_t>(code)).c_str());
    return status;
}

unsigned short blockingFactorFor(int recordLength, unsigned long limit) {
    // About 32 KB per transfer; the host lowers it to what it sends at once.
    const int slot = std::max(recordLength, 1) + 64;
    // Records of 100 bytes take slots of 164, giving 199 per transfer; records of 20000 bytes
    // would give 1 and are raised to 2. A limit of 10 lowers 199 to 10, but a limit of 1 still
    // asks for 2.
    unsigned long factor = static_cast<unsigned long>(std::clamp(32768 / slot, 2, 1000));
    if (limit > 0) factor = std::min(factor, std::max(limit, 2UL));
    return static_cast<unsigned short>(factor);
}

}  // namespace hlx::cli
