/*
 * Turns the simulator's command line into a SimSettings. parseSettings walks the arguments once,
 * passes each value to a small parser that accepts or refuses it whole, and stops at the first
 * error with a text for the user. Rules that involve several options are checked after the loop,
 * so options may come in any order. productLibraryListedAtStart then works on the finished
 * settings, where an explicit choice overrides the one derived from the server version.
 */
#include "sim_settings.h"

#include <charconv>

namespace halixsim {

namespace {

// Accepts the text only if all of it is a number that fits T: "12a" fails, and so does 70000 for a
// 16-bit field. A minus sign is accepted for signed types only, which is why callers with an int
// check the lower bound themselves.
template <typename T>
bool parseNumber(const std::string& text, T& value, int base = 10) {
    // from_chars does not know the "0x" prefix, so it is skipped here: "0x70400" and "70400" give
    // the same value. A bare "0x" falls through and fails below, as the "x" is left over.
    if (base == 16 && text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        auto [end, ec] = std::from_chars(text.data() + 2, text.data() + text.size(), value, 16);
        return ec == std::errc() && end == text.data() + text.size();
    }
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// "CPF9898:15" or "CPF9898:15:D00C".
std::optional<InjectedMessage> parseInjectedMessage(const std::string& text) {
    InjectedMessage message;
    std::size_t first = text.find(':');
    // Requires an id of exactly 7 characters, and also refuses text without a colon, since npos is
    // not 7 either.
    if (first != 7) return std::nullopt;
    message.id = text.substr(0, 7);
    std::size_t second = text.find(':', first + 1);
    // In "CPF9898:15:D00C" the colons are at 7 and 10, so the type is the 2 characters from 8, and
    // the rest is read as hexadecimal 0xD00C. Without a second colon the command stays 0.
    message.type = text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    if (message.type.size() != 2) return std::nullopt;
    if (second != std::string::npos && !parseNumber(text.substr(second + 1), message.command, 16)) return std::nullopt;
    return message;
}

// "NAME:TYPE:..." split at the colons; TYPE "*" is 0.
std::vector<std::string> splitColons(const std::string& text) {
    // Empty parts are kept, so "A::B" gives three parts and an empty text gives one. Callers can
    // therefore rely on the number of parts and must refuse empty ones themselves.
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t colon = text.find(':', start);
        parts.push_back(text.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
        if (colon == std::string::npos) return parts;
        start = colon + 1;
    }
}

bool parseRequestType(const std::string& text, std::uint16_t& type) {
    if (text == "*") {
        type = 0;
        return true;
    }
    // A typed "0" is refused because 0 is the stored form of "*"; matching every type has to be
    // asked for explicitly.
    return parseNumber(text, type) && type != 0;
}

std::string upperName(std::string text) {
    // Changes only a to z, so the result does not depend on the locale.
    for (auto& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return text;
}

bool validName(const std::string& name) { return !name.empty() && name.size() <= 10; }

// "QVDEFILE:4:10" or "QVDEDSPF:3:9:CUSTCTL".
std::optional<ForcedToolStatus> parseForcedStatus(const std::string& text) {
    auto parts = splitColons(text);
    ForcedToolStatus forced;
    if (parts.size() < 3 || parts.size() > 4) return std::nullopt;
    forced.program = upperName(parts[0]);
    if (parts.size() == 4) forced.record = upperName(parts[3]);
    // The record is checked only when a fourth part was given. "QVDEFILE:4:10:" has an empty
    // fourth part and is refused, rather than taken as a status without a record.
    if (!validName(forced.program) || (parts.size() == 4 && !validName(forced.record)) ||
        !parseRequestType(parts[1], forced.requestType) || !parseNumber(parts[2], forced.status))
        return std::nullopt;
    return forced;
}

// "QVDEFILE:4:124".
std::optional<ToolOffsetFault> parseOffsetFault(const std::string& text) {
    auto parts = splitColons(text);
    ToolOffsetFault fault;
    if (parts.size() != 3) return std::nullopt;
    fault.program = upperName(parts[0]);
    // "QVDEFILE:4:124" becomes request type 4 and place 124; the place is only checked to be a
    // 32-bit number, not compared with any block size.
    if (!validName(fault.program) || !parseRequestType(parts[1], fault.requestType) || !parseNumber(parts[2], fault.place))
        return std::nullopt;
    return fault;
}

}  // namespace

std::optional<std::uint32_t> parseReleaseLevel(const std::string& text) {
    // The length is tested first, so the fixed positions 0 to 5 below exist. Each part is a single
    // digit.
    if (text.size() != 6 || (text[0] != 'V' && text[0] != 'v') || (text[2] != 'R' && text[2] != 'r') ||
        (text[4] != 'M' && text[4] != 'm'))
        return std::nullopt;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (!digit(text[1]) || !digit(text[3]) || !digit(text[5])) return std::nullopt;
    // One byte per part: V7R4M0 gives 7 << 16 | 4 << 8 | 0, which is 0x00070400. Levels packed
    // this way compare in release order as plain numbers.
    return static_cast<std::uint32_t>(((text[1] - '0') << 16) | ((text[3] - '0') << 8) | (text[5] - '0'));
}

bool productLibraryListedAtStart(const SimSettings& settings) {
    // Without the option, V5R1M0 (0x00050100) is the first level that gives true; a given "no"
    // wins even on a later version.
    return settings.productLibraryListed.value_or(settings.serverVersion >= kFirstVersionListingProductLibrary);
}

// Written by hand beside the option chain in parseSettings; an option added there has to be added
// here as well.
std::string usageText() {
    return "usage: halixsim --data DIR [--fixture FILE] [--listen ADDRESS] [--port-offset N|auto]\n"
           "                [--release VxRyMz] [--server-version HEX] [--server-level N]\n"
           "                [--remote-command-level N] [--password-level 0-4]\n"
           "                [--server-ccsid N] [--job-ccsid N] [--expire-user USER]...\n"
           "                [--drop-after N] [--idle-timeout SECONDS] [--max-connections N]\n"
           "                [--product-library-listed yes|no]\n"
           "                [--ddm-message ID:TYPE[:COMMAND]]...\n"
           "                [--tool-status PROGRAM:TYPE:STATUS[:RECORD]]...\n"
           "                [--tool-bad-offset PROGRAM:TYPE:PLACE]... [--zero-object-size NAME]...\n"
           "                [--drop-restore-block N] [--tls [--tls-cert FILE --tls-key FILE]]\n";
}

std::optional<SimSettings> parseSettings(int argc, char** argv, std::string& error) {
    SimSettings settings;
    // Makes --server-version win over the version derived from --release, whichever of the two
    // comes first.
    bool versionGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        // The only option without a value, so it is handled before the check that a value follows.
        if (option == "--tls") {
            settings.tls = true;
            continue;
        }
        if (i + 1 >= argc) {
            error = "option " + option + " needs a value";
            return std::nullopt;
        }
        std::string value = argv[++i];
        // A branch may store a value before it is found bad. That does no harm, because a false
        // `ok` returns nothing and the partly filled settings are dropped.
        bool ok = true;
        if (option == "--data") {
            settings.dataDir = value;
        } else if (option == "--fixture") {
            settings.fixturePath = value;
        } else if (option == "--listen") {
            settings.address = value;
        } else if (option == "--port-offset") {
            // The highest port is checked where the ports are known (main).
            settings.portOffsetAuto = value == "auto";
            // With "auto" the numeric offset keeps its earlier value. Each --port-offset sets the
            // flag anew, so a later number cancels an earlier "auto".
            ok = settings.portOffsetAuto ||
                 (parseNumber(value, settings.portOffset) && settings.portOffset >= 0 && settings.portOffset <= 65535);
        } else if (option == "--release") {
            auto version = parseReleaseLevel(value);
            ok = version.has_value();
            if (ok) {
                // The text is kept as typed, even when --server-version supplies the number, so
                // the two can describe different levels.
                settings.releaseLevel = value;
                if (!versionGiven) settings.serverVersion = *version;
            }
        } else if (option == "--server-version") {
            ok = parseNumber(value, settings.serverVersion, 16);
            versionGiven = true;
        } else if (option == "--server-level") {
            ok = parseNumber(value, settings.serverLevel);
        } else if (option == "--remote-command-level") {
            ok = parseNumber(value, settings.remoteCommandLevel) && settings.remoteCommandLevel <= kHighestRemoteCommandLevel;
        } else if (option == "--password-level") {
            // The 8-bit field is parsed as a number, not as a character: "4" gives 4.
            ok = parseNumber(value, settings.passwordLevel) && settings.passwordLevel <= 4;
        } else if (option == "--server-ccsid") {
            ok = parseNumber(value, settings.serverCcsid);
        } else if (option == "--job-ccsid") {
            // parseNumber needs a plain integer to fill, so the value passes through a local
            // before it goes into the optional.
            std::uint16_t ccsid = 0;
            ok = parseNumber(value, ccsid);
            settings.jobCcsid = ccsid;
        } else if (option == "--expire-user") {
            settings.expiredUsers.push_back(value);
        } else if (option == "--drop-after") {
            ok = parseNumber(value, settings.dropAfterMessages) && settings.dropAfterMessages >= 0;
        } else if (option == "--idle-timeout") {
            ok = parseNumber(value, settings.idleTimeoutSeconds) && settings.idleTimeoutSeconds > 0;
        } else if (option == "--max-connections") {
            ok = parseNumber(value, settings.maxConnections) && settings.maxConnections > 0;
        } else if (option == "--product-library-listed") {
            ok = value == "yes" || value == "no";
            // Either answer fills the optional, which is what switches off the choice by server
            // version.
            settings.productLibraryListed = value == "yes";
        } else if (option == "--ddm-message") {
            auto message = parseInjectedMessage(value);
            ok = message.has_value();
            if (ok) settings.ddmMessages.push_back(*message);
        } else if (option == "--tool-status") {
            auto forced = parseForcedStatus(value);
            ok = forced.has_value();
            if (ok) settings.toolStatuses.push_back(*forced);
        } else if (option == "--tool-bad-offset") {
            auto fault = parseOffsetFault(value);
            ok = fault.has_value();
            if (ok) settings.toolOffsetFaults.push_back(*fault);
        } else if (option == "--zero-object-size") {
            ok = validName(value);
            // Stored in upper case; "*ALL" passes validName like an ordinary name.
            settings.zeroSizeObjects.push_back(upperName(value));
        } else if (option == "--tls-cert") {
            settings.tlsCertificate = value;
        } else if (option == "--tls-key") {
            settings.tlsKey = value;
        } else if (option == "--drop-restore-block") {
            ok = parseNumber(value, settings.dropRestoreBlock) && settings.dropRestoreBlock > 0;
        } else {
            error = "unknown option " + option;
            return std::nullopt;
        }
        if (!ok) {
            error = "bad value '" + value + "' for " + option;
            return std::nullopt;
        }
    }
    if (settings.dataDir.empty()) {
        error = "--data is required";
        return std::nullopt;
    }
    // True when exactly one of the two is given. Having neither is accepted, also with --tls.
    if (settings.tlsCertificate.empty() != settings.tlsKey.empty()) {
        error = "--tls-cert and --tls-key go together";
        return std::nullopt;
    }
    // Both are set or both are empty by now, so testing the certificate covers the key too.
    if (!settings.tlsCertificate.empty() && !settings.tls) {
        error = "--tls-cert and --tls-key need --tls";
        return std::nullopt;
    }
    return settings;
}

}  // namespace halixsim
