#pragma once
// The message area of a host call (hlx4wvc9.h): a buffer the run-time fills
// with the host's messages, read back as a list.
#include <cstdint>
#include <string>
#include <vector>

namespace hlx::cli {

struct HostMessage {
    int severity = 0;
    std::string type;  // 2 characters
    std::string id;    // 7 characters
    std::string text;  // workstation code page
};

class MessageArea {
public:
    MessageArea();
    void* data() { return bytes_.data(); }
    std::vector<HostMessage> messages() const;
    // The identifier of the first message of non-zero severity ("" if none).
    std::string firstSevereId() const;

private:
    std::uint16_t word(std::size_t at) const;
    std::vector<unsigned char> bytes_;
};

}  // namespace hlx::cli
