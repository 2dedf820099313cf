/*
 * Turns the bytes of a control list into a struct of optional fields, so that an absent entry
 * differs from a zero one. A list is taken whole or not at all.
 */
#include "control_list.h"

#include "hlx/host_facts.h"

namespace halixsim::ddm {

namespace cl = hlx::hostfacts::control;

std::optional<ControlList> parseControlList(const Bytes& value) {
    ControlList list;
    if (value.empty()) return list;
    ByteReader reader(value);
    // The reader and the length check below report trouble with the same exception, so one handler
    // covers both.
    try {
        while (true) {
            std::uint8_t id = reader.u8();
            if (id == cl::kEnd) return list;
            std::uint16_t length = reader.u16();
            // The value is cut out first, so a field read cannot run into the next entry.
            Bytes entry = reader.bytes(length);
            ByteReader field(entry);
            auto fixed = [&](std::size_t wanted) {
                if (entry.size() != wanted) throw MalformedRequest("control list entry length");
            };
            // A repeated entry replaces the earlier one. The member number is checked for length
            // but not kept, and a key may have any length.
            switch (id) {
                case cl::kRecordFormat: fixed(10); list.formatName = entry; break;
                case cl::kMemberNumber: fixed(2); break;
                case cl::kRelativeRecord: fixed(4); list.relativeRecord = field.u32(); break;
                case cl::kKeyFieldCount: fixed(4); list.keyFields = field.u32(); break;
                case cl::kKeyValue: list.key = entry; break;
                case cl::kRecordCount: fixed(2); list.recordCount = field.u16(); break;
                default: return std::nullopt;
            }
        }
    } catch (const MalformedRequest&) {
        return std::nullopt;
    }
}

}  // namespace halixsim::ddm
