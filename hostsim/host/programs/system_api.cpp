/*
 * Gives host API programs a common way to read parameters, build output images and end a call. The
 * ApiCall constructor classifies the error-code parameter once, and that result decides how
 * refused(), fail() and succeed() behave, so a program asks refused() first and ends through one
 * of the other two. Reads go through raw(), which tolerates missing or short parameters, while
 * HostArea throws when a field does not fit. ApiCall holds references to the context and
 * parameters, so its results are written straight into the caller's buffers. The free functions
 * build exceptions and resolve library names.
 */
#include "system_api.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "host_model.h"
#include "host_text.h"
#include "message_catalog.h"
#include "object_catalogue.h"

namespace halixsim {

namespace {

constexpr std::size_t kErrc0100Fixed = 16;
constexpr std::size_t kErrc0200Fixed = 32;
// Stands in the first integer, where the other form has its bytes provided. A valid count there is
// not negative, so -1 tells the two forms apart.
constexpr std::int32_t kErrc0200Key = -1;
constexpr std::size_t kLeastRoom100 = 8;   // bytes provided and bytes available
constexpr std::size_t kLeastRoom200 = 12;  // key, bytes provided and bytes available

// Bytes past the end count as zero: the three bytes 00 00 01 read as 0x00000100, which is 256. A
// caller that must tell a short area from a real value has to check the size itself.
std::int32_t readInt(const Bytes& data, std::size_t offset) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = (value << 8) | (offset + i < data.size() ? data[offset + i] : 0);
    return static_cast<std::int32_t>(value);
}

// Writes the high byte first and drops what lies past the end of the data, so a short area
// receives only part of the integer or nothing.
void writeInt(Bytes& data, std::size_t offset, std::uint32_t value) {
    for (std::size_t i = 0; i < 4 && offset + i < data.size(); ++i)
        data[offset + i] = static_cast<std::uint8_t>(value >> (8 * (3 - i)));
}

const RegisterMessages kSystemApiMessages{{
    {"CPF3C21", "15", 40, "QCPFMSG", "QSYS", "Format name &1 is not valid."},
    {"CPF3C24", "15", 40, "QCPFMSG", "QSYS", "Length of the receiver variable is not valid."},
    {"CPF3C3C", "15", 40, "QCPFMSG", "QSYS", "Value for parameter &1 not valid."},
    {"CPF3CF1", "15", 40, "QCPFMSG", "QSYS", "Error code parameter not valid."},
    {"CPF9810", "15", 40, "QCPFMSG", "QSYS", "Library &1 not found."},
}};

}  // namespace

void HostArea::need(std::size_t offset, std::size_t count) const {
    // Compares count with the room left instead of adding offset and count, because that sum could
    // wrap around and pass the test.
    if (offset > bytes_.size() || count > bytes_.size() - offset)
        throw std::out_of_range("host area: field at " + std::to_string(offset) + " runs past " +
                                std::to_string(bytes_.size()));
}

HostArea& HostArea::text(std::size_t offset, const std::string& value, std::size_t width) {
    need(offset, width);
    Bytes field = toHostField(value, width, ccsid_);
    // Copies exactly width bytes, so the converted field must be at least that long; a longer one
    // is cut.
    std::copy(field.begin(), field.begin() + static_cast<std::ptrdiff_t>(width), bytes_.begin() + static_cast<std::ptrdiff_t>(offset));
    return *this;
}

HostArea& HostArea::u16(std::size_t offset, std::uint16_t value) {
    need(offset, 2);
    bytes_[offset] = static_cast<std::uint8_t>(value >> 8);
    bytes_[offset + 1] = static_cast<std::uint8_t>(value);
    return *this;
}

HostArea& HostArea::u32(std::size_t offset, std::uint32_t value) {
    need(offset, 4);
    writeInt(bytes_, offset, value);
    return *this;
}

HostArea& HostArea::u64(std::size_t offset, std::uint64_t value) {
    need(offset, 8);
    writeInt(bytes_, offset, static_cast<std::uint32_t>(value >> 32));
    writeInt(bytes_, offset + 4, static_cast<std::uint32_t>(value));
    return *this;
}

HostArea& HostArea::raw(std::size_t offset, const Bytes& value) {
    need(offset, value.size());
    std::copy(value.begin(), value.end(), bytes_.begin() + static_cast<std::ptrdiff_t>(offset));
    return *this;
}

HostArea& HostArea::fill(std::size_t offset, std::size_t count, std::uint8_t value) {
    need(offset, count);
    std::fill_n(bytes_.begin() + static_cast<std::ptrdiff_t>(offset), count, value);
    return *this;
}

ApiException objectNotFound(const std::string& name, const std::string& library, const std::string& type) {
    std::string bareType = type.starts_with("*") ? type.substr(1) : type;
    // The data field for the type is 7 wide and carries it without the asterisk: *PGM goes out as
    // PGM.
    return {"CPF9801", {{name, 10}, {library, 10}, {bareType, 7}}};
}

