#include "base/trace.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>
#include <vector>

#include "base/common_directory.h"
#include "base/configured_env.h"
#include "base/password_values.h"
#include "base/trace_names.h"

namespace hlx {
namespace trace_detail {
// The starting bit lies outside kAll and is not zero, so traceSecret() does not take "settings not
// read yet" for "tracing off".
std::atomic<unsigned> enabledCategories{0x80000000u};
}  // namespace trace_detail

namespace {

constexpr unsigned kAll = 31;
// Shorter values are not registered: a secret of one or two bytes would mask unrelated bytes all
// over the dumps.
constexpr std::size_t kShortestSecret = 4;

struct TraceState {
    std::mutex mutex;
    int fd = -1;
    std::vector<std::string> secrets;
    std::atomic<TraceTextConverter> textConverter{nullptr};
};

TraceState& state() {
    static TraceState* s = new TraceState;  // outlives every static that traces at exit
    return *s;
}

// Commas and semicolons count as blanks and letter case is ignored: "DDM, Call" gives the ddm and
// call bits, and the empty word between the two separators matches nothing. Unknown words are
// skipped, so a text without a known word gives 0.
unsigned parseCategories(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    for (char& c : text)
        if (c == ',' || c == ';') c = ' ';
    unsigned mask = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        // For the last word find() returns npos, which is cut to the text size; the step to end +
        // 1 then ends the loop.
        const std::size_t end = std::min(text.find(' ', at), text.size());
        const std::string word = text.substr(at, end - at);
        if (word == "conversation") mask |= static_cast<unsigned>(TraceCategory::kConversation);
        else if (word == "ddm") mask |= static_cast<unsigned>(TraceCategory::kDdm);
        else if (word == "call") mask |= static_cast<unsigned>(TraceCategory::kCall);
        else if (word == "conversion") mask |= static_cast<unsigned>(TraceCategory::kConversion);
        else if (word == "error") mask |= static_cast<unsigned>(TraceCategory::kError);
        else if (word == "all" || word == "1" || word == "on" || word == "yes") mask |= kAll;
        at = end + 1;
    }
    return mask;
}

// Opens the trace file for appending, owner-only; false when it cannot be.
bool openFile() {
    std::string path = configuredEnv("HLX_TRACE_FILE");
    if (path.empty()) path = locateCommonFile("HLXTRACE.LOG");
    // O_APPEND puts each write at the current end of the file, also when several processes share
    // it. O_NOFOLLOW refuses a path whose last part is a symbolic link. The mode counts only when
    // the file is created, hence the fchmod() below.
    const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return false;
    struct stat st{};
    // A file of someone else, or not a plain file, is not written; one of
    // ours that others may read is made owner-only.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || ::fchmod(fd, 0600) != 0) {
        ::close(fd);
        return false;
    }
    state().fd = fd;
    return true;
}

std::string prefix(TraceCategory category) {
    // The clock is read once, so that the seconds and the milliseconds belong to the same moment.
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    const long millis =
        static_cast<long>(std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
    std::tm local{};
    ::localtime_r(&seconds, &local);
    char stamp[40];
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    const char* name = "error";
    switch (category) {
    case TraceCategory::kConversation: name = "conversation"; break;
    case TraceCategory::kDdm: name = "ddm"; break;
    case TraceCategory::kCall: name = "call"; break;
    case TraceCategory::kConversion: name = "conversion"; break;
    case TraceCategory::kError: name = "error"; break;
    }
    char head[128];
    std::snprintf(head, sizeof head, "%s.%03ld pid %ld tid %ld %s: ", stamp, millis, static_cast<long>(::getpid()),
                  static_cast<long>(::syscall(SYS_gettid)), name);
    return head;
}

// Reads a big-endian number: 0x12 0x34 gives 0x1234. At most 4 bytes fit the result, and the
// caller must have checked that they are there.
unsigned be(const unsigned char* p, int bytes) {
    unsigned v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
    return v;
}

// Marks the secrets a dump can find by their place, whatever registered:
// the seeds of a host server's exchange of seeds (request 0x7001 from byte
// 20, reply 0xF001 from byte 24); items of the host server datastream
// (4-byte length, 2-byte code point) holding a seed (0x1103) or a password
// substitute (0x1105); DDM items (2-byte length and code point) holding a
// security token (0x11DC) or a password (0x11A1); and the values of password
// keywords of a command (base/password_values.h), wherever a request or a
// reply carries its text.
void markStructuralSecrets(const unsigned char* data, std::size_t length, std::vector<bool>& secret) {
    auto mark = [&](std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < std::min(to, length); ++i) secret[i] = true;
    };
    if (length >= 20) {
        const unsigned id = be(data + 18, 2);
        if (id == 0x7001) mark(20, 28);
        if (id == 0xF001) mark(24, 32);
    }
    for (std::size_t at = 0; at + 6 <= length; ++at) {
        const unsigned codePoint = be(data + at + 4, 2), ll = be(data + at, 4);
        if ((codePoint == 0x1103 || codePoint == 0x1105) && ll > 6 && ll <= 70) mark(at + 6, at + ll);
    }
    for (std::size_t at = 0; at + 4 <= length; ++at) {
        const unsigned codePoint = be(data + at + 2, 2), ll = be(data + at, 2);
        if ((codePoint == 0x11DC || codePoint == 0x11A1) && ll > 4 && ll <= 260) mark(at + 4, at + ll);
    }
    // The values of password keywords of a command, in the host's EBCDIC
    // (a request) or in ASCII.
    for (CommandEncoding encoding : {CommandEncoding::kEbcdic, CommandEncoding::kAscii})
        for (const PasswordValue& value : passwordValues(data, length, encoding)) mark(value.begin, value.end);
}

