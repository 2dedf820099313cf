#pragma once
// The process-wide error log: FVDCERRS.LOG in the common directory. Every
// entry is one line "PROGRAM.EXT <asctime stamp> <text>"; the first entry of a
// process is preceded by the begin banner and, at process end, a process that
// wrote anything adds the end banner. The file is opened and closed around
// every line so that several processes can share it; the threads of a process
// write one line at a time, so lines never interleave. Never pass a password.
//
// The last error text belongs to the calling thread; the message handler is
// one for the process, called on the thread whose request got the message.
#include <atomic>
#include <initializer_list>
#include <mutex>
#include <string>
#include <utility>

namespace hlx {
class WvccException;
}

namespace hlx::diag {

using MessageHandler = int (*)(char*);

inline constexpr const char* kBeginBanner = "** Error logging begins **";
inline constexpr const char* kEndBanner = "*** Error logging ends ***";

class ErrorLog {
public:
    ErrorLog();

    // Appends one entry (preceded by the begin banner on the first one); every
    // control character of the text becomes a blank. A log file that cannot
    // be opened loses the entry silently.
    void writeLine(const std::string& text);

    // Writes message `number` of HLX4WVCC.MSG with its substitution texts.
    void logMessage(int number, std::initializer_list<std::string> substitutions = {});

    // One line per location (message 124, then 125), or message 126 when the
    // exception has no location.
    void logException(const WvccException& exception);

    // Message 185 naming the exported function that caught an exception of no
    // known class, e.g. "WVCR_Open(_UFCB_T*,U2,char*)".
    void logUnexpectedException(const std::string& signature);

    // The calling thread's last error text.
    void setLastErrorText(std::string text);
    const std::string& lastErrorText() const;
    // The calling thread's last host message of a DDM reply: identifier and text.
    void setLastHostMessage(std::string id, std::string text);
    std::pair<std::string, std::string> lastHostMessage() const;

    void setMessageHandler(MessageHandler handler) { handler_.store(handler); }
    // The handler's result for the host message identifier, 1 without one.
    int callMessageHandler(const std::string& text);

    // Writes the end banner if the begin banner was written; later entries
    // are written without banners.
    void end();

    const std::string& path() const { return path_; }
    const std::string& programName() const { return programName_; }

private:
    std::mutex mutex_;  // one entry at a time, and the banner state
    bool begun_ = false;
    bool ended_ = false;
    std::string path_;
    std::string programName_;
    std::atomic<MessageHandler> handler_{nullptr};
};

// The process's error log, created on first use (by whichever thread comes
// first); it ends at process end or when the library is unloaded, after the
// main thread's objects (base/thread_object.h). It first writes the lines the
// common directory left for it.
ErrorLog& errorLog();

// True while the calling thread is making the log (which asks for the common
// directory): the log cannot be asked for then.
bool errorLogUnderConstruction();

// The one entry written around the error log: when even the run-time's own
// folder cannot be found, "'<text>' " and a line end are appended to
// FVDCERRS.LOG on the system drive, without program name or time stamp.
void writeDirectToSystemDriveLog(const std::string& text);

}  // namespace hlx::diag
