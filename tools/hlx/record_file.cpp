#include "record_file.h"

#include <cstring>

namespace hlx::cli {
namespace {

std::vector<std::string>& messageIds() {
    static std::vector<std::string> ids;
    return ids;
}

std::vector<std::string>& messageTexts() {
    static std::vector<std::string> texts;
    return texts;
}

// Goes on after every message: the operation's return code tells the outcome.
int noteHostMessage(char* id) {
    if (!id) return 1;
    messageIds().emplace_back(id, strnlen(id, 7));
    char text[1024];
    char lastId[8];
    const int needed = WVCR_Get_Last_Host_Message(lastId, text, sizeof text);
    const bool same = messageIds().back() == lastId;
    messageTexts().push_back(same && needed > 1 && needed <= static_cast<int>(sizeof text) ? text : "");
    return 1;
}

}  // namespace

const std::vector<std::string>& hostMessageIds() { return messageIds(); }
void clearHostMessageIds() {
    messageIds().clear();
    messageTexts().clear();
}

std::string hostMessagesShown() {
    std::string shown;
    for (std::size_t i = 0; i < messageIds().size(); ++i) {
        if (i) shown += ", ";
        shown += messageIds()[i];
        if (i < messageTexts().size() && !messageTexts()[i].empty()) shown += " " + messageTexts()[i];
    }
    return shown;
}

ExitStatus statusOfFileCode(int code) {
    if (code == WVCR_FILE_HOST_ERROR) {
        // One not-found message anywhere in the list decides the status, whatever else came with
        // it.
        for (const auto& id : hostMessageIds())
            if (isNotFoundMessage(id)) return kExitNotFound;
        return kExitHostMessage;
    }
    return statusOfCallCode(static_cast<std::uint32_t>(code));
}

RecordFile::RecordFile() {
    std::memset(block_, 0, sizeof block_);
    WVCR_Register_Msg_Handler(noteHostMessage);
}

RecordFile::~RecordFile() {
    close();
    WVCR_Register_Msg_Handler(nullptr);
}

int RecordFile::open(const std::string& location, const HlxOpenRequest& request) {
    const U2 length = hlxBuildUfcb(ufcb(), sizeof block_, &request);
    if (length == 0) return WVCR_FILE_FAILED;
    const int rc = WVCR_Open(ufcb(), length, location.c_str());
    open_ = rc == HLX4WVC9_OK;
    return rc;
}

int RecordFile::close() {
    if (!open_) return HLX4WVC9_OK;
    // Cleared before the call, so the destructor does not repeat a close that failed.
    open_ = false;
    return WVCR_Close(ufcb());
}

const unsigned char* RecordFile::inputRecord(unsigned index) {
    if (blocked()) {
        const auto* d = static_cast<const WvcrBlockDescriptor*>(ufcb()->input);
        // With a recordLength of 100, index 2 lies 200 bytes after the first record.
        return d->position + static_cast<std::size_t>(index) * d->recordLength;
    }
    return static_cast<const unsigned char*>(ufcb()->input);
}

}  // namespace hlx::cli
