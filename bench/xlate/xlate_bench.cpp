// Converts the same 1 MiB of text with FVDCXL_Convert and with ICU, for a
// single-byte pair (1252 to 37), a double-byte pair (943 to 930) and UTF-8 to
// 37; and 10-byte fields one call at a time through
// WVCR_Convert_BPString_To_Ccsid against ICU with its converters opened once.
// Prints each throughput and its ratio to ICU's.
//
//   build/release/bin/xlate_bench
#include <benchmark/benchmark.h>
#include <unicode/ucnv.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "hlx4cpxl.h"
#include "hlx4wvc9.h"

namespace {

// 1 << 20 is 1,048,576 bytes, and the reporter divides by the same figure to print MiB/s.
constexpr std::size_t kTextSize = 1 << 20;
using Bytes = std::vector<unsigned char>;

// Latin-1 prose in code page 1252 (every character of it is in 37).
const std::string kLatinSample =
    "Die Bestellung Nr. 4711 wurde am 12.03. an Fa. M\xFCller & S\xF6hne versandt; "
    "le caf\xE9 co\xFBte 3,50 EUR - se\xF1or Pe\xF1" "a pag\xF3 la cuenta. ";

// Appends whole samples until the text is long enough, then cuts it to exactly kTextSize. The cut
// may fall inside a sentence but not inside a character, since each character is one byte in 1252.
Bytes latinText() {
    Bytes text;
    while (text.size() < kTextSize) text.insert(text.end(), kLatinSample.begin(), kLatinSample.end());
    text.resize(kTextSize);
    return text;
}

// The same prose in UTF-8 (about 1 MiB: whole sentences).
Bytes utf8Text() {
    // Builds the UTF-8 form arithmetically, without a converter. That holds only while the
    // non-ASCII bytes of the sample lie in 0xA0 to 0xFF, where a 1252 byte equals its Unicode code
    // point. A byte from 0x80 to 0x9F added to the sample would come out as the wrong character.
    std::string sample;
    for (char c : kLatinSample) {
        // Where char is signed, 0xFC would be negative and pass the test below as ASCII, so the
        // byte is made unsigned first.
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            sample.push_back(c);
        } else {
            // Two-byte form: 0xFC gives 0xC0 | 3 = 0xC3, then 0x80 | 0x3C = 0xBC.
            sample.push_back(static_cast<char>(0xC0 | (b >> 6)));
            sample.push_back(static_cast<char>(0x80 | (b & 0x3F)));
        }
    }
    // Stops before the sample that would pass kTextSize, so no two-byte character is split. The
    // text may therefore be up to a sentence short, and throughput is computed from source.size(),
    // not from kTextSize.
    Bytes text;
    while (text.size() + sample.size() <= kTextSize) text.insert(text.end(), sample.begin(), sample.end());
    return text;
}

// Japanese text in 943: kanji and kana pairs between runs of ASCII.
Bytes japaneseText() {
    // Some second bytes, such as 0x7B in 0x96 0x7B, are ASCII values too. The sample must
    // therefore be repeated whole, as a cut inside a pair would change how the bytes after it are
    // read.
    const Bytes sample = {'O', 'r', 'd', 'e', 'r', ' ', '4', '7', '1', '1', ':', ' ',
                          0x93, 0xFA, 0x96, 0x7B, 0x8C, 0xEA, 0x82, 0xCC, 0x83, 0x65, 0x83, 0x4C,
                          0x83, 0x58, 0x83, 0x67, ' ', 'A', 'B', 'C', ' ', 0x8A, 0xBF, 0x8E, 0x9A,
                          0x81, 0x41, 0x82, 0xD0, 0x82, 0xE7, 0x82, 0xAA, 0x82, 0xC8, 0x81, 0x42, ' '};
    // The sample is 50 bytes: 20,971 copies make 1,048,550 bytes, and 26 blanks fill the text up
    // to kTextSize.
    Bytes text;
    while (text.size() + sample.size() <= kTextSize) text.insert(text.end(), sample.begin(), sample.end());
    while (text.size() < kTextSize) text.push_back(' ');
    return text;
}

// Builds all three texts on the first call and returns references to them afterwards. The
// benchmarks call it ahead of their timed loop, so building is not measured. A code page other
// than 943 and 1208 gets the 1252 text.
const Bytes& textFor(std::uint32_t codePage) {
    static const Bytes latin = latinText();
    static const Bytes japanese = japaneseText();
    static const Bytes utf8 = utf8Text();
    return codePage == 943 ? japanese : codePage == 1208 ? utf8 : latin;
}

// Names one exact ICU table per code page. 930 is served by the default branch, so a new code page
// needs a case of its own or it would be opened as 930.
const char* icuName(std::uint32_t codePage) {
    switch (codePage) {
        case 1252: return "ibm-5348_P100-1997";
        case 37: return "ibm-37_P100-1995";
        case 943: return "ibm-943_P15A-2003";
        case 1208: return "UTF-8";
        default: return "ibm-930_P120-1999";
    }
}

