#pragma once
// The converter of a pair of code pages: it settles which table (if any)
// converts the pair and which routine runs for the classes of the two sides,
// once, so that it can be kept and used for call after call of that pair.
// UTF-8 is converted through the UCS-2 tables of the other side.
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "routine_result.h"
#include "single_byte_routines.h"
#include "table_cache.h"

namespace hlx::xlate {

class TableConverter {
public:
    TableConverter(TableCache& cache, int ansiCodePage) : cache_(cache), ansiCodePage_(ansiCodePage) {}

    // Chooses copy mode or a table and its routine; 0, or 6101 after
    // writing the message.
    int setUp(CodePage source, CodePage target);

    // Whether this converter was set up for the pair as asked.
    bool serves(CodePage source, CodePage target) const {
        return source == askedSource_ && target == askedTarget_;
    }

    // Converts; the three outputs may be null, and errors are counted only
    // when all three are given.
    int convert(const ConversionBuffers& io, std::uint32_t* errorCount, std::uint32_t* firstErrorPosition,
                std::uint32_t* convertedLength);

private:
    enum class Routine {
        kCopy,
        kByteMap,
        kByteToTwoByte,
        kTwoByteToByte,
        kDoubleByte,
        kUtf8ToByte,    // UTF-8 to single-byte through the UCS-2 table's reverse index
        kFromUtf8,      // UTF-8 to UCS-2 units, then the pivot converter
        kToUtf8,        // the pivot converter into UCS-2 units, then UTF-8
        kUtf8ToUtf16,   // no table: the units themselves
        kUtf16ToUtf8,
    };

    // setUp without the unsupported-pair message (6101 asks the caller to
    // write it, naming the pair as asked).
    int prepare(CodePage source, CodePage target);
    int prepareTable();
    int prepareUtf8(bool fromUtf8);
    int runRoutine(const ConversionBuffers& io, bool countErrors, ErrorTally& errors, std::uint32_t& length);
    RoutineResult fromUtf8(const ConversionBuffers& io, bool countErrors, ErrorTally& errors);
    RoutineResult toUtf8(const ConversionBuffers& io, bool countErrors, ErrorTally& errors);
    int unsupported() const;
    int corrupted() const;

    TableCache& cache_;
    int ansiCodePage_;
    CodePage askedSource_ = 0;
    CodePage askedTarget_ = 0;
    CodePage source_ = 0;
    CodePage target_ = 0;
    ConversionTable* table_ = nullptr;
    Routine routine_ = Routine::kCopy;
    bool reverse_ = false;
    bool sourceWasDoubleByte_ = false;
    ByteMapRules byteMapRules_;
    std::optional<SingleByteView> singleByteView_;
    std::optional<DoubleByteView> doubleByteView_;
    const ReverseIndex* reverseIndex_ = nullptr;
    CodePageFamily fromFamily_ = CodePageFamily::Workstation;
    CodePageFamily toFamily_ = CodePageFamily::Workstation;
    std::unique_ptr<TableConverter> pivot_;  // UTF-8: the converter of the UCS-2 side
    std::vector<std::uint8_t> units_;        // UTF-8: the UCS-2 text between the two steps
};

}  // namespace hlx::xlate
