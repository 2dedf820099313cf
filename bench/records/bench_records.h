#pragma once
// What the record benchmarks share: the file control block of the
// benchmark's file HLXDATA/BENCHF (bench_host.h), its record slots, its
// blocked write and its blocked sequential read through the C API.
#include <vector>

#include "hlx/ufcb.h"
#include "hlx4wvc9.h"

namespace bench {

constexpr unsigned kRecordLength = 100;

struct File {
    std::vector<unsigned char> block = std::vector<unsigned char>(HLX_UFCB_SIZE);
    U2 length = 0;
    _UFCB_T* get() { return reinterpret_cast<_UFCB_T*>(block.data()); }
};

HlxOpenRequest benchFile(unsigned short options, unsigned short blocking, int keyed);

// KEYNO as 8 EBCDIC zoned digits.
void zonedKey(unsigned char* out, unsigned value);
// A slot of the record increment: KEYNO, 92 bytes of data, the null map.
void fillSlot(unsigned char* slot, unsigned increment, unsigned key);

// Writes the records with the keys first .. first + count - 1 in blocks of
// `blocking` through the C API at `location`; the seconds it took, or a
// negative value when a step failed.
double writeRecords(const char* location, unsigned first, unsigned count, unsigned short blocking = 255);

// A file open for blocked input at `location`: read() reads `count`
// records sequentially (from the first, again after the end) and returns
// the seconds it took. Throws std::runtime_error when a step fails.
class SequentialReader {
public:
    explicit SequentialReader(const char* location, unsigned short blocking = 255);
    ~SequentialReader();
    SequentialReader(const SequentialReader&) = delete;
    SequentialReader& operator=(const SequentialReader&) = delete;
    double read(unsigned long count);

private:
    File file_;
};

}  // namespace bench
