#pragma once
// Receivers of the host APIs from host to workstation form, in place: the
// character fields of the formats the wrappers know converted from the host
// CCSID and their binary fields made native integers. A field is converted
// only when the receiver and the bytes the host returned hold all of it;
// every offset read from the receiver is checked against its length.
#include <cstddef>
#include <cstdint>
#include <string>

namespace hlx::hapi {

// Receivers that begin with bytes returned and bytes available: those two
// become native, then the fields of the format (QUSROBJD, QUSRJOBI JOBI0700,
// QSYRUSRI USRI0300; other formats are left as the host sent them).
void convertObjectDescription(unsigned char* receiver, std::size_t length, const std::string& format,
                              std::uint16_t ccsid);
void convertJobInformation(unsigned char* receiver, std::size_t length, const std::string& format,
                           std::uint16_t ccsid);
void convertUserInformation(unsigned char* receiver, std::size_t length, const std::string& format,
                            std::uint16_t ccsid);
// The system value receiver of QWCRSVAL.
void convertSystemValues(unsigned char* receiver, std::size_t length, std::uint16_t ccsid);

}  // namespace hlx::hapi
