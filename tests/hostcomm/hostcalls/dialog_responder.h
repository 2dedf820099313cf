#pragma once
// Answers the run-time's prompts, dialogs and message boxes as a user would,
// through the responder callback of libHLX4LOG9.so (the test program links
// the library, so the run-time's load by name finds this instance): logon
// prompts and password change dialogs from queues (an empty queue cancels,
// unless a logon answer is to be given always),
// questions with `answerYes`. Everything asked is recorded.
#include <cstdio>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "hlx4log9.h"

namespace hlx::test {

struct Asked {
    int dialog = 0;  // 4096 logon, 5680 password change, 0 message box
    std::string location, userId, title, text;
    int style = 0;
    int keep = 0;
};

struct LogonAnswer {
    std::string userId, password;
};

struct ChangeAnswer {
    std::string newPassword, repeated;
    bool keep = false;
};

class DialogResponder {
public:
    DialogResponder() { HLX4LOG9_SetResponder(&DialogResponder::respond, this); }
    ~DialogResponder() { HLX4LOG9_SetResponder(nullptr, nullptr); }
    DialogResponder(const DialogResponder&) = delete;
    DialogResponder& operator=(const DialogResponder&) = delete;

    std::deque<LogonAnswer> logons;
    // The answer to a logon prompt once `logons` is empty (else: cancel), as
    // a responder that keeps answering the same.
    std::optional<LogonAnswer> always;
    std::deque<ChangeAnswer> changes;
    bool answerYes = true;
    std::vector<Asked> asked;

    int count(int dialog) const {
        int n = 0;
        for (const auto& a : asked) n += a.dialog == dialog;
        return n;
    }
    // The requests of one kind, in order.
    std::vector<Asked> of(int dialog) const {
        std::vector<Asked> list;
        for (const auto& a : asked)
            if (a.dialog == dialog) list.push_back(a);
        return list;
    }
    // The texts of the message boxes shown.
    std::vector<std::string> boxTexts() const {
        std::vector<std::string> texts;
        for (const auto& a : asked)
            if (a.dialog == 0) texts.push_back(a.text);
        return texts;
    }

private:
    static std::string orEmpty(const char* s) { return s ? s : ""; }

    static int respond(void* context, const Hlx4Log9Request* request, char* first, int firstSize, char* second,
                       int secondSize) {
        auto* self = static_cast<DialogResponder*>(context);
        Asked seen;
        seen.dialog = request->dialog;
        if (request->dialog == HLX4LOG9_LOGON_DIALOG) {
            seen.location = orEmpty(request->logon->remoteLocation);
            seen.userId = orEmpty(request->logon->userId);
            self->asked.push_back(seen);
            if (self->logons.empty() && !self->always) return HLX4LOG9_CANCEL;
            const LogonAnswer answer = self->logons.empty() ? *self->always : self->logons.front();
            if (!self->logons.empty()) self->logons.pop_front();
            std::snprintf(first, static_cast<std::size_t>(firstSize), "%s", answer.userId.c_str());
            std::snprintf(second, static_cast<std::size_t>(secondSize), "%s", answer.password.c_str());
            return HLX4LOG9_OK;
        }
        if (request->dialog == HLX4LOG9_CHANGE_PASSWORD_DIALOG) {
            seen.location = orEmpty(request->change->remoteLocation);
            seen.userId = orEmpty(request->change->userId);
            seen.keep = request->change->keep;
            self->asked.push_back(seen);
            if (self->changes.empty()) return HLX4LOG9_CHANGE_CANCEL;
            const ChangeAnswer answer = self->changes.front();
            self->changes.pop_front();
            std::snprintf(first, static_cast<std::size_t>(firstSize), "%s", answer.newPassword.c_str());
            std::snprintf(second, static_cast<std::size_t>(secondSize), "%s", answer.repeated.c_str());
            request->change->keep = answer.keep ? 1 : 0;
            return HLX4LOG9_CHANGE_OK;
        }
        seen.title = orEmpty(request->title);
        seen.text = orEmpty(request->text);
        seen.style = request->style;
        self->asked.push_back(seen);
        if (request->style == HLX4LOG9_MB_YESNO) return self->answerYes ? HLX4LOG9_IDYES : HLX4LOG9_IDNO;
        return HLX4LOG9_IDOK;
    }
};

}  // namespace hlx::test
