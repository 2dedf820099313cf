// The conversation receive path end to end: DssExchange over HostConversation
// over the real TCP and APPC stand-ins, against scripted peers on 127.0.0.1
// that split, drip, stall and close anywhere. Every case runs over both
// transports and ends in a return code (or a refusal) and its log line; after
// an abandoned receive the next request never reads the previous request's
// reply as its own.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "base/error_log.h"
#include "base/message_text.h"
#include "base/network_types.h"
#include "ddm/codec/ds_bounds.h"
#include "ddm/objects/ddm_code_points.h"
#include "ddm/objects/ddm_scalar.h"
#include "ddm/session/reply_effects.h"
#include "ddm/stream/ddm_session_requests.h"
#include "ddm/stream/ddm_transfer.h"
#include "ddm/stream/dss_exchange.h"
#include "hostcomm/ddm/ddm_test_bytes.h"
#include "hostcomm/transport/appc_peer.h"
#include "platform/environment.h"
#include "support/log_file.h"

namespace hlx::ddm {
namespace {

using test::Bytes;
using test::cat;
using test::filled;
using hlx::test::LoopbackPeer;
namespace wire = appcwire;

constexpr int kWaitMs = 800;  // HLX_CONV_TIMEOUT_MS of these tests
constexpr std::uint16_t kDdmPort = 446;

enum class Transport { kTcp, kAppc };

// ---- Replies, written by hand --------------------------------------------

Bytes u2(U4 value) { return {static_cast<unsigned char>(value >> 8), static_cast<unsigned char>(value)}; }

// A record data object (0xD405) of `count` bytes of `fill`, in the plain or
// the extended form.
Bytes recordObject(U4 count, unsigned char fill) {
    if (count + 4 <= 0x7FFF) return cat({u2(count + 4), {0xD4, 0x05}, filled(count, fill)});
    return cat({{0x80, 0x08, 0xD4, 0x05}, u2(count >> 16), u2(count & 0xFFFF), filled(count, fill)});
}

// A reply DSS: LL, 0xD0, format (reply, plus 0x50 when another follows with
// the same correlation), correlation, objects.
Bytes replyDss(U2 correlation, const Bytes& objects, bool chained = false) {
    return cat({u2(6 + static_cast<U4>(objects.size())), {0xD0, static_cast<unsigned char>(chained ? 0x52 : 0x02)},
                u2(correlation), objects});
}

// A reply DSS of exactly `total` bytes holding one record object of `fill`.
Bytes replyOfLength(U2 correlation, U4 total, unsigned char fill, bool chained = false) {
    return replyDss(correlation, recordObject(total - 10, fill), chained);
}

// A reply DSS of `total` bytes (more than 0x7FFF) in the continued form: the
// first piece of 32767 bytes under LL 0xFFFF, then segments, each with LL
// 2 + its data count and the high bit while more follow.
std::vector<Bytes> continuedReply(U2 correlation, U4 total, unsigned char fill) {
    const Bytes content = recordObject(total - 6 - 8, fill);
    const U4 first = 0x7FFF - 6;
    std::vector<Bytes> pieces = {cat({{0xFF, 0xFF, 0xD0, 0x02}, u2(correlation), Bytes(content.begin(), content.begin() + first)})};
    for (U4 at = first; at < content.size();) {
        const U4 count = std::min<U4>(static_cast<U4>(content.size()) - at, 0x7FFF - 2);
        const bool more = at + count < content.size();
        pieces.push_back(cat({u2((more ? 0x8000 : 0) | (count + 2)), Bytes(content.begin() + at, content.begin() + at + count)}));
        at += count;
    }
    return pieces;
}

// A host message of type "15" (the handler is asked), identifier CPF5001.
Bytes refusedHostMessage() {
    const Bytes children = {0, 6, 0x11, 0x49, 0, 8,                                         // SVRCOD 8
                            0, 11, 0xD1, 0x12, 0xC3, 0xD7, 0xC6, 0xF5, 0xF0, 0xF0, 0xF1,  // "CPF5001"
                            0, 6, 0xD1, 0x17, 0xF1, 0xF5};                                 // type "15"
    return cat({u2(4 + static_cast<U4>(children.size())), {0xD2, 0x01}, children});
}

// ---- Scripted peers -------------------------------------------------------

// What the peer writes after one request: pieces, each one write (TCP) or one
// record (APPC) unless `raw` (bytes as they are, frame headers included),
// each after a pause; then the peer goes on, stays silent or closes.
struct Piece {
    Bytes bytes;
    int pauseMs = 0;
    bool raw = false;
};
struct Answer {
    std::vector<Piece> pieces;
    bool closeAfter = false;
    int silentMs = 0;  // silence before the peer reads the next request
};

// The bytes of `whole` cut at `cuts`, one piece each, 20 ms apart.
std::vector<Piece> splitAt(const Bytes& whole, std::initializer_list<std::size_t> cuts) {
    std::vector<Piece> pieces;
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        pieces.push_back({Bytes(whole.begin() + from, whole.begin() + cut), from == 0 ? 0 : 20});
        from = cut;
    }
    pieces.push_back({Bytes(whole.begin() + from, whole.end()), 20});
    return pieces;
}

// Reads one request chain over TCP: DSSs by their LL while the chained bit is set.
bool readTcpRequest(int fd) {
    for (;;) {
        std::vector<std::uint8_t> head, rest;
        if (!LoopbackPeer::readExactly(fd, head, 6)) return false;
        const U4 ll = readU2(head.data()) & 0x7FFF;
        if (ll < 6 || !LoopbackPeer::readExactly(fd, rest, ll - 6)) return false;
        if ((head[3] & 0x40) == 0) return true;
    }
}

bool readAppcRequest(int fd) {
    wire::FrameType type{};
    std::vector<std::uint8_t> payload;
    return hlx::test::readAppcFrame(fd, type, payload) && type == wire::FrameType::kData;
}

// False once the other side has gone.
bool writePiece(int fd, Transport transport, const Piece& piece) {
    if (piece.pauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(piece.pauseMs));
    const Bytes bytes = transport == Transport::kTcp || piece.raw
                            ? piece.bytes
                            : wire::encodeFrame(wire::FrameType::kData, piece.bytes.data(), piece.bytes.size());
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A peer that answers each request with the next answer of its script.
LoopbackPeer::Script peerScript(Transport transport, std::vector<Answer> answers) {
    return [transport, answers = std::move(answers)](int fd) {
        if (transport == Transport::kAppc && !hlx::test::answerAttach(fd, {0, 0})) return;
        for (const Answer& answer : answers) {
            if (!(transport == Transport::kTcp ? readTcpRequest(fd) : readAppcRequest(fd))) return;
            for (const Piece& piece : answer.pieces)
                if (!writePiece(fd, transport, piece)) return;
            if (answer.closeAfter) return;
            if (answer.silentMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(answer.silentMs));
        }
        LoopbackPeer::drainUntilClosed(fd);
    };
}

// ---- The fixture ----------------------------------------------------------

class ReceivePath : public ::testing::TestWithParam<Transport> {
protected:
    void SetUp() override {
        platform::setEnv("HLX_CONV_TIMEOUT_MS", std::to_string(kWaitMs));
        platform::setEnv("HLX_SNA_NODE_DIR", hlx::test::sandboxPath("sna"));
        platform::setEnv("PATH", std::string(HLX_BUILD_BIN_DIR) + ":" + platform::getEnvOr("PATH", "/usr/bin:/bin"));
    }

    bool tcp() const { return GetParam() == Transport::kTcp; }
    // The codes of the transport: time-out, connection lost, ended.
    int timedOut() const { return tcp() ? 1060 : 25; }
    int lost() const { return tcp() ? 1054 : 20; }
    int ended() const { return tcp() ? HostConversation::kEndedTcp : HostConversation::kEndedAppc; }
    // The log message of a transport code.
    int messageOf(int code) const { return tcp() ? code : code + 133; }

    // Opens a conversation with a peer running `answers` and hands the
    // exchange to `body`.
    void withPeer(std::vector<Answer> answers, const std::function<void(DssExchange&)>& body) {
        LoopbackPeer peer(peerScript(GetParam(), std::move(answers)));
        const std::string location = tcp() ? "LOOPTCP" : "LOOPAPPC";
        hlx::test::enterLoopbackHost(location, peer.port(), tcp() ? kDdmPort : wire::kAppcPort, !tcp());
        if (tcp()) networkTypes().setType(location, "*TCP");
        HostConversation conversation(location);
        const int rc = tcp() ? conversation.connect(location, kDdmPort)
                             : conversation.initialise("REDIVOZI", location, "", 2, 0, 3, "U", "P");
        ASSERT_EQ(rc, 0);
        DssExchange exchange(conversation);
        body(exchange);
        if (tcp())
            conversation.terminateTcp();
        else
            conversation.terminateAppc();
    }

    // Sends a COMMIT (a one-DSS request) and receives its reply.
    static int exchangeOnce(DssExchange& exchange, DdmReplyList& reply) {
        DdmChain request(exchange.correlation());
        buildCommit(request);
        DecodeContext context;
        return exchange.exchange(request, reply, context);
    }

    static bool logged(int number, std::initializer_list<std::string> subs = {}) {
        const std::string wanted = diag::messageText(number, subs);
        for (const auto& line : hlx::test::errorLogLines())
            if (hlx::test::logText(line) == wanted) return true;
        return false;
    }
    // True when message `number` was logged with whatever substitutions.
    static bool loggedAny(int number) {
        const std::string marked = diag::messageText(number, {"\x01", "\x01", "\x01"});
        const std::string lead = marked.substr(0, marked.find('\x01'));
        for (const auto& line : hlx::test::errorLogLines())
            if (hlx::test::logText(line).starts_with(lead)) return true;
        return false;
    }

    // The record data of the reply's DSS `index`.
    static std::string recordOf(const DdmReplyList& reply, std::size_t index) {
        auto* data = dynamic_cast<DdmScalar*>(reply.dss(index).findCodePoint(cp::kRecordData));
        return data ? data->text() : std::string("<none>");
    }

    // After an abandoned receive: the next request is refused (message 708)
    // without reading what the peer may still send.
    void expectEnded(DssExchange& exchange) {
        DdmReplyList next;
        EXPECT_EQ(exchangeOnce(exchange, next), ended());
        EXPECT_EQ(next.count(), 0u);
        EXPECT_TRUE(logged(708));
    }
};

// Leftovers of a chain are moved to the front and topped up.
TEST_P(ReceivePath, ChainOf110And3010BytesInOneWrite) {
    const Bytes chain = cat({replyOfLength(1, 110, 'a', true), replyOfLength(1, 3010, 'b')});
    withPeer({{{{chain}}}}, [&](DssExchange& exchange) {
        DdmReplyList reply;
        ASSERT_EQ(exchangeOnce(exchange, reply), 0);
        ASSERT_EQ(reply.count(), 2u);
        EXPECT_EQ(recordOf(reply, 0), std::string(100, 'a'));
        EXPECT_EQ(recordOf(reply, 1), std::string(3000, 'b'));
    });
}

// A reply split anywhere, inside the 6-byte header of either DSS of a chain
// too, one request after the other on one conversation.
TEST_P(ReceivePath, RepliesSplitAnywhereAreReceivedWhole) {
    const std::vector<std::size_t> cuts = {1, 2, 3, 4, 5, 6, 7, 12, 109, 111, 114, 116, 117, 1000};
    std::vector<Answer> answers;
    for (std::size_t i = 0; i < cuts.size(); ++i) {
        const U2 correlation = static_cast<U2>(i + 1);
        const Bytes chain = cat({replyOfLength(correlation, 110, 'c', true), replyOfLength(correlation, 1100, 'd')});
        answers.push_back({splitAt(chain, {cuts[i]})});
    }
    withPeer(answers, [&](DssExchange& exchange) {
        for (std::size_t cut : cuts) {
            SCOPED_TRACE("cut at " + std::to_string(cut));
            DdmReplyList reply;
            ASSERT_EQ(exchangeOnce(exchange, reply), 0);
            ASSERT_EQ(reply.count(), 2u);
            EXPECT_EQ(recordOf(reply, 0), std::string(100, 'c'));
            EXPECT_EQ(recordOf(reply, 1), std::string(1090, 'd'));
        }
    });
}

// A continued DSS's LL 0xFFFF is read without its high bit.
TEST_P(ReceivePath, ReplyOf40000BytesInContinuationForm) {
    std::vector<Piece> pieces;
    for (Bytes& piece : continuedReply(1, 40000, 'e')) pieces.push_back({std::move(piece), 10});
    withPeer({{pieces}}, [&](DssExchange& exchange) {
        DdmReplyList reply;
        ASSERT_EQ(exchangeOnce(exchange, reply), 0);
        ASSERT_EQ(reply.count(), 1u);
        EXPECT_EQ(recordOf(reply, 0), std::string(40000 - 14, 'e'));
    });
}

// A reply to another request (707) and a malformed reply (175) are refused
// and end the conversation.
TEST_P(ReceivePath, RefusedRepliesEndTheConversation) {
    Bytes broken = replyOfLength(1, 110, 'i');
    broken[2] = 0xD1;  // no 0xD0
    struct Case {
        const char* name;
        Bytes reply;
        int errorId;
        std::initializer_list<std::string> logged;
    };
    const Case cases[] = {
        {"a reply to request 2 for request 1", replyOfLength(2, 110, 'f'), 707, {"2", "1"}},
        {"a DSS without 0xD0", broken, 175, {"110", "110"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        withPeer({{{{c.reply}}}}, [&](DssExchange& exchange) {
            DdmReplyList reply;
            try {
                exchangeOnce(exchange, reply);
                ADD_FAILURE() << "accepted";
            } catch (const WvccCommException& e) {
                EXPECT_EQ(e.errorId(), c.errorId);
            }
            EXPECT_TRUE(logged(c.errorId, c.logged));
            expectEnded(exchange);
        });
    }
}

// A receive abandoned at the deadline ends the conversation; the late
// reply is never read as the next request's.
TEST_P(ReceivePath, LateReplyIsNeverTakenForTheNextOne) {
    const Answer late{{{replyOfLength(1, 110, 'g'), kWaitMs + 700}}};
    const Answer next{{{replyOfLength(2, 110, 'h')}}};
    withPeer({late, next}, [&](DssExchange& exchange) {
        DdmReplyList reply;
        EXPECT_EQ(exchangeOnce(exchange, reply), timedOut());
        EXPECT_TRUE(logged(messageOf(timedOut())));
        expectEnded(exchange);
    });
}

// The handler refuses a host message once the whole chain is in, so
// the next request reads its own reply.
TEST_P(ReceivePath, HandlerRefusalLeavesNothingOfTheReplyBehind) {
    diag::errorLog().setMessageHandler([](char*) { return 0; });
    const Bytes refused = cat({replyDss(1, refusedHostMessage(), true), replyOfLength(1, 3010, 'j')});
    withPeer({{splitAt(refused, {40})}, {{{replyOfLength(2, 110, 'k')}}}}, [&](DssExchange& exchange) {
        DdmReplyList first;
        ASSERT_EQ(exchangeOnce(exchange, first), 0);
        EXPECT_EQ(first.count(), 2u);
        EXPECT_THROW(applyReplyEffects(first, diag::errorLog()), WvccHalixHandlerException);
        EXPECT_TRUE(logged(170, {"CPF5001"}));
        DdmReplyList second;
        ASSERT_EQ(exchangeOnce(exchange, second), 0);
        ASSERT_EQ(second.count(), 1u);
        EXPECT_EQ(second.dss(0).getCorrelation(), 2);
        EXPECT_EQ(recordOf(second, 0), std::string(100, 'k'));
    });
    diag::errorLog().setMessageHandler(nullptr);
}

// The receive wait is a deadline for the whole reply: a peer dripping
// one byte every 100 ms (the reply would take 11 s) ends in the time-out.
TEST_P(ReceivePath, DrippingPeerEndsInTheTimeOutWithinAboutTheWait) {
    Bytes whole = replyOfLength(1, 110, 'l');
    if (!tcp()) whole = wire::encodeFrame(wire::FrameType::kData, whole.data(), whole.size());
    std::vector<Piece> drip;
    for (unsigned char byte : whole) drip.push_back({{byte}, 100, true});
    withPeer({{drip}}, [&](DssExchange& exchange) {
        const auto start = std::chrono::steady_clock::now();
        DdmReplyList reply;
        EXPECT_EQ(exchangeOnce(exchange, reply), timedOut());
        const auto took = std::chrono::steady_clock::now() - start;
        EXPECT_LT(took, std::chrono::milliseconds(4 * kWaitMs)) << "the wait ran per read";
        EXPECT_TRUE(logged(messageOf(timedOut())));
        expectEnded(exchange);
    });
}

// Peers that stall or close anywhere: each ends in its code and log line.
TEST_P(ReceivePath, PeersThatStallOrCloseEndInACode) {
    const Bytes chain = cat({replyOfLength(1, 110, 'm', true), replyOfLength(1, 3010, 'n')});
    const std::vector<Bytes> continued = continuedReply(1, 40000, 'o');
    struct Case {
        const char* name;
        Answer answer;
        bool closes;
    };
    const Case cases[] = {
        {"stall after the header", {{{Bytes(chain.begin(), chain.begin() + 6)}}, false, 3 * kWaitMs}, false},
        {"close before the reply", {{}, true}, true},
        {"close inside the header", {{{Bytes(chain.begin(), chain.begin() + 3)}}, true}, true},
        {"close inside the first DSS", {{{Bytes(chain.begin(), chain.begin() + 60)}}, true}, true},
        {"close between chained DSSs", {{{Bytes(chain.begin(), chain.begin() + 110)}}, true}, true},
        {"close inside the chained DSS's header", {{{Bytes(chain.begin(), chain.begin() + 113)}}, true}, true},
        {"close before a segment", {{{continued[0]}}, true}, true},
        {"close inside a segment", {{{continued[0]}, {Bytes(continued[1].begin(), continued[1].begin() + 100)}}, true}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        withPeer({c.answer}, [&](DssExchange& exchange) {
            DdmReplyList reply;
            const int expected = c.closes ? lost() : timedOut();
            EXPECT_EQ(exchangeOnce(exchange, reply), expected);
            EXPECT_TRUE(logged(messageOf(expected)));
            EXPECT_FALSE(loggedAny(175)) << "a lost connection is no malformed reply";
            expectEnded(exchange);
        });
    }
}

INSTANTIATE_TEST_SUITE_P(Transports, ReceivePath, ::testing::Values(Transport::kTcp, Transport::kAppc),
                         [](const auto& info) { return info.param == Transport::kTcp ? "Tcp" : "Appc"; });

}  // namespace
}  // namespace hlx::ddm
