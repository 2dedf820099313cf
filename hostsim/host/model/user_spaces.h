#pragma once
// User spaces kept in the store: named byte areas of up to 16,776,704 bytes
// that grow when written past their end (every space is auto-extendible). A
// user space in QTEMP belongs to the job that made it and ends with it.
// Names and libraries are resolved by the caller (no special values here).
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "byte_codec.h"
#include "host_time.h"

namespace halixsim {

class HostModel;
struct HostJob;

inline constexpr std::size_t kMaxUserSpaceSize = 16'776'704;

struct UserSpaceAttributes {
    std::string extendedAttribute;
    std::uint8_t initialValue = 0x00;
    std::string publicAuthority = "*CHANGE";
    std::string text;
    std::string domain = "*USER";  // "*USER" or "*SYSTEM"
    std::string owner = "QSYS";
};

struct UserSpaceInfo {
    UserSpaceAttributes attributes;
    std::size_t size = 0;
    HostDateTime created;
    HostDateTime changed;
};

enum class SpaceStatus { kDone, kExists, kNotFound, kOutOfRange };

// Creates a space of `size` bytes (1 to kMaxUserSpaceSize, the caller checks)
// filled with the initial value; kExists when it exists and `replace` is false.
SpaceStatus createUserSpace(HostModel& model, const HostJob& job, const std::string& library, const std::string& name,
                            std::size_t size, const UserSpaceAttributes& attributes, bool replace);
// Creates or replaces the space with exactly this content (at most kMaxUserSpaceSize bytes).
void storeUserSpace(HostModel& model, const HostJob& job, const std::string& library, const std::string& name,
                    const Bytes& content, const UserSpaceAttributes& attributes);
bool deleteUserSpace(HostModel& model, const HostJob& job, const std::string& library, const std::string& name);
std::optional<UserSpaceInfo> userSpaceInfo(HostModel& model, const HostJob& job, const std::string& library,
                                           const std::string& name);
// The bytes [offset, offset + length): kOutOfRange when they run past the end.
SpaceStatus readUserSpace(HostModel& model, const HostJob& job, const std::string& library, const std::string& name,
                          std::size_t offset, std::size_t length, Bytes& out);
// Writes the data at offset, growing the space (with its initial value) when
// it ends before; kOutOfRange past kMaxUserSpaceSize.
SpaceStatus writeUserSpace(HostModel& model, const HostJob& job, const std::string& library, const std::string& name,
                           std::size_t offset, const Bytes& data);

// The object size of a space of `size` bytes as the host reports it: a
// 4096-byte header and the space in 4096-byte pages.
std::uint64_t userSpaceObjectSize(std::size_t size);

}  // namespace halixsim
