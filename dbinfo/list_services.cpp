// The record format and field lists of database files: asked from
// QVDEFILE (or the cache), made workstation form and handed to the caller.
#include <cstdlib>
#include <string>
#include <vector>

#include "field_list.h"
#include "hlx/tool_file_replies.h"
#include "hlx4hapi.h"
#include "hlx4recl.h"
#include "host_integers.h"
#include "list_block.h"
#include "recl_cache.h"
#include "recl_return_codes.h"
#include "recl_state.h"
#include "reply_frame.h"
#include "tool_request.h"

namespace hlx::recl {

namespace {

// A std::string must not be built from a null pointer, so an argument left out becomes an empty
// string.
std::string orEmpty(const char* text) { return text ? text : ""; }

// Fills the parts that both list requests share; the callers add the smallest entry size they
// accept, and the field list also allows the use of a space.
ToolRequest fileRequest(int type, const char* file, const char* library, const char* format, const char* location,
                        const char* optionChar, const char* option) {
    ToolRequest request;
    request.program = HLX_TOOL_QVDEFILE;
    request.type = type;
    request.file = orEmpty(file);
    request.library = orEmpty(library);
    request.format = orEmpty(format);
    request.location = orEmpty(location);
    request.optionChar = orEmpty(optionChar);
    request.option = orEmpty(option);
    return request;
}

// The reply of a QVDEFILE request in host form, from the cache or the host;
// `toWorkstation` makes it workstation form (and, on a copy, checks a cache
// file).
template <typename Convert>
int describe(ToolRequest& request, int flags, ReplyCache& cache, Convert&& toWorkstation,
             std::vector<unsigned char>& reply) {
    if (cache.badName()) return HAPI_RC_BAD_NAME;
    // An existence question is answered from the cache alone, without a request to the host, and
    // `reply` stays empty. Callers must test RECL_CACHE_EXISTS before they read the reply.
    if (cache.onlyExists()) return cache.wanted() ? cache.exists() : kCacheMissing;
    // A cached reply comes without the host CCSID that a fresh answer carries, so the global
    // HostCCSID takes its place.
    const std::uint16_t fallback = static_cast<std::uint16_t>(HostCCSID);
    // The check converts a copy because conversion works in place. `reply` has to stay in host
    // form for the conversion at the end; converting it twice would swap its integers back.
    int code = cache.read(reply, [&](const std::vector<unsigned char>& cached) {
        std::vector<unsigned char> copy = cached;
        return toWorkstation(copy, fallback) == kOk;
    });
    const bool fromCache = code == kOk;
    if (!fromCache) {
        ToolReply answer;
        code = runToolRequest(request, cache.wanted() && (flags & RECL_USE_CACHE), answer);
        if (code != kOk) return code;
        reply = std::move(answer.data);
        // The host form is kept aside before the conversion overwrites it, because the cache
        // stores host form. It is written only after the conversion has succeeded, so a reply that
        // fails its checks does not get into the cache.
        std::vector<unsigned char> host = reply;
        code = toWorkstation(reply, answer.hostCcsid);
        if (code != kOk) return code;
        cache.write(host);
        return kOk;
    }
    return toWorkstation(reply, fallback);
}

}  // namespace

int recordList(const char* file, const char* library, const char* location, const char* optionChar,
               const char* option, std::vector<unsigned char>& reply, int flags) {
    ToolRequest request = fileRequest(HLX_QVDEFILE_RECORD_FORMATS, file, library, nullptr, location, optionChar,
                                      option);
    // Replies with entries shorter than this could not be read as record format entries later on.
    request.minEntrySize = HLX_QVDEFILE_RECORD_ENTRY_SIZE;
    // The cache names are taken from the request rather than the arguments, which may be null.
    ReplyCache cache(flags, {request.library, request.file}, "FMTLIST.SRV");
    return describe(request, flags, cache, recordListToWorkstation, reply);
}

int fieldList(const char* file, const char* library, const char* format, const char* location,
              const char* optionChar, const char* option, int flags, std::vector<unsigned char>& reply) {
    // The flag picks both the request type and the cache file, so the key fields and the full
    // field list of one format do not replace each other.
    const bool keys = (flags & RECL_KEY_FIELDS) != 0;
    ToolRequest request = fileRequest(keys ? HLX_QVDEFILE_KEY_FIELDS : HLX_QVDEFILE_FIELDS, file, library, format,
                                      location, optionChar, option);
    request.minEntrySize = HLX_QVDEFILE_FIELD_ENTRY_SIZE;
    request.mayUseSpace = true;
    ReplyCache cache(flags, {request.library, request.file, request.format}, keys ? "KFLDLIST.SRV" : "FLDLIST.SRV");
    const int code = describe(request, flags, cache, fieldListToWorkstation, reply);
    // Keeps the text CCSID of the description in the global DdsCCSID, where DBFieldListI picks it
    // up. The smallest entry size is 0 here because only the description is read, and a
    // description shorter than its full length leaves the global as it was.
    if (code == kOk && reply.size() >= HLX_LIST_HEADER_LENGTH) {
        ListFrame frame;
        if (readFrame(reply.data(), reply.size(), ByteOrder::kNative, 0, frame) &&
            frame.inputSize >= HLX_QVDEFILE_DESC_LENGTH)
            DdsCCSID = readNative32(reply.data() + frame.inputOffset + HLX_QVDEFILE_DESC_TEXT_CCSID);
    }
    return code;
}

}  // namespace hlx::recl

