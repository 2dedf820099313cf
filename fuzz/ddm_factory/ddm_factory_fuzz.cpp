// Creates and decomposes DDM objects back to back from random bytes, the way
// a compound's child loop does, then clones each and composes the clone into
// a buffer of exactly its length (compose must never write past it).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/exceptions.h"
#include "ddm/objects/ddm_factory.h"
#include "ddm_fuzz_sandbox.h"

using namespace hlx::ddm;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ddmfuzz::prepare("ddm_factory_fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0 || size > 0xFFFF) return 0;
    const std::vector<unsigned char> buffer(data, data + size);
    const U4 total = static_cast<U4>(size);
    U4 offset = 0;
    DecodeContext context;
    try {
        while (offset < total) {
            std::unique_ptr<DsItem> object = createDdmObject(buffer.data(), total, offset);
            const U4 before = offset;
            object->decompose(buffer.data(), total, offset, context);
            if (offset <= before) break;
            if (auto copy = object->clone()) {
                std::vector<unsigned char> out(copy->getLength());
                U4 written = 0;
                copy->compose(out.data(), written);
            }
        }
    } catch (const hlx::WvccException&) {
        // A malformed object ends the sequence.
    }
    return 0;
}
