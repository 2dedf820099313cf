// Output parameters of a program call that ran over TCP/IP: packed from the
// start of the data buffer, zero-filled where the host dropped trailing
// zeros, and refused before anything is written when they exceed what the
// caller's descriptor announced.
#include <gtest/gtest.h>

#include <vector>

#include "base/exceptions.h"
#include "remotecall/output_parameters.h"

namespace hlx::remotecall {
namespace {

struct Call {
    // total, count, then (offset, length, usage) per parameter.
    std::vector<std::uint16_t> words;
    std::vector<unsigned char> data;

    Call(std::uint16_t total, std::vector<ParameterPlace> places) : data(total + 8u, 0xAA) {
        words = {total, static_cast<std::uint16_t>(places.size())};
        for (const auto& p : places) words.insert(words.end(), {p.offset, p.length, p.usage});
    }
    ParameterDescriptor descriptor() { return ParameterDescriptor(reinterpret_cast<unsigned char*>(words.data())); }
};

hostconn::OutputItem item(std::uint32_t outputLength, std::uint16_t usage, std::string data) {
    return {outputLength, usage, std::move(data)};
}

TEST(OutputParameters, ArePackedAndZeroFilledToTheirOutputLength) {
    // Parameters: 4 bytes input, 10 output, 4 in/out. The host returns the
    // output one with two of its ten bytes (trailing zeros dropped).
    Call call(18, {{0, 4, 1}, {4, 10, 2}, {14, 4, 3}});
    ParameterDescriptor descriptor = call.descriptor();
    unpackOutputs("QGPL/P", {item(10, 2, "AB"), item(4, 3, "WXYZ")}, descriptor, call.data.data());
    EXPECT_EQ(call.words[0], 14);
    EXPECT_EQ(call.words[1], 2);
    EXPECT_EQ((std::vector<std::uint16_t>{call.words[2], call.words[3], call.words[4]}),
              (std::vector<std::uint16_t>{0, 10, 2}));
    EXPECT_EQ((std::vector<std::uint16_t>{call.words[5], call.words[6], call.words[7]}),
              (std::vector<std::uint16_t>{10, 4, 3}));
    const std::string data(call.data.begin(), call.data.begin() + 14);
    EXPECT_EQ(data, std::string("AB") + std::string(8, '\0') + "WXYZ");
    EXPECT_EQ(call.data[14], 0xAA);  // nothing past the output
}

TEST(OutputParameters, MoreThanTheDescriptorAnnouncedIsRefusedUntouched) {
    struct Case {
        std::vector<hostconn::OutputItem> outputs;
    };
    const std::vector<std::vector<hostconn::OutputItem>> cases = {
        // Two items for a descriptor of one parameter.
        {item(2, 2, "AB"), item(2, 2, "CD")},
        // One item longer than the data buffer's total.
        {item(9, 2, "ABCDEFGHI")},
        // Short data, but an output length past the total.
        {item(4000, 2, "A")},
    };
    for (const auto& outputs : cases) {
        Call call(8, {{0, 8, 2}});
        const auto before = call.data;
        const auto wordsBefore = call.words;
        ParameterDescriptor descriptor = call.descriptor();
        EXPECT_THROW(unpackOutputs("QGPL/P", outputs, descriptor, call.data.data()), WvccException);
        EXPECT_EQ(call.data, before);
        EXPECT_EQ(call.words, wordsBefore);
    }
}

}  // namespace
}  // namespace hlx::remotecall
