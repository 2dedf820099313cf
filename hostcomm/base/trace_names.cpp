/*
 * Turns the numeric codes seen in traced data into readable names. Two constant tables, one for
 * DDM code points and one for host server identifiers, are searched by one shared look-up behind
 * the two public functions. The trace calls them while building dump headings and DSS lines, and
 * prints the bare hex code when it gets null. No state is changed, so they may be called from
 * several threads at once, and while the trace lock is held.
 */
#include "base/trace_names.h"

#include <cstddef>
#include <iterator>

namespace hlx {
namespace {

// `name` points at a string literal, which lives as long as the program: callers may keep the
// pointer and must not free it.
struct Name {
    unsigned code;
    const char* name;
};

// The DDM architecture's names; the 0xD0xx commands and 0xD1xx / 0xD4xx
// parameters of the host's DDM server (record-level file access) by what
// they do.
constexpr Name kDdmNames[] = {
    {0x1041, "EXCSAT"},   {0x106D, "ACCSEC"},    {0x106E, "SECCHK"},    {0x1443, "EXCSATRD"},
    {0x14AC, "ACCSECRD"}, {0x1219, "SECCHKRM"},  {0x1404, "MGRLVLLS"},  {0x1440, "SECMGR"},
    {0x1403, "AGENT"},    {0x1458, "SUPERVISOR"}, {0x1457, "SQLAM"},    {0x2407, "CMNTCPIP"},
    {0x105A, "COMMIT"},   {0x105B, "ROLLBACK"},  {0x105C, "start commitment control"},
    {0x220C, "ENDUOWRM"}, {0x1136, "DCLNAM"},    {0x1147, "SRVCLSNM"},  {0x1149, "SVRCOD"},
    {0x114A, "SYNERRCD"}, {0x113F, "PRCCNVCD"},  {0x1153, "SRVDGN"},    {0x115A, "SRVRLSLV"},
    {0x115E, "EXTNAM"},   {0x116D, "SRVNAM"},    {0x11A0, "USRID"},     {0x11A1, "PASSWORD"},
    {0x11A2, "SECMEC"},   {0x11A4, "SECCHKCD"},  {0x11DC, "SECTKN"},    {0x11B5, "UOW option"},
    {0x11BA, "commitment control option"},      {0x1472, "lock level"}, {0x2115, "UOWDSP"},
    {0x1245, "PRCCNVRM"}, {0x124C, "SYNTAXRM"},  {0x1250, "CMDNSPRM"},  {0x1254, "CMDCHKRM"},
    {0xD006, "submit remote command"},          {0xD011, "open"},       {0xD004, "close"},
    {0xD00C, "get"},      {0xD00D, "get by record number"},            {0xD00E, "get by key"},
    {0xD01C, "put direct"}, {0xD012, "put"},     {0xD00B, "force end of data"},
    {0xD016, "release record"}, {0xD019, "update"}, {0xD007, "delete"},
    {0xD103, "command text"}, {0xD105, "caller data"}, {0xD10E, "message replacement"},
    {0xD111, "message file"}, {0xD112, "message id"}, {0xD116, "message text"}, {0xD117, "message type"},
    {0xD119, "option bytes"}, {0xD11F, "file control block"}, {0xD121, "close option"},
    {0xD401, "file attribute"}, {0xD402, "I/O feedback"}, {0xD404, "open feedback"},
    {0xD405, "record data"}, {0xD201, "host message"},
};

// Request and reply need a row each, because the whole number is matched. No single offset links
// them: 0x7002 is answered by 0xF002, but 0x1002 by 0x8002.
constexpr Name kHostServerNames[] = {
    {0x7001, "exchange random seeds"},    {0xF001, "exchange random seeds reply"},
    {0x7002, "start server"},             {0xF002, "start server reply"},
    {0x7003, "sign-on exchange attributes"}, {0xF003, "sign-on exchange attributes reply"},
    {0x7004, "retrieve sign-on information"}, {0xF004, "retrieve sign-on information reply"},
    {0x7005, "change password"},          {0xF005, "change password reply"},
    {0x7006, "end sign-on server"},
    {0x1001, "exchange attributes"},      {0x8001, "exchange attributes reply"},
    {0x1002, "run command"},              {0x8002, "run command reply"},
    {0x1003, "call program"},             {0x8003, "call program reply"},
    {0x1004, "end server"},
    {0x1301, "central exchange attributes"}, {0x1201, "retrieve conversion map"}, {0x1400, "end central server"},
};

// A front-to-back scan, so rows may stand in any order; of two rows with the same code only the
// first is ever found.
const char* find(const Name* names, std::size_t count, unsigned code) {
    for (std::size_t i = 0; i < count; ++i)
        if (names[i].code == code) return names[i].name;
    // Null rather than a placeholder text lets the caller drop the name together with the blank
    // before it.
    return nullptr;
}

}  // namespace

// The count comes from the array itself, so a new row needs no other change.
const char* ddmCodePointName(unsigned codePoint) { return find(kDdmNames, std::size(kDdmNames), codePoint); }

const char* hostServerRequestName(unsigned requestId) {
    return find(kHostServerNames, std::size(kHostServerNames), requestId);
}

}  // namespace hlx