extern "C" {

using namespace hlx::recl;

HLX4RECL_API int DBRecordListI(const char* file, const char* library, const char* /*thirdName*/,
                               const char* location, const char* optionChar, const char* option, void* /*work*/,
                               HapiListBlock* recordList, int flags) {
    return guarded(__func__, [&] {
        std::vector<unsigned char> reply;
        const int code = hlx::recl::recordList(file, library, location, optionChar, option, reply, flags);
        if (code != kOk || (flags & RECL_CACHE_EXISTS)) return code;
        ListFrame frame;
        if (!readFrame(reply.data(), reply.size(), ByteOrder::kNative, HLX_QVDEFILE_RECORD_ENTRY_SIZE, frame))
            return kBadReply;
        const std::string list(reinterpret_cast<const char*>(reply.data()) + frame.dataOffset,
                               frame.count * frame.entrySize);
        return fillListBlock(recordList, list, frame.entrySize);
    });
}

HLX4RECL_API int DBRecList(const char* server, const char* file, const char* library, HapiListBlock* recordList,
                           int flags) {
    const int code = selectServer(server);
    if (code != kOk) return code;
    return DBRecordListI(file, library, nullptr, nullptr, nullptr, nullptr, nullptr, recordList, flags);
}

HLX4RECL_API int VRecList(const char* server, const char* file, const char* library, HapiListBlock* recordList,
                          const int* flags) {
    return DBRecList(server, file, library, recordList, flags ? *flags : 0);
}

HLX4RECL_API int DBFieldListI(const char* file, const char* library, const char* format, void* /*work*/,
                              HapiListBlock** fieldList, const char* location, const char* optionChar,
                              const char* option, int flags, int* ddsCcsid) {
    return guarded(__func__, [&] {
        if (fieldList) *fieldList = nullptr;
        std::vector<unsigned char> reply;
        const int code = hlx::recl::fieldList(file, library, format, location, optionChar, option, flags, reply);
        if (code != kOk || (flags & RECL_CACHE_EXISTS)) return code;
        if (ddsCcsid) *ddsCcsid = DdsCCSID;
        if (!fieldList) return kOk;
        *fieldList = newFieldListBlock(reply);
        return *fieldList ? kOk : kNoMemory;
    });
}

HLX4RECL_API void DBFreeFieldList(HapiListBlock** fieldList) {
    if (!fieldList) return;
    // Matches the malloc in newFieldListBlock. The pointer is then cleared, so a second call does
    // nothing.
    std::free(*fieldList);
    *fieldList = nullptr;
}

HLX4RECL_API int DBFldList(const char* server, const char* file, const char* library, const char* format,
                           HapiListBlock* lines, HapiListBlock** fieldList, int flags) {
    int code = selectServer(server);
    if (code != kOk) return code;
    HapiListBlock* block = nullptr;
    code = DBFieldListI(file, library, format, nullptr, &block, nullptr, nullptr, nullptr, flags, nullptr);
    if (code == kOk && block) {
        code = guarded(__func__, [&] {
            std::string list;
            if (!listLines(block, list)) return kBadReply;
            return lines ? fillListBlock(lines, list, HLX_QVDEFILE_LIST_LINE_LENGTH) : kOk;
        });
    }
    if (code == kOk && fieldList) *fieldList = block;
    else DBFreeFieldList(&block);
    return code;
}

HLX4RECL_API int VFieldList(const char* server, const char* file, const char* library, const char* format,
                            HapiListBlock* lines, HapiListBlock** fieldList, const int* flags) {
    return DBFldList(server, file, library, format, lines, fieldList, flags ? *flags : 0);
}

}  // extern "C"
