#pragma once
// A conversion library for tests: records every call and answers with a
// mapping function and a return code of the test's choice.
#include <functional>
#include <string>
#include <vector>

#include "convert/conversion_library.h"

namespace hlx::test {

struct RecordedCall {
    CodePagePair pair;
    std::string source;
    uint32_t targetSize;
};

struct FakeLibraryState {
    std::vector<RecordedCall> calls;
    // Maps the source text; default: unchanged.
    std::function<std::string(const std::string&)> map = [](const std::string& s) { return s; };
    int returnCode = 0;
    ConversionCounts failureCounts;
    uint32_t reportedLengthOverride = 0;  // claims this length when non-zero
    uint32_t codePage = 1252;
    bool hostAccessNls = false;
};

class FakeConversionLibrary final : public ConversionLibrary {
public:
    explicit FakeConversionLibrary(FakeLibraryState& state) : state_(state) {}

    bool isHostAccessNls() const override { return state_.hostAccessNls; }

    int convert(CodePagePair pair, const char* source, uint32_t length, char* target,
                uint32_t targetSize, ConversionCounts& counts) override {
        state_.calls.push_back({pair, std::string(source, length), targetSize});
        if (state_.returnCode != 0) {
            counts = state_.failureCounts;
            return state_.returnCode;
        }
        const std::string mapped = state_.map(std::string(source, length));
        if (mapped.size() > targetSize) return 111;
        mapped.copy(target, mapped.size());
        counts.convertedLength = state_.reportedLengthOverride ? state_.reportedLengthOverride
                                                               : static_cast<uint32_t>(mapped.size());
        return 0;
    }

    uint32_t workstationCodePage() override { return state_.codePage; }

private:
    FakeLibraryState& state_;
};

}  // namespace hlx::test
