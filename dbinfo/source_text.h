#pragma once
// The text form of a source member on its way between a workstation file
// and the host program QVDESAPI (hlx/source_transfer.h):
//   - a workstation file is cut into lines at CR LF, LF and CR (each one line
//     end; a CR never takes the byte after it unless that is its LF, also
//     when the two arrive in different reads); a final DOS end-of-file byte
//     (0x1A) is not text;
//   - each line is converted to the host CCSID on its own, by its length (a
//     NUL byte is text like any other), and the host text is the records
//     joined by the separator FF FF and ended by one FF; it is cut into
//     blocks anywhere but inside a separator, a line longer than a block
//     going in parts;
//   - a restored block is split into records at FF FF before anything is
//     converted, every record is converted on its own and written as one
//     line; lines are separated by LF (no line end after the last one); in a
//     TXC file a blank that ends a line is written as a carriage return.
// Round trip: a file saved and restored has the same lines, with LF line
// ends, except that trailing blanks of a line do not come back - the host's
// records are blank-padded and cannot keep them.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hlx::recl {

// Workstation bytes in, whole lines out; the line ends are not kept.
class LineSplitter {
public:
    // Appends the lines completed by `bytes` to `lines`.
    void feed(std::string_view bytes, std::vector<std::string>& lines);
    // The last line (possibly empty): the text after the last line end.
    std::string finish();
    // Bytes of the line not yet ended.
    std::size_t pending() const { return line_.size(); }

private:
    std::string line_;
    bool afterCr_ = false;
};

// The host text of a save, cut into blocks that never split a separator.
class HostTextBlocks {
public:
    // A record's host bytes; every record after the first gets a separator
    // in front of it.
    void addRecord(std::string_view hostBytes);
    // The end byte, after the last record.
    void end();
    std::size_t pending() const { return bytes_.size() - taken_; }
    // Takes up to `limit` bytes from the front (limit >= 2).
    std::string take(std::size_t limit);

private:
    std::string bytes_;
    std::vector<bool> separatorStart_;  // per byte: the first byte of a separator
    std::size_t taken_ = 0;             // bytes handed out already
    bool first_ = true;
};

// The records of one restore block (the host sends whole records per block,
// separated and not ended): the block split at each FF FF. A block of 0 bytes
// is one empty record.
std::vector<std::string_view> splitRecords(std::string_view block);

// Whether a restore writes a TXC file: the extension of the file name in
// `path` (the characters after its last ".", at most three of them) is
// "TXC", in capitals as the workstation tools name it.
bool isTxcPath(std::string_view path);
// A line restored into a TXC file: a blank as its last byte becomes a
// carriage return (the host's records keep no carriage return of their own).
void markTxcLineEnd(std::string& line);

// `text` converted by its length from the workstation to `ccsid`
// (toHost) or back (fromHost): NUL bytes stay NUL bytes, the rest is
// converted in pieces between them. The return code of the conversion
// (WVCR_CONVERT_...); `out` holds the result only on 0.
int toHost(std::string_view text, std::uint16_t ccsid, std::string& out);
int fromHost(std::string_view text, std::uint16_t ccsid, std::string& out);

// The text converted with substitutes for the characters the target lacks
// (the translation engine's own), for a restore that accepts a loss.
// 0, or the failure of the engine.
int fromHostWithSubstitutes(std::string_view text, std::uint16_t ccsid, std::string& out);

}  // namespace hlx::recl
