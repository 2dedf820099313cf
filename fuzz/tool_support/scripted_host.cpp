/*
 * Plays the host for the tool libraries from a script of replies. startScript sets gScript, and
 * each program call that reaches the host takes one reply through nextReply; the low two bits of
 * its first byte choose between answer, putMessage and a plain failure code. The other calls look
 * only at the setting and leave the script where it is. The script's bytes are not copied, so the
 * input must outlive the calls.
 */
#include "scripted_host.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "hlx4wvc9.h"
#include "hlx4wvc9_cpp.h"

namespace toolfuzz {

namespace {

// Three 2-byte words: the size of the area, set by the caller, then the bytes used and the number
// of messages, set by putMessage.
constexpr std::size_t kMessageAreaHeader = 6;
constexpr std::size_t kMessageEntryHeader = 6;  // length, severity, type
constexpr std::size_t kMessageIdLength = 7;

// The position never passes size, so size - at cannot wrap around.
struct Script {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    std::size_t at = 0;
    HostSetting setting;
} gScript;

// A length that runs past the input is cut to what is there: with 00 09 and three more bytes left,
// the reply is those three and the script is used up. A single leftover byte is no reply. A reply
// may be empty, which the caller has to check.
bool nextReply(const std::uint8_t*& reply, std::size_t& length) {
    if (gScript.size - gScript.at < 2) return false;
    const std::size_t announced = (std::size_t{gScript.data[gScript.at]} << 8) | gScript.data[gScript.at + 1];
    length = std::min(announced, gScript.size - gScript.at - 2);
    reply = gScript.data + gScript.at + 2;
    gScript.at += 2 + length;
    return true;
}

// A message area holding the one message `id` (severity 40, type "15").
void putMessage(void* area, const std::uint8_t* id, std::size_t idLength) {
    if (!area) return;
    auto* words = static_cast<U2*>(area);
    const std::size_t size = words[0];
    const std::size_t entry = kMessageEntryHeader + kMessageIdLength;
    // One message needs 6 + 13 = 19 bytes; a smaller area is left untouched.
    if (size < kMessageAreaHeader + entry) return;
    unsigned char* bytes = static_cast<unsigned char*>(area);
    words[1] = static_cast<U2>(kMessageAreaHeader + entry);
    words[2] = 1;
    U2 head[2] = {static_cast<U2>(entry), 40};
    std::memcpy(bytes + kMessageAreaHeader, head, sizeof head);
    std::memcpy(bytes + kMessageAreaHeader + 4, "15", 2);
    char text[kMessageIdLength];
    // An identifier shorter than 7 bytes is filled up with blanks.
    std::memset(text, ' ', sizeof text);
    std::memcpy(text, id, std::min(idLength, kMessageIdLength));
    std::memcpy(bytes + kMessageAreaHeader + kMessageEntryHeader, text, sizeof text);
}

// The program's outputs: the reply's bytes over each output parameter in
// turn, then packed to the front with the descriptor rewritten.
int answer(U2* descriptor, unsigned char* buffer, const std::uint8_t* reply, std::size_t length) {
    // The caller makes sure there is at least this one byte.
    const std::uint8_t outcome = reply[0];
    ++reply;
    --length;
    const std::size_t count = descriptor[1];
    struct Output {
        std::size_t offset, length;
        U2 usage;
    };
    std::vector<Output> outputs;
    for (std::size_t i = 0; i < count; ++i) {
        // The descriptor holds the total length, the count, then offset, length and usage per
        // parameter, so parameter 1 has its words at 5, 6 and 7.
        const U2 usage = descriptor[4 + 3 * i];
        if (usage == WVCC_USAGE_OUTPUT || usage == WVCC_USAGE_INPUT_OUTPUT)
            outputs.push_back({descriptor[2 + 3 * i], descriptor[3 + 3 * i], usage});
    }
    for (const Output& out : outputs) {
        const std::size_t n = std::min(out.length, length);
        std::memcpy(buffer + out.offset, reply, n);
        reply += n;
        length -= n;
    }
    // Dropped only after the copying, so the missing output has still used up its share of the
    // reply.
    if ((outcome & 4) && !outputs.empty()) outputs.pop_back();
    // Collected in a separate buffer because the outputs still lie at the offsets they were sent
    // with. Outputs of 8 bytes at 4 and 4 bytes at 20 end up at 0 and 8, with a total of 12.
    std::vector<unsigned char> packed;
    for (const Output& out : outputs) packed.insert(packed.end(), buffer + out.offset, buffer + out.offset + out.length);
    std::memcpy(buffer, packed.data(), packed.size());
    descriptor[0] = static_cast<U2>(packed.size());
    descriptor[1] = static_cast<U2>(outputs.size());
    std::size_t offset = 0;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        descriptor[2 + 3 * i] = static_cast<U2>(offset);
        descriptor[3 + 3 * i] = static_cast<U2>(outputs[i].length);
        descriptor[4 + 3 * i] = outputs[i].usage;
        offset += outputs[i].length;
    }
    return HLX4WVC9_OK;
}

}  // namespace

