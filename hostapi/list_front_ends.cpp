// The front ends of the object list: RmtList fills a list result block,
// VObjList takes its counts by reference, VServerL lists servers.
#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>

#include "api_call.h"
#include "hlx/host_lists.h"
#include "name_list.h"
#include "object_list.h"
#include "return_codes.h"

namespace hlx::hapi {
namespace {


// Counts names separated by white space, for lists whose entries differ in length.
std::size_t wordCount(const std::string& text) {
    std::istringstream in(text);
    std::size_t n = 0;
    for (std::string w; in >> w;) ++n;
    return n;
}

// Pads the C arguments to the fixed-width fields of an ObjectListRequest, runs listObjects and
// copies the result behind the block's header, cut to the room there is.
int remoteList(const char* objectName, const char* library, const char* objectType, const char* attribute,
               error_code* errorCode, HapiListBlock* block, const char* objectAuthorities, int objectAuthorityCount,
               const char* libraryAuthorities, int libraryAuthorityCount, const char* statuses, int statusCount,
               const char* selection, int flags) {
    // The caller must set size before the call, to the bytes of the header and the text area
    // together.
    if (!block || block->size < static_cast<std::int32_t>(sizeof(HapiListBlock))) return kFailed;
    const std::string type = blankPadded(objectType, 10);
    // The type is already padded to 10 characters, so the three blanks belong to the comparison.
    const bool servers = type == "*SERVER   ";
    std::string name;
    if (servers) {
        // A server name is padded to at least 10 characters but may run on to kServerNameMax,
        // while object and library names are fixed at 10 each.
        name = blankPadded(objectName, std::clamp<std::size_t>(objectName ? strnlen(objectName, kServerNameMax) : 0, 10,
                                                               kServerNameMax));
    } else {
        name = blankPadded(objectName, 10) + blankPadded(library, 10);
    }
    // Stands in when the caller passes no error structure; bytesProvided tells the call how much
    // room it has.
    error_code ownErrorCode{};
    ownErrorCode.bytesProvided = sizeof ownErrorCode;
    ObjectListRequest r;
    r.userSpace = hlx::hostlists::objectlist::kDefaultUserSpace;
    r.format = hlx::hostlists::objectlist::kFormat0100;
    r.objectName = name.c_str();
    r.objectType = type.c_str();
    // Kept in a local, like name and type, because the request holds only pointers and these must
    // stay valid until listObjects returns.
    const std::string networkType = blankPadded(attribute, 10);
    r.attribute = networkType.c_str();
    r.errorCode = errorCode ? errorCode : &ownErrorCode;
    r.objectAuthorities = objectAuthorities;
    r.objectAuthorityCount = objectAuthorityCount;
    r.libraryAuthorities = libraryAuthorities;
    r.libraryAuthorityCount = libraryAuthorityCount;
    r.statuses = statuses;
    r.statusCount = statusCount;
    r.selection = selection;
    r.flags = flags;
    std::string list;
    const int code = listObjects(r, list);
    // Set for failures of the list call as well, but a block refused above leaves it unchanged.
    HapiRC = code;

    const std::size_t room = static_cast<std::size_t>(block->size) - sizeof(HapiListBlock);
    const std::size_t copied = std::min(room, list.size());
    char* text = HAPI_LIST_TEXT(block);
    std::memcpy(text, list.data(), copied);
    // Text that fills the room exactly, or was cut, has no NUL, so callers must go by bytesCopied.
    if (copied < room) text[copied] = '\0';
    // TCP server names vary in length, so they are counted as words and entryLength is 0; other
    // lists have 10 characters per entry.
    const bool tcpServers = servers && networkType.rfind("*TCP", 0) == 0;
    block->bytesCopied = static_cast<std::int32_t>(copied);
    // The full length, even when less was copied. With room for 25 characters and a list of 30,
    // bytesCopied is 25, listLength 30 and entryCount 3, which shows the caller that a larger
    // block is needed.
    block->listLength = static_cast<std::int32_t>(list.size());
    block->entryCount = static_cast<std::int32_t>(tcpServers ? wordCount(list) : list.size() / 10);
    block->entryLength = tcpServers ? 0 : 10;
    block->reserved = 0;
    return code;
}

}  // namespace
}  // namespace hlx::hapi

extern "C" {

using namespace hlx::hapi;

HLX4HAPI_API int RmtList(const char* objectName, const char* library, const char* objectType, const char* attribute,
                         error_code* errorCode, HapiListBlock* block, const char* objectAuthorities,
                         int objectAuthorityCount, const char* libraryAuthorities, int libraryAuthorityCount,
                         const char* statuses, int statusCount, const char* selection, int flags) {
    return guarded(__func__, [&] {
        return remoteList(objectName, library, objectType, attribute, errorCode, block, objectAuthorities,
                          objectAuthorityCount, libraryAuthorities, libraryAuthorityCount, statuses, statusCount,
                          selection, flags);
    });
}

HLX4HAPI_API int VObjList(const char* objectName, const char* library, const char* objectType, const char* attribute,
                          error_code* errorCode, HapiListBlock* block, const char* objectAuthorities,
                          const int* objectAuthorityCount, const char* libraryAuthorities,
                          const int* libraryAuthorityCount, const char* statuses, const int* statusCount,
                          const char* selection, const int* flags) {
    // A null count or flags pointer means 0.
    auto value = [](const int* p) { return p ? *p : 0; };
    return RmtList(objectName, library, objectType, attribute, errorCode, block, objectAuthorities,
                   value(objectAuthorityCount), libraryAuthorities, value(libraryAuthorityCount), statuses,
                   value(statusCount), selection, value(flags));
}

HLX4HAPI_API int VServerL(HapiListBlock* block, const char* pattern) {
    if (!block) return kFailed;
    // The block serves as input here: networkType must be filled in before the call, as must size.
    // Four bytes are compared, so no NUL is needed, and anything but "*TCP" becomes a blank
    // network type.
    const bool tcp = std::memcmp(block->networkType, "*TCP", 4) == 0;
    return RmtList(pattern, nullptr, "*SERVER", tcp ? "*TCP" : "", nullptr, block, nullptr, 0, nullptr, 0, nullptr, 0,
                   nullptr, 0);
}

}  // extern "C"
