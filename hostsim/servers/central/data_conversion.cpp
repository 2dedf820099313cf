/*
 * Converts bytes from one CCSID to another with ICU. Both CCSIDs are first turned into converter
 * names, then the conversion runs twice, once to measure the result and once to fill a buffer of
 * that size.
 */
#include "data_conversion.h"

#include <unicode/ucnv.h>

#include <string>

namespace halixsim {

namespace {

// Opens the converter only to learn whether ICU has it, and closes it again at once.
std::optional<std::string> converterName(std::uint32_t ccsid) {
    if (ccsid == 1200 || ccsid == 13488 || ccsid == 61952) return std::string("UTF-16BE");
    if (ccsid == 0 || ccsid >= 65535) return std::nullopt;
    std::string name = "ibm-" + std::to_string(ccsid);
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open(name.c_str(), &status);
    if (converter) ucnv_close(converter);
    if (U_FAILURE(status)) return std::nullopt;
    return name;
}

}  // namespace

std::optional<Bytes> convertData(std::uint32_t sourceCcsid, std::uint32_t targetCcsid, const Bytes& data) {
    auto from = converterName(sourceCcsid);
    auto to = converterName(targetCcsid);
    if (!from || !to) return std::nullopt;
    // Comes after the converter check, so empty data with an unknown CCSID still gives nothing.
    if (data.empty()) return Bytes();
    const char* source = reinterpret_cast<const char*>(data.data());
    auto length = static_cast<std::int32_t>(data.size());
    UErrorCode status = U_ZERO_ERROR;
    std::int32_t needed = ucnv_convert(to->c_str(), from->c_str(), nullptr, 0, source, length, &status);
    // Without a target buffer the overflow error is the expected result and comes with the needed
    // size.
    if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status)) return std::nullopt;
    Bytes out(static_cast<std::size_t>(needed));
    // ICU functions return at once when the status already holds an error, so the overflow must be
    // cleared first.
    status = U_ZERO_ERROR;
    std::int32_t written = ucnv_convert(to->c_str(), from->c_str(), reinterpret_cast<char*>(out.data()), needed,
                                        source, length, &status);
    if (U_FAILURE(status)) return std::nullopt;
    out.resize(static_cast<std::size_t>(written));
    return out;
}

}  // namespace halixsim
