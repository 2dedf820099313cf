#include "ddm/session/job_ccsid_query.h"

#include <algorithm>
#include <array>
#include <vector>

#include "base/error_log.h"
#include "base/exceptions.h"
#include "remotecall/host_calls.h"

namespace hlx::ddm {

namespace {

constexpr const char* kJobInfoProgram = "QSYS/QUSRJOBI";
constexpr U4 kReceiverLength = 512;
constexpr std::size_t kJobNameLength = 26;
constexpr std::size_t kCcsidOffset = 372;
// Parameter places in the data buffer: offset, length, usage.
constexpr std::array<std::array<U2, 3>, 5> kParameters{{{0, 512, 2},     // receiver
                                                        {512, 4, 1},     // its length
                                                        {516, 8, 1},     // format name
                                                        {524, 26, 1},    // qualified job name
                                                        {550, 16, 1}}};  // internal job identifier
constexpr U2 kDataLength = 566;
// "JOBI0400" and a blank in CCSID 37.
constexpr unsigned char kFormatName[8] = {0xD1, 0xD6, 0xC2, 0xC9, 0xF0, 0xF4, 0xF0, 0xF0};
constexpr unsigned char kBlank37 = 0x40;

void putWord(std::vector<unsigned char>& descriptor, U2 value) {
    // Descriptor words are in the workstation's byte order (little-endian).
    descriptor.push_back(static_cast<unsigned char>(value & 0xFF));
    descriptor.push_back(static_cast<unsigned char>(value >> 8));
}

}  // namespace

std::optional<U2> queryJobCcsid(const std::string& remoteLocation, const std::string& qualifiedJobName) {
    std::vector<unsigned char> descriptor;
    putWord(descriptor, kDataLength);
    putWord(descriptor, static_cast<U2>(kParameters.size()));
    for (const auto& parameter : kParameters)
        for (U2 word : parameter) putWord(descriptor, word);
    std::vector<unsigned char> data(kDataLength, 0);
    writeU4(data.data() + 512, kReceiverLength);
    std::copy(std::begin(kFormatName), std::end(kFormatName), data.begin() + 516);
    std::copy_n(qualifiedJobName.begin(), std::min(qualifiedJobName.size(), kJobNameLength), data.begin() + 524);
    std::fill_n(data.begin() + 550, 16, kBlank37);
    try {
        if (remotecall::runServerProgram(kJobInfoProgram, remoteLocation, descriptor.data(), data.data(), nullptr) != 0)
            return std::nullopt;
    } catch (const WvccException& e) {
        // Not known this time: the next request asks again.
        diag::errorLog().logException(e);
        return std::nullopt;
    }
    return static_cast<U2>(readU4(data.data() + kCcsidOffset) & 0xFFFF);
}

}  // namespace hlx::ddm
