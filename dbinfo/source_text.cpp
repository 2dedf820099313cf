#include "source_text.h"

#include "hlx4cpxl.h"
#include "hlx4wvc9.h"
#include "platform/dynamic_library.h"

namespace hlx::recl {

namespace {

constexpr char kCr = '\r', kLf = '\n', kDosEnd = '\x1A';
constexpr char kFF = '\xFF';

// The largest growth of a conversion: one byte becomes at most three (a
// host character in UTF-8; a double-byte run with its shift bytes), plus room.
std::size_t worstLength(std::size_t length) { return 4 * length + 16; }

using ConvertFn = int (*)(char*, int, U2);

// The result of a conversion is read back up to its first NUL, so each run between NULs is
// converted alone and the NULs are put back by hand. For "AB\0C" that makes two conversions. A
// text ending in NUL leaves `at` equal to the size, which finds nothing more and ends the loop.
int convertPieces(std::string_view text, std::uint16_t ccsid, ConvertFn convert, std::string& out) {
    std::string result;
    std::string buffer;
    std::size_t at = 0;
    while (at <= text.size()) {
        const std::size_t nul = text.find('\0', at);
        const std::size_t end = nul == std::string_view::npos ? text.size() : nul;
        if (end > at) {
            buffer.assign(text.substr(at, end - at));
            // The conversion writes over its input, so the room for growth must exist beforehand:
            // 10 bytes get 4 * 10 + 16 = 56. The zero fill also ends the input string.
            buffer.resize(worstLength(buffer.size()), '\0');
            const int code = convert(buffer.data(), static_cast<int>(buffer.size()), ccsid);
            if (code != 0) return code;
            result.append(buffer.c_str());
        }
        if (nul == std::string_view::npos) break;
        result.push_back('\0');
        at = nul + 1;
    }
    // Assigned only after the last piece, so a failure leaves the caller's string as it was.
    out = std::move(result);
    return 0;
}

}  // namespace

void LineSplitter::feed(std::string_view bytes, std::vector<std::string>& lines) {
    for (const char c : bytes) {
        if (afterCr_) {
            afterCr_ = false;
            if (c == kLf) continue;  // the LF of a CR LF
        }
        if (c == kCr || c == kLf) {
            lines.push_back(std::move(line_));
            line_.clear();
            // For CR CR LF the first CR ends a line, the second ends an empty one, and the LF is
            // dropped as part of the second.
            afterCr_ = c == kCr;
        } else {
            line_.push_back(c);
        }
    }
}

std::string LineSplitter::finish() {
    // Just one 0x1A at the very end goes; an earlier one stays in its line.
    if (!line_.empty() && line_.back() == kDosEnd) line_.pop_back();
    afterCr_ = false;
    return std::move(line_);
}

void HostTextBlocks::addRecord(std::string_view hostBytes) {
    if (!first_) {
        // separatorStart_ must grow by one entry for each byte added to bytes_, because take()
        // looks it up by byte position.
        bytes_.append(2, kFF);
        separatorStart_.push_back(true);
        separatorStart_.push_back(false);
    }
    first_ = false;
    bytes_.append(hostBytes);
    separatorStart_.insert(separatorStart_.end(), hostBytes.size(), false);
}

void HostTextBlocks::end() {
    bytes_.push_back(kFF);
    separatorStart_.push_back(false);
}

std::string HostTextBlocks::take(std::size_t limit) {
    // With the bytes A B FF FF C FF and a limit of 3, the cut falls after the first FF and moves
    // back to 2. This block is then A B, and the next one starts with the whole separator.
    std::size_t cut = taken_ + std::min(limit, pending());
    // Never between the two bytes of a separator: a single FF at the end of
    // a block is the end of the text to the host.
    if (cut < bytes_.size() && cut > taken_ + 1 && separatorStart_[cut - 1]) --cut;
    std::string block = bytes_.substr(taken_, cut - taken_);
    taken_ = cut;
    return block;
}

std::vector<std::string_view> splitRecords(std::string_view block) {
    std::vector<std::string_view> records;
    std::size_t start = 0;
    for (;;) {
        // The search runs from the left, so of three FF bytes in a row the first two separate and
        // the third begins the next record. The records are views into `block`, which must outlive
        // them.
        const std::size_t at = block.find("\xFF\xFF", start);
        if (at == std::string_view::npos) break;
        records.push_back(block.substr(start, at - start));
        start = at + 2;
    }
    records.push_back(block.substr(start));
    return records;
}

bool isTxcPath(std::string_view path) {
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    return dot != std::string_view::npos && name.substr(dot + 1, 3) == "TXC";
}

void markTxcLineEnd(std::string& line) {
    if (!line.empty() && line.back() == ' ') line.back() = kCr;
}

int toHost(std::string_view text, std::uint16_t ccsid, std::string& out) {
    return convertPieces(text, ccsid, WVCR_Convert_String_To_Ccsid, out);
}

int fromHost(std::string_view text, std::uint16_t ccsid, std::string& out) {
    return convertPieces(text, ccsid, WVCR_Convert_String_From_Ccsid, out);
}

int fromHostWithSubstitutes(std::string_view text, std::uint16_t ccsid, std::string& out) {
    // Loaded on first use and kept for later calls; a failed load is tried again by the next call.
    static platform::DynamicLibrary engine;
    if (!engine.isLoaded() && !engine.load("HLX4CPXL")) return WVCR_CONVERT_NOT_CONVERTED;
    const auto convert = engine.entry<FVDCXL_Convert_Fn>("FVDCXL_Convert");
    if (!convert) return WVCR_CONVERT_NOT_CONVERTED;
    std::string target(worstLength(text.size()), '\0');
    std::uint32_t errors = 0, first = 0, length = 0;
    // Lengths are passed both ways, so NUL bytes need no splitting here. The returned length is
    // checked against the buffer before it is used to cut the result.
    const int code = convert(ccsid, 0, reinterpret_cast<const unsigned char*>(text.data()),
                             reinterpret_cast<unsigned char*>(target.data()), static_cast<std::uint32_t>(text.size()),
                             static_cast<std::uint32_t>(target.size()), &errors, &first, &length);
    if ((code != FVDCXL_OK && code != FVDCXL_SOME_NOT_CONVERTED) || length > target.size())
        return WVCR_CONVERT_NOT_CONVERTED;
    target.resize(length);
    out = std::move(target);
    return 0;
}

}  // namespace hlx::recl
