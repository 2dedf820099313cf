// The alias elements of hlx4wvc9_cpp.h compared as a C++17 application
// compares them (this file builds as C++17): equal when every field is,
// unequal when any one field differs, the object kinds as their common
// shape, an RST file by its name alone.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "hlx4wvc9_cpp.h"

static_assert(__cplusplus == 201703L, "this test checks the header as C++17");

namespace {

// Each field of `Elem` changed once on a copy of `base`: every copy must
// differ from it, and `base` must equal an untouched copy.
template <typename Elem>
void expectEveryFieldCounts(const Elem& base, const std::vector<std::function<void(Elem&)>>& changes) {
    Elem same = base;
    EXPECT_TRUE(same == base);
    EXPECT_FALSE(same != base);
    for (std::size_t i = 0; i < changes.size(); ++i) {
        Elem changed = base;
        changes[i](changed);
        EXPECT_FALSE(changed == base) << "field " << i;
        EXPECT_TRUE(changed != base) << "field " << i;
    }
}

TEST(AliasElementsAsCpp17, EveryFieldOfAServerEntryCounts) {
    AmServElem server{"*TCP", "MAIN", "HALIX", "The host"};
    expectEveryFieldCounts<AmServElem>(server, {[](AmServElem& e) { e.networkProtocol = "*SNA"; },
                                                [](AmServElem& e) { e.serverAlias = "OTHER"; },
                                                [](AmServElem& e) { e.remoteLocation = "halix"; },
                                                [](AmServElem& e) { e.text = ""; }});
}

TEST(AliasElementsAsCpp17, EveryFieldOfAnObjectEntryCountsForEachKind) {
    AmFileElem file;
    file.alias = "CUST";
    file.remoteName = "HLXDATA/CUSTF";
    file.serverAlias = "MAIN";
    file.text = "Customers";
    expectEveryFieldCounts<AmFileElem>(file, {[](AmFileElem& e) { e.alias = "CUST2"; },
                                              [](AmFileElem& e) { e.remoteName = "CUSTF"; },
                                              [](AmFileElem& e) { e.serverAlias = "BACKUP"; },
                                              [](AmFileElem& e) { e.text += " "; }});
    AmProgElem program;
    program.alias = "PAY";
    program.remoteName = "PAYCALC";
    program.serverAlias = "MAIN";
    expectEveryFieldCounts<AmProgElem>(program, {[](AmProgElem& e) { e.alias = "pay"; }});
    // Lists compare element by element.
    EXPECT_TRUE(AmFileList{file} == AmFileList{file});
    EXPECT_TRUE(AmFileList{file} != AmFileList{});
}

TEST(AliasElementsAsCpp17, EveryFieldOfTheDefinitionsCounts) {
    expectEveryFieldCounts<AmCCtlElem>({"MAIN", "*CHG", "Commitment"},
                                       {[](AmCCtlElem& e) { e.serverAlias = "X"; },
                                        [](AmCCtlElem& e) { e.lockLevel = "*ALL"; },
                                        [](AmCCtlElem& e) { e.text = "x"; }});
    expectEveryFieldCounts<AmNlssElem>({"MAIN", "Tables"}, {[](AmNlssElem& e) { e.serverAlias = "X"; },
                                                            [](AmNlssElem& e) { e.text = "x"; }});
    using Setting = DdmRstFile::NetworkSetting;
    expectEveryFieldCounts<Setting>({"HALIX", "*TCP"}, {[](Setting& e) { e.remoteLocation = "HALIX2"; },
                                                        [](Setting& e) { e.protocol = "*SNA"; }});
}

TEST(AliasElementsAsCpp17, AnRstFileComparesByItsNameAlone) {
    DdmRstFile first("APP.RST");
    DdmRstFile second("APP.RST");
    second.resetSetofAmSEntries({AmServElem{"*TCP", "MAIN", "HALIX", ""}});
    EXPECT_TRUE(first == second);
    EXPECT_FALSE(first != second);
    EXPECT_TRUE(first != DdmRstFile("OTHER.RST"));
}

}  // namespace
