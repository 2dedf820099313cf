#pragma once
// The reader of the library's keyword/value configuration files (the RST alias
// file and the logon file). A file is a list of blank-separated words; "//"
// starts a comment that runs to the line end. An entry opens with a DEFINE_
// keyword and holds fields of the form KEYWORD(value); a value may span
// several words and lines, and comes back with its words joined by single
// blanks. Derived classes name the file and interpret the entries.
//
// Typical use:
//   if (reader.loadInputFile() == 0) { ...read failure... }
//   for (auto kw = reader.getNextEntryKeyword(); !kw.empty(); kw = reader.getNextEntryKeyword())
//       for (auto f = reader.getNextValueField(); !f.empty(); f = reader.getNextValueField())
//           use(kw, f, EntryFileServers::getNextValue(f));
#include <cstddef>
#include <string>
#include <vector>

#include "hlx4wvc9.h"

class HLX4WVC9_API EntryFileServers {
public:
    EntryFileServers() = default;
    // Copies the word list; the copy has a cursor of its own on the same word.
    EntryFileServers(const EntryFileServers& other) = default;
    EntryFileServers& operator=(const EntryFileServers& other) = default;
    virtual ~EntryFileServers();

    // Full path of the file to read; "" when there is none.
    virtual std::string locateInputFile() const = 0;

    // Reads the file into the word list and puts the cursor on the first word.
    // Returns 0 only after a read failure (message 106; the words read so far
    // are kept), 1 otherwise. A missing file returns 1 silently; an empty path
    // (messages 193, 104) or a file that cannot be opened (103, 104) returns 1
    // and leaves the word list as it was.
    int loadInputFile();

    // The next entry keyword, together with any stray words in front of it
    // (joined by blanks); "" at the end of the file.
    std::string getNextEntryKeyword();

    // The next field of the current entry, its words joined by single blanks;
    // "" when the entry ends (the cursor then rests on the next keyword) or
    // when the file ends inside an unbalanced field (the field is dropped).
    std::string getNextValueField();

    // The text between the field's first "(" and last ")", without leading
    // and trailing blanks; "" when there is no such pair.
    static std::string getNextValue(const std::string& field);

    // True when `text` contains one of the eight DEFINE_ entry keywords.
    static bool holdsEntryKeyword(const std::string& text);

protected:
    const std::vector<std::string>& words() const { return words_; }

private:
    std::vector<std::string> words_;
    std::size_t cursor_ = 0;  // index into words_; words_.size() is past the end
};