void startScript(const std::uint8_t* data, std::size_t size, const HostSetting& setting) {
    gScript = Script{data, size, 0, setting};
}

// Counted in bytes, length prefixes included: one waiting reply of 3 bytes gives 5.
std::size_t repliesLeft() { return gScript.size - gScript.at; }

}  // namespace toolfuzz

using toolfuzz::gScript;

extern "C" {

int WVCC_Run_Server_Pgm(const char* programName, const char*, U2* descriptor, void* dataBuffer, void* messageArea) {
    if (!programName || !descriptor || !dataBuffer) return WVCC_CALL_FAILED;
    // Tested before nextReply, so an unreachable host uses up no reply.
    if (!gScript.setting.reachable) return WVCC_CALL_HOST_NOT_FOUND;
    const std::uint8_t* reply = nullptr;
    std::size_t length = 0;
    // An empty reply has no outcome byte; it is taken from the script and fails like a missing
    // one.
    if (!toolfuzz::nextReply(reply, length) || length == 0) return WVCC_CALL_CONNECTION_RESET;
    switch (reply[0] & 3) {
        case 0: return toolfuzz::answer(descriptor, static_cast<unsigned char*>(dataBuffer), reply, length);
        case 1:
            toolfuzz::putMessage(messageArea, reply + 1, length - 1);
            return static_cast<int>(WVCC_CALL_HOST_MESSAGES);
        case 2: return WVCC_CALL_FAILED;
        default: return WVCC_CALL_HOST_ERROR;
    }
}

int WVCC_Run_Host_Cmd(const char*, const char* command, void*) {
    if (!command) return WVCC_CALL_FAILED;
    return gScript.setting.reachable ? HLX4WVC9_OK : WVCC_CALL_HOST_NOT_FOUND;
}

int WVCC_Get_Server_CCSID(const char*, U2* ccsid) {
    if (!gScript.setting.reachable) return WVCC_CALL_HOST_NOT_FOUND;
    if (ccsid) *ccsid = gScript.setting.ccsid;
    return HLX4WVC9_OK;
}

uint32_t WVCR_Get_Server_Version(const char*) { return gScript.setting.reachable ? gScript.setting.version : 0; }

int WVCC_Set_Server_Protocol(const char*, const char*) { return HLX4WVC9_OK; }

int WVCC_Set_UserID_and_Password(const char*, const char*, const char*) { return HLX4WVC9_OK; }

// The tool libraries log an unexpected failure through the run-time's log.
int WVCR_Log_Error_Message(const char*) { return HLX4WVC9_OK; }

}  // extern "C"

std::string WVCC_Get_TCP_Server_List() { return gScript.setting.tcpServers; }

// Nothing is configured: the cache root comes from $CODECACHEDIR alone.
std::string WVCR_getEnv(const std::string&) { return ""; }

std::string WVCR_getPluList() { return gScript.setting.partners; }
