/*
 * Turns communication results, host messages and tool program statuses into the library's own
 * return codes. Results and message identifiers are looked up in two tables, statuses in a switch,
 * and each mapping leaves through finish, which sounds the code's tune. runCode goes from a result
 * to the message behind it, and requestMessageCode lays a request block's message out as a message
 * area so that messageCode can map it too.
 */
#include "recl_return_codes.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "hlx4hapi.h"
#include "hlx/tool_programs.h"
#include "hlx4recl.h"
#include "hlx4wvc9.h"

namespace hlx::recl {

namespace {

// Result, code and the tune sounded before the code's own.
struct ResultMapping {
    long long result;
    int code;
    int tune;
};

// Searched from the top by communicationCode; a result that is not listed becomes 24. For example
// 0x30000008 sounds tune 10 and then gives 31, the code that sends runCode on to the message.
constexpr ResultMapping kResultMappings[] = {
    {0, 0, 0},           {1, 3, 0},           {3, 24, 0},          {4, 4, 0},           {7, 7, 0},
    {8, 5, 0},           {10, 1, 7},          {14, 2, 0},          {15, 2, 0},          {16, 2, 0},
    {18, 6107, 0},       {105, 24, 0},        {1050, 24150, 0},    {1051, 24151, 0},    {1052, 24152, 0},
    {1054, 24154, 0},    {1060, 24160, 0},    {1061, 24161, 0},    {1064, 24164, 0},    {1065, 24165, 0},
    {2001, 24201, 0},    {0x30000005, 24, 0}, {0x30000007, 19, 11}, {0x30000008, 31, 10}, {0x30000009, 6, 0},
    {0x30000102, 19, 11}, {0x30000103, 19, 11}, {0x30000104, 11, 0}, {0x30000105, 11, 0}, {0x300001FF, 24, 0},
};

struct MessageMapping {
    const char* id;
    int code;
};

// The first three entries count as success, the blank identifier among them, so messageCode has to
// rule out an area without a message before it searches here.
constexpr MessageMapping kMessageMappings[] = {
    {"       ", 0},  {"CPF9807", 0},  {"CPF9808", 0},
    {"CPF9810", 15}, {"CPF9830", 15},
    {"CPF9812", 14},
    {"CPF4102", 33}, {"ADM1012", 33},
    {"CPF9802", 11}, {"CPF9822", 11}, {"CPF2189", 11},
    {"CPF9820", 16},
    {"CPF8122", 43},
    {"CPF2115", 13}, {"CPF2176", 13},
    {"CPF3130", 17}, {"CPF9803", 17}, {"ADM1001", 17},
    {"CPF9801", 10}, {"CPF9811", 10}, {"CPF9814", 10}, {"CPF9831", 10}, {"CPF2105", 10}, {"CPF2110", 10},
    {"CPF2113", 10}, {"CPF2114", 10}, {"CPF2143", 10}, {"CPF3C51", 10}, {"CPF3C52", 10}, {"CPF3C53", 10},
    {"CPF3C54", 10}, {"CPF3C55", 10}, {"CPF3C58", 10}, {"ADM1002", 10}, {"CPF5715", 10},
    {"CPF3227", 28},
    {"CPF3C21", 19}, {"MCH3401", 19},
    {"ADM1202", 34}, {"ADM1223", 35}, {"ADM1601", 36}, {"ADM1615", 37}, {"ADM1802", 38}, {"ADM4708", 39},
    {"ADM5009", 40},
};

// A tune of 0 means that no extra tune comes before the code's own.
int finish(int code, int tune = 0) {
    if (tune != 0) HapiBeep(tune, 0);
    HapiBeep(code, 0);
    return code;
}

// Reads the 16-bit field number index in the workstation's byte order; copying the bytes avoids
// any demand on alignment.
std::uint16_t word(const unsigned char* area, std::size_t index) {
    std::uint16_t v;
    std::memcpy(&v, area + 2 * index, 2);
    return v;
}

}  // namespace

// Leaves the area's size in the first word and zeros elsewhere. The message count is then 0, so an
// area that no program has filled maps to 12.
void resetMessageArea(unsigned char* area) {
    std::memset(area, 0, kMessageAreaSize);
    const auto size = static_cast<std::uint16_t>(kMessageAreaSize);
    std::memcpy(area, &size, 2);
}

int communicationCode(long long result) {
    for (const ResultMapping& m : kResultMappings)
        if (m.result == result) return finish(m.code, m.tune);
    return finish(kFailed);
}

// Reads the area as words for its size, the bytes used, the message count and the first entry's
// length, with the identifier at byte 12 and the data from byte 19.
int messageCode(const unsigned char* area) {
    const std::size_t used = word(area, 1), count = word(area, 2);
    // A program that ended with a message the area could not hold is still
    // a failure: never the success of a blank identifier.
    if (count == 0 || used < kMessageDataOffset || used > kMessageAreaSize) return finish(12, 10);
    const std::string id(reinterpret_cast<const char*>(area) + kMessageIdOffset, 7);
    const std::size_t entryLength = word(area, 3);
    // The entry begins at byte 6, so it ends at 6 plus its length, but never past the bytes used.
    // With 60 used and an entry length of 30 the end is 36, which leaves 17 bytes of data.
    const std::size_t dataEnd = std::min<std::size_t>(used, kMessageIdOffset - 6 + entryLength);
    const std::string data = dataEnd > kMessageDataOffset
                                 ? std::string(reinterpret_cast<const char*>(area) + kMessageDataOffset,
                                               dataEnd - kMessageDataOffset)
                                 : std::string();
    if (id == "CPF2207") {
        // The object kind named at the message data's 11th character.
        if (data.size() >= 14 && data.compare(10, 4, "FILE") == 0) return finish(11);
        if (data.size() >= 13 && data.compare(10, 3, "LIB") == 0) return finish(16);
        return finish(12, 10);
    }
    // Code 19 gets tune 11 ahead of its own, as it does in the table of results.
    for (const MessageMapping& m : kMessageMappings)
        if (id == m.id) return finish(m.code, m.code == 19 ? 11 : 0);
    return finish(12, 10);
}

// A result of 31 only says that a message exists, so the message decides the code: with CPF9812 in
// the area the answer is 14. Both mappings sound their tunes in that case.
int runCode(long long result, const unsigned char* area) {
    const int code = communicationCode(result);
    return code == kHostMessage ? messageCode(area) : code;
}

int requestMessageCode(const unsigned char* requestBlock, int ccsid, char* id) {
    constexpr std::size_t kIdLength = HLX_TOOL_REQ_MESSAGE_DATA - HLX_TOOL_REQ_MESSAGE_ID;
    constexpr std::size_t kDataLength = HLX_TOOL_REQUEST_LENGTH - HLX_TOOL_REQ_MESSAGE_DATA;
    unsigned char area[kMessageAreaSize];
    resetMessageArea(area);
    char* text = reinterpret_cast<char*>(area);
    std::memcpy(text + kMessageIdOffset, requestBlock + HLX_TOOL_REQ_MESSAGE_ID, kIdLength);
    std::memcpy(text + kMessageDataOffset, requestBlock + HLX_TOOL_REQ_MESSAGE_DATA, kDataLength);
    // An identifier that does not convert stays as it came: it maps to no
    // known message, never to success.
    WVCR_Convert_BPString_From_Ccsid(text + kMessageIdOffset, static_cast<int>(kIdLength), static_cast<U2>(ccsid));
    WVCR_Convert_BPString_From_Ccsid(text + kMessageDataOffset, static_cast<int>(kDataLength),
                                     static_cast<U2>(ccsid));
    const auto used = static_cast<std::uint16_t>(kMessageDataOffset + kDataLength);
    // These land in bytes 2 to 7: the bytes used, one message, and an entry length counted from
    // byte 6. With used - 6 as that length, messageCode finds the end of the data exactly at used.
    const std::uint16_t words[] = {used, 1, static_cast<std::uint16_t>(used - 6)};
    std::memcpy(area + 2, words, sizeof words);
    if (id) {
        std::memcpy(id, text + kMessageIdOffset, kIdLength);
        id[kIdLength] = '\0';
    }
    return messageCode(area);
}

// Four statuses are return codes already and pass through unchanged; a status that is not listed
// gives 24.
int statusCode(int status) {
    switch (status) {
        case 0: return finish(0);
        case 1: return finish(23);
        case 2: return finish(24);
        case 3: return finish(20);
        case 4: return finish(25);
        case 5: return finish(21);
        case 6: return finish(22);
        case 7: return finish(26);
        case 8: return finish(27);
        case 9: return finish(28);
        case 13: return finish(18);
        case 3003: case 3043: case 3101: case 3102: return finish(status);
        default: return finish(24);
    }
}

}  // namespace hlx::recl

extern "C" HLX4RECL_API int SetDSPFRC(int status) { return hlx::recl::statusCode(status); }
