#include "base/error_log.h"
#include "base/trace.h"

#include <vector>

#include "base/common_directory.h"
#include "base/exceptions.h"
#include "base/message_numbers.h"
#include "base/message_text.h"
#include "base/thread_object.h"
#include "platform/file_system.h"
#include "platform/local_time.h"
#include "platform/system_paths.h"
#include "platform/text_file.h"

namespace hlx::diag {

using platform::asOneLine;  // an entry is one line of plain text

ErrorLog::ErrorLog() : path_(locateCommonFile("FVDCERRS.LOG")) {
    programName_ = asOneLine(platform::executableName());
    if (programName_.empty()) programName_ = "<UNKNOWN>.EXE";
}

namespace {
// The calling thread's last error text.
struct LastErrorText {
    std::string text;
};
}  // namespace

void ErrorLog::setLastErrorText(std::string text) { threadObject<LastErrorText>().text = std::move(text); }

namespace {
struct LastHostMessage {
    std::string id, text;
};
}  // namespace

void ErrorLog::setLastHostMessage(std::string id, std::string text) {
    auto& last = threadObject<LastHostMessage>();
    last.id = std::move(id);
    last.text = std::move(text);
}

std::pair<std::string, std::string> ErrorLog::lastHostMessage() const {
    const auto& last = threadObject<LastHostMessage>();
    return {last.id, last.text};
}

const std::string& ErrorLog::lastErrorText() const { return threadObject<LastErrorText>().text; }

void ErrorLog::writeLine(const std::string& text) {
    traceLine(TraceCategory::kError, text);
    const std::string prefix = programName_ + " " + platform::asctimeNow() + " ";
    std::string lines;
    std::lock_guard<std::mutex> lock(mutex_);
    const bool banner = !begun_ && !ended_;
    if (banner) lines = prefix + kBeginBanner + "\n";
    lines += prefix + asOneLine(text);
    if (platform::appendLine(path_, lines) == 0 && banner) begun_ = true;
}

void ErrorLog::logMessage(int number, std::initializer_list<std::string> substitutions) {
    writeLine(messageText(number, substitutions));
}

void ErrorLog::logException(const WvccException& exception) {
    const auto& locations = exception.locations();
    if (locations.empty()) {
        logMessage(msg::kExceptionWithoutLocation, {exception.className()});
        return;
    }
    for (std::size_t i = 0; i < locations.size(); ++i) {
        const auto& at = locations[i];
        logMessage(i == 0 ? msg::kExceptionRaisedAt : msg::kExceptionPassedThrough,
                   {exception.className(), at.file, at.function, std::to_string(at.line)});
    }
}

void ErrorLog::logUnexpectedException(const std::string& signature) { logMessage(msg::kUnexpectedException, {signature}); }

int ErrorLog::callMessageHandler(const std::string& text) {
    const MessageHandler handler = handler_.load();
    if (!handler) return 1;
    std::vector<char> copy(text.begin(), text.end());
    copy.push_back('\0');
    return handler(copy.data());
}

void ErrorLog::end() {
    bool banner = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        banner = begun_ && !ended_;
    }
    if (banner) writeLine(kEndBanner);
    std::lock_guard<std::mutex> lock(mutex_);
    ended_ = true;
}

void writeDirectToSystemDriveLog(const std::string& text) {
    const std::string path =
        platform::resolveCaseInsensitive(platform::joinPath(platform::systemDrive(), "FVDCERRS.LOG"));
    platform::appendLine(path, "'" + asOneLine(text) + "' ");
}

namespace {

// Owns the process-wide error log. Constructed at load time (constant
// initialisation, no code runs) and so destroyed after every object created
// on first use, and after the main thread's objects: those may still log
// while they go.
struct ProcessScope {
    std::atomic<ErrorLog*> log{nullptr};
    std::mutex making;  // held while the first caller makes the log

    ~ProcessScope() {
        if (ErrorLog* made = log.load()) made->end();
        // The log object stays reachable: something destroyed later in the
        // process may still write an entry (without banners).
    }
};

constinit ProcessScope processScope;

// The log is being made by this thread (it computes its path).
thread_local bool constructingHere = false;

}  // namespace

ErrorLog& errorLog() {
    ErrorLog* log = processScope.log.load(std::memory_order_acquire);
    if (!log) {
        std::lock_guard<std::mutex> lock(processScope.making);
        log = processScope.log.load(std::memory_order_acquire);
        if (!log) {
            constructingHere = true;
            log = new ErrorLog();
            constructingHere = false;
            processScope.log.store(log, std::memory_order_release);
        }
    }
    for (const std::string& note : takeCommonDirectoryNotes()) log->writeLine(note);
    return *log;
}

bool errorLogUnderConstruction() { return constructingHere; }

}  // namespace hlx::diag
