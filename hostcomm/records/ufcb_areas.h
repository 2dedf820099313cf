#pragma once
// The areas the library hangs on a caller's file control block (UFCB) and
// how the open and I/O feedback of a reply fill them. Offsets within the open
// feedback area (ofb), the open-reply area (ora) and the I/O feedback area
// (iofb) are those every client of the run-time reads; integers marked
// big-endian are stored as the host sent them, the rest in the workstation's
// byte order.
#include <cstddef>
#include <cstdint>
#include <string>

#include "hlx4wvc9.h"

namespace hlx::records {

// Bytes of the host's part of the UFCB the library reads (host offsets).
namespace hostbyte {
inline constexpr std::size_t kCloseOption = 46;   // bits 0xE0, shifted right by 5
inline constexpr std::size_t kOpenDirection = 47; // 0x20 input, 0x10 output
inline constexpr std::size_t kBlocking = 56;      // 0x20 blocked record transfer
inline constexpr std::size_t kRecordLengthAt = 60;  // 0x02: the record length is ofb 109
inline constexpr std::uint8_t kInput = 0x20;
inline constexpr std::uint8_t kOutput = 0x10;
inline constexpr std::uint8_t kBlocked = 0x20;
inline constexpr std::uint8_t kIncrementLength = 0x02;
}  // namespace hostbyte

// Open feedback area offsets.
namespace ofb {
inline constexpr std::size_t kRecordLength = 44;        // big-endian 2
inline constexpr std::size_t kInputBufferSize = 58;     // big-endian 4
inline constexpr std::size_t kOutputBufferSize = 62;    // big-endian 4
inline constexpr std::size_t kIncrementLength = 109;    // big-endian 2
inline constexpr std::size_t kFieldFlags = 139;         // bit 0x04
}  // namespace ofb

// I/O feedback area offsets.
namespace iofb {
inline constexpr std::size_t kDependentOffset = 0;   // 2, workstation order, 144
inline constexpr std::size_t kPutCounter = 2;        // 4
inline constexpr std::size_t kReadCounter = 6;       // 4
inline constexpr std::size_t kOtherCounter = 14;     // 4
inline constexpr std::size_t kOperation = 18;        // 2, workstation order
inline constexpr std::size_t kRecordCount = 126;     // big-endian 2
inline constexpr std::uint16_t kDependentPart = 144;
}  // namespace iofb

// Operation codes stored at iofb::kOperation.
enum class Operation : std::uint16_t {
    kGet = 1, kGetDirect = 2, kGetByKey = 3, kPutDirect = 4, kPut = 5,
    kUpdate = 7, kDelete = 8, kForceEndOfData = 9, kRelease = 13,
};

// Fresh areas as an open starts them.
void initialiseOpenFeedback(unsigned char* area);
void initialiseIoFeedback(unsigned char* area);

// The open feedback object (94 bytes) copied into the open feedback and
// open-reply areas; bits as the mapping pairs them, other bytes untouched.
void applyOpenFeedback(const unsigned char* d, unsigned char* openFeedback, unsigned char* openReply);
// The block descriptor's open values from the open feedback object.
void applyOpenFeedback(const unsigned char* d, WvcrBlockDescriptor& descriptor);

// The I/O feedback object's value: 25 fixed bytes and what follows them.
void applyIoFeedback(const unsigned char* fixed, std::size_t fixedCount, const std::string& rest,
                     unsigned char* ioFeedback);

// The 32-bit counter at `offset` (workstation order) plus one.
void stepCounter(unsigned char* ioFeedback, std::size_t offset);
void storeOperation(unsigned char* ioFeedback, Operation operation);

// Big-endian 2 and 4 bytes.
std::uint16_t bigEndian16(const unsigned char* p);
std::uint32_t bigEndian32(const unsigned char* p);

}  // namespace hlx::records
