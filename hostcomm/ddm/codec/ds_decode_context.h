#pragma once
// What a decoder needs besides the bytes: the CCSID of the text it meets, the
// converter for that text, and the nesting depth of the compounds it is
// inside. The layer that receives a unit makes one per reply (with the
// datastream CCSID of its conversation) and passes it down; decoders read
// nothing else.
#include "ddm/codec/ds_text_converter.h"
#include "ddm/codec/ds_types.h"

namespace hlx::ddm {

struct DecodeContext {
    static constexpr int kMaxNesting = 64;

    // The CCSID text in the reply is in (DDM: 500); 0 means the DDM one.
    U2 datastreamCcsid = kDatastreamCcsid;
    // Null: the process's converter (textConverter()).
    const DsTextConverter* converter = nullptr;
    // Compounds nest through the factory; a hostile reply could nest them deep
    // enough to exhaust the stack, so nesting beyond this depth is malformed.
    int maxNesting = kMaxNesting;
    // Compounds being decomposed around the current object.
    int nesting = 0;

    U2 textCcsid() const { return datastreamCcsid != 0 ? datastreamCcsid : kDatastreamCcsid; }
    const DsTextConverter& textConverter() const { return converter ? *converter : hlx::ddm::textConverter(); }
};

// One level of nesting of the decode under way, for the scope of a
// compound's children; a level beyond maxNesting is malformed
// (DdmMalformedObject).
class DecodeNesting {
public:
    explicit DecodeNesting(DecodeContext& context);
    ~DecodeNesting() { --nesting_; }
    DecodeNesting(const DecodeNesting&) = delete;
    DecodeNesting& operator=(const DecodeNesting&) = delete;

private:
    int& nesting_;
};

}  // namespace hlx::ddm
