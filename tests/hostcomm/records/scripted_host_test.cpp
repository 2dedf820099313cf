// The record file API against a scripted DDM host over APPC: for replies a
// well-behaved host never sends (record data exactly as long as the input
// buffer, and one byte longer), and to see the bytes of a request chain.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <optional>
#include <vector>

#include "appc_peer.h"
#include "hlx/ufcb.h"
#include "hlx4wvc9.h"
#include "platform/environment.h"
#include "support/log_file.h"
#include "support/sandbox.h"

namespace hlx::test {
namespace {

namespace wire = appcwire;
using Frame = std::vector<std::uint8_t>;

constexpr std::uint32_t kInputBuffer = 117;

void put16(Frame& out, unsigned value) {
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

Frame object(unsigned codePoint, const Frame& value) {
    Frame out;
    put16(out, static_cast<unsigned>(4 + value.size()));
    put16(out, codePoint);
    out.insert(out.end(), value.begin(), value.end());
    return out;
}

Frame dss(std::uint8_t format, unsigned correlator, const Frame& content) {
    Frame out;
    put16(out, static_cast<unsigned>(6 + content.size()));
    out.push_back(0xD0);
    out.push_back(format);
    put16(out, correlator);
    out.insert(out.end(), content.begin(), content.end());
    return out;
}

Frame join(const Frame& a, const Frame& b) {
    Frame out = a;
    out.insert(out.end(), b.begin(), b.end());
    return out;
}

// The open feedback of an unblocked input file of one 117-byte record slot.
Frame openFeedback() {
    Frame d(94, 0);
    d[31] = 0, d[32] = 101;                      // record length
    d[38] = static_cast<std::uint8_t>(kInputBuffer);  // input buffer length (4 bytes at 35)
    d[62] = 1;                                   // records per transfer
    d[64] = static_cast<std::uint8_t>(kInputBuffer);  // record increment
    return d;
}

Frame ioFeedback(unsigned count) {
    Frame v(25, 0);
    v[15] = static_cast<std::uint8_t>(count);
    return v;
}

// Answers EXCSAT, the open, then each read with `records` (in turn) and the
// close, and hangs up: the run-time keeps its conversation for the next file,
// so waiting for it to close would only wait out the receive timeout.
LoopbackPeer::Script host(std::vector<Frame> records) {
    return [records = std::move(records)](int fd) {
        if (!answerAttach(fd, {0, 0})) return;
        auto next = [fd](unsigned& correlator) {
            wire::FrameType type{};
            Frame payload;
            if (!readAppcFrame(fd, type, payload) || type != wire::FrameType::kData || payload.size() < 6) return false;
            correlator = static_cast<unsigned>((payload[4] << 8) | payload[5]);
            return true;
        };
        auto send = [fd](const Frame& bytes) { writeAppcFrame(fd, wire::FrameType::kData, bytes); };
        unsigned correlator = 0;
        // V07R04M00 in CCSID 500.
        const Frame level = {0xE5, 0xF0, 0xF7, 0xD9, 0xF0, 0xF4, 0xD4, 0xF0, 0xF0};
        if (!next(correlator)) return;
        send(dss(0x02, correlator, object(0x1443, object(0x115A, level))));
        if (!next(correlator)) return;
        send(dss(0x03, correlator, join(object(0xD404, openFeedback()), object(0xD402, ioFeedback(0)))));
        for (const Frame& data : records) {
            if (!next(correlator)) return;
            send(dss(0x03, correlator, join(object(0xD405, data), object(0xD402, ioFeedback(1)))));
        }
        if (!next(correlator)) return;  // the close
        send(dss(0x02, correlator, object(0xD201, object(0x1149, Frame{0, 0}))));
    };
}

// The open feedback of a blocked output file: 5 records per block, record
// slots of 12 bytes.
Frame blockedOutputFeedback() {
    Frame d(94, 0);
    d[32] = 10;  // record length
    d[62] = 5;   // records per transfer
    d[64] = 12;  // record increment
    return d;
}

// Reads request frames until a DSS without the chained bit is whole; the
// bytes of the chain, or nothing when the stream ended first.
std::optional<Frame> readChain(int fd) {
    Frame chain;
    std::size_t at = 0;
    for (;;) {
        while (at + 6 <= chain.size()) {
            const std::size_t length = ((chain[at] & 0x7F) << 8) | chain[at + 1];
            if (length < 6 || at + length > chain.size()) break;
            const bool chained = chain[at + 3] & 0x40;
            at += length;
            if (!chained) return chain;
        }
        wire::FrameType type{};
        Frame payload;
        if (!readAppcFrame(fd, type, payload) || type != wire::FrameType::kData) return std::nullopt;
        chain.insert(chain.end(), payload.begin(), payload.end());
    }
}

// Answers EXCSAT and the open of a blocked output file, then hands over the
// next request chain (the close) and answers it.
LoopbackPeer::Script closingHost(std::shared_ptr<std::promise<Frame>> closeChain) {
    return [closeChain](int fd) {
        if (!answerAttach(fd, {0, 0})) return;
        auto send = [fd](const Frame& bytes) { writeAppcFrame(fd, wire::FrameType::kData, bytes); };
        const Frame level = {0xE5, 0xF0, 0xF7, 0xD9, 0xF0, 0xF4, 0xD4, 0xF0, 0xF0};
        auto request = readChain(fd);
        if (!request) return;
        send(dss(0x02, 1, object(0x1443, object(0x115A, level))));
        if (!(request = readChain(fd))) return;
        send(dss(0x03, 2, join(object(0xD404, blockedOutputFeedback()), object(0xD402, ioFeedback(0)))));
        if (!(request = readChain(fd))) return;
        closeChain->set_value(*request);
        send(dss(0x02, 4, object(0xD201, object(0x1149, Frame{0, 0}))));
    };
}

class ScriptedHost : public ::testing::Test {
protected:
    void SetUp() override {
        platform::setEnv("HLX_CONV_TIMEOUT_MS", "3000");
        platform::setEnv("HLX_SNA_NODE_DIR", sandboxPath("sna"));
        writeFile(sandboxPath("sna/node.state"), "active\n");
    }

    // Opens the file of `request` at the scripted host behind `peer`.
    int open(const LoopbackPeer& peer, const HlxOpenRequest& request) {
        enterLoopbackHost("SCRIPTED", peer.port(), wire::kAppcPort, true);
        WVCC_Set_UserID_and_Password("SCRIPTED", "HLXDEMO", "DEMOPASS");
        return WVCR_Open(ufcb(), hlxBuildUfcb(ufcb(), block.size(), &request), "SCRIPTED");
    }
    _UFCB_T* ufcb() { return reinterpret_cast<_UFCB_T*>(block.data()); }

    std::vector<unsigned char> block = std::vector<unsigned char>(HLX_UFCB_SIZE);
};

TEST_F(ScriptedHost, RecordDataAsLongAsTheInputBufferFitsAndOneByteMoreIsRefused) {
    const Frame exact(kInputBuffer, 0xC1), tooLong(kInputBuffer + 1, 0xC2);
    LoopbackPeer peer(host({exact, tooLong}));
    ASSERT_EQ(open(peer, {"CUSTF", "HLXDATA", nullptr, nullptr, HLX_OPEN_READ_ONLY, 0, 1, HLX_COMMIT_NONE}), 0);
    _UFCB_T* ufcb = this->ufcb();
    auto* buffer = static_cast<unsigned char*>(ufcb->input);
    ASSERT_NE(buffer, nullptr);
    unsigned char options[4];
    hlxOptions(options, HLX_POS_FIRST, HLX_LOCK_NONE, HLX_OP_GET);
    EXPECT_EQ(WVCR_Get(ufcb, options, nullptr, 0), 0);
    EXPECT_EQ(std::vector<unsigned char>(buffer, buffer + kInputBuffer), exact);
    EXPECT_EQ(WVCR_Get(ufcb, options, nullptr, 0), WVCR_FILE_FAILED);
    EXPECT_EQ(std::vector<unsigned char>(buffer, buffer + kInputBuffer), exact);
    bool logged = false;
    for (const auto& line : errorLogLines())
        logged = logged || (logText(line).find("118") != std::string::npos && logText(line).find("117") != std::string::npos);
    EXPECT_TRUE(logged);
    EXPECT_EQ(WVCR_Close(ufcb), 0);
    EXPECT_EQ(ufcb->state, nullptr);
}

// A close with 3 of 5 blocked records pending sends, in one chain: force end
// of data, the pending records in an object DSS of the same correlator, then
// the close. Request DSSs of a process are numbered 1 (EXCSAT), 2 (open),
// 3, 4; the file's declared name is VIZ0, the first of the process.
TEST_F(ScriptedHost, AClosePrecededByPendingBlockedOutputIsOneChain) {
    auto closeChain = std::make_shared<std::promise<Frame>>();
    std::future<Frame> sent = closeChain->get_future();
    LoopbackPeer peer(closingHost(closeChain));
    ASSERT_EQ(open(peer, {"CUSTF", "HLXDATA", nullptr, nullptr, HLX_OPEN_WRITE_ONLY, 5, 0, HLX_COMMIT_NONE}), 0);
    _UFCB_T* ufcb = this->ufcb();
    auto& output = *static_cast<WvcrBlockDescriptor*>(ufcb->output);
    ASSERT_EQ(output.recordLength, 12);
    for (unsigned char r = 0; r < 3; ++r) {
        std::memset(output.position, 0xC1 + r, 12);
        output.position += 12;
        ++output.count;
    }
    EXPECT_EQ(WVCR_Close(ufcb), 0);
    ASSERT_EQ(sent.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    const Frame viz0 = {0x00, 0x08, 0x11, 0x36, 'V', 'I', 'Z', '0'};
    Frame expected = {0x00, 0x1A, 0xD0, 0x51, 0x00, 0x03,  // request, chained, next DSS same correlator
                      0x00, 0x14, 0xD0, 0x0B};            // force end of data
    expected.insert(expected.end(), viz0.begin(), viz0.end());
    expected.insert(expected.end(), {0x00, 0x08, 0xD1, 0x19, 0x02, 0x00, 0x00, 0x0A,  // its option bytes
                                     0x00, 0x2E, 0xD0, 0x43, 0x00, 0x03,              // object DSS, chained
                                     0x00, 0x28, 0xD4, 0x05});                        // 36 bytes of records
    for (unsigned char r = 0; r < 3; ++r) expected.insert(expected.end(), 12, static_cast<unsigned char>(0xC1 + r));
    expected.insert(expected.end(), {0x00, 0x17, 0xD0, 0x01, 0x00, 0x04,  // request, the chain's last
                                     0x00, 0x11, 0xD0, 0x04});            // close
    expected.insert(expected.end(), viz0.begin(), viz0.end());
    expected.insert(expected.end(), {0x00, 0x05, 0xD1, 0x21, 0x02});  // close type 2, permanent
    EXPECT_EQ(sent.get(), expected);
    EXPECT_EQ(ufcb->state, nullptr);
}

}  // namespace
}  // namespace hlx::test
