#pragma once
// The window definition writer: one record format (and a subfile's control
// record) turned into the lines of a window definition file, from the
// replies of QVDEDSPF. Each line is built from fixed pieces and values in
// the designer's order; the whole file is kept in memory and handed back
// only when every request succeeded, so that nothing half-made is written.
// The replies come from a ReplySource; every read of one is bounded, a
// reply that leaves its block throws BadReply.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "byte_view.h"
#include "hlx4impo_cpp.h"
#include "field_record.h"
#include "reply_source.h"

namespace hlx::impo {

class WindowWriter {
public:
    explicit WindowWriter(ReplySource source) : source_(std::move(source)) {}

    // The file information reply (type 2): keeps its head and file keywords
    // (IMfilehead, IMfilekwds) and starts a new file with them.
    void readFileInfo(ByteView data);
    // The key button positions and lines of a new file (after the file
    // information): x 10, y 475, no buttons yet.
    void startFile();
    // The print button of the file information.
    void addPrintButton();

    // The file for the record list text (the entry and, for a subfile, its
    // control record's entry after it). 0 and `content`, or the code of the
    // failed request.
    int writeRecord(const std::string& recordListText, std::string& content);

    // The pieces below are those of ImportConvert's writer methods: each
    // works on the record set with useRecord (name 10 characters, type) and
    // on the process-wide text parts; a read that leaves its view throws
    // BadReply.
    void useRecord(const std::string& name, char type);
    // The edit section of a field reply, for the edit pieces.
    void useEditSection(ByteView edit) { edit_ = edit; }

    // Field lines of a record into IMMenuEntryFieldLine.
    int getFields(const std::string& recordName);
    int getPullDown(const std::string& name);

    // Pieces of a field line.
    std::string commonPiece(const Field& f, ByteView k) const;
    std::string colourPiece(const Field& f) const;
    std::string dataTypePiece(const Field& f, bool staticText, bool edit) const;
    std::string editPiece(const Field& f) const;
    std::string editMask(const Field& f) const;
    std::string validityPiece(const Field& f) const;
    std::string valueListPiece(const Field& f) const;
    std::string subfileColumnPiece(const Field& f) const;
    std::string choiceLines(const Field& f, ByteView k, bool pushButtons);
    std::string validityText(const Field& f, bool trim) const;
    std::string defaultValueText(const Field& f) const;
    // A constant's text (the K item the entry names), converted.
    std::string constantText(const Field& f, ByteView k) const;

    // Function-key buttons.
    void addKeyButton(int key, const std::string& text);
    void addMaskKeys(const unsigned char* mask);
    void addOptionedKeys(ByteView record);
    void addHelpButton();
    std::string keyText(int key) const;

private:
    // Record-level pieces.
    int buildRecordHead(ByteView record, std::string& frame, std::string& canvas);
    void addRecordKeys(ByteView record);
    std::string subfileStart(ByteView control);

    int fieldLine(ByteView data, ByteView k, std::size_t index, std::size_t count, ByteView entries);
    int menuBarItems(const Field& f, ByteView k);
    std::string protectedPiece(const Field& f) const;
    std::string displayedPiece(const Field& f) const;
    void advanceButton();

    int fetch(const std::string& recordName, bool fields, std::vector<unsigned char>& block) const {
        return fetchRecord(source_, recordName, fields, block);
    }

    ReplySource source_;
    std::string recName_;
    char recType_ = ' ';
    bool wide_ = false;
    std::string controlName_;
    char controlType_ = ' ';

    ByteView edit_;  // the edit section of the current field reply
    bool editInfo_ = false;

    bool sflPlaced_ = false;
};

// Whether a record list type is a subfile (its control record follows it).
bool isSubfileType(char type);

// The control record's name of a record list text (a subfile's entry and
// the next one), empty when there is none; `type` its record type.
std::string controlRecordOf(const std::string& recordListText, char& type);

// The foreground colour of colour byte `c` with the two brightness levels,
// `base` for a byte that names no colour.
std::string foregroundOf(int c, const std::string& lo, const std::string& hi, const std::string& base);

// The writer of the library's conversions (the host program's replies).
WindowWriter& importWriter();

}  // namespace hlx::impo
