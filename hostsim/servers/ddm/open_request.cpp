/*
 * Turns the control block of an open into an OpenRequest: names and flags at fixed offsets first,
 * then a walk over the tagged parameter list. The names are decoded, given defaults and checked
 * before the list is read, so a bad name is reported ahead of a bad entry. The caller gets either
 * a complete request or nothing with a reason, not a partly filled one.
 */
#include "open_request.h"

#include "hlx/host_facts.h"
#include "host_text.h"

namespace halixsim::ddm {

namespace uf = hlx::hostfacts::ufcb;

namespace {

// The caller must have checked that the block reaches offset plus the name length, since the
// iterators are not bounded here. A blank field comes back empty, which is what lets the parser
// put in its defaults.
std::string nameAt(const Bytes& block, std::size_t offset) {
    Bytes field(block.begin() + static_cast<std::ptrdiff_t>(offset),
                block.begin() + static_cast<std::ptrdiff_t>(offset + uf::kNameLength));
    return upperAscii(trimBlanks(fromHostField(field, 37)));
}

// Takes 1 to 10 characters and no lower case, so it has to run after nameAt has folded the case.
// The asterisk is let through for special values such as *LIBL and *FIRST.
bool isName(const std::string& name) {
    if (name.empty() || name.size() > 10) return false;
    for (char c : name) {
        bool ok = (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '#' || c == '@' || c == '$' || c == '_' ||
                  c == '*' || c == '.';
        if (!ok) return false;
    }
    return true;
}

}  // namespace

bool OpenRequest::input() const { return options & uf::kOpenInput; }
bool OpenRequest::output() const { return options & uf::kOpenOutput; }
bool OpenRequest::update() const { return options & uf::kOpenUpdate; }
bool OpenRequest::remove() const { return options & uf::kOpenDelete; }

std::optional<OpenRequest> parseOpenRequest(const Bytes& hostPart, std::string& why, bool& unknownEntry) {
    unknownEntry = false;
    // The extra 2 bytes leave room for one identifier, as even an empty list must bring its end
    // marker.
    if (hostPart.size() < uf::kParameterList + 2) {
        why = "file control block of " + std::to_string(hostPart.size()) + " bytes";
        return std::nullopt;
    }
    OpenRequest request;
    request.file = nameAt(hostPart, uf::kFileName);
    request.library = nameAt(hostPart, uf::kLibraryName);
    request.member = nameAt(hostPart, uf::kMemberName);
    if (request.library.empty()) request.library = "*LIBL";
    if (request.member.empty()) request.member = "*FIRST";
    // The first test also rejects an empty name, so file[0] exists when it is looked at. Unlike
    // library and member, the file may not be a special value.
    if (!isName(request.file) || request.file[0] == '*' || !isName(request.library) || !isName(request.member)) {
        why = "names of file, library or member not valid";
        return std::nullopt;
    }
    ByteReader reader(hostPart);
    request.options = reader.u16At(uf::kOpenOptions);
    request.options &= 0x1FFF;  // the top three bits carry the close option
    request.blocking = (hostPart[uf::kBlocking] & uf::kBlockingOn) != 0;
    request.clientHandlesNulls = (hostPart[uf::kNullFields] & uf::kClientHandlesNulls) != 0;
    reader.skip(uf::kParameterList);
    try {
        while (true) {
            // Entries carry no length; the identifier alone implies the size of the value. A case
            // must consume its whole value, or the next identifier is read from the wrong place.
            std::uint16_t id = reader.u16();
            // This is the only successful way out; bytes after the marker are not looked at.
            if (id == uf::kParmEnd) return request;
            switch (id) {
                case uf::kParmLevelCheck: reader.u8(); break;
                case uf::kParmAccessPath: {
                    std::uint8_t value = reader.u8();
                    if (value != uf::kArrivalPath && value != uf::kKeyedPath) {
                        why = "access path value not valid";
                        return std::nullopt;
                    }
                    request.accessPath = value;
                    break;
                }
                case uf::kParmCommitment: {
                    std::uint8_t value = reader.u8();
                    if (value != uf::kCommitNone && value != uf::kCommitDefinitionLevel && value != uf::kCommitChange &&
                        value != uf::kCommitCursorStability && value != uf::kCommitAll) {
                        why = "commitment control value not valid";
                        return std::nullopt;
                    }
                    request.commitment = value;
                    break;
                }
                case uf::kParmSequential: {
                    std::uint8_t kind = reader.u8();
                    std::uint16_t factor = reader.u16();
                    if (kind != uf::kSequentialOnly && kind != uf::kNotSequentialOnly) {
                        why = "sequential-only value not valid";
                        return std::nullopt;
                    }
                    request.sequential = kind;
                    request.blockingFactor = factor == 0 ? 1 : factor;
                    break;
                }
                case uf::kParmRecordFormat: {
                    reader.u16();
                    std::uint16_t count = reader.u16();
                    Bytes name = reader.bytes(uf::kNameLength);
                    if (count != 1) {
                        why = "record format count not 1";
                        return std::nullopt;
                    }
                    request.formatName = upperAscii(trimBlanks(fromHostField(name, 37)));
                    break;
                }
                default:
                    // An entry of unknown size cannot be stepped over, so parsing stops. The flag
                    // lets the caller tell this from a bad value.
                    why = "parameter list entry " + std::to_string(id) + " not known";
                    unknownEntry = true;
                    return std::nullopt;
            }
        }
    } catch (const MalformedRequest&) {
        // Reached when a read runs past the block, between entries or inside a value.
        why = "parameter list without its end 0x7FFF";
        return std::nullopt;
    }
}

}  // namespace halixsim::ddm
