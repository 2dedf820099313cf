#pragma once
// Record data (0xD405) as record slots (hlx/host_facts.h): what the host
// sends for records read, and the records a client sends to be written.
#include <optional>
#include <vector>

#include "byte_codec.h"
#include "open_member.h"
#include "record_format.h"

namespace halixsim::ddm {

// Slots of the record increment: data, the relative record number at R + 2,
// the null map at R + 11.
Bytes recordSlots(const db::FileDescription& file, const std::vector<db::RecordImage>& records);

// The records in data sent by a client: slots of the record increment (null
// map right-justified in the slot) or plain records of the record length
// (nothing null). When both divide the length, `preferSlots` decides.
// Nothing when neither does.
std::optional<std::vector<db::RecordImage>> recordsFromClient(const db::FileDescription& file, const Bytes& data,
                                                              bool preferSlots);

}  // namespace halixsim::ddm
