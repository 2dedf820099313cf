#pragma once
// The converter of one FVDCXL_Convert call: it settles which table (if any)
// converts the pair and runs the routine for the classes of the two sides.
#include <cstdint>

#include "routine_result.h"
#include "table_cache.h"

namespace hlx::xlate {

class TableConverter {
public:
    TableConverter(TableCache& cache, int ansiCodePage) : cache_(cache), ansiCodePage_(ansiCodePage) {}

    // Chooses copy mode or a table; 0, or 6101 after writing the message.
    int setUp(CodePage source, CodePage target);

    // Converts; the three outputs may be null, and errors are counted only
    // when all three are given.
    int convert(const ConversionBuffers& io, std::uint32_t* errorCount, std::uint32_t* firstErrorPosition,
                std::uint32_t* convertedLength);

private:
    int runRoutine(const ConversionBuffers& io, bool countErrors, ErrorTally& errors, std::uint32_t& length);
    int unsupported() const;
    int corrupted() const;

    TableCache& cache_;
    int ansiCodePage_;
    CodePage source_ = 0;
    CodePage target_ = 0;
    ConversionTable* table_ = nullptr;
    bool copyMode_ = false;
    bool reverse_ = false;
    bool sourceWasDoubleByte_ = false;
};

}  // namespace hlx::xlate
