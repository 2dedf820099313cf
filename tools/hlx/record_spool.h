#pragma once
// The converted records of hlx write on their way to the host: appended
// to a private temporary file (created in $TMPDIR, else /tmp, and unlinked
// at once, so that it goes with the process) through a 64 KB buffer, then
// read back in the same order. The whole input is converted before the
// first record is sent, and memory holds one buffer whatever its size.
#include <cstddef>
#include <string>
#include <vector>

namespace hlx::cli {

class RecordSpool {
public:
    RecordSpool(std::size_t recordLength, std::size_t nullFlags);
    ~RecordSpool();
    RecordSpool(const RecordSpool&) = delete;
    RecordSpool& operator=(const RecordSpool&) = delete;

    // Each returns "" or why the spool failed (a full disk, say).
    std::string open();
    std::string add(long line, const unsigned char* record, const unsigned char* nulls);
    // Ends the writing; reading starts at the first record.
    std::string rewind();
    // The next record; false after the last (or on a read error: error()).
    bool next(long& line, const unsigned char*& record, const unsigned char*& nulls);

    std::size_t size() const { return count_; }
    const std::string& error() const { return error_; }

private:
    std::string flush();
    std::size_t entrySize() const { return sizeof(long) + nullFlags_ + recordLength_; }

    std::size_t recordLength_, nullFlags_;
    int fd_ = -1;
    std::vector<unsigned char> buffer_;
    std::size_t used_ = 0, readAt_ = 0, count_ = 0, read_ = 0;
    std::string error_;
};

}  // namespace hlx::cli
