// Random bytes as the host's answers to the database information library's
// file description requests (tool_fuzz_input.h gives the input's form):
//   0, 1  a field list (options bit 0: its key fields), read field by field
//         with RirRead and with every field reader (DBFieldAtt, DBFieldDft,
//         DBFieldVal, DBFileInfo, DBRecordInfo), and its list lines;
//   2     the record format list;
//   3     the record list of a display file;
//   4     a field list through an open text, after the object list;
//   other the same into a list result block.
// A request's replies: QUSROBJD (the object size), then QVDEFILE or QVDEDSPF
// (repeated after statuses 5, 6 and 7; status 10 reads the user space with
// QUSRTVUS).
#include <cstddef>
#include <cstdint>
#include <string>

#include "field_list_reading.h"
#include "fuzz_sandbox.h"
#include "hlx4hapi.h"
#include "hlx4recl.h"
#include "tool_fuzz_input.h"

using toolfuzz::ListBlock;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const std::string sandbox = fuzzsandbox::prepare("recl_file_reply_fuzz");
    hlx::platform::setEnv("CODECACHEDIR", sandbox + "/cache");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    toolfuzz::ToolInput input;
    if (!toolfuzz::startInput(data, size, {}, input)) return 0;
    switch (input.request) {
        case 0:
        case 1: {
            HapiListBlock* list = nullptr;
            const int flags = input.options & 1 ? RECL_KEY_FIELDS : 0;
            if (DBFieldListI("CUSTOMERS", "SALES", "CUSREC", nullptr, &list, nullptr, nullptr, nullptr, flags, nullptr) ==
                    RECL_OK &&
                list)
                toolfuzz::readFieldList(list);
            DBFreeFieldList(&list);
            ListBlock lines(4 * RECL_LIST_LINE_LENGTH);
            if (input.options & 2) DBFldList(nullptr, "CUSTOMERS", "SALES", nullptr, lines.block(), nullptr, 0);
            break;
        }
        case 2: {
            ListBlock records(3 * RECL_RECORD_ENTRY_LENGTH + 5);
            DBRecordListI("CUSTOMERS", "SALES", nullptr, nullptr, nullptr, nullptr, nullptr, records.block(), 0);
            break;
        }
        case 3: {
            char* records = nullptr;
            FVDCLIST("ORDERS", "SALES", &records);
            HapiFreeNameList(&records);
            break;
        }
        case 4: {
            HapiListBlock* list = nullptr;
            int count = 0;
            const char* text = input.options & 1 ? "FILE(SALES/CUSTOMERS) FLDTYPE(*KEY) FLDNAME(CUSNUM)"
                                                 : "FILE(CUSTOMERS) RCDNAME(CUSREC) OBJATTR(PF)";
            if (RirOpenList(text, &list, 1 + input.options % 14, &count) == RECL_OK && list) toolfuzz::readFieldList(list);
            DBFreeFieldList(&list);
            break;
        }
        default: {
            ListBlock records(2 * RECL_DSPF_ENTRY_LENGTH + 3);
            DSPFRecordList("ORDERS", nullptr, records.block());
        }
    }
    return 0;
}
