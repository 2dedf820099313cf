/*
 * Gives datastream objects their default behaviour. Unsupported operations log and return
 * normally, so a caller sees no exception, only an unmoved offset, a length of 0 or a null clone.
 * The searches return null without logging.
 */
#include "ddm/codec/ds_item.h"

#include "base/error_log.h"
#include "base/message_numbers.h"

namespace hlx::ddm {

namespace {
void logNotSupported(const char* operation) { diag::errorLog().logMessage(msg::kNotSupported, {operation}); }
}  // namespace

void DsItem::compose(unsigned char*, U4&) const { logNotSupported("DsItem::compose()"); }

void DsItem::decompose(const unsigned char*, U4, U4&, DecodeContext&) { logNotSupported("DsItem::decompose()"); }

// Lets a fixed-width item override decompose alone and still be read through either call.
void DsItem::decomposeValue(const unsigned char* buffer, U4 size, U4& offset, U4, DecodeContext& context) {
    decompose(buffer, size, offset, context);
}

U4 DsItem::getLength() const {
    logNotSupported("DsItem::getLength()");
    // Adds nothing to the sum when a compound totals its children.
    return 0;
}

DsItem* DsItem::findCodePoint(U2) { return nullptr; }

DsItem* DsItem::locateCodePoint(U2) { return nullptr; }

U2 DsItem::getCodePoint() const { return 0; }

std::unique_ptr<DsItem> DsItem::clone() const {
    logNotSupported("DsItem::clone()");
    return nullptr;
}

}  // namespace hlx::ddm
