#pragma once
// The datastream trace: one time-stamped line per event, with the process
// and thread, appended to a file of the user's alone (mode 0600).
//
// Turned on by the configured value HLX_TRACE (profile section Environment,
// then the environment): categories separated by "," or blanks, out of
// conversation, ddm, call, conversion, error, all. HLX_TRACE_FILE names the
// file; by default HLXTRACE.LOG beside the error log. Read once per process.
//
// Secret bytes (passwords, password substitutes, seeds) are registered with
// traceSecret before they go out, or found by their place in the datastream;
// every dump shows them as "**". The values of password keywords of a
// command (base/password_values.h) are "**" in the text lines and their
// bytes "**" in the dumps, in EBCDIC and ASCII alike. With the trace off
// every call is one test of a loaded flag.
#include <atomic>
#include <cstddef>
#include <string>

namespace hlx {

enum class TraceCategory : unsigned {
    kConversation = 1,  // connect, send, receive with a hex dump
    kDdm = 2,           // each DSS: length, format, correlator, code point
    kCall = 4,          // program and command calls
    kConversion = 8,    // conversion library loads and failures
    kError = 16,        // every line that reaches the error log
};

namespace trace_detail {
extern std::atomic<unsigned> enabledCategories;  // bit 31: not read yet
unsigned readSettings();
}  // namespace trace_detail

// Whether `category` is traced.
inline bool traceOn(TraceCategory category) {
    unsigned mask = trace_detail::enabledCategories.load(std::memory_order_acquire);
    if (mask & 0x80000000u) mask = trace_detail::readSettings();
    return (mask & static_cast<unsigned>(category)) != 0;
}

// Writes a line (control characters shown as blanks).
void traceLine(TraceCategory category, const std::string& text);
// Writes `what` and a hex dump of the bytes, 32 to a line, secrets as "**":
// the offset, the hex digits and, between bars, the bytes as text in
// `ccsid` (printable ASCII; "." for any other character, "*" for a
// secret byte), as `hexdump -C` shows them. Lines equal to the one before
// are one line "  *". A host server request or reply (the 20-byte header)
// is named in the heading by its request identifier.
void traceDump(TraceCategory category, const std::string& what, const void* bytes, std::size_t length,
               unsigned ccsid = 37);

// The converter of the dumps' text column: the bytes in `ccsid` as as many
// workstation characters into `out` (false when it cannot). Registered by
// the conversion layer; without one the column shows the invariant
// characters of the host's EBCDIC.
using TraceTextConverter = bool (*)(unsigned ccsid, const unsigned char* bytes, std::size_t length, std::string& out);
void setTraceTextConverter(TraceTextConverter converter);
// Writes one line per DDM data stream structure in the bytes (each starts
// LL, 0xD0, format, correlator): its length, type, chaining, correlator and
// the code points (with their names: "0x106E SECCHK") and lengths of its
// object and the object's parameters.
void traceDssChain(const std::string& what, const void* bytes, std::size_t length);
// Registers bytes that no dump may show (4 bytes or more; shorter ones are
// ignored as they would mask ordinary data). Kept only while tracing.
void traceSecret(const void* bytes, std::size_t length);
// The text of a host command with each value of a password keyword as "**"
// (whatever its length).
std::string traceCommandText(const std::string& command);

}  // namespace hlx
