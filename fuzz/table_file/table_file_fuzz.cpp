// Fuzzes the reading of conversion table files: the declared length, the
// checked views of both layouts and every routine run over a table that
// passed the checks; and the UTF-8 coding with the file's bytes as text. The
// first input byte picks the shape; the rest is the file.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "double_byte_routines.h"
#include "single_byte_routines.h"
#include "table_layout.h"
#include "utf8_text.h"

using namespace hlx::xlate;

namespace {

// A source with every byte value, pairs of lead bytes and shift bytes.
std::vector<std::uint8_t> sampleSource() {
    // The first loop also puts 0x0E directly before 0x0F, which makes an empty double-byte run.
    // The tail adds a complete pair between shifts (81 40), a lone byte between shifts (FF), and a
    // last 81 with nothing after it.
    std::vector<std::uint8_t> source;
    for (int b = 0; b < 256; ++b) source.push_back(static_cast<std::uint8_t>(b));
    for (std::uint8_t b : {0x0E, 0x81, 0x40, 0x0F, 0x0E, 0xFF, 0x0F, 0x81}) source.push_back(b);
    return source;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::uint8_t selector = data[0];
    const auto table = declaredTableData(Bytes(data + 1, size - 1));
    if (!table) return 0;

    // Built on the first input that gets this far and reused afterwards, which is sound because
    // the routines only get it as a const source.
    static const std::vector<std::uint8_t> source = sampleSource();
    // Bit 7 picks a 7-byte target, far smaller than the 264-byte source, to drive the routines
    // into their out-of-room paths.
    std::vector<std::uint8_t> target(selector & 0x80 ? 7 : 1200);
    const ConversionBuffers io{source.data(), source.size(), target.data(), target.size()};
    const bool countErrors = selector & 0x40;
    ErrorTally errors;

    // The remainder uses the whole byte, flag bits included, so flags and routine are not
    // independent: 0xC0 is 192, and 192 % 11 = 5 gives the first double-byte routine with a short
    // target and error counting on.
    switch (selector % 11) {
        case 0:
            if (auto v = viewSingleByteTable(*table, 1)) {
                const ByteMapRules rules{(selector & 0x20) != 0, (selector & 0x10) != 0, (selector & 0x08) != 0};
                convertByteMap(*v, io, rules, errors);
            }
            break;
        case 1:
            if (auto v = viewSingleByteTable(*table, 2)) convertByteToTwoByte(*v, io, errors);
            break;
        case 2:
            if (auto v = viewSingleByteTable(*table, 2)) convertTwoByteToByte(ReverseIndex(*v), io, errors);
            break;
        case 3:
            // The table's bytes serve twice here, as the checked table and as the UTF-8 text to
            // convert.
            if (auto v = viewSingleByteTable(*table, 2))
                convertUtf8ToByte(ReverseIndex(*v), {table->data(), table->size(), target.data(), target.size()},
                                  countErrors, errors);
            break;
        case 4: {
            std::vector<std::uint8_t> units;
            const bool pairs = selector & 0x20;
            utf8::decode(table->data(), table->size(), pairs, units, &errors);
            // Units take two bytes each, so 6 bytes make the last index 2. The empty check keeps
            // the subtraction from wrapping around.
            if (!units.empty()) utf8::sourceOffsetOfUnit(table->data(), table->size(), pairs, units.size() / 2 - 1);
            utf8::encode(units.data(), units.size(), target.data(), target.size(), countErrors, &errors);
            // The raw file bytes go in as units too, so the encoder also meets sequences that
            // decode did not produce.
            utf8::encode(table->data(), table->size(), target.data(), target.size(), countErrors, &errors);
            break;
        }
        default: {
            // Remainders 5 to 10 land here. The shape must be set before the view is made, since
            // the table is checked against it and the routine below relies on that check.
            const int routine = selector % 11 - 5;  // 0..5
            DoubleByteShape shape;
            shape.singleWidth = routine == 0 || routine == 2 ? 1 : 2;
            shape.ucs2Source = routine >= 4;
            shape.passUnchanged = routine == 4;
            const auto v = viewDoubleByteTable(*table, shape);
            if (!v) break;
            const DoubleByteCall call{*v, io, countErrors, errors};
            switch (routine) {
                case 0: convertWorkstationMixed(call, false); break;
                case 1: convertWorkstationMixed(call, true); break;
                case 2: convertEbcdicMixed(call, false); break;
                case 3: convertEbcdicMixed(call, true); break;
                case 4: convertUcs2ToUcs2(call); break;
                default: convertUcs2ToDoubleByte(call, selector & 0x20); break;
            }
        }
    }
    return 0;
}
