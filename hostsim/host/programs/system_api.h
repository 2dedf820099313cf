#pragma once
// What the host's system APIs share: parameters read as the host reads them
// (a field past the end of what the caller passed reads as blanks or zeros),
// the error-code structure (formats ERRC0100 and ERRC0200), the receiver
// variable with bytes returned and available, and the search of a qualified
// name's library.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "host_programs.h"

namespace halixsim {

// A receiver image being built: characters in the job's CCSID, blank-padded;
// integers big-endian. Writing past the end is a fault of the program
// (std::out_of_range).
class HostArea {
public:
    HostArea(std::size_t size, std::uint16_t ccsid, std::uint8_t fill = 0x40) : bytes_(size, fill), ccsid_(ccsid) {}
    HostArea& text(std::size_t offset, const std::string& value, std::size_t width);
    HostArea& u8(std::size_t offset, std::uint8_t value) { return fill(offset, 1, value); }
    HostArea& u16(std::size_t offset, std::uint16_t value);
    HostArea& u32(std::size_t offset, std::uint32_t value);
    HostArea& i32(std::size_t offset, std::int32_t value) { return u32(offset, static_cast<std::uint32_t>(value)); }
    HostArea& u64(std::size_t offset, std::uint64_t value);
    HostArea& raw(std::size_t offset, const Bytes& value);
    HostArea& fill(std::size_t offset, std::size_t count, std::uint8_t value);
    std::size_t size() const { return bytes_.size(); }
    Bytes& bytes() { return bytes_; }
    Bytes take() { return std::move(bytes_); }

private:
    void need(std::size_t offset, std::size_t count) const;
    Bytes bytes_;
    std::uint16_t ccsid_;
};

// An exception a host API ends with: its identifier and its data, fields of
// fixed width in the job's CCSID (CPF9801: object 10, library 10, type 7).
struct ApiException {
    std::string id;
    std::vector<std::pair<std::string, std::size_t>> fields;
};
ApiException objectNotFound(const std::string& name, const std::string& library, const std::string& type);
ApiException libraryNotFound(const std::string& library);
// CPF3C24: the receiver length is not valid; CPF3C21: the format is not.
ApiException receiverLengthNotValid();
ApiException formatNotValid(const std::string& format);
// CPF3C3C: the value of parameter `number` (1-based) is not valid.
ApiException parameterNotValid(std::size_t number);

// One call of a host API.
class ApiCall {
public:
    // `errorCode`: the 0-based index of the API's error-code parameter, when it has one.
    ApiCall(CallContext& context, std::vector<ProgramParameter>& parameters, std::size_t required, std::size_t most,
            std::optional<std::size_t> errorCode);

    // MCH0802 when the number of parameters is outside the API's range;
    // CPF3CF1 for an error code whose bytes provided are not valid. Nothing
    // when the call may go on.
    std::optional<CallOutcome> refused();

    CallContext& context() { return context_; }
    HostModel& model() { return context_.model; }
    HostJob& job() { return context_.job; }
    std::uint16_t ccsid() const;
    std::size_t count() const { return parameters_.size(); }
    // Passed, and not a null parameter.
    bool given(std::size_t index) const;
    // Upper-cased, without surrounding blanks.
    std::string name(std::size_t index, std::size_t offset = 0, std::size_t width = 10) const;
    // As passed, without trailing blanks.
    std::string text(std::size_t index, std::size_t offset, std::size_t width) const;
    std::int32_t integer(std::size_t index, std::size_t offset = 0) const;
    // The bytes [offset, offset + width) of the parameter, 0x00 past its end.
    Bytes raw(std::size_t index, std::size_t offset, std::size_t width) const;
    Bytes& data(std::size_t index) { return parameters_.at(index).data; }

    // Ends the call with the exception: in the error code when it has room
    // (bytes provided 8 or more; the call then ends normally), otherwise as
    // an escape message.
    CallOutcome fail(const ApiException& exception);
    // Ends the call normally, with bytes available 0 in an error code that has room for it.
    CallOutcome succeed();
    // Copies the image into the receiver parameter: at most `length` bytes
    // and never past its buffer, with bytes returned (what was copied) and
    // bytes available (the image's size) at 0 and 4.
    void fillReceiver(std::size_t index, std::int32_t length, Bytes image);

private:
    enum class ErrorForm { kNone, kEscape, kFill100, kFill200, kNotValid };
    CallContext& context_;
    std::vector<ProgramParameter>& parameters_;
    std::size_t required_, most_;
    std::optional<std::size_t> errorCode_;
    ErrorForm errorForm_ = ErrorForm::kNone;
    std::size_t errorRoom_ = 0;
};

// The libraries searched for the library part of a qualified name: "*LIBL"
// the job's library list, "*CURLIB" the current library (QGPL when the job
// has none), another name itself.
std::vector<std::string> searchedLibraries(const HostJob& job, const std::string& library);

// Where an object is: its library, or the exception a host API ends with when
// it is not found (CPF9810 for a named library that does not exist, CPF9801
// otherwise, with the library as given). `holds` tells whether a library
// holds the object.
struct ObjectPlace {
    std::string library;
    std::optional<ApiException> failure;
};
ObjectPlace locateObject(ApiCall& call, const std::string& library, const std::string& name, const std::string& type,
                         const std::function<bool(const std::string&)>& holds);

// A host object name: 1 to 10 of A–Z 0–9 $ # @ _ ., not starting with a digit, "_" or ".".
bool isHostName(const std::string& name);

// "VvvRrrMmm" of a server version such as 0x00070400.
std::string systemLevel(std::uint32_t serverVersion);

}  // namespace halixsim
