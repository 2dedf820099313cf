// The display file model refuses fixture entries the host could not hold,
// naming what is wrong, instead of answering replies with wrong lengths.
#include <gtest/gtest.h>

#include <stdexcept>

#include "display_file_model.h"

namespace halixsim {
namespace {

// Supplies a valid library and file name, so a refusal can only come from the records.
nlohmann::json fileWith(const nlohmann::json& records) {
    return {{"library", "HLXDEMO"}, {"name", "TESTDSPF"}, {"records", records}};
}

// Wraps one field in a one-record array; the inner braces around field make the list of fields.
nlohmann::json recordWith(const nlohmann::json& field) { return nlohmann::json::array({{{"name", "REC"}, {"fields", {field}}}}); }

TEST(DisplayFileModelTest, RefusesWhatTheHostCannotHold) {
    // 101 short values exceed the count limit by one while their text stays small.
    nlohmann::json manyValues = nlohmann::json::array();
    for (int i = 0; i < 101; ++i) manyValues.push_back(std::to_string(i));
    // 20 values of 2000 characters make 40000 bytes. The count is well under 100, so this entry
    // must be refused for its total size, with the same message as the count case.
    nlohmann::json longValues = nlohmann::json::array();
    for (int i = 0; i < 20; ++i) longValues.push_back(std::string(2000, 'A'));
    struct Case {
        const char* what;
        nlohmann::json file;
        const char* message;
    };
    // Each entry pairs a broken file with a part of the expected message. The pull-down case looks
    // for NOSUCH, the missing record's name, so the message has to say which reference failed.
    const Case cases[] = {
        {"101 values", fileWith(recordWith({{"name", "F"}, {"usage", "input"}, {"line", 2}, {"column", 2}, {"length", 3},
                                            {"values", manyValues}})),
         "more than 100 values"},
        {"values of 40000 bytes", fileWith(recordWith({{"name", "F"}, {"usage", "input"}, {"line", 2}, {"column", 2},
                                                       {"length", 2000}, {"values", longValues}})),
         "more than 100 values"},
        {"a default longer than the field", fileWith(recordWith({{"name", "F"}, {"usage", "both"}, {"line", 2},
                                                                 {"column", 2}, {"length", 3}, {"default", "ABCD"}})),
         "a default longer than the field"},
        {"a subfile without its control record",
         fileWith(nlohmann::json::array({{{"name", "SFL"}, {"subfile", true}}})), "no control record"},
        {"a pull-down the file does not have",
         fileWith(nlohmann::json::array(
             {{{"name", "BAR"}, {"menuBar", true},
               {"fields", {{{"name", "C"}, {"usage", "both"}, {"line", 1}, {"column", 2}, {"length", 2}, {"decimals", 0},
                            {"choices", {{"kind", "menuBar"}, {"items", {{{"text", "File"}, {"pulldown", "NOSUCH"}}}}}}}}}}})),
         "NOSUCH"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            parseDisplayFile(c.file);
            // Reached only when the parser took the entry. It records the failure without ending
            // the test, so the remaining cases still run.
            ADD_FAILURE() << "accepted";
        } catch (const std::runtime_error& e) {
            // Looks for a part of the text, so the message may say more, such as where the fault
            // is.
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace halixsim
