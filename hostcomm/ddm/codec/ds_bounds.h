#pragma once
// Bounds of received bytes. A received object whose lengths do not fit the
// bytes that arrived is malformed: it is refused with a DdmMalformedObject
// and nothing past the received length is read. The refusal carries the two
// counts of message 175; the layer that received the unit logs it.
#include <string>

#include "base/exceptions.h"
#include "base/message_numbers.h"
#include "ddm/codec/ds_types.h"

namespace hlx::ddm {

// A WvccCommException (175) for bytes that do not form the object they
// announce. Its class name is that of a WvccCommException: callers and the
// error log see the transport failure the refusal stands for.
class DdmMalformedObject : public WvccCommException {
public:
    static constexpr int kErrorId = msg::kReplyShorterThanContents;

    DdmMalformedObject(const std::string& what, U4 received, U4 needed);
    // The byte count available from the object's start, and the count its
    // lengths ask for (the substitutions of message 175).
    U4 received() const { return received_; }
    U4 needed() const { return needed_; }

private:
    U4 received_;
    U4 needed_;
};

// Throws DdmMalformedObject. `what` names the object ("DdmDss", "DdmScalar
// 0x1149", ...) for the exception text; `received` is the byte count
// available from the object's start, `needed` the count its lengths ask for.
[[noreturn]] void refuseMalformed(const char* what, U4 received, U4 needed);

// Throws through refuseMalformed unless `count` bytes are available at
// `offset` in a buffer of `size` received bytes.
inline void requireBytes(const char* what, U4 size, U4 offset, U4 count) {
    if (offset > size || size - offset < count) refuseMalformed(what, offset > size ? 0 : size - offset, count);
}

}  // namespace hlx::ddm