void engineConvert(benchmark::State& state, std::uint32_t from, std::uint32_t to) {
    const Bytes& source = textFor(from);
    // Going to 930, each run of double-byte characters gains a shift-out and a shift-in byte, so
    // the result can be longer than the source. A lone kanji grows from 2 bytes to 4, which twice
    // the source size still holds.
    Bytes target(source.size() * 2);
    for (auto _ : state) {
        std::uint32_t errors = 0, first = 0, length = 0;
        const int rc = FVDCXL_Convert(from, to, source.data(), target.data(), static_cast<std::uint32_t>(source.size()),
                                      static_cast<std::uint32_t>(target.size()), &errors, &first, &length);
        if (rc != 0) {
            // SkipWithError does not leave the loop by itself; the break has to follow it.
            state.SkipWithError(("FVDCXL_Convert returned " + std::to_string(rc)).c_str());
            break;
        }
        // Nothing reads the converted bytes, so the buffer is marked as used to keep the optimizer
        // from treating the work as dead.
        benchmark::DoNotOptimize(target.data());
    }
    // Counts source bytes, not bytes produced, so every routine is measured by the same yardstick
    // for a given pair. The library derives the bytes_per_second counter from this, and
    // RatioReporter reads it.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(source.size()));
}

void icuConvert(benchmark::State& state, std::uint32_t from, std::uint32_t to) {
    const Bytes& source = textFor(from);
    Bytes target(source.size() * 2);
    // One status serves both opens and all conversions. ICU functions return at once when it
    // already holds a failure, so a failed first open carries through to the check in the loop.
    UErrorCode status = U_ZERO_ERROR;
    UConverter* in = ucnv_open(icuName(from), &status);
    UConverter* out = ucnv_open(icuName(to), &status);
    // ICU converts by way of UTF-16. The text goes through this buffer in pieces of up to 1024
    // units, all within one ucnv_convertEx call.
    UChar pivot[1024];
    for (auto _ : state) {
        // Only positive codes are failures. Warnings, such as the one for a target left without a
        // terminator, are negative and let the loop go on.
        if (U_FAILURE(status)) {
            state.SkipWithError(u_errorName(status));
            break;
        }
        // ucnv_convertEx moves all four pointers forward, so each round has to set them back to
        // the start.
        char* t = reinterpret_cast<char*>(target.data());
        const char* s = reinterpret_cast<const char*>(source.data());
        UChar* pivotSource = pivot;
        UChar* pivotTarget = pivot;
        // The two true arguments are reset and flush. Each round starts both converters in their
        // initial state and treats the source as complete, which matters for 930 because it
        // carries a shift state.
        ucnv_convertEx(out, in, &t, t + target.size(), &s, s + source.size(), pivot, &pivotSource, &pivotTarget,
                       pivot + 1024, true, true, &status);
        benchmark::DoNotOptimize(target.data());
    }
    ucnv_close(in);
    ucnv_close(out);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(source.size()));
}

// The case name becomes part of the benchmark's name, as in engineConvert/sbcs_1252_to_37. It must
// be the same for each routine of a pair and must appear in the list in RatioReporter::Finalize,
// or the ratio table leaves it out.
BENCHMARK_CAPTURE(engineConvert, sbcs_1252_to_37, 1252, 37)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(icuConvert, sbcs_1252_to_37, 1252, 37)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(engineConvert, dbcs_943_to_930, 943, 930)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(icuConvert, dbcs_943_to_930, 943, 930)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(engineConvert, utf8_to_37, 1208, 37)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(icuConvert, utf8_to_37, 1208, 37)->Unit(benchmark::kMicrosecond);

// Record fields one at a time: 10-byte fields of the 1252 prose, each
// converted by itself. The run-time converts each in place (its 10 bytes
// copied into the field first); ICU converts each into a target with the two
// converters it opened once.
constexpr std::size_t kFieldLength = 10;
// The loops walk over the first 1024 * 10 = 10,240 bytes of the text and then start again, so the
// offset stays well inside the 1 MiB.
constexpr std::size_t kFields = 1024;

void fieldConvert(benchmark::State& state) {
    const Bytes& text = textFor(1252);
    char field[kFieldLength];
    std::size_t next = 0;
    for (auto _ : state) {
        // The round before left converted bytes in the field, so the source is copied in again.
        // The copy is part of the measured time.
        std::memcpy(field, text.data() + next * kFieldLength, kFieldLength);
        const int rc = WVCR_Convert_BPString_To_Ccsid(field, static_cast<int>(kFieldLength), 37);
        if (rc != 0) {
            state.SkipWithError(("WVCR_Convert_BPString_To_Ccsid returned " + std::to_string(rc)).c_str());
            break;
        }
        benchmark::DoNotOptimize(field);
        next = (next + 1) % kFields;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kFieldLength));
}

