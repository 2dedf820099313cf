#pragma once
// The elements of an RST alias file, one plain record of strings per entry
// kind. The first field of the list kinds is the element's key in its list;
// keys compare exactly.
#include <string>
#include <vector>

struct AmServElem {
    std::string networkProtocol = "*SNA";  // "*SNA" or "*TCP"
    std::string serverAlias;
    std::string remoteLocation;
    std::string text;

    bool isValid() const { return !serverAlias.empty() && !remoteLocation.empty(); }
    const std::string& key() const { return serverAlias; }
    bool operator==(const AmServElem&) const = default;
};

// File, data area, program and user space entries share one shape.
struct AmObjectElem {
    std::string alias;
    std::string remoteName;
    std::string serverAlias;
    std::string text;

    bool isValid() const { return !alias.empty() && !remoteName.empty() && !serverAlias.empty(); }
    const std::string& key() const { return alias; }
    bool operator==(const AmObjectElem&) const = default;
};

struct AmFileElem : AmObjectElem {};
struct AmDataElem : AmObjectElem {};
struct AmProgElem : AmObjectElem {};
struct AmUserElem : AmObjectElem {};

struct AmCCtlElem {
    std::string serverAlias;
    std::string lockLevel;
    std::string text;

    bool isValid() const { return !serverAlias.empty() && !lockLevel.empty(); }
    bool operator==(const AmCCtlElem&) const = default;
};

struct AmNlssElem {
    std::string serverAlias;
    std::string text;

    bool isValid() const { return !serverAlias.empty(); }
    bool operator==(const AmNlssElem&) const = default;
};

// The ordered lists of one file, each without two elements of the same key.
using AmServList = std::vector<AmServElem>;
using AmFileList = std::vector<AmFileElem>;
using AmDataList = std::vector<AmDataElem>;
using AmProgList = std::vector<AmProgElem>;
using AmUserList = std::vector<AmUserElem>;
