#pragma once
// Host messages: as the message file describes them, and as programs and
// commands send them back to a client.
#include <cstdint>
#include <string>
#include <vector>

namespace halixsim {

// Two-character message types of the host.
namespace message_type {
inline constexpr const char* kCompletion = "01";
inline constexpr const char* kDiagnostic = "02";
inline constexpr const char* kInformational = "04";
inline constexpr const char* kInquiry = "05";
inline constexpr const char* kEscape = "15";
}  // namespace message_type

struct HostMessage {
    std::string id;        // 7 characters, e.g. CPF9898
    std::string type;      // 2 characters, see message_type
    std::uint16_t severity = 0;
    std::string file;      // message file, e.g. QCPFMSG
    std::string library;   // its library, e.g. QSYS
    std::vector<std::string> replacements;  // values of &1, &2, ...
    std::string text;      // first-level text with the values filled in
    // When not empty: the replacement data exactly as the host sends it (for
    // messages with binary fields, such as MCH3401); otherwise the data is
    // the replacement values as replacementData() lays them out.
    std::vector<std::uint8_t> substitutionData;
};

// A message as the host's message file describes it.
struct MessageDescription {
    std::string id;
    std::string type;
    std::uint16_t severity = 0;
    std::string file;
    std::string library;
    std::string text;  // with &1 … placeholders

    bool operator==(const MessageDescription&) const = default;
};

// Replacement data on the wire: each value blank-padded to 10 characters
// (or its own length when longer), in order.
std::string replacementData(const std::vector<std::string>& values);
// The text with &1 … &9 replaced by the values (missing ones become empty).
std::string fillReplacements(const std::string& text, const std::vector<std::string>& values);

}  // namespace halixsim
