#pragma once
// What the host keeps about a physical file beyond its record layout, for
// the tools' description program: the record format's text, the object
// size, the owner, whether the file is described only from a copy in QTEMP,
// and per field its column headings, alternative name, default value, valid
// values and edit code or edit word. Kept in the tables file_details and
// field_details of the file database; a file without rows (a store from
// before) has none of them.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "record_format.h"
#include "sqlite_store.h"

namespace halixsim::db {

struct FieldDetails {
    std::array<std::string, 3> headings;  // the first is the field's heading
    std::string alias;
    bool hasDefault = false;
    bool nullDefault = false;             // DFT(*NULL)
    nlohmann::json defaultValue;          // as the fixture gave it: a string or a number
    std::vector<std::string> validValues;
    char editCode = ' ';
    char editFill = ' ';                  // '*', '$' or ' '
    std::string editWord;
};

struct FileDetails {
    std::string formatText;
    std::optional<std::uint64_t> size;    // nothing: the default size (database_files.h)
    std::string owner = "QSYS";
    bool describedFromQtemp = false;      // the description program asks for a copy in QTEMP
    std::vector<FieldDetails> fields;     // one per field of the file
};

// REQUIRES: file was read from this store.
FileDetails readFileDetails(SqliteStore& store, const FileDescription& file);
// Stores the details that the fixture's file entry gives: "formatText",
// "size", "owner", "describedFromQtemp", and per field "headings" (up to 3),
// "alias", "default" (a value, or null for the null value), "values" and
// "edit" ({"code", "fill"} or {"word"}). Throws std::runtime_error naming
// what is wrong.
// REQUIRES: file was just inserted (it has its id) from `j`, with the fields
// in `fieldsJson` order.
void insertFileDetails(SqliteStore& store, const FileDescription& file, const nlohmann::json& j,
                       const std::vector<nlohmann::json>& fieldsJson);

}  // namespace halixsim::db
