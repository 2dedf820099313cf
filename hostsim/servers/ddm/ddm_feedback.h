#pragma once
// The feedback objects of record operations, laid out as the host fills them
// (hlx/host_facts.h): the open feedback (0xD404, 94 bytes) and the I/O
// feedback (0xD402).
#include <cstdint>
#include <optional>
#include <string>

#include "byte_codec.h"
#include "record_format.h"

namespace halixsim::ddm {

inline constexpr std::size_t kIoFeedbackLength = 64;

struct OpenFeedbackFacts {
    const db::FileDescription& file;
    std::string member;
    std::uint16_t openOptions = 0;
    bool keyedAccess = false;
    bool underCommitment = false;
    std::uint16_t maxRecordsPerTransfer = 1;
    std::uint32_t recordCount = 0;
};

// The value of 0xD404.
Bytes openFeedback(const OpenFeedbackFacts& facts);
// The value of 0xD402: `count` records transferred, `rrn` the record read or
// written last, `locked` the record now locked.
Bytes ioFeedback(const db::FileDescription& file, std::uint16_t count, std::uint32_t rrn,
                 std::optional<std::uint32_t> locked);
// Records of this file that fit in one reply DSS with their I/O feedback.
std::uint16_t recordsPerReply(const db::FileDescription& file);

}  // namespace halixsim::ddm
