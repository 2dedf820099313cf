#include "ddm/codec/ds_text_converter.h"

#include <array>
#include <atomic>

#include "base/exceptions.h"
#include "ddm/codec/ebcdic_tables.h"

namespace hlx::ddm {

namespace {

class BuiltinConverter : public DsTextConverter {
public:
    // Inverts the two host tables: an entry 0x41 at index 0xC1 sets the reverse slot 0x41 to 0xC1.
    // If two host bytes shared a Latin-1 value, the higher one would win, and a value that no
    // entry holds would stay 0.
    BuiltinConverter() {
        for (int e = 0; e < 256; ++e) {
            from37_[builtin::kCcsid37ToLatin1[e]] = static_cast<unsigned char>(e);
            from500_[builtin::kCcsid500ToLatin1[e]] = static_cast<unsigned char>(e);
        }
    }

    std::string toHost(std::string_view text, U2 ccsid) const override {
        return map(text, ccsid == 37 ? from37_.data() : ccsid == 500 ? from500_.data() : unsupported(ccsid));
    }

    std::string toWorkstation(std::string_view text, U2 ccsid) const override {
        return map(text, ccsid == 37    ? builtin::kCcsid37ToLatin1
                         : ccsid == 500 ? builtin::kCcsid500ToLatin1
                                        : unsupported(ccsid));
    }

private:
    static std::string map(std::string_view text, const unsigned char* table) {
        std::string out(text.size(), '\0');
        // The cast to unsigned char is needed because char may be signed, and a byte such as 0xC1
        // would then become a negative index.
        for (std::size_t i = 0; i < text.size(); ++i) out[i] = static_cast<char>(table[static_cast<unsigned char>(text[i])]);
        return out;
    }

    // Never returns; the pointer type only lets the call stand as a branch of the conditional
    // expressions above.
    [[noreturn]] static const unsigned char* unsupported(U2 ccsid) {
        HLX_RAISE(DdmUnsupportedCcsid("CCSID " + std::to_string(ccsid) + " is not supported", 0));
    }

    std::array<unsigned char, 256> from37_{};
    std::array<unsigned char, 256> from500_{};
};

}  // namespace

const DsTextConverter& builtinTextConverter() {
    // Built on the first call, so the tables are ready even if that call comes during static
    // initialization.
    static const BuiltinConverter builtin;
    return builtin;
}

namespace {
std::atomic<const DsTextConverter*> installedConverter{nullptr};
}  // namespace

const DsTextConverter& textConverter() {
    const DsTextConverter* installed = installedConverter.load(std::memory_order_acquire);
    return installed ? *installed : builtinTextConverter();
}

void installTextConverter(const DsTextConverter* converter) {
    installedConverter.store(converter, std::memory_order_release);
}

}  // namespace hlx::ddm
