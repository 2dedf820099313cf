/*
 * Fills in the fixed header that a list program puts in front of its entries, turning the offsets,
 * sizes and counts in a GenericListHeader into the header's 32-bit fields.
 */
#include "generic_list_header.h"

#include "hlx/host_lists.h"
#include "host_model.h"
#include "host_time.h"

namespace halixsim {

namespace header = hlx::hostlists::header;

void writeGenericListHeader(HostArea& area, const GenericListHeader& h, HostModel& model, std::uint16_t ccsid) {
    // The caller gives only count and entry size: 10 entries of 50 bytes at list offset 192 make a
    // list size of 500 and a space used of 692.
    std::size_t listSize = h.count * h.entrySize;
    area.i32(header::kHeaderSize, static_cast<std::int32_t>(header::kLength));
    area.text(header::kLevel, header::kToolLevel, 4).text(header::kFormat, h.format, 8);
    area.text(header::kProgram, h.program, 10).text(header::kCreated, centuryDateTime(hostNow()).value_or(""), 13);
    area.text(header::kStatus, std::string(1, h.status), 1);
    // This takes the list as the last section, so input and header sections placed behind it would
    // not be counted.
    area.u32(header::kSpaceUsed, static_cast<std::uint32_t>(h.listOffset + listSize));
    area.u32(header::kInputOffset, static_cast<std::uint32_t>(h.inputOffset)).u32(header::kInputSize, static_cast<std::uint32_t>(h.inputSize));
    area.u32(header::kHeaderOffset, static_cast<std::uint32_t>(h.headerOffset))
        .u32(header::kHeaderSectionSize, static_cast<std::uint32_t>(h.headerSize));
    area.u32(header::kListOffset, static_cast<std::uint32_t>(h.listOffset)).u32(header::kListSize, static_cast<std::uint32_t>(listSize));
    area.u32(header::kEntryCount, static_cast<std::uint32_t>(h.count)).u32(header::kEntrySize, static_cast<std::uint32_t>(h.entrySize));
    area.u32(header::kCcsid, ccsid);
    area.text(header::kCountry, model.systemValue("QCNTRYID").value_or("US"), 2);
    area.text(header::kLanguage, model.systemValue("QLANGID").value_or("ENU"), 3);
    area.text(header::kSubsetted, "0", 1);
}

}  // namespace halixsim
