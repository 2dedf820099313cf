// The return codes of the display file import: results of libHLX4WVC9.so
// calls, host message identifiers and the statuses of QVDEDSPF.
#include <cstring>

#include "hlx4impo_cpp.h"
#include "hlx4recl.h"

namespace {

struct ResultCode {
    long long result;
    int code;
};

constexpr ResultCode kResultCodes[] = {
    {0, 0},           {1, 3},           {4, 4},           {7, 7},           {8, 5},
    {10, 1},          {14, 2},          {15, 2},          {16, 2},          {0x30000007, 19},
    {0x30000008, 3},  {0x30000009, 6},  {0x30000102, 19}, {0x30000103, 19}, {0x30000104, 11},
    {0x30000105, 11},
};

struct MessageCode {
    const char* id;
    int code;
};

constexpr MessageCode kMessageCodes[] = {
    {"CPF9801", 10}, {"CPF9803", 10}, {"CPF9810", 10}, {"CPF9812", 10}, {"CPF9802", 11},
    {"CPF9820", 11}, {"CPF9822", 11}, {"CPF2189", 11}, {"CPF9807", 0},  {"CPF9808", 0},
};

}  // namespace

int ImportConvert::SetRC(long long result) {
    for (const ResultCode& r : kResultCodes)
        if (r.result == result) return r.code;
    return IMPO_RC_BAD_REPLY;
}

int ImportConvert::SetRC7(const char* messageId) {
    if (!messageId) return IMPO_RC_OTHER_MESSAGE;
    for (const MessageCode& m : kMessageCodes)
        if (std::strncmp(messageId, m.id, 7) == 0) return m.code;
    return IMPO_RC_OTHER_MESSAGE;
}

// The statuses are those of every tool program; the mapping is shared with
// the database information library.
int ImportConvert::SetDSPFRC(int status) { return ::SetDSPFRC(status); }