ApiException libraryNotFound(const std::string& library) { return {"CPF9810", {{library, 10}}}; }

ApiException receiverLengthNotValid() { return {"CPF3C24", {}}; }

ApiException formatNotValid(const std::string& format) { return {"CPF3C21", {{format, 8}}}; }

ApiException parameterNotValid(std::size_t number) { return {"CPF3C3C", {{std::to_string(number), 4}}}; }

// Sorts the error code into one of five forms. Bytes provided of 0 asks for an escape message, 1
// to 7 is not valid, and 8 or more lets fail() fill the structure; the keyed form needs at least
// 12 and has its count at offset 4. Without an error-code parameter, failures become escape
// messages too.
ApiCall::ApiCall(CallContext& context, std::vector<ProgramParameter>& parameters, std::size_t required,
                 std::size_t most, std::optional<std::size_t> errorCode)
    : context_(context), parameters_(parameters), required_(required), most_(most), errorCode_(errorCode) {
    if (!errorCode_ || !given(*errorCode_)) {
        errorForm_ = ErrorForm::kNone;
        return;
    }
    const Bytes& area = parameters_[*errorCode_].data;
    std::int32_t first = readInt(area, 0);
    bool keyed = first == kErrc0200Key;
    std::int32_t provided = keyed ? readInt(area, 4) : first;
    std::size_t least = keyed ? kLeastRoom200 : kLeastRoom100;
    // The size is tested here because readInt() would turn a missing count into 0, which means
    // something else.
    if (area.size() < 4 || provided < 0 || (provided > 0 && static_cast<std::size_t>(provided) < least)) {
        errorForm_ = ErrorForm::kNotValid;
    } else if (provided == 0) {
        errorForm_ = ErrorForm::kEscape;
    } else {
        errorForm_ = keyed ? ErrorForm::kFill200 : ErrorForm::kFill100;
        // The caller may claim more bytes than it passed, so the smaller of the two limits what
        // fail() writes.
        errorRoom_ = std::min(static_cast<std::size_t>(provided), area.size());
    }
}

std::optional<CallOutcome> ApiCall::refused() {
    CallOutcome outcome;
    outcome.failed = true;
    // The parameter count is judged before the error code. Both refusals are sent as messages and
    // leave the error code untouched, since it may be absent or malformed.
    if (parameters_.size() < required_ || parameters_.size() > most_) {
        outcome.messages.push_back(context_.model.message("MCH0802", {}));
        return outcome;
    }
    if (errorForm_ == ErrorForm::kNotValid) {
        outcome.messages.push_back(context_.model.message("CPF3CF1", {}));
        return outcome;
    }
    return std::nullopt;
}

std::uint16_t ApiCall::ccsid() const { return context_.job.textCcsid(); }

bool ApiCall::given(std::size_t index) const {
    return index < parameters_.size() && parameters_[index].usage != usage::kNull;
}

// The result always has the full width, and a null or missing parameter reads as zeros. integer()
// therefore returns 0 for one, so a caller that must tell it from a passed 0 needs given().
Bytes ApiCall::raw(std::size_t index, std::size_t offset, std::size_t width) const {
    Bytes field(width, 0x00);
    if (!given(index)) return field;
    const Bytes& data = parameters_[index].data;
    for (std::size_t i = 0; i < width && offset + i < data.size(); ++i) field[i] = data[offset + i];
    return field;
}

std::string ApiCall::text(std::size_t index, std::size_t offset, std::size_t width) const {
    return fromHostField(raw(index, offset, width), ccsid());
}

std::string ApiCall::name(std::size_t index, std::size_t offset, std::size_t width) const {
    return upperAscii(trimBlanks(text(index, offset, width)));
}

std::int32_t ApiCall::integer(std::size_t index, std::size_t offset) const { return readInt(raw(index, offset, 4), 0); }

