/*
 * Turns bytes of a given code page into UTF-8 fit for a terminal, and passes hex conversion on to
 * the fields functions. Text is converted by FVDCXL_Convert into a buffer kept for each thread,
 * then copied to the caller's string with control characters replaced. If the conversion fails
 * outright, the input bytes themselves are filtered down to printable ASCII.
 */
#include "terminal_text.h"

#include <vector>

#include "hex_text.h"
#include "hlx4cpxl.h"

namespace hlx::cli {
namespace {

constexpr std::uint32_t kUtf8 = 1208;

// Appends UTF-8 text with its control characters (C0, DEL, C1) as "."; the
// runs between them go in whole.
void appendWithoutControls(std::string& out, const unsigned char* utf8, std::size_t size) {
    std::size_t run = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const unsigned char c = utf8[i];
        // UTF-8 writes U+0080 to U+009F as C2 80 to C2 9F, so the two bytes become one dot. C2 A0
        // and above are kept.
        const bool c1 = c == 0xC2 && i + 1 < size && utf8[i + 1] < 0xA0;
        if (!c1 && c >= 0x20 && c != 0x7F) continue;
        out.append(reinterpret_cast<const char*>(utf8) + run, i - run);
        out += '.';
        if (c1) ++i;
        run = i + 1;
    }
    out.append(reinterpret_cast<const char*>(utf8) + run, size - run);
}

}  // namespace

std::string printableText(const std::string& bytes, std::uint32_t codePage) {
    std::string out;
    appendPrintableText(out, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), codePage);
    return out;
}

void appendPrintableText(std::string& out, const unsigned char* bytes, std::size_t length, std::uint32_t codePage) {
    if (length == 0) return;
    thread_local std::vector<unsigned char> target;
    // The buffer only grows, so later calls of the same size or less reuse it; 10 input bytes ask
    // for 46.
    if (target.size() < length * 3 + 16) target.resize(length * 3 + 16);
    std::uint32_t errors = 0, firstError = 0, written = 0;
    const int rc = FVDCXL_Convert(codePage, kUtf8, bytes, target.data(), static_cast<std::uint32_t>(length),
                                  static_cast<std::uint32_t>(target.size()), &errors, &firstError, &written);
    if (rc == FVDCXL_OK || rc == FVDCXL_SOME_NOT_CONVERTED) {
        appendWithoutControls(out, target.data(), written);
        return;
    }
    // No table: only what is plain ASCII in either family is safe to show.
    for (std::size_t i = 0; i < length; ++i) out += (bytes[i] >= 0x20 && bytes[i] < 0x7F) ? static_cast<char>(bytes[i]) : '.';
}

std::string hexOf(const std::string& bytes) {
    std::string out;
    fields::appendHex(out, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return out;
}

bool bytesOfHex(const std::string& hex, std::string& bytes) { return fields::bytesOfHex(hex, bytes); }

}  // namespace hlx::cli
