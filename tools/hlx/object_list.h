#pragma once
// The objects of a library with their type, attribute and text, from the
// workstation tools' list program QVDEOBJL on the host (format OBJL0200),
// called through the public call API; entries past the receiver come from
// its user space (QUSRTVUS).
#include <string>
#include <vector>

namespace hlx::cli {

struct ListedObject {
    std::string name, library, type, attribute, text;
};

struct ObjectListResult {
    int code = 0;               // the WVCC_ call's return code, 0 when it ran
    std::string messageId;      // the host's exception (CPF9810, ...), "" when none
    std::string messageText;    // its text, when the host sent one
    std::vector<ListedObject> objects;
};

// The objects of `library` of `type` ("*ALL", "*PGM", ...) whose names
// match `name` ("*ALL", or generic with "*" and "?") on `location`.
ObjectListResult listObjects(const std::string& location, const std::string& library, const std::string& type,
                             const std::string& name);

// Whether `name` matches `pattern` ("*" any run of characters, "?" one).
bool matchesName(const std::string& name, const std::string& pattern);

}  // namespace hlx::cli
