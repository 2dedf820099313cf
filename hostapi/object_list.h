#pragma once
// The object list engine: a list of objects of a type (libraries, files,
// programs, ... or the servers of a network type) as a name list, from the
// local cache or from the tools' host list program QVDEOBJL, completed from
// its user space and filtered by a generic name.
#include <string>

#include "hlx4hapi.h"

namespace hlx::hapi {

struct ObjectListRequest {
    const char* userSpace = nullptr;
    const char* format = nullptr;
    const char* objectName = nullptr;  // object (10) and library (10); servers: a pattern of up to 256
    const char* objectType = nullptr;
    const char* attribute = nullptr;   // attribute filter, or the network type of servers
    error_code* errorCode = nullptr;
    const char* objectAuthorities = nullptr;
    int objectAuthorityCount = 0;
    const char* libraryAuthorities = nullptr;
    int libraryAuthorityCount = 0;
    const char* statuses = nullptr;
    int statusCount = 0;
    const char* selection = nullptr;
    int flags = 0;
};

// Replaces `list` with the names; the return code, also left in HapiRC.
int listObjects(const ObjectListRequest& request, std::string& list);

// Appends the names of `count` entries in host form (stride: the format's
// entry length) that pass the filter or the user-library rule.
void appendEntries(const unsigned char* entries, std::size_t count, const std::string& format,
                   const std::string& attributeFilter, bool noAttributeFilter, int mode, std::string& list);

// Whether `name` matches `pattern` ("*" any run, "?" one character).
bool matchesPattern(const std::string& name, const std::string& pattern);

}  // namespace hlx::hapi

namespace hlx::hapi {
// The entry length an object list of `format` is read with.
std::size_t entryLengthOf(const std::string& format);
}  // namespace hlx::hapi