CallOutcome ApiCall::fail(const ApiException& exception) {
    Bytes data;
    std::vector<std::string> values;
    for (const auto& [value, width] : exception.fields) {
        Bytes field = toHostField(value, width, ccsid());
        // Forces each field to its exact width, with 0x40 as the blank, so that the fields after
        // it keep their offsets. The message values are trimmed instead, as they go into readable
        // text.
        field.resize(width, 0x40);
        data.insert(data.end(), field.begin(), field.end());
        values.push_back(trimBlanks(value));
    }
    if (errorForm_ == ErrorForm::kFill100 || errorForm_ == ErrorForm::kFill200) {
        bool keyed = errorForm_ == ErrorForm::kFill200;
        std::size_t fixed = keyed ? kErrc0200Fixed : kErrc0100Fixed;
        HostArea image(fixed + data.size(), ccsid(), 0x00);
        if (keyed) {
            // Bytes available is the full size, even when less fits. For CPF9810 the data is one
            // field of 10, so the keyed form reports 32 + 10 = 42 and the other 16 + 10 = 26.
            image.i32(8, static_cast<std::int32_t>(fixed + data.size()))
                .text(12, exception.id, 7)
                .u32(20, ccsid())
                .u32(24, static_cast<std::uint32_t>(fixed))
                .u32(28, static_cast<std::uint32_t>(data.size()));
        } else {
            image.i32(4, static_cast<std::int32_t>(fixed + data.size())).text(8, exception.id, 7);
        }
        image.raw(fixed, data);
        Bytes& area = parameters_[*errorCode_].data;
        std::size_t first = keyed ? 8 : 4;  // the key and bytes provided stay as the caller set them
        // A small structure receives only the start of the image: with 16 bytes provided in the
        // unkeyed form, bytes 4 to 15 are written and the exception data is left out.
        std::size_t end = std::min(errorRoom_, image.size());
        for (std::size_t i = first; i < end; ++i) area[i] = image.bytes()[i];
        // An outcome without failure: the exception is now in the error code, and the calling
        // program has to look there.
        return {};
    }
    CallOutcome outcome;
    outcome.failed = true;
    HostMessage message = context_.model.message(exception.id, values);
    message.substitutionData = std::move(data);
    outcome.messages.push_back(std::move(message));
    return outcome;
}

CallOutcome ApiCall::succeed() {
    // Zero bytes available tells the caller that no error occurred. Nothing else in the structure
    // is cleared, so an earlier exception identifier can remain.
    if (errorForm_ == ErrorForm::kFill100) writeInt(parameters_[*errorCode_].data, 4, 0);
    if (errorForm_ == ErrorForm::kFill200) writeInt(parameters_[*errorCode_].data, 8, 0);
    return {};
}

void ApiCall::fillReceiver(std::size_t index, std::int32_t length, Bytes image) {
    Bytes& receiver = parameters_.at(index).data;
    std::size_t room = std::min(static_cast<std::size_t>(std::max(length, 0)), receiver.size());
    // With length 20, a receiver of 32 bytes and an image of 50, 20 bytes are copied, and the
    // image reports 20 returned and 50 available. A negative length counts as 0. Receiver bytes
    // after the copied part keep their old content.
    std::size_t returned = std::min(room, image.size());
    if (image.size() >= 8) {
        writeInt(image, 0, static_cast<std::uint32_t>(returned));
        writeInt(image, 4, static_cast<std::uint32_t>(image.size()));
    }
    std::copy(image.begin(), image.begin() + static_cast<std::ptrdiff_t>(returned), receiver.begin());
}

std::vector<std::string> searchedLibraries(const HostJob& job, const std::string& library) {
    if (library == "*LIBL") return job.searchOrder();
    if (library == "*CURLIB") return {job.currentLibrary.empty() ? std::string("QGPL") : job.currentLibrary};
    return {library};
}

ObjectPlace locateObject(ApiCall& call, const std::string& library, const std::string& name, const std::string& type,
                         const std::function<bool(const std::string&)>& holds) {
    bool special = library == "*LIBL" || library == "*CURLIB";
    for (const auto& candidate : searchedLibraries(call.job(), library)) {
        // Just a library given by name ends the search with CPF9810 when it does not exist.
        // Libraries that come from *LIBL or *CURLIB are passed to holds() untested, and if none
        // has the object the result is CPF9801.
        if (!special && !libraryExistsFor(call.model(), call.job(), candidate))
            return {"", libraryNotFound(candidate)};
        if (holds(candidate)) return {candidate, std::nullopt};
    }
    return {"", objectNotFound(name, library, type)};
}

// Expects a name already upper-cased, as ApiCall::name() returns it; lower-case letters are
// refused. The length is tested before name[0] is read, so an empty name is simply false.
bool isHostName(const std::string& name) {
    auto first = [](char c) { return (c >= 'A' && c <= 'Z') || c == '$' || c == '#' || c == '@'; };
    auto later = [&](char c) { return first(c) || (c >= '0' && c <= '9') || c == '_' || c == '.'; };
    return !name.empty() && name.size() <= 10 && first(name[0]) && std::all_of(name.begin() + 1, name.end(), later);
}

std::string systemLevel(std::uint32_t serverVersion) {
    // Each part is one byte and prints as 2 or 3 digits, so the longest result, V255R255M255,
    // takes 13 characters with its terminator. 0x00070400 gives V07R04M00.
    char text[16];
    std::snprintf(text, sizeof text, "V%02uR%02uM%02u", (serverVersion >> 16) & 0xFF, (serverVersion >> 8) & 0xFF,
                  serverVersion & 0xFF);
    return text;
}

}  // namespace halixsim
