// Reply DSSs decomposed by the factory: reply messages, reply data, the
// reply-only value items, the reply error test and the host's own message.
#include <gtest/gtest.h>

#include "base/error_log.h"
#include "base/exceptions.h"
#include "ddm/codec/ds_reply_items.h"
#include "ddm/objects/ddm_code_points.h"
#include "ddm/objects/ddm_mgrlvlls.h"
#include "ddm/objects/ddm_orrinmsgrm.h"
#include "ddm/objects/ddm_reply_message.h"
#include "ddm/objects/ddm_unknown_object.h"
#include "ddm/session/reply_effects.h"
#include "ddm/stream/ddm_reply_list.h"
#include "hostcomm/ddm/ddm_test_bytes.h"
#include "support/log_file.h"

namespace hlx::ddm {
namespace {

using test::Bytes;
using test::cat;
using test::filled;

// A reply DSS (type 2 unless given) around `objects`.
Bytes replyDss(const Bytes& objects, unsigned char format = 0x02) {
    // LL includes the 6 bytes of the DSS header, and its two bytes are written high byte first: a
    // 10-byte object gives 16, sent as 0x00 0x10. There is no extended form here, so the objects
    // must stay small enough for two bytes.
    const U4 ll = 6 + static_cast<U4>(objects.size());
    return cat({{static_cast<unsigned char>(ll >> 8), static_cast<unsigned char>(ll), 0xD0, format, 0, 1}, objects});
}

// The DSS decoded from `wire`, its effects applied as the session does.
std::unique_ptr<DdmDss> decomposed(const Bytes& wire) {
    DecodeContext context;
    auto dss = DdmDss::forReceiving();
    U4 offset = 0;
    dss->decompose(wire.data(), static_cast<U4>(wire.size()), offset, context);
    // The DSS has to use up the wire exactly. This is checked before the effects are applied,
    // because those can end in an exception.
    EXPECT_EQ(offset, wire.size());
    applyReplyEffects(*dss, diag::errorLog());
    return dss;
}

// The list takes over the decoded DSS. As it comes through decomposed, its effects have already
// been applied and may have written to the log.
DdmReplyList replyOf(const Bytes& wire) {
    DdmReplyList list;
    list.add(decomposed(wire));
    return list;
}

// The log's banner comes first in the result, so an entry written by a test starts at index 1.
std::vector<std::string> logTexts() {
    std::vector<std::string> texts;
    for (const auto& line : hlx::test::errorLogLines()) texts.push_back(hlx::test::logText(line));
    return texts;
}

bool logHas(const std::string& fragment) {
    // The log is read anew on each call, so entries written since the last call are included. A
    // fragment is enough to match.
    for (const auto& t : logTexts()) {
        if (t.find(fragment) != std::string::npos) return true;
    }
    return false;
}

TEST(ReplyMessages, CarryTheirNamesAndSeverity) {
    struct Case {
        U2 codePoint;
        const char* name;
    };
    for (const Case& c : {Case{0x126F, "Record Not Available"}, Case{0x120B, "End of file detected"},
                          Case{0x125C, "Not Authorzed to Open Intent for Named"}, Case{0x220C, "End of unit of work"},
                          Case{0x1205, "Cursor Not Selecting a Record Position"}}) {
        // Each message is a compound of 10 bytes: its own 4-byte header and a 6-byte severity
        // scalar (0x1149) with the value 8. The code point is split high byte first, so 0x126F
        // becomes 0x12, 0x6F.
        auto dss = decomposed(replyDss({0, 10, static_cast<unsigned char>(c.codePoint >> 8),
                                        static_cast<unsigned char>(c.codePoint), 0, 6, 0x11, 0x49, 0, 8}));
        auto* message = dynamic_cast<DdmReplyMessage*>(dss->child(0));
        ASSERT_NE(message, nullptr) << c.name;
        EXPECT_STREQ(message->name(), c.name);
        EXPECT_EQ(severityCode(*message), 8);
        auto copy = message->clone();
        // The reference form of dynamic_cast throws if the clone has lost its type, so a copy of
        // the wrong class cannot pass unnoticed.
        EXPECT_STREQ(dynamic_cast<DdmReplyMessage&>(*copy).name(), c.name);
    }
}

TEST(ReplyErrorTest, JudgesBySeverityOfReplyDss) {
    struct Case {
        const char* what;
        Bytes wire;
        bool error;
    };
    const Bytes recordNotAvailable8{0, 10, 0x12, 0x6F, 0, 6, 0x11, 0x49, 0, 8};
    // Severity 4 is no error while 8 and 16 are, and a missing severity counts as none. The DSS
    // type matters too: the same record with format 0x03 is not judged. Inside an unknown message
    // the severity is not seen, because its content is skipped as a whole.
    const Case cases[] = {
        {"record not available, 8", replyDss(recordNotAvailable8), true},
        {"end of file, 4", replyDss({0, 10, 0x12, 0x0B, 0, 6, 0x11, 0x49, 0, 4}), false},
        {"severity 16", replyDss({0, 10, 0x12, 0x32, 0, 6, 0x11, 0x49, 0, 16}), true},
        {"bare SVRCOD 8 in the DSS", replyDss({0, 6, 0x11, 0x49, 0, 8}), true},
        {"object DSS with 8", replyDss(recordNotAvailable8, 0x03), false},
        {"no SVRCOD", replyDss({0, 4, 0x12, 0x4B}), false},
        {"unknown reply message", replyDss({0, 10, 0x12, 0x99, 0, 6, 0x11, 0x49, 0, 8}), false},
    };
    for (const auto& c : cases) EXPECT_EQ(replyOf(c.wire).hasError(), c.error) << c.what;
}

TEST(ReplyDss, UnknownCodePointBetweenKnownObjectsIsSkipped) {
    // The middle object has LL 7, so three content bytes are stepped over. If that went wrong, the
    // last object would not be found at its proper start.
    auto dss = decomposed(replyDss({0, 6, 0x11, 0x49, 0, 4,
                                    0, 7, 0xAB, 0xCD, 1, 2, 3,
                                    0, 5, 0x21, 0x15, 0x01}));
    ASSERT_EQ(dss->count(), 3u);
    EXPECT_EQ(dss->child(0)->getCodePoint(), cp::kSvrcod);
    EXPECT_NE(dynamic_cast<DdmUnknownObject*>(dss->child(1)), nullptr);
    EXPECT_EQ(dynamic_cast<DdmScalar&>(*dss->findCodePoint(cp::kUowdsp)).asU1(), 1);
    EXPECT_TRUE(logHas("Unknown DDM code point 43981"));
}

TEST(ReplyDss, SessionReplyData) {
    // The outer length is 4 + 8 + 6 + 8 + 4 = 30. The value of 0x1404 is a pair of a code point
    // and a level, here 0x1440 with level 5.
    auto dss = decomposed(replyDss({0, 30, 0x14, 0x43,
                                    0, 8, 0x14, 0x04, 0x14, 0x40, 0, 5,
                                    0, 6, 0x11, 0x5E, 0xC1, 0xC2,
                                    0, 8, 0x11, 0x5D, 9, 9, 9, 9,   // 0x115D: content skipped
                                    0, 4, 0x11, 0x5A}));
    auto* data = dynamic_cast<DdmReplyData*>(dss->child(0));
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(data->count(), 4u);
    auto* levels = dynamic_cast<DdmMgrlvlls*>(dss->findCodePoint(cp::kMgrlvlls));
    ASSERT_NE(levels, nullptr);
    EXPECT_EQ(levels->levelOf(cp::kSecmgr), 5);
    // The two bytes are expected unchanged, so this text is still in the host's code page when it
    // is read here.
    EXPECT_EQ(dynamic_cast<DdmScalar&>(*dss->findCodePoint(cp::kExtnam)).text(), "\xC1\xC2");
}

TEST(ReplyDss, ErrorCodesAreLoggedAsTheyArrive) {
    // The returned DSS is dropped, since only the log entries matter. The codes are logged in
    // decimal, so 0x0E appears as 14.
    decomposed(replyDss({0, 15, 0x12, 0x4C, 0, 6, 0x11, 0x49, 0, 8, 0, 5, 0x11, 0x4A, 0x0E}));
    decomposed(replyDss({0, 9, 0x12, 0x45, 0, 5, 0x11, 0x3F, 0x02}));
    EXPECT_TRUE(logHas("syntax error code 14 (SYNERRCD)"));
    EXPECT_TRUE(logHas("protocol error code 2 (PRCCNVCD)"));
}

TEST(ReplyValueItems, FeedbackAndRecordData) {
    DecodeContext context;
    // The I/O feedback value is split at 25 bytes: 34 - 4 leaves 30, of which 25 go to the fixed
    // part and the last 5 to the rest.
    Bytes io = cat({{0, 34, 0xD4, 0x02}, filled(25, 0x11), {0xAA, 0xBB, 0xCC, 0xDD, 0xEE}});
    Bytes shortIo{0, 7, 0xD4, 0x02, 1, 2, 3};
    Bytes open = cat({{0, 98, 0xD4, 0x04}, filled(94, 0x22)});
    Bytes record{0, 7, 0xD4, 0x05, 0, 0xF1, 0};
    auto dss = decomposed(replyDss(cat({io, open, record})));
    // These references point into objects owned by dss, so they are valid only as long as it
    // lives.
    auto& ioItem = dynamic_cast<DsIoFeedbackItem&>(*dynamic_cast<DdmScalar&>(*dss->findCodePoint(cp::kIoFeedback)).value());
    EXPECT_EQ(ioItem.fixedCount(), 25u);
    EXPECT_EQ(ioItem.fixed()[24], 0x11);
    EXPECT_EQ(ioItem.rest(), "\xAA\xBB\xCC\xDD\xEE");
    auto& openItem = dynamic_cast<DsOpenFeedbackItem&>(*dynamic_cast<DdmScalar&>(*dss->findCodePoint(cp::kOpenFeedback)).value());
    EXPECT_EQ(openItem.block()[93], 0x22);
    // The record begins and ends with a zero byte. The explicit length 3 is needed because a plain
    // literal would end at the first one.
    EXPECT_EQ(dynamic_cast<DdmScalar&>(*dss->findCodePoint(cp::kRecordData)).text(), std::string("\0\xF1\0", 3));

    auto shortDss = decomposed(replyDss(shortIo));
    auto& shortItem = dynamic_cast<DsIoFeedbackItem&>(*dynamic_cast<DdmScalar&>(*shortDss->child(0)).value());
    // I/O feedback may be shorter than its fixed part. fixedCount tells how many of the 25 bytes
    // were received, and only that many should be read.
    EXPECT_EQ(shortItem.fixedCount(), 3u);
    EXPECT_TRUE(shortItem.rest().empty());

    // Open feedback is stricter: its block needs 94 bytes, and 93 are refused instead of being
    // accepted in part.
    Bytes shortOpen = replyDss(cat({{0, 97, 0xD4, 0x04}, filled(93, 0x22)}));
    auto refused = DdmDss::forReceiving();
    U4 offset = 0;
    EXPECT_THROW(refused->decompose(shortOpen.data(), static_cast<U4>(shortOpen.size()), offset, context), WvccCommException);
}

// The host message 0xD201 ------------------------------------------------

int handlerCalls = 0;
std::string handlerArgument;
// Returning 0 refuses the message. The identifier is copied into a string so that the test can
// look at it after the call has returned.
int refusingHandler(char* id) {
    ++handlerCalls;
    handlerArgument = id;
    return 0;
}
// A result other than 0 lets the operation go on.
int acceptingHandler(char*) {
    ++handlerCalls;
    return 1;
}

// "CPF5001" and "End of file" in CCSID 500.
const Bytes kMessageId{0, 11, 0xD1, 0x12, 0xC3, 0xD7, 0xC6, 0xF5, 0xF0, 0xF0, 0xF1};
// Unlike the identifier, the text carries a length of its own before the characters: LL 17 is 4
// header bytes, 2 for this length and 11 characters.
const Bytes kMessageText{0, 17, 0xD1, 0x16, 0, 11, 0xC5, 0x95, 0x84, 0x40, 0x96, 0x86, 0x40, 0x86, 0x89, 0x93, 0x85};
// The type is two EBCDIC characters, so 0xF1, 0xF5 stands for "15".
Bytes messageType(unsigned char a, unsigned char b) { return {0, 6, 0xD1, 0x17, a, b}; }
const Bytes kSvrcod8{0, 6, 0x11, 0x49, 0, 8};

// The children are wrapped twice: first in the 0xD201 object, whose LL adds 4, then in a reply
// DSS, which adds 6.
Bytes hostMessage(const Bytes& children) {
    const U4 ll = 4 + static_cast<U4>(children.size());
    return replyDss(cat({{static_cast<unsigned char>(ll >> 8), static_cast<unsigned char>(ll), 0xD2, 0x01}, children}));
}

class HostMessage : public ::testing::Test {
protected:
    // The counter is global and would carry over from one test to the next. The registered handler
    // is not reset here; each test registers what it needs.
    void SetUp() override { handlerCalls = 0; }
};

TEST_F(HostMessage, RefusedByTheHandlerEndsTheOperation) {
    DecodeContext context;
    diag::errorLog().setMessageHandler(refusingHandler);
    const Bytes wire = hostMessage(cat({kSvrcod8, kMessageId, kMessageText, messageType(0xF1, 0xF5)}));
    auto dss = DdmDss::forReceiving();
    U4 offset = 0;
    // Decoding and effects are run separately here, not through decomposed, to show that the
    // handler is first asked when the effects are applied.
    dss->decompose(wire.data(), static_cast<U4>(wire.size()), offset, context);
    EXPECT_EQ(handlerCalls, 0) << "decoding alone asks no handler";
    try {
        applyReplyEffects(*dss, diag::errorLog());
        ADD_FAILURE() << "the refusal did not end the operation";
    } catch (const WvccHalixHandlerException& e) {
        EXPECT_EQ(e.errorId(), 170);
        EXPECT_EQ(e.text(), "The registered message handler refused host message CPF5001; the operation was ended.");
        ASSERT_EQ(e.locations().size(), 1u);
        EXPECT_EQ(e.locations()[0].function, "DdmOrrinmsgrm::decompose(const unsigned char*const,U4&)");
    }
    EXPECT_EQ(handlerCalls, 1);
    EXPECT_EQ(handlerArgument, "CPF5001");
    auto texts = logTexts();
    ASSERT_GE(texts.size(), 3u);
    // The host's message is logged before the handler's refusal, so it stays in the log even when
    // the operation is ended.
    EXPECT_EQ(texts[texts.size() - 2], "CPF5001: End of file");
    EXPECT_EQ(texts.back(), "The registered message handler refused host message CPF5001; the operation was ended.");
}

TEST_F(HostMessage, HandlerIsAskedOnlyForItsTypes) {
    DecodeContext context;
    diag::errorLog().setMessageHandler(refusingHandler);
    struct Case {
        Bytes type;
        bool asked;
    };
    // A refusing handler is registered throughout, so an exception shows that it was asked. Type
    // "02" is the one that passes it by.
    const Case cases[] = {
        {messageType(0xF0, 0xF2), false},  // "02"
        {messageType(0xC6, 0xF0), true},   // "F0"
        {messageType(0xF1, 0xF4), true},   // "14"
        {{}, true},                        // no type counts as "15"
    };
    for (const auto& c : cases) {
        handlerCalls = 0;
        // No severity code is sent, so whether the handler is asked depends on the type alone.
        const Bytes wire = hostMessage(cat({kMessageId, kMessageText, c.type}));
        auto dss = DdmDss::forReceiving();
        U4 offset = 0;
        dss->decompose(wire.data(), static_cast<U4>(wire.size()), offset, context);
        if (c.asked) {
            EXPECT_THROW(applyReplyEffects(*dss, diag::errorLog()), WvccHalixHandlerException);
        } else {
            applyReplyEffects(*dss, diag::errorLog());
            auto& message = dynamic_cast<DdmOrrinmsgrm&>(*dss->child(0));
            // The identifier and the text arrive in CCSID 500 and are held converted, ready to be
            // compared and logged.
            EXPECT_EQ(message.messageId(), "CPF5001");
            EXPECT_EQ(message.messageText(), "End of file");
            EXPECT_EQ(message.messageType(), "02");
        }
        EXPECT_EQ(handlerCalls, c.asked ? 1 : 0);
    }
    EXPECT_TRUE(logHas("CPF5001: End of file"));
}

TEST_F(HostMessage, AcceptedOrWithoutHandlerIsOnlyLogged) {
    const Bytes wire = hostMessage(cat({kSvrcod8, kMessageId, kMessageText}));
    // The cast gives both list elements the same type; a bare nullptr beside a function pointer
    // would not let the list's type be deduced.
    for (diag::MessageHandler handler : {static_cast<diag::MessageHandler>(nullptr), &acceptingHandler}) {
        diag::errorLog().setMessageHandler(handler);
        decomposed(wire);
    }
    // Two passes but one call: the first has no handler to ask, and the second asks the accepting
    // one.
    EXPECT_EQ(handlerCalls, 1);
    EXPECT_TRUE(logHas("CPF5001: End of file"));
}

TEST_F(HostMessage, WithoutIdentifierLogsMessage190AndAsksNoHandler) {
    diag::errorLog().setMessageHandler(refusingHandler);
    // Without an identifier there is nothing to hand to the handler, so even the refusing one
    // cannot end the operation. The severity decides whether the gap is reported.
    decomposed(hostMessage(kSvrcod8));
    decomposed(hostMessage({0, 6, 0x11, 0x49, 0, 0}));  // severity 0: nothing to log
    EXPECT_EQ(handlerCalls, 0);
    auto texts = logTexts();
    // The banner and one entry: the message with severity 8 is reported, and the one with severity
    // 0 adds nothing.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[1], "A host message arrived without a message identifier; its severity code is 8.");
}

}  // namespace
}  // namespace hlx::ddm
