#include "bench_records.h"

#include <chrono>
#include <cstring>
#include <stdexcept>

namespace bench {

HlxOpenRequest benchFile(unsigned short options, unsigned short blocking, int keyed) {
    return HlxOpenRequest{"BENCHF", "HLXDATA", nullptr, "BENCHR", options, blocking, keyed, HLX_COMMIT_NONE};
}

void zonedKey(unsigned char* out, unsigned value) {
    for (int i = 7; i >= 0; --i, value /= 10) out[i] = static_cast<unsigned char>(0xF0 | (value % 10));
}

void fillSlot(unsigned char* slot, unsigned increment, unsigned key) {
    zonedKey(slot, key);
    std::memset(slot + 8, 0xC1 + key % 9, kRecordLength - 8);
    std::memset(slot + kRecordLength, 0, increment - kRecordLength);
    hlxSlotSetNulls(slot, increment, 2, nullptr);
}

double writeRecords(const char* location, unsigned first, unsigned count, unsigned short blocking) {
    File f;
    const HlxOpenRequest request = benchFile(HLX_OPEN_WRITE_ONLY, blocking, 0);
    f.length = hlxBuildUfcb(f.get(), f.block.size(), &request);
    if (WVCR_Open(f.get(), f.length, location) != 0) return -1;
    auto* block = static_cast<WvcrBlockDescriptor*>(f.get()->output);
    const auto start = std::chrono::steady_clock::now();
    for (unsigned key = first; key < first + count; ++key) {
        fillSlot(block->position, block->recordLength, key);
        block->position += block->recordLength;
        if (++block->count == block->recordsPerBlock && WVCR_Put(f.get(), nullptr, 0) != 0) return -1;
    }
    if (WVCR_Close(f.get()) != 0) return -1;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

SequentialReader::SequentialReader(const char* location, unsigned short blocking) {
    const HlxOpenRequest request = benchFile(HLX_OPEN_READ_ONLY, blocking, 0);
    file_.length = hlxBuildUfcb(file_.get(), file_.block.size(), &request);
    if (WVCR_Open(file_.get(), file_.length, location) != 0) throw std::runtime_error("open for input");
}

SequentialReader::~SequentialReader() { WVCR_Close(file_.get()); }

double SequentialReader::read(unsigned long count) {
    unsigned char options[4];
    hlxOptions(options, HLX_POS_FIRST, HLX_LOCK_NONE, HLX_OP_GET);
    const auto start = std::chrono::steady_clock::now();
    unsigned long read = 0;
    volatile unsigned char sink = 0;
    while (read < count) {
        if (WVCR_Get(file_.get(), options, nullptr, 0) != 0) throw std::runtime_error("read");
        const unsigned n = hlxRecordCount(file_.get());
        const auto* block = static_cast<const WvcrBlockDescriptor*>(file_.get()->input);
        for (unsigned i = 0; i < n; ++i) sink = sink + block->position[i * block->recordLength + 7];
        read += n;
        hlxOptions(options, n == 0 ? HLX_POS_FIRST : HLX_POS_NEXT, HLX_LOCK_NONE, HLX_OP_GET);
    }
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace bench
