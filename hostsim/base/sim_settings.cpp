/*
 * Turns the command line into one SimSettings, driven by a single table of option rules.
 * parseSettings looks each option up in the table, takes the next argument when the rule wants a
 * value, and lets the rule parse and store it. The usage text is built from the same table, so a
 * new row there is both parsed and listed. A rule may write to the settings before it finds its
 * value bad, because a failed parse drops the whole object. Conditions that span several options
 * are checked after the loop, so they hold whatever the order of the options.
 */
#include "sim_settings.h"

#include <charconv>
#include <functional>

namespace halixsim {

namespace {

// The whole text must be the number: from_chars stops at the first character it cannot use, so the
// end check refuses "15x". The type of the target sets the range, as a value that does not fit
// comes back as an error: 65536 fails for a 16-bit field.
template <typename T>
bool parseNumber(const std::string& text, T& value, int base = 10) {
    // from_chars does not take a 0x prefix itself, so it is stepped over here. A bare "0x" is too
    // short for this branch and fails below, at the x.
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
    // In "CPF9898:15:D00C" the colons are at 7 and 10, so the type is the 10 - 7 - 1 = 2
    // characters from position 8 and the command is the hex number from position 11, 0xD00C.
    std::size_t first = text.find(':');
    if (first != 7) return std::nullopt;
    message.id = text.substr(0, 7);
    std::size_t second = text.find(':', first + 1);
    message.type = text.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    if (message.type.size() != 2) return std::nullopt;
    // Without a second colon the command stays 0. A second colon with nothing after it is refused,
    // because an empty text is not a number.
    if (second != std::string::npos && !parseNumber(text.substr(second + 1), message.command, 16)) return std::nullopt;
    return message;
}

// "NAME:TYPE:..." split at the colons; TYPE "*" is 0.
std::vector<std::string> splitColons(const std::string& text) {
    // Empty parts are kept: "A::B" gives three parts and an empty text gives one, so the callers
    // judge the form by the number of parts.
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (true) {
        std::size_t colon = text.find(':', start);
        parts.push_back(text.substr(start, colon == std::string::npos ? std::string::npos : colon - start));
        if (colon == std::string::npos) return parts;
        start = colon + 1;
    }
}

// A typed 0 is refused, because 0 is how "every type" is stored and that has to be asked for with
// "*".
bool parseRequestType(const std::string& text, std::uint16_t& type) {
    if (text == "*") {
        type = 0;
        return true;
    }
    return parseNumber(text, type) && type != 0;
}

std::string upperName(std::string text) {
    for (auto& c : text) c = static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    return text;
}

// Checks the length only, not the characters, so a special value such as "*ALL" passes too.
bool validName(const std::string& name) { return !name.empty() && name.size() <= 10; }

// "QVDEFILE:4:10" or "QVDEDSPF:3:9:CUSTCTL".
std::optional<ForcedToolStatus> parseForcedStatus(const std::string& text) {
    auto parts = splitColons(text);
    ForcedToolStatus forced;
    // The count must be checked before the parts are indexed below.
    if (parts.size() < 3 || parts.size() > 4) return std::nullopt;
    forced.program = upperName(parts[0]);
    if (parts.size() == 4) forced.record = upperName(parts[3]);
    // A record part that is present must be a valid name, so "QVDEFILE:4:10:" with its empty
    // fourth part is refused rather than read as no record.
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
    if (!validName(fault.program) || !parseRequestType(parts[1], fault.requestType) || !parseNumber(parts[2], fault.place))
        return std::nullopt;
    return fault;
}

}  // namespace

std::optional<std::uint32_t> parseReleaseLevel(const std::string& text) {
    if (text.size() != 6 || (text[0] != 'V' && text[0] != 'v') || (text[2] != 'R' && text[2] != 'r') ||
        (text[4] != 'M' && text[4] != 'm'))
        return std::nullopt;
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (!digit(text[1]) || !digit(text[3]) || !digit(text[5])) return std::nullopt;
    // One byte for each digit: "V5R1M0" gives 5 << 16 | 1 << 8 | 0 = 0x00050100. The version is in
    // the highest byte used, so levels compare in release order as plain numbers.
    return static_cast<std::uint32_t>(((text[1] - '0') << 16) | ((text[3] - '0') << 8) | (text[5] - '0'));
}

bool productLibraryListedAtStart(const SimSettings& settings) {
    // An explicit yes or no wins over the version; the first listing version itself counts as
    // listing.
    return settings.productLibraryListed.value_or(settings.serverVersion >= kFirstVersionListingProductLibrary);
}

namespace {

// One command-line option: its name, the value it takes (empty for a flag)
// as the usage text shows it, whether it may be given more than once, and
// what it sets; false for a value that is not valid.
struct OptionRule {
    const char* name;
    // A flag has an empty string here, never null: the parser and the usage text both read the
    // first character to tell a flag from an option with a value.
    const char* value;
    bool repeatable;
    // Called with an empty text for a flag. After a false the settings may be half changed and
    // must not be used.
    std::function<bool(SimSettings&, const std::string&)> apply;
};

// Every option in the order the usage text lists them.
const std::vector<OptionRule>& optionRules() {
    // Built on the first call and const from then on, so the pointers that ruleNamed returns stay
    // valid.
    static const std::vector<OptionRule> rules = {
        {"--data", "DIR", false, [](SimSettings& s, const std::string& v) { s.dataDir = v; return true; }},
        {"--fixture", "FILE", false, [](SimSettings& s, const std::string& v) { s.fixturePath = v; return true; }},
        {"--listen", "ADDRESS", false, [](SimSettings& s, const std::string& v) { s.address = v; return true; }},
        {"--port-offset", "N|auto", false,
         [](SimSettings& s, const std::string& v) {
             // The highest port is checked where the ports are known (main).
             s.portOffsetAuto = v == "auto";
             // With "auto" the number is not parsed and portOffset keeps its earlier value, so
             // readers have to look at portOffsetAuto first.
             return s.portOffsetAuto || (parseNumber(v, s.portOffset) && s.portOffset >= 0 && s.portOffset <= 65535);
         }},
        {"--release", "VxRyMz", false,
         [](SimSettings& s, const std::string& v) {
             auto version = parseReleaseLevel(v);
             if (!version) return false;
             s.releaseLevel = v;
             // Makes the order of --release and --server-version irrelevant: a version given
             // earlier is kept here, and one given later overwrites this one. The release text is
             // stored either way.
             if (!s.serverVersionGiven) s.serverVersion = *version;
             return true;
         }},
        {"--server-version", "HEX", false,
         [](SimSettings& s, const std::string& v) {
             s.serverVersionGiven = true;
             return parseNumber(v, s.serverVersion, 16);
         }},
        {"--server-level", "N", false, [](SimSettings& s, const std::string& v) { return parseNumber(v, s.serverLevel); }},
        {"--remote-command-level", "N", false,
         [](SimSettings& s, const std::string& v) {
             return parseNumber(v, s.remoteCommandLevel) && s.remoteCommandLevel <= kHighestRemoteCommandLevel;
         }},
        {"--password-level", "0-4", false,
         [](SimSettings& s, const std::string& v) { return parseNumber(v, s.passwordLevel) && s.passwordLevel <= 4; }},
        {"--server-ccsid", "N", false, [](SimSettings& s, const std::string& v) { return parseNumber(v, s.serverCcsid); }},
        {"--job-ccsid", "N", false,
         [](SimSettings& s, const std::string& v) {
             // Parsed into a plain number first, since jobCcsid is optional and has to stay unset
             // when the option is not given.
             std::uint16_t ccsid = 0;
             if (!parseNumber(v, ccsid)) return false;
             s.jobCcsid = ccsid;
             return true;
         }},
        {"--expire-user", "USER", true,
         [](SimSettings& s, const std::string& v) {
             s.expiredUsers.push_back(v);
             return true;
         }},
        {"--drop-after", "N", false,
         [](SimSettings& s, const std::string& v) { return parseNumber(v, s.dropAfterMessages) && s.dropAfterMessages >= 0; }},
        {"--drop-reply-of", "COMMAND", false,
         [](SimSettings& s, const std::string& v) { return parseNumber(v, s.dropReplyOf, 16) && s.dropReplyOf != 0; }},
        {"--idle-timeout", "SECONDS", false,
         [](SimSettings& s, const std::string& v) {
             return parseNumber(v, s.idleTimeoutSeconds) && s.idleTimeoutSeconds > 0;
         }},
        {"--max-connections", "N", false,
         [](SimSettings& s, const std::string& v) { return parseNumber(v, s.maxConnections) && s.maxConnections > 0; }},
        {"--queue-wait", "SECONDS", false,
         [](SimSettings& s, const std::string& v) { return parseNumber(v, s.queueWaitSeconds) && s.queueWaitSeconds > 0; }},
        {"--product-library-listed", "yes|no", false,
         [](SimSettings& s, const std::string& v) {
             // Any text but "yes" is stored as false, and the next line then refuses everything
             // except "no". A stored false differs from unset, which leaves the choice to the
             // server version.
             s.productLibraryListed = v == "yes";
             return v == "yes" || v == "no";
         }},
        {"--ddm-message", "ID:TYPE[:COMMAND]", true,
         [](SimSettings& s, const std::string& v) {
             auto message = parseInjectedMessage(v);
             if (message) s.ddmMessages.push_back(*message);
             return message.has_value();
         }},
        {"--refuse-start-commitment", "", false,
         [](SimSettings& s, const std::string&) {
             s.refuseStartCommitment = true;
             return true;
         }},
        {"--tool-status", "PROGRAM:TYPE:STATUS[:RECORD]", true,
         [](SimSettings& s, const std::string& v) {
             auto forced = parseForcedStatus(v);
             if (forced) s.toolStatuses.push_back(*forced);
             return forced.has_value();
         }},
        {"--tool-bad-offset", "PROGRAM:TYPE:PLACE", true,
         [](SimSettings& s, const std::string& v) {
             auto fault = parseOffsetFault(v);
             if (fault) s.toolOffsetFaults.push_back(*fault);
             return fault.has_value();
         }},
        {"--zero-object-size", "NAME", true,
         [](SimSettings& s, const std::string& v) {
             // Stored in upper case, so "*all" becomes "*ALL". The name is checked only after it
             // is added, which is harmless as a refusal discards the settings.
             s.zeroSizeObjects.push_back(upperName(v));
             return validName(v);
         }},
        {"--drop-restore-block", "N", false,
         [](SimSettings& s, const std::string& v) { return parseNumber(v, s.dropRestoreBlock) && s.dropRestoreBlock > 0; }},
        {"--no-sync", "", false,
         [](SimSettings& s, const std::string&) {
             s.durableWrites = false;
             return true;
         }},
        {"--log-level", "normal|detail", false,
         [](SimSettings& s, const std::string& v) {
             s.logDetail = v == "detail";
             return v == "normal" || v == "detail";
         }},
        {"--tls", "", false,
         [](SimSettings& s, const std::string&) {
             s.tls = true;
             return true;
         }},
        {"--tls-cert", "FILE", false, [](SimSettings& s, const std::string& v) { s.tlsCertificate = v; return true; }},
        {"--tls-key", "FILE", false, [](SimSettings& s, const std::string& v) { s.tlsKey = v; return true; }},
    };
    return rules;
}

// The name must match exactly, letter case included; null means there is no such option.
const OptionRule* ruleNamed(const std::string& name) {
    for (const auto& rule : optionRules())
        if (name == rule.name) return &rule;
    return nullptr;
}

}  // namespace

std::string usageText() {
    std::string text = "usage: halixsim";
    std::size_t lineLength = text.size();
    for (const auto& rule : optionRules()) {
        std::string item = std::string(rule.name) + (*rule.value ? std::string(" ") + rule.value : std::string());
        // --data is the one required option and so the only one without brackets; "..." marks an
        // option that may be repeated.
        item = (std::string(rule.name) == "--data" ? item : "[" + item + "]") + (rule.repeatable ? "..." : "");
        // Wraps before column 78 would be passed, the 1 being the space in front of the item. The
        // 15 blanks of a continuation line are the length of "usage: halixsim", which puts its
        // items under those of the first line.
        if (lineLength + 1 + item.size() > 78) {
            text += "\n               ";
            lineLength = 15;
        }
        text += " " + item;
        lineLength += 1 + item.size();
    }
    return text + "\n";
}

std::optional<SimSettings> parseSettings(int argc, char** argv, std::string& error) {
    SimSettings settings;
    // Starts at 1 because argv[0] is the program's name.
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        const OptionRule* rule = ruleNamed(option);
        if (!rule) {
            error = "unknown option " + option;
            return std::nullopt;
        }
        std::string value;
        if (*rule->value) {
            if (i + 1 >= argc) {
                error = "option " + option + " needs a value";
                return std::nullopt;
            }
            // Moves past the value so that the loop does not read it as an option. The value is
            // taken as it stands, even when it begins with "--".
            value = argv[++i];
        }
        if (!rule->apply(settings, value)) {
            error = "bad value '" + value + "' for " + option;
            return std::nullopt;
        }
    }
    if (settings.dataDir.empty()) {
        error = "--data is required";
        return std::nullopt;
    }
    // True when exactly one of the two is given.
    if (settings.tlsCertificate.empty() != settings.tlsKey.empty()) {
        error = "--tls-cert and --tls-key go together";
        return std::nullopt;
    }
    // Both or neither are set by now, so testing the certificate covers the key as well. --tls
    // without the two files is accepted.
    if (!settings.tlsCertificate.empty() && !settings.tls) {
        error = "--tls-cert and --tls-key need --tls";
        return std::nullopt;
    }
    return settings;
}

}  // namespace halixsim
