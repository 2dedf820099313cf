// The text rules of a restore that need no host: which workstation files are
// TXC files and how a line of one ends.
#include <gtest/gtest.h>

#include <string>

#include "source_text.h"

namespace hlx::recl {
namespace {

TEST(TxcFiles, TheExtensionIsAtMostThreeCharactersAfterTheNamesLastDot) {
    const struct {
        const char* path;
        bool txc;
    } cases[] = {
        {"/work/NOTES.TXC", true},
        {"NOTES.TXC", true},
        {"NOTES.OLD.TXC", true},
        {"NOTES.TXCS", true},     // ".TXC" are the dot and three characters after it
        {"/work/.TXC", true},
        {"NOTES.txc", false},
        {"NOTES.TX", false},
        {"NOTES.TXC.OLD", false},
        {"NOTES", false},
        {"/work.TXC/NOTES", false},  // a folder's dot is not the file's
        {"", false},
    };
    for (const auto& c : cases) EXPECT_EQ(isTxcPath(c.path), c.txc) << c.path;
}

TEST(TxcFiles, ABlankEndingALineBecomesACarriageReturn) {
    const struct {
        std::string line, written;
    } cases[] = {
        {"MOVE A TO B ", "MOVE A TO B\r"},
        {"two blanks  ", "two blanks \r"},
        {" ", "\r"},
        {"no blank", "no blank"},
        {" leading", " leading"},
        {"", ""},
    };
    for (const auto& c : cases) {
        std::string line = c.line;
        markTxcLineEnd(line);
        EXPECT_EQ(line, c.written) << "'" << c.line << "'";
    }
}

}  // namespace
}  // namespace hlx::recl