// The caller must hold the mutex. A partial write is continued; a failed one drops the rest of the
// entry without telling the caller.
void writeLocked(const std::string& line) {
    if (state().fd < 0) return;
    std::size_t done = 0;
    while (done < line.size()) {
        const ssize_t n = ::write(state().fd, line.data() + done, line.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace

namespace trace_detail {
unsigned readSettings() {
    // Off while the settings are read: reading them may log, and a log line
    // asks the trace again.
    static std::once_flag once;
    std::call_once(once, [] {
        enabledCategories.store(0);
        unsigned mask = parseCategories(configuredEnv("HLX_TRACE"));
        if (mask && !openFile()) mask = 0;
        // Published last, so a thread that sees a category switched on also finds the file open.
        enabledCategories.store(mask);
    });
    return enabledCategories.load();
}
}  // namespace trace_detail

// Registered secrets are masked in dumps but not looked for here, so the text must not contain
// any.
void traceLine(TraceCategory category, const std::string& text) {
    if (!traceOn(category)) return;
    std::string line = prefix(category) + text;
    // Line breaks become blanks too, which keeps an entry on one line; its own line end is added
    // afterwards. Without the cast, bytes from 0x80 up would be negative where char is signed, and
    // would be blanked as well.
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20) c = ' ';
    std::lock_guard<std::mutex> lock(state().mutex);
    writeLocked(line + "\n");
}

namespace {

// The printable characters of the dump's text column: `bytes` in `ccsid`
// as printable ASCII, "." for anything else.
std::string textColumn(const unsigned char* data, std::size_t length, unsigned ccsid) {
    std::string text;
    const TraceTextConverter convert = state().textConverter.load();
    if (!convert || !convert(ccsid, data, length, text) || text.size() != length) {
        // The characters every EBCDIC code page shares: letters, digits, blank.
        text.assign(length, '.');
        static constexpr char kLetters[] = "abcdefghi.......jklmnopqr........stuvwxyz";
        for (std::size_t i = 0; i < length; ++i) {
            const unsigned char c = data[i];
            if (c == 0x40) text[i] = ' ';
            else if (c >= 0xF0 && c <= 0xF9) text[i] = static_cast<char>('0' + (c - 0xF0));
            else if (c >= 0x81 && c <= 0xA9 && kLetters[c - 0x81] != '.') text[i] = kLetters[c - 0x81];
            else if (c >= 0xC1 && c <= 0xE9 && kLetters[c - 0xC1] != '.')
                text[i] = static_cast<char>(kLetters[c - 0xC1] - 'a' + 'A');
        }
        return text;
    }
    for (char& c : text)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) c = '.';
    return text;
}

// " 0x7002 start server" for a host server request or reply the bytes hold
// whole (its 4-byte length and the 0xE0 of the server identifier at 6).
std::string requestName(const unsigned char* data, std::size_t length) {
    if (length < 20 || be(data, 4) > length || be(data, 4) < 20 || data[6] != 0xE0) return "";
    const unsigned id = be(data + 18, 2);
    const char* name = hostServerRequestName(id);
    char text[96];
    std::snprintf(text, sizeof text, " 0x%04X%s%s", id, name ? " " : "", name ? name : "");
    return text;
}

}  // namespace

void traceDump(TraceCategory category, const std::string& what, const void* bytes, std::size_t length,
               unsigned ccsid) {
    if (!traceOn(category)) return;
    const auto* data = static_cast<const unsigned char*>(bytes);
    // Converted before the lock: a converter loaded on first use traces.
    const std::string text = textColumn(data, length, ccsid);
    std::lock_guard<std::mutex> lock(state().mutex);
    // Secret positions first, so that a secret split over two dump lines is
    // masked too.
    std::vector<bool> secret(length, false);
    markStructuralSecrets(data, length, secret);
    for (const std::string& s : state().secrets)
        for (std::size_t at = 0; at + s.size() <= length; ++at)
            if (std::equal(s.begin(), s.end(), data + at, [](char a, unsigned char b) {
                    return static_cast<unsigned char>(a) == b;
                }))
                std::fill(secret.begin() + static_cast<long>(at), secret.begin() + static_cast<long>(at + s.size()), true);
    std::string out = prefix(category) + what + " (" + std::to_string(length) + " bytes)" + requestName(data, length) + "\n";
    static constexpr char kDigits[] = "0123456789ABCDEF";
    constexpr std::size_t kLine = 32;
    auto sameAsBefore = [&](std::size_t line) {
        if (line == 0 || line + kLine > length) return false;
        for (std::size_t i = 0; i < kLine; ++i)
            if (data[line + i] != data[line - kLine + i] || secret[line + i] != secret[line - kLine + i]) return false;
        return true;
    };
    bool collapsed = false;
    for (std::size_t line = 0; line < length; line += kLine) {
        // A line like the one before: "*" once, as hexdump -C does; the
        // last line always shows.
        if (sameAsBefore(line) && line + kLine < length) {
            if (!collapsed) out += "  *\n";
            collapsed = true;
            continue;
        }
        collapsed = false;
        char offset[32];
        std::snprintf(offset, sizeof offset, "  %04zX ", line);
        out += offset;
        const std::size_t end = std::min(length, line + kLine);
        for (std::size_t i = line; i < end; ++i) {
            if (secret[i]) {
                out += "**";
            } else {
                out += kDigits[data[i] >> 4];
                out += kDigits[data[i] & 15];
            }
            if ((i & 3) == 3) out += ' ';
        }
        // The text column starts at the same place on every line.
        const std::size_t written = (end - line) * 2 + (end - line) / 4;
        out.append(kLine * 2 + kLine / 4 - written, ' ');
        out += " |";
        for (std::size_t i = line; i < end; ++i) out += secret[i] ? '*' : text[i];
        out += "|\n";
    }
    writeLocked(out);
}

void setTraceTextConverter(TraceTextConverter converter) { state().textConverter.store(converter); }

void traceDssChain(const std::string& what, const void* bytes, std::size_t length) {
    if (!traceOn(TraceCategory::kDdm)) return;
    const auto* data = static_cast<const unsigned char*>(bytes);
    static constexpr const char* kTypes[] = {"?", "request", "reply", "object", "?", "?", "?", "?"};
    for (std::size_t at = 0; at + 6 <= length && data[at + 2] == 0xD0;) {
        const std::size_t dssLength = std::max<std::size_t>(be(data + at, 2) & 0x7FFF, 6);
        const unsigned format = data[at + 3];
        char head[160];
        std::snprintf(head, sizeof head, "%s DSS length %zu%s, %s, format 0x%02X%s%s, correlator %u", what.c_str(),
                      dssLength, (be(data + at, 2) & 0x8000) ? " (continued)" : "", kTypes[format & 0x07], format,
                      (format & 0x40) ? ", chained" : "", (format & 0x10) ? ", same correlator" : "",
                      be(data + at + 4, 2));
        std::string line = head;
        const std::size_t end = std::min(length, at + dssLength);
        if (at + 10 <= end) {
            const std::size_t objectLength = be(data + at + 6, 2);
            char object[96];
            const unsigned codePoint = be(data + at + 8, 2);
            const char* name = ddmCodePointName(codePoint);
            std::snprintf(object, sizeof object, "; object 0x%04X%s%s length %zu", codePoint, name ? " " : "",
                          name ? name : "", objectLength);
            line += object;
            const std::size_t objectEnd = std::min(end, at + 6 + std::max<std::size_t>(objectLength, 4));
            // Parameters only when they fill the object exactly: the data of
            // a scalar object (a record, feedback) is not read as parameters.
            std::string parameters;
            std::size_t p = at + 10;
            while (p + 4 <= objectEnd) {
                const std::size_t ll = be(data + p, 2);
                if (ll < 4) break;
                char item[96];
                const unsigned codePoint = be(data + p + 2, 2);
                const char* name = ddmCodePointName(codePoint);
                std::snprintf(item, sizeof item, " 0x%04X%s%s(%zu)", codePoint, name ? " " : "", name ? name : "", ll);
                parameters += item;
                p += ll;
            }
            if (!parameters.empty() && p == objectEnd) line += "; parameters" + parameters;
        }
        traceLine(TraceCategory::kDdm, line);
        at += dssLength;
    }
}

void traceSecret(const void* bytes, std::size_t length) {
    if (length < kShortestSecret || trace_detail::enabledCategories.load() == 0) return;
    // With both categories off the secret is not copied at all. A registered copy is kept until
    // the process ends.
    if (!traceOn(TraceCategory::kConversation) && !traceOn(TraceCategory::kDdm)) return;
    std::lock_guard<std::mutex> lock(state().mutex);
    std::string s(static_cast<const char*>(bytes), length);
    // Each value is kept once, so repeated registrations do not lengthen the search in
    // traceDump().
    if (std::find(state().secrets.begin(), state().secrets.end(), s) == state().secrets.end())
        state().secrets.push_back(std::move(s));
}

std::string traceCommandText(const std::string& command) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(command.data());
    std::string shown;
    std::size_t at = 0;
    for (const PasswordValue& value : passwordValues(bytes, command.size(), CommandEncoding::kAscii)) {
        shown.append(command, at, value.begin - at);
        shown += "**";  // whatever its length
        at = value.end;
    }
    shown.append(command, at, std::string::npos);
    return shown;
}

}  // namespace hlx
