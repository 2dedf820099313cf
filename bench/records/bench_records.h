#pragma once
// The benchmark file HLXDATA/BENCHF through the C API: its record slots
// (KEYNO, 92 bytes of data, the null map), its opens, the blocked write and
// the blocked sequential read. A failed step throws std::runtime_error.
#include <vector>

#include "hlx/ufcb.h"
#include "hlx4wvc9.h"

namespace bench {

inline constexpr const char* kLocation = "BENCH";
inline constexpr unsigned kRecordLength = 100;
inline constexpr unsigned short kBlocking = 255;

// Throws std::runtime_error naming `what` unless `ok`.
void require(bool ok, const char* what);

// KEYNO as 8 EBCDIC zoned digits.
void zonedKey(unsigned char* out, unsigned value);
// A slot of the record increment: KEYNO, 92 bytes of data, the null map.
void fillSlot(unsigned char* slot, unsigned increment, unsigned key);

// A caller's UFCB for BENCHF.
struct File {
    std::vector<unsigned char> block = std::vector<unsigned char>(HLX_UFCB_SIZE);
    U2 length = 0;
    _UFCB_T* get() { return reinterpret_cast<_UFCB_T*>(block.data()); }
};

HlxOpenRequest benchFile(unsigned short options, unsigned short blocking, int keyed);

// Writes records `first` to `first + count - 1` in blocks; the seconds the
// writes took.
double libraryWrite(unsigned first, unsigned count, const char* location = kLocation);

// A file open for blocked input: read() reads `count` records sequentially
// (from the first, again after the end) and returns the seconds it took.
class SequentialReader {
public:
    explicit SequentialReader(const char* location = kLocation);
    ~SequentialReader();
    SequentialReader(const SequentialReader&) = delete;
    SequentialReader& operator=(const SequentialReader&) = delete;
    double read(unsigned long count);

private:
    File file_;
};

}  // namespace bench
