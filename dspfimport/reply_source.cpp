/*
 * Passes a record request to the reply source and keeps the record's index from the reply.
 */
#include "reply_source.h"

#include "byte_view.h"
#include "hlx/tool_display_replies.h"
#include "hlx4impo.h"

namespace hlx::impo {

int fetchRecord(const ReplySource& source, const std::string& recordName, bool fields,
                std::vector<unsigned char>& block) {
    const int code = source(fields ? HLX_QVDEDSPF_RECORD_FIELDS : HLX_QVDEDSPF_RECORD, recordName, block);
    if (code != IMPO_OK) return code;
    // A request with fields leaves IMRecordIndex as the last plain record request set it.
    if (!fields) IMRecordIndex = ByteView(block.data(), block.size()).u16(HLX_QVDEDSPF_REC_INDEX);
    return IMPO_OK;
}

}  // namespace hlx::impo
