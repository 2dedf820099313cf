/*
 * Drives the logon prompt and message box functions through the ways an answer can reach them: a
 * callback set in this process, a program named by HLX_PROMPT_RESPONDER, a user at a terminal, or
 * nobody. The callback stores what it is shown in a Recorded that the test checks after the call.
 * For the terminal, a child process shows the prompt on a pseudo-terminal while the parent types,
 * and the child's result comes back through a pipe. The callback and the environment variables
 * belong to the whole process, so a guard removes the callback when a test ends.
 */
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "hlx4log9.h"
#include "platform/environment.h"
#include "support/run_program.h"
#include "support/sandbox.h"

namespace {

using hlx::test::readFile;
using hlx::test::sandboxPath;

// A fake password of the tests; it must never show anywhere.
const char* const kSecret = "Tz9!fake#pw";

// The last two strings are the title and text of a notice shown before the logon dialog; a prompt
// with null in their place gets no notice. The fields point to literals, so the result stays valid
// after the return.
Hlx4Log9LogonPrompt retryPrompt() {
    return {"HOSTA", "ANN", "", "Payroll host", HLX4LOG9_PASSWORD_FIELD, "Title 5653", "Text 5654"};
}

// Holds both directions: answer is set by the test before the call, the other fields are filled by
// the callback.
struct Recorded {
    std::vector<int> dialogs;
    std::string location, userId, text, noticeTitle;
    int focus = 0;
    int answer = HLX4LOG9_OK;
};

int recordingResponder(void* context, const Hlx4Log9Request* request, char* userId, int userIdSize, char* password,
                       int passwordSize) {
    auto* recorded = static_cast<Recorded*>(context);
    recorded->dialogs.push_back(request->dialog);
    // A notice ends here, before request->logon is read. Yes differs from the No given when nobody
    // can be asked, so the yes/no test proves that the callback was reached.
    if (request->dialog != HLX4LOG9_LOGON_DIALOG) {
        recorded->noticeTitle = request->title ? request->title : "";
        return request->style == HLX4LOG9_MB_YESNO ? HLX4LOG9_IDYES : HLX4LOG9_IDOK;
    }
    recorded->location = request->logon->remoteLocation;
    recorded->userId = request->logon->userId;
    recorded->text = request->logon->text;
    recorded->focus = request->logon->focusField;
    if (recorded->answer == HLX4LOG9_OK) {
        std::snprintf(userId, static_cast<std::size_t>(userIdSize), "%s", "BOB");
        std::snprintf(password, static_cast<std::size_t>(passwordSize), "%s", kSecret);
    }
    return recorded->answer;
}

// Removes the callback even when an ASSERT leaves the test early. The Recorded must be declared
// before the guard, so that it still exists until the callback is gone.
struct ResponderGuard {
    explicit ResponderGuard(Recorded& recorded) { HLX4LOG9_SetResponder(recordingResponder, &recorded); }
    ~ResponderGuard() { HLX4LOG9_SetResponder(nullptr, nullptr); }
};

TEST(Log9Strings, TableLookUpAndCutting) {
    char buffer[200];
    for (int id : {5653, 5654}) {
        EXPECT_GT(HLX4LOG9_LoadString(id, buffer, sizeof buffer), 0) << id;
        EXPECT_GT(std::strlen(buffer), 0u) << id;
    }
    char small[5] = "xxxx";
    // The result exceeds 4 although only 4 characters and the null fit, so it is not the number of
    // characters copied.
    EXPECT_GT(HLX4LOG9_LoadString(5654, small, sizeof small), 4);
    EXPECT_EQ(std::strlen(small), 4u);
    EXPECT_EQ(HLX4LOG9_LoadString(1, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "");
}

TEST(Log9Responder, CallbackSeesTheFieldsAndAnswers) {
    Recorded recorded;
    ResponderGuard guard(recorded);
    const auto prompt = retryPrompt();
    char userId[129] = "", password[129] = "";
    EXPECT_EQ(HLX4LOG9_LogonPrompt(&prompt, userId, sizeof userId, password, sizeof password), HLX4LOG9_OK);
    EXPECT_EQ(recorded.dialogs, (std::vector<int>{0, HLX4LOG9_LOGON_DIALOG}));  // the notice comes first
    EXPECT_EQ(recorded.noticeTitle, "Title 5653");
    EXPECT_EQ(recorded.location, "HOSTA");
    EXPECT_EQ(recorded.userId, "ANN");
    EXPECT_EQ(recorded.text, "Payroll host");
    EXPECT_EQ(recorded.focus, HLX4LOG9_PASSWORD_FIELD);
    EXPECT_STREQ(userId, "BOB");
    // Compared with strcmp because EXPECT_STREQ would print the password on a failure.
    EXPECT_TRUE(std::strcmp(password, kSecret) == 0);

    // Output buffers are never overrun.
    char shortUser[3], shortPassword[4];
    EXPECT_EQ(HLX4LOG9_LogonPrompt(&prompt, shortUser, sizeof shortUser, shortPassword, sizeof shortPassword), 1);
    EXPECT_STREQ(shortUser, "BO");
    EXPECT_EQ(std::strlen(shortPassword), 3u);

    EXPECT_EQ(HLX4LOG9_MessageBox("t", "question", HLX4LOG9_MB_YESNO), HLX4LOG9_IDYES);
}

TEST(Log9Responder, CancelLeavesTheBuffersAlone) {
    Recorded recorded;
    recorded.answer = HLX4LOG9_CANCEL;
    ResponderGuard guard(recorded);
    Hlx4Log9LogonPrompt prompt{"HOSTB", "", "", "", HLX4LOG9_USERID_FIELD, nullptr, nullptr};
    char userId[16] = "keep", password[16] = "keep";
    EXPECT_EQ(HLX4LOG9_LogonPrompt(&prompt, userId, sizeof userId, password, sizeof password), HLX4LOG9_CANCEL);
    EXPECT_STREQ(userId, "keep");
    EXPECT_STREQ(password, "keep");
    EXPECT_EQ(recorded.dialogs, (std::vector<int>{HLX4LOG9_LOGON_DIALOG}));  // no notice asked for
}

TEST(Log9Responder, NobodyToAskCancelsAndAnswersNo) {
    const auto prompt = retryPrompt();
    char userId[16] = "keep", password[16] = "keep";
    EXPECT_EQ(HLX4LOG9_LogonPrompt(&prompt, userId, sizeof userId, password, sizeof password), HLX4LOG9_CANCEL);
    EXPECT_STREQ(userId, "keep");
    // With no callback set, a logon is cancelled, a question gets No, and a plain notice still
    // gets OK.
    EXPECT_EQ(HLX4LOG9_MessageBox("t", "question", HLX4LOG9_MB_YESNO), HLX4LOG9_IDNO);
    EXPECT_EQ(HLX4LOG9_MessageBox("t", "notice", HLX4LOG9_MB_OK), HLX4LOG9_IDOK);
}

TEST(Log9Responder, ProgramAnswersAndFailuresCancel) {
    const std::string log = sandboxPath("responder.log");
    hlx::platform::setEnv("HLX_PROMPT_RESPONDER", hlx::test::buildProgram("log9_test_responder"));
    hlx::platform::setEnv("RESPONDER_LOG", log);
    hlx::platform::setEnv("RESPONDER_USERID", "CAROL");
    hlx::platform::setEnv("RESPONDER_PASSWORD", kSecret);
    Hlx4Log9LogonPrompt prompt = retryPrompt();
    // The request has one field per line, so the line break has to arrive as a blank, or the rest
    // would look like another field.
    prompt.text = "two\nlines";

    char userId[129] = "", password[129] = "";
    EXPECT_EQ(HLX4LOG9_LogonPrompt(&prompt, userId, sizeof userId, password, sizeof password), HLX4LOG9_OK);
    EXPECT_STREQ(userId, "CAROL");
    EXPECT_TRUE(std::strcmp(password, kSecret) == 0);
    const std::string request = readFile(log);
    // One prompt starts the program twice, for the notice and then for the logon; both requests
    // are in the log because the program appends to it.
    EXPECT_NE(request.find("MODE=message\nDIALOG=0\nTITLE=Title 5653\n"), std::string::npos) << request;
    EXPECT_NE(request.find("MODE=logon\nDIALOG=4096\nLOCATION=HOSTA\nUSERID=ANN\nTEXT=two lines\nFOCUS=5649\n"),
              std::string::npos)
        << request;

    // Each row breaks one thing: a cancel, an unknown verdict, an OK verdict with exit code 3, and
    // a program that does not exist.
    struct Case {
        const char* variable;
        const char* value;
    } failures[] = {{"RESPONDER_VERDICT", "CANCEL"},
                    {"RESPONDER_VERDICT", "MAYBE"},
                    {"RESPONDER_EXIT", "3"},
                    {"HLX_PROMPT_RESPONDER", "/nonexistent/responder"}};
    for (const auto& failure : failures) {
        hlx::platform::setEnv(failure.variable, failure.value);
        std::strcpy(userId, "keep");
        EXPECT_EQ(HLX4LOG9_LogonPrompt(&prompt, userId, sizeof userId, password, sizeof password), HLX4LOG9_CANCEL)
            << failure.variable << "=" << failure.value;
        EXPECT_STREQ(userId, "keep");
        hlx::platform::unsetEnv(failure.variable);
        hlx::platform::setEnv("HLX_PROMPT_RESPONDER", hlx::test::buildProgram("log9_test_responder"));
    }
}

// Runs `body` in a child on a new pseudo-terminal, typing each `input` after
// the terminal shows the text that goes with it. Returns what the terminal
// showed and what the child reported through a pipe.
struct TerminalRun {
    std::string shown;
    std::string report;
};

TerminalRun runOnTerminal(const std::function<std::string()>& body,
                          const std::vector<std::pair<std::string, std::string>>& script) {
    TerminalRun run;
    int reportPipe[2];
    if (::pipe(reportPipe) != 0) return run;
    int master = -1;
    // forkpty makes the terminal the child's standard input, output and error, so the report needs
    // a pipe of its own to stay apart from the screen text.
    pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
    if (pid == 0) {
        ::close(reportPipe[0]);
        ::unsetenv("HLX_PROMPT_TERMINAL");
        std::string report = body();
        // The report has to fit into the pipe's buffer, because the parent reads it only after the
        // child has ended.
        ssize_t ignored = ::write(reportPipe[1], report.data(), report.size());
        (void)ignored;
        ::_exit(0);
    }
    ::close(reportPipe[1]);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Returns true while it is worth calling again: after new text, or after 100 ms of silence
    // before the deadline. Once the child's side of the terminal is closed, read fails on Linux,
    // which counts as the end.
    auto readSome = [&]() {
        pollfd pfd{master, POLLIN, 0};
        if (::poll(&pfd, 1, 100) <= 0) return std::chrono::steady_clock::now() < deadline;
        char buffer[512];
        ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n <= 0) return false;
        run.shown.append(buffer, static_cast<std::size_t>(n));
        return true;
    };
    std::size_t searchFrom = 0;
    for (const auto& [waitFor, input] : script) {
        std::size_t found;
        while ((found = run.shown.find(waitFor, searchFrom)) == std::string::npos)
            if (!readSome()) break;
        if (found == std::string::npos) break;
        // The next search begins behind this match: one at 40 with 10 characters moves it to 50,
        // so old text cannot trigger the next input.
        searchFrom = found + waitFor.size();
        ssize_t ignored = ::write(master, input.data(), input.size());
        (void)ignored;
    }
    while (readSome()) {
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(master);
    char buffer[512];
    ssize_t n;
    while ((n = ::read(reportPipe[0], buffer, sizeof buffer)) > 0) run.report.append(buffer, static_cast<std::size_t>(n));
    ::close(reportPipe[0]);
    return run;
}

// Runs in the child. It reports only whether the password matched, not the password itself, and
// reads the echo flag after the prompt to show that echo is on again.
std::string promptOnTerminal(Hlx4Log9LogonPrompt prompt) {
    char userId[129] = "", password[129] = "";
    int result = HLX4LOG9_LogonPrompt(&prompt, userId, sizeof userId, password, sizeof password);
    termios attributes{};
    ::tcgetattr(0, &attributes);
    return "result=" + std::to_string(result) + " user=" + userId +
           " password=" + (std::strcmp(password, kSecret) == 0 ? "typed" : "other") +
           " echo=" + ((attributes.c_lflag & ECHO) ? "on" : "off");
}

TEST(Log9Terminal, AsksTheFocusedFieldFirstWithoutEchoingThePassword) {
    const std::string secretLine = std::string(kSecret) + "\n";
    // Focus on the password: it is asked first, the prefilled user ID is kept.
    auto run = runOnTerminal([] { return promptOnTerminal(retryPrompt()); },
                             {{"Password: ", secretLine}, {"User ID [ANN]: ", "\n"}});
    EXPECT_EQ(run.report, "result=1 user=ANN password=typed echo=on");
    EXPECT_NE(run.shown.find("Logon to remote location HOSTA"), std::string::npos) << run.shown;
    EXPECT_NE(run.shown.find("Text 5654"), std::string::npos);
    EXPECT_EQ(run.shown.find(kSecret), std::string::npos);

    // Focus on the user ID: it comes first and what is typed replaces the prefill.
    Hlx4Log9LogonPrompt first{"HOSTB", "", "", "", HLX4LOG9_USERID_FIELD, nullptr, nullptr};
    run = runOnTerminal([&] { return promptOnTerminal(first); }, {{"User ID: ", "DAVE\n"}, {"Password: ", secretLine}});
    EXPECT_EQ(run.report, "result=1 user=DAVE password=typed echo=on");
    EXPECT_LT(run.shown.find("User ID"), run.shown.find("Password"));
    EXPECT_EQ(run.shown.find(kSecret), std::string::npos);
}

TEST(Log9Terminal, EndOfInputCancels) {
    Hlx4Log9LogonPrompt first{"HOSTB", "", "", "", HLX4LOG9_USERID_FIELD, nullptr, nullptr};
    // Ctrl-D at the start of a line makes the terminal report end of input. The user ID typed
    // before is dropped too: the report shows it empty.
    auto run = runOnTerminal([&] { return promptOnTerminal(first); }, {{"User ID: ", "DAVE\n"}, {"Password: ", "\x04"}});
    EXPECT_EQ(run.report, "result=2 user= password=other echo=on");
    EXPECT_NE(run.shown.find("cancelled"), std::string::npos);
}

}  // namespace
