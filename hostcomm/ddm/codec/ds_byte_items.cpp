/*
 * Moves variable-length bytes between items and the wire buffer through two helpers shared by
 * character and raw items. Neither helper handles a length field; the count comes from the caller.
 * Decoded text stays in its received code page until convertToWorkstation is called.
 */
#include "ddm/codec/ds_byte_items.h"

#include <cstring>

#include "ddm/codec/ds_bounds.h"
#include "ddm/codec/ds_text_converter.h"

namespace hlx::ddm {

namespace {
// Checks no bounds; the caller must have made room for getLength() bytes.
void copyOut(const std::string& bytes, unsigned char* buffer, U4& offset) {
    if (!bytes.empty()) std::memcpy(buffer + offset, bytes.data(), bytes.size());
    offset += static_cast<U4>(bytes.size());
}

std::string copyIn(const char* what, const unsigned char* buffer, U4 size, U4& offset, U4 length) {
    // Comes before the copy and the advance, so a refused value leaves both offset and the item as
    // they were.
    requireBytes(what, size, offset, length);
    std::string bytes(reinterpret_cast<const char*>(buffer) + offset, length);
    offset += length;
    return bytes;
}
}  // namespace

void DsCharItem::compose(unsigned char* buffer, U4& offset) const { copyOut(text_, buffer, offset); }

void DsCharItem::decomposeValue(const unsigned char* buffer, U4 size, U4& offset, U4 length, DecodeContext&) {
    text_ = copyIn("DsCharItem", buffer, size, offset, length);
}

void DsCharItem::convertToWorkstation(U2 ccsid, const DsTextConverter& converter) {
    // Replaces the stored bytes, so a second call would convert text that is already converted.
    text_ = converter.toWorkstation(text_, ccsid);
}

void DsRawItem::compose(unsigned char* buffer, U4& offset) const { copyOut(bytes_, buffer, offset); }

void DsRawItem::decomposeValue(const unsigned char* buffer, U4 size, U4& offset, U4 length, DecodeContext&) {
    bytes_ = copyIn("DsRawItem", buffer, size, offset, length);
}

}  // namespace hlx::ddm
