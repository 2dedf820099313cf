// QSYS/QCMDEXC, run a command: the command text (job CCSID), its length as
// PACKED(15,5) (8 bytes), and an optional double-byte indicator. There is no
// error-code parameter: the command's own escape message ends the call.
// A length that is not a whole number from 1 to the text's size ends the call
// with CPF3C3C for parameter 2.
#include <optional>

#include "host_model.h"
#include "host_programs.h"
#include "host_text.h"
#include "system_api.h"

namespace halixsim {

namespace {

constexpr std::size_t kPackedLength = 8;
constexpr int kDecimals = 5;

// The value of a PACKED(15,5) field if it is a whole, non-negative number.
std::optional<std::uint64_t> wholePacked(const Bytes& field) {
    std::uint64_t value = 0;
    std::uint64_t fraction = 0;
    for (std::size_t i = 0; i < 2 * kPackedLength - 1; ++i) {
        std::uint8_t nibble = (i % 2 == 0) ? field[i / 2] >> 4 : field[i / 2] & 0x0F;
        if (nibble > 9) return std::nullopt;
        if (i < 2 * kPackedLength - 1 - kDecimals) value = value * 10 + nibble;
        else fraction = fraction * 10 + nibble;
    }
    std::uint8_t sign = field[kPackedLength - 1] & 0x0F;
    if (sign != 0x0F && sign != 0x0C) return std::nullopt;
    if (fraction != 0) return std::nullopt;
    return value;
}

CallOutcome qcmdexc(CallContext& context, std::vector<ProgramParameter>& parameters) {
    ApiCall call(context, parameters, 2, 3, std::nullopt);
    if (auto refusal = call.refused()) return *refusal;
    auto length = wholePacked(call.raw(1, 0, kPackedLength));
    const Bytes& text = call.data(0);
    if (!length || *length == 0 || *length > text.size()) return call.fail(parameterNotValid(2));
    Bytes command(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(*length));
    return ProgramRegistry::builtIn().runCommand(context, fromHost(command, call.ccsid()));
}

const RegisterPrograms kCommandApi{"command API", [](ProgramRegistry& registry) {
    registry.addProgram("QSYS", "QCMDEXC", qcmdexc);
}};

}  // namespace

}  // namespace halixsim
