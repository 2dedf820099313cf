// Random bytes as the replies of QVDEDSPF to the window definition writer,
// which reads them and writes the window definition in memory.
//
// The first byte picks the record list entry and the code pages: bits 0-2
// the record type (R W S X Q B P C), bit 3 a control record after a subfile,
// bits 4-5 the display file's CCSID (37, 273, 930, 939), bits 6-7 the
// workstation code page. The second byte holds the options (overlap, edit).
// Then the reply blocks, each a 2-byte big-endian length and its bytes: the
// file information first, then one for each request the writer makes, in
// turn; with none left the record format is not there.
//
// A reply may be refused (BadReply); anything else that escapes is a fault,
// and so is a definition whose texts break its lines.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "byte_view.h"
#include "hlx4impo.h"
#include "host_text_conversion.h"
#include "host_texts.h"
#include "window_writer.h"

namespace {

constexpr char kTypes[] = "RWSXQBPC";
constexpr int kCcsids[] = {37, 273, 930, 939};

// The reply blocks of the input, in turn.
class Blocks {
public:
    Blocks(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool next(std::vector<unsigned char>& block) {
        if (size_ - at_ < 2) return false;
        const std::size_t length = std::min<std::size_t>((data_[at_] << 8) | data_[at_ + 1], size_ - at_ - 2);
        block.assign(data_ + at_ + 2, data_ + at_ + 2 + length);
        at_ += 2 + length;
        return true;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// Every line is one of the definition's kinds (after its indent), and every
// byte printable or the blank mark: no text broke a line.
bool keepsItsLines(const std::string& content) {
    static const char* const kStarts[] = {"B 100 0", "E ", "W VODOV", "P VODOV", "X"};
    std::size_t at = 0;
    for (std::size_t end; (end = content.find('\n', at)) != std::string::npos; at = end + 1) {
        const std::string line = content.substr(at, end - at);
        const std::size_t indent = line.find_first_not_of(' ');
        if (indent == std::string::npos) return false;
        if (std::none_of(std::begin(kStarts), std::end(kStarts),
                         [&](const char* start) { return line.compare(indent, std::strlen(start), start) == 0; }))
            return false;
        for (const char c : line)
            if (static_cast<unsigned char>(c) < 0x20 && c != hlx::impo::kBlankMark) return false;
    }
    return at == content.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const unsigned pick = data[0];
    std::string entry = std::string("RECORD    ") + kTypes[pick & 7];
    if (pick & 8) entry += "CONTROL   C";
    IMDspfCCSID = kCcsids[(pick >> 4) & 3];
    toolfuzz::useWorkstationCodePage(pick >> 6);
    IMVDEOPT = data[1] & (IMPO_OPT_OVERLAP | IMPO_OPT_EDIT);

    Blocks blocks(data + 2, size - 2);
    hlx::impo::WindowWriter writer([&blocks](int, const std::string&, std::vector<unsigned char>& block) {
        return blocks.next(block) ? IMPO_OK : IMPO_RC_NO_FORMAT;
    });
    try {
        std::vector<unsigned char> info;
        if (!blocks.next(info)) return 0;
        writer.readFileInfo(hlx::impo::ByteView(info.data(), info.size()));
        std::string content;
        if (writer.writeRecord(entry, content) == IMPO_OK && !keepsItsLines(content)) __builtin_trap();
    } catch (const hlx::impo::BadReply&) {
        // Refused as a bad reply: the library's answer, not a fault.
    }
    return 0;
}
