/*
 * Turns a transport code into an explanatory text and ends a failed connection with it. Both raise
 * functions get the text from connectionErrorText, store it, log it, terminate the TCP
 * conversation and then throw, so neither returns. They differ in the message box, the detail line
 * and the treatment of codes outside the table.
 */
#include "hostconn/connection_error.h"

#include "base/error_log.h"
#include "base/exceptions.h"
#include "transport/desktop_message_box.h"

namespace hlx::hostconn {

namespace {

constexpr int kCaptionString = 5653;

struct CodeString {
    int code;
    int string;
};

constexpr CodeString kCodeStrings[] = {
    {1050, 5664}, {1051, 5665}, {1052, 5666}, {1054, 5667}, {1060, 5668},
    {1061, 5669}, {1064, 5670}, {1065, 5671}, {2001, 5672}, {3001, 5674}, {3002, 5675},
    {3003, 5676}, {3004, 5677}, {3005, 5678}, {3006, 5679},
};
constexpr int kOtherCodeString = 5673;

std::string withoutLineEnds(std::string text) {
    std::erase_if(text, [](char c) { return c == '\n' || c == '\r'; });
    return text;
}

// Swallows whatever terminateTcp throws, so that the caller still raises the connection error
// itself.
void endConversation(HostConversation& conversation) {
    try {
        conversation.terminateTcp();
    } catch (...) {
    }
}

}  // namespace

int connectionErrorString(int code) {
    for (const auto& entry : kCodeStrings)
        if (entry.code == code) return entry.string;
    return kOtherCodeString;
}

// Line ends are removed before the name goes in, so the name itself is not filtered.
std::string connectionErrorText(int code, const std::string& remoteLocation) {
    return replaceEveryPercentS(withoutLineEnds(log9String(connectionErrorString(code))), remoteLocation);
}

void raiseConnectionError(HostConversation& conversation, const std::string& remoteLocation, int code,
                          const std::string& detail) {
    // Listed is judged by the string number, so a table entry mapped to 5673 would count as
    // unlisted. Code 1061 gives 5669, a box and 1061 raised; 1062 gives 5673, no box and 22
    // raised.
    const bool listed = connectionErrorString(code) != kOtherCodeString;
    const int raised = listed ? code : kUnlistedConnectionError;
    const std::string text = connectionErrorText(code, remoteLocation);
    diag::errorLog().setLastErrorText(text);
    if (listed) showMessageBox(kCaptionString, text, kMessageBoxOk);
    diag::errorLog().writeLine(detail);
    diag::errorLog().writeLine(text);
    endConversation(conversation);
    HLX_RAISE(WvccCommException(text, raised));
}

void raiseQuietConnectionError(HostConversation& conversation, const std::string& remoteLocation, int code) {
    const std::string text = connectionErrorText(code, remoteLocation);
    diag::errorLog().setLastErrorText(text);
    diag::errorLog().writeLine(text);
    endConversation(conversation);
    HLX_RAISE(WvccCommException(text, code));
}

// Inserted values are not scanned again, so a "%s" inside one stays as text. Placeholders beyond
// the last value are copied unchanged, and surplus values are ignored.
std::string fillPattern(const std::string& pattern, std::initializer_list<std::string> values) {
    std::string result;
    auto value = values.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && (pattern[i + 1] == 'i' || pattern[i + 1] == 's') &&
            value != values.end()) {
            result += *value++;
            ++i;
        } else {
            result += pattern[i];
        }
    }
    return result;
}

}  // namespace hlx::hostconn
