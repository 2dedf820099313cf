#include "bench_records.h"

#include <chrono>
#include <cstring>
#include <stdexcept>

namespace bench {

namespace {
using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }
}  // namespace

void require(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(what);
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

HlxOpenRequest benchFile(unsigned short options, unsigned short blocking, int keyed) {
    return HlxOpenRequest{"BENCHF", "HLXDATA", nullptr, "BENCHR", options, blocking, keyed, HLX_COMMIT_NONE};
}

double libraryWrite(unsigned first, unsigned count, const char* location) {
    File f;
    const HlxOpenRequest request = benchFile(HLX_OPEN_WRITE_ONLY, kBlocking, 0);
    f.length = hlxBuildUfcb(f.get(), f.block.size(), &request);
    require(WVCR_Open(f.get(), f.length, location) == 0, "open for output");
    auto* block = static_cast<WvcrBlockDescriptor*>(f.get()->output);
    const auto start = Clock::now();
    for (unsigned key = first; key < first + count; ++key) {
        fillSlot(block->position, block->recordLength, key);
        block->position += block->recordLength;
        if (++block->count == block->recordsPerBlock) require(WVCR_Put(f.get(), nullptr, 0) == 0, "put");
    }
    require(WVCR_Close(f.get()) == 0, "close");
    return seconds(start);
}

SequentialReader::SequentialReader(const char* location) {
    const HlxOpenRequest request = benchFile(HLX_OPEN_READ_ONLY, kBlocking, 0);
    file_.length = hlxBuildUfcb(file_.get(), file_.block.size(), &request);
    require(WVCR_Open(file_.get(), file_.length, location) == 0, "open for input");
}

SequentialReader::~SequentialReader() { WVCR_Close(file_.get()); }

double SequentialReader::read(unsigned long count) {
    unsigned char options[4];
    hlxOptions(options, HLX_POS_FIRST, HLX_LOCK_NONE, HLX_OP_GET);
    const auto start = Clock::now();
    unsigned long read = 0;
    volatile unsigned char sink = 0;
    while (read < count) {
        require(WVCR_Get(file_.get(), options, nullptr, 0) == 0, "read");
        const unsigned n = hlxRecordCount(file_.get());
        const auto* block = static_cast<const WvcrBlockDescriptor*>(file_.get()->input);
        for (unsigned i = 0; i < n; ++i) sink = sink + block->position[i * block->recordLength + 7];
        read += n;
        hlxOptions(options, n == 0 ? HLX_POS_FIRST : HLX_POS_NEXT, HLX_LOCK_NONE, HLX_OP_GET);
    }
    return seconds(start);
}

}  // namespace bench
