#pragma once
// The replies of the database file description program in workstation form:
// the host's big-endian values made native and its texts converted from the
// CCSID each one names (the host CCSID when that is 0 or 65535 or the
// conversion fails), and the reading of a field list block in that form.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hlx4hapi.h"
#include "reply_frame.h"

namespace hlx::recl {

// A text field converted in place to the workstation CCSID.
void textFromHost(unsigned char* at, std::size_t length, std::uint16_t ccsid, std::uint16_t hostCcsid);

// A checked reply in host form of a field or key field request (types 4
// and 25), or of a record format request (type 1), made workstation form.
// kBadReply when an item, index or length reaches outside the reply.
int fieldListToWorkstation(std::vector<unsigned char>& reply, std::uint16_t hostCcsid);
int recordListToWorkstation(std::vector<unsigned char>& reply, std::uint16_t hostCcsid);

// A field list block (HapiListBlock header, then the reply in workstation
// form) allocated with malloc; nullptr when memory is exhausted.
HapiListBlock* newFieldListBlock(const std::vector<unsigned char>& reply);

// A field list block as the readers see it, every part checked on open.
class FieldListView {
public:
    // False when the block is not a field list block whose frame and text
    // area hold together.
    bool open(const HapiListBlock* block);

    std::size_t count() const { return frame_.count; }
    const unsigned char* entry(std::size_t index) const {
        return reply_ + frame_.dataOffset + index * frame_.entrySize;
    }
    // The entry whose list line starts with `name` followed by a blank or
    // the line's end; nullptr when none does.
    const unsigned char* find(const char* name) const;
    // The description section, nullptr when the reply has none of full length.
    const unsigned char* description() const;
    // Text area item `index`: its data and length (false when there is none).
    bool item(std::size_t index, const unsigned char*& data, std::size_t& length) const;

private:
    const unsigned char* reply_ = nullptr;
    ListFrame frame_;
    std::vector<std::pair<std::size_t, std::size_t>> items_;  // data offset, length
};

// The fields' list lines (60 characters each, back to back) of a field
// list block; false when the block is not one.
bool listLines(const HapiListBlock* block, std::string& lines);

// Text of a fixed field without trailing blanks (and NULs).
std::string fieldText(const unsigned char* at, std::size_t length);

// Whether the field type's default is the field's own bytes, not text.
bool isNumericDefaultType(int type);

}  // namespace hlx::recl
