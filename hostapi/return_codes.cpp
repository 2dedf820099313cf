/*
 * Turns results of three kinds into one set of return codes. Library results and message
 * identifiers are looked up in tables and leave through finish, which sounds the tunes; Windows
 * errors go through a switch and stay silent. apiOrMessageCode joins the first two: when a result
 * maps to kHostMessage, the message area supplies the final code.
 */
#include "return_codes.h"

#include <map>
#include <utility>

#include "hapi_state.h"
#include "signal_tunes.h"

namespace hlx::hapi {

namespace {

// Result, code and the tune sounded before the code's own.
struct ApiMapping {
    // The result is searched for exactly, first match first. 0x30000007 gives code 19 and sounds
    // tune 11, then 19; a tune of 0 adds no extra sound.
    long long result;
    int code;
    int tune;
};

constexpr ApiMapping kApiMappings[] = {
    {0, 0, 0},          {1, 3, 0},          {3, 24, 0},         {4, 4, 0},          {7, 7, 0},
    {8, 5, 0},          {10, 1, 7},         {14, 2, 0},         {15, 2, 0},         {16, 2, 0},
    {105, 24, 0},       {1050, 24150, 0},   {1051, 24151, 0},   {1052, 24152, 0},   {1054, 24154, 0},
    {1060, 24160, 0},   {1061, 24161, 0},   {1064, 24164, 0},   {1065, 24165, 0},   {2001, 24201, 0},
    {0x30000005, 24, 0}, {0x30000007, 19, 11}, {0x30000008, 31, 10}, {0x30000009, 6, 0},
    {0x30000102, 19, 11}, {0x30000103, 19, 11}, {0x30000104, 11, 0}, {0x30000105, 11, 0},
    {0x300001FF, 24, 0},
};

struct MessageMapping {
    const char* id;
    int code;
};

// Identifiers are exactly 7 characters, the width setMsgRC cuts or pads to. The blank entry makes
// an empty identifier count as success.
constexpr MessageMapping kMessageMappings[] = {
    {"       ", 0}, {"CPF9807", 0}, {"CPF9808", 0}, {"CPF2117", 0}, {"CPF2125", 0},
    {"CPF9810", 15},
    {"CPF9830", 42},
    {"CPF9812", 14},
    {"CPF9802", 11}, {"CPF9821", 11}, {"CPF9822", 11}, {"CPF9825", 11}, {"CPF2182", 11}, {"CPF2189", 11}, {"CPF2144", 11}, {"CPF2283", 11}, {"CPF3C49", 11}, {"CPF3C57", 11},
    {"CPF9820", 16},
    {"CPF2115", 13}, {"CPF2176", 13},
    {"CPF3130", 17}, {"CPF9803", 17},
    {"CPF9801", 10}, {"CPF9811", 10}, {"CPF9814", 10}, {"CPF9831", 10}, {"CPF2105", 10}, {"CPF2110", 10}, {"CPF2113", 10}, {"CPF2114", 10}, {"CPF2143", 10}, {"CPF3C51", 10}, {"CPF3C52", 10}, {"CPF3C53", 10}, {"CPF3C54", 10}, {"CPF3C55", 10}, {"CPF3C58", 10},
    {"CPF3CF1", 30},
    {"CPF3C21", 19}, {"MCH3401", 19},
    {"CPF8122", 43},
    {"CPF2103", 32},
};

const std::map<std::string, int>& messageCodes() {
    // Built once on first use and shared by later calls.
    static const std::map<std::string, int> codes = [] {
        std::map<std::string, int> m;
        for (const MessageMapping& mapping : kMessageMappings) m.emplace(mapping.id, mapping.code);
        return m;
    }();
    return codes;
}

// The extra tune must come first, so that the code's own is heard last.
int finish(int code, int tune) {
    if (tune != 0) hapiBeep(tune);
    hapiBeep(code);
    return code;
}

}  // namespace

int setApiRC(long long result) {
    for (const ApiMapping& m : kApiMappings)
        if (m.result == result) return finish(m.code, m.tune);
    // A result missing from the table becomes 3, the same code as result 1.
    return finish(kFailed, 0);
}

int setMsgRC(const std::string& messageId) {
    std::string id = messageId.substr(0, 7);
    id.resize(7, ' ');
    const auto& codes = messageCodes();
    const auto found = codes.find(id);
    // An unknown identifier is a failure with code 12, not success.
    if (found == codes.end()) return finish(12, 10);
    return finish(found->second, found->second == kNotResolved ? 11 : 0);
}

// For a host message, setApiRC has already sounded its tunes before the message's own follow. An
// area starting with CPF9812 ends as code 14.
int apiOrMessageCode(long long result, const unsigned char* messageArea) {
    const int code = setApiRC(result);
    if (code != kHostMessage) return code;
    const std::string id = firstMessageId(messageArea);
    // A program that ended with a message the area could not hold is still
    // a failure: never the success of a blank identifier.
    return id.empty() || id == "       " ? finish(12, 10) : setMsgRC(id);
}

// Listed errors keep their number plus 1000, so 2 becomes 1002. Error 8 shares kNoMemory's value,
// and unlisted ones become 1110.
int setDosRC(int windowsError) {
    switch (windowsError) {
        case 0: return 0;
        case 2: case 3: case 4: case 5: return 1000 + windowsError;
        case 8: return 7;
        case 12: case 15: case 19: case 21: case 25: case 26: case 29: case 32: case 33: case 36:
            return 1000 + windowsError;
        case 108: case 112: case 123: case 206: return 1000 + windowsError;
        case 2404: return 1099;
        default: return 1110;
    }
}

bool meansJobEnded(int code) {
    switch (code) {
        // Code 3 is also what setApiRC gives for unlisted results, so those count as an ended job
        // too.
        case 3: case 24150: case 24151: case 24152: case 24154: case 24160: case 24161: case 24164:
        case 24165: case 24201:
            return true;
        default:
            return false;
    }
}

}  // namespace hlx::hapi
