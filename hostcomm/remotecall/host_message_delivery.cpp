/*
 * Turns each host message into an AreaMessage, then logs it and hands it to the caller's
 * MessageArea. Both delivery functions go through areaMessage, which converts the strings one by
 * one, so a string that fails to convert does not lose the rest of its message. They differ in
 * what they log and in how they treat an area that is too small.
 */
#include "remotecall/host_message_delivery.h"

#include <optional>

#include "base/error_log.h"
#include "base/exceptions.h"
#include "base/message_numbers.h"
#include "convert/ccsid_converter.h"

namespace hlx::remotecall {

namespace {

// The host bytes in the workstation code page; nothing when they cannot be
// converted (the conversion service has logged why).
std::optional<std::string> fromHost(std::string bytes, std::uint16_t ccsid) {
    if (bytes.empty()) return bytes;
    try {
        ccsidConverter().convertFromCcsid(bytes, ccsid);
        return bytes;
    } catch (const WvccException&) {
        return std::nullopt;
    }
}

// The message for the area; a text that cannot be converted is left empty
// (message 179).
AreaMessage areaMessage(const hostconn::HostMessageItem& item, std::uint16_t ccsid, bool& converted) {
    AreaMessage message;
    message.severity = item.severity;
    // A type or identifier that cannot be converted becomes empty here; the area pads both to
    // fixed widths, so the text still starts at the same offset of the entry.
    message.type = fromHost(item.type, ccsid).value_or("");
    message.id = fromHost(item.id, ccsid).value_or("");
    const auto text = fromHost(item.text, ccsid);
    converted = text.has_value();
    if (!converted) diag::errorLog().logMessage(msg::kHostMessageNotConverted);
    message.text = text.value_or("");
    return message;
}

// The identifier without its padding.
std::string trimmed(const std::string& id) {
    const auto end = id.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : id.substr(0, end + 1);
}

}  // namespace

bool deliverServerMessages(MessageArea& area, const std::vector<hostconn::HostMessageItem>& messages,
                           std::uint16_t ccsid) {
    // A non-empty list needs no clear, as the first append resets the header.
    if (messages.empty()) area.clear();
    bool severe = false;
    bool fits = true;
    for (const auto& item : messages) {
        bool converted = true;
        const AreaMessage message = areaMessage(item, ccsid, converted);
        if (message.severity != 0) {
            severe = true;
            diag::errorLog().writeLine(trimmed(message.id) + " " + message.text);
        }
        // Once an entry does not fit, the loop still runs on, so later severe messages are logged
        // and counted in the result.
        if (fits && area.present()) fits = area.appendWhole(message);
    }
    return severe;
}

void deliverRocMessages(MessageArea& area, const std::vector<hostconn::HostMessageItem>& messages,
                        std::uint16_t ccsid) {
    for (const auto& item : messages) {
        bool converted = true;
        const AreaMessage message = areaMessage(item, ccsid, converted);
        // A failed conversion has already been logged by areaMessage; the entry still goes to the
        // area, with an empty text.
        if (converted) diag::errorLog().writeLine(trimmed(message.id) + "  " + message.text);
        if (area.present()) area.appendCut(message);
    }
}

}  // namespace hlx::remotecall