// Each field is a complete conversion with its own reset and flush, so the cost of a call weighs
// far more here than in icuConvert.
void icuFieldConvert(benchmark::State& state) {
    const Bytes& text = textFor(1252);
    char target[4 * kFieldLength];
    UErrorCode status = U_ZERO_ERROR;
    UConverter* in = ucnv_open(icuName(1252), &status);
    UConverter* out = ucnv_open(icuName(37), &status);
    // 64 units take a whole 10-byte field in one pass.
    UChar pivot[64];
    std::size_t next = 0;
    for (auto _ : state) {
        if (U_FAILURE(status)) {
            state.SkipWithError(u_errorName(status));
            break;
        }
        char* t = target;
        const char* s = reinterpret_cast<const char*>(text.data()) + next * kFieldLength;
        UChar* pivotSource = pivot;
        UChar* pivotTarget = pivot;
        ucnv_convertEx(out, in, &t, target + sizeof target, &s, s + kFieldLength, pivot, &pivotSource,
                       &pivotTarget, pivot + 64, true, true, &status);
        benchmark::DoNotOptimize(target);
        next = (next + 1) % kFields;
    }
    ucnv_close(in);
    ucnv_close(out);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(kFieldLength));
}

// RatioReporter looks names up as routine plus pair. Without the explicit names the ICU run would
// be listed as icuFieldConvert, and the field pair would have no ICU rate to divide by.
BENCHMARK(fieldConvert)->Name("fieldConvert/field10_1252_to_37");
BENCHMARK(icuFieldConvert)->Name("icuConvert/field10_1252_to_37");

// The run-time's string conversion: the exported function of libHLX4WVC9.so,
// through its conversion service, which loads libHLX4CPXL.so by name and
// calls FVDCXL_Convert. It converts in place, so every round first copies the
// text into the buffer (about a tenth of a conversion's time); the explicit
// source CCSID form serves both pairs in one process.
void converterConvert(benchmark::State& state, std::uint32_t from, std::uint32_t to) {
    const Bytes& source = textFor(from);
    // The extra byte is for the terminator. The whole buffer size is passed as capacity, which
    // leaves the converted text room to grow in place.
    Bytes buffer(source.size() * 2 + 1);
    for (auto _ : state) {
        std::copy(source.begin(), source.end(), buffer.begin());
        // The call receives the capacity but not the length of the text, so the zero byte marks
        // its end. Behind it may lie converted bytes of the round before.
        buffer[source.size()] = 0;
        int length = 0;
        const int rc = WVCR_Convert_String_From_Ccsid_To_Ccsid(reinterpret_cast<char*>(buffer.data()),
                                                               static_cast<int>(buffer.size()), &length,
                                                               static_cast<U2>(from), static_cast<U2>(to));
        if (rc != 0) {
            state.SkipWithError(("WVCR_Convert_String_From_Ccsid_To_Ccsid returned " + std::to_string(rc)).c_str());
            break;
        }
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(source.size()));
}

// There is no UTF-8 case for this routine; the ratio table simply has no such row.
BENCHMARK_CAPTURE(converterConvert, sbcs_1252_to_37, 1252, 37)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(converterConvert, dbcs_943_to_930, 943, 930)->Unit(benchmark::kMicrosecond);

// Prints the usual table, then each case's throughput as a ratio to ICU's.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // The library calls this as results come in, so rates are only collected here. A later run of
    // the same name replaces the earlier rate, and a run without the counter leaves no entry.
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const auto it = run.counters.find("bytes_per_second");
            if (it != run.counters.end()) rates_[run.benchmark_name()] = it->second.value;
        }
    }
    // Runs after the last benchmark. The ratios have to wait until then, because engineConvert is
    // registered ahead of the icuConvert case it is divided by.
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nThroughput in MiB/s and ratio to ICU:\n");
        for (const char* pair : {"sbcs_1252_to_37", "dbcs_943_to_930", "utf8_to_37", "field10_1252_to_37"}) {
            const double icu = rate("icuConvert/", pair);
            for (const char* routine : {"engineConvert/", "converterConvert/", "fieldConvert/", "icuConvert/"}) {
                const double r = rate(routine, pair);
                // A routine that has no case for this pair, or was filtered out on the command
                // line, has rate 0 and gets no row.
                if (r <= 0) continue;
                // With 524,288,000 bytes per second against 262,144,000 for ICU the row reads
                // 500.0 MiB/s and 2.00x. If ICU's own case did not run, the ratio is printed as
                // 0.00.
                std::printf("  %-18s %-16s %9.1f MiB/s  %5.2fx ICU\n", routine, pair, r / (1 << 20),
                            icu > 0 ? r / icu : 0.0);
            }
        }
    }

private:
    double rate(const char* routine, const char* pair) const {
        const auto it = rates_.find(std::string(routine) + pair);
        return it == rates_.end() ? 0 : it->second;
    }
    // Bytes per second by full benchmark name, such as icuConvert/utf8_to_37.
    std::map<std::string, double> rates_;
};

}  // namespace

int main(int argc, char** argv) {
    // Takes the library's own options, such as --benchmark_filter, out of argv, so it has to come
    // before the run.
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
