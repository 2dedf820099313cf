#pragma once
// Shared pieces of the logon tests: the logon file of the sandbox, the error
// log's texts, and a responder that answers the prompts of libHLX4LOG9.so.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "hlx4log9.h"
#include "support/log_file.h"
#include "support/sandbox.h"

namespace hlx::logon::test {

inline std::string logonFilePath() { return hlx::test::sandboxPath("ProgramFiles/Norvex/Shared Files/FVDCSEC.TXT"); }

// The logon file as the run-time leaves it: owner-only.
inline void writeLogonFile(const std::string& content) {
    hlx::test::writeFile(logonFilePath(), content);
    ::chmod(logonFilePath().c_str(), 0600);
}

inline unsigned logonFileMode() {
    struct stat st{};
    if (::stat(logonFilePath().c_str(), &st) != 0) return 0;
    return st.st_mode & 0777;
}

// Everything the error log holds, one text a line.
inline std::string logTexts() {
    std::string texts;
    for (const auto& line : hlx::test::errorLogLines()) texts += hlx::test::logText(line) + "\n";
    return texts;
}

inline bool logHasMessageStart(const std::string& start) { return logTexts().find(start) != std::string::npos; }

struct PromptSeen {
    int dialog = 0;
    std::string location, userId, password, text, title;
    int focus = 0;
};

struct PromptAnswer {
    bool ok = true;
    std::string userId, password;
};

// Registers itself as the responder of libHLX4LOG9.so and answers logon
// prompts from a queue; an empty queue cancels. The test program links the
// library, so the run-time's load by name finds this same instance.
class ScriptedResponder {
public:
    ScriptedResponder() { HLX4LOG9_SetResponder(&ScriptedResponder::respond, this); }
    ~ScriptedResponder() { uninstall(); }

    void uninstall() { HLX4LOG9_SetResponder(nullptr, nullptr); }

    std::deque<PromptAnswer> answers;
    std::vector<PromptSeen> seen;

private:
    static int respond(void* context, const Hlx4Log9Request* request, char* userId, int userIdSize, char* password,
                       int passwordSize) {
        auto* self = static_cast<ScriptedResponder*>(context);
        PromptSeen prompt;
        prompt.dialog = request->dialog;
        if (request->dialog != HLX4LOG9_LOGON_DIALOG) {
            prompt.title = request->title ? request->title : "";
            prompt.text = request->text ? request->text : "";
            self->seen.push_back(prompt);
            return HLX4LOG9_IDOK;
        }
        prompt.location = request->logon->remoteLocation;
        prompt.userId = request->logon->userId;
        prompt.password = request->logon->password;
        prompt.text = request->logon->text;
        prompt.focus = request->logon->focusField;
        self->seen.push_back(prompt);
        if (self->answers.empty() || !self->answers.front().ok) {
            if (!self->answers.empty()) self->answers.pop_front();
            return HLX4LOG9_CANCEL;
        }
        const PromptAnswer answer = self->answers.front();
        self->answers.pop_front();
        std::snprintf(userId, static_cast<std::size_t>(userIdSize), "%s", answer.userId.c_str());
        std::snprintf(password, static_cast<std::size_t>(passwordSize), "%s", answer.password.c_str());
        return HLX4LOG9_OK;
    }
};

}  // namespace hlx::logon::test
