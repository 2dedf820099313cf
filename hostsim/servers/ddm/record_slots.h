#pragma once
// Record data (0xD405) as record slots (hlx/host_facts.h): what the host
// sends for records read, and the records a client sends to be written.
#include <optional>
#include <vector>

#include "byte_codec.h"
#include "open_member.h"
#include "record_format.h"

namespace halixsim::ddm {

// Record data (0xD405) written as a read finds its records, into a buffer
// the connection keeps: slots of the record increment, each with the data,
// the relative record number at R + 2 and the null map at R + 11.
class RecordDataWriter : public db::RecordSink {
public:
    // `into` is emptied (its room kept) and gets the object's header room.
    RecordDataWriter(const db::FileDescription& file, Bytes& into);
    void take(const db::RecordView& record) override;
    // Writes the object's header: `into` holds the whole object.
    void finish();

private:
    const db::FileDescription& file_;
    Bytes& out_;
};

// The records in data sent by a client: slots of the record increment (null
// map right-justified in the slot) or plain records of the record length
// (nothing null). When both divide the length, `preferSlots` decides.
// Nothing when neither does.
std::optional<std::vector<db::RecordImage>> recordsFromClient(const db::FileDescription& file, const Bytes& data,
                                                              bool preferSlots);

}  // namespace halixsim::ddm
