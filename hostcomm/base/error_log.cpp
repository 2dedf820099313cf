#include "base/error_log.h"
#include "base/trace.h"

#include <vector>

#include "base/common_directory.h"
#include "base/exceptions.h"
#include "base/message_numbers.h"
#include "base/message_text.h"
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

void ErrorLog::writeLine(const std::string& text) {
    traceLine(TraceCategory::kError, text);
    const std::string prefix = programName_ + " " + platform::asctimeNow() + " ";
    std::string lines;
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
    if (!handler_) return 1;
    std::vector<char> copy(text.begin(), text.end());
    copy.push_back('\0');
    return handler_(copy.data());
}

void ErrorLog::end() {
    if (begun_ && !ended_) writeLine(kEndBanner);
    ended_ = true;
}

void writeDirectToSystemDriveLog(const std::string& text) {
    const std::string path =
        platform::resolveCaseInsensitive(platform::joinPath(platform::systemDrive(), "FVDCERRS.LOG"));
    platform::appendLine(path, "'" + asOneLine(text) + "' ");
}

namespace {

// Owns the process-wide error log and the teardown list. Constructed at load
// time (constant initialisation, no code runs) and so destroyed after every
// object created on first use: those may still log while they go.
struct ProcessScope {
    ErrorLog* log = nullptr;
    bool constructing = false;  // the log is being made (it computes its path)
    std::vector<void (*)()>* teardowns = nullptr;

    ~ProcessScope() {
        if (teardowns) {
            while (!teardowns->empty()) {
                auto teardown = teardowns->back();
                teardowns->pop_back();
                try {
                    teardown();
                } catch (...) {
                }
            }
        }
        if (log) log->end();
        // The log object stays reachable: something destroyed later in the
        // process may still write an entry (without banners).
    }
};

constinit ProcessScope processScope;

}  // namespace

ErrorLog& errorLog() {
    if (!processScope.log) {
        processScope.constructing = true;
        processScope.log = new ErrorLog();
        processScope.constructing = false;
    }
    for (const std::string& note : takeCommonDirectoryNotes()) processScope.log->writeLine(note);
    return *processScope.log;
}

bool errorLogUnderConstruction() { return processScope.constructing; }

void atProcessEnd(void (*teardown)()) {
    if (!processScope.teardowns) processScope.teardowns = new std::vector<void (*)()>();
    processScope.teardowns->push_back(teardown);
}

}  // namespace hlx::diag
