#pragma once
// The run-time's exception classes. Every failure inside the library is one
// of these; the exported functions catch them and return codes (api_guard.h).
// An exception carries a message text, a numeric error identifier (a message
// number of HLX4WVCC.MSG or a transport return code) and the source locations
// it passed through. Texts never hold a password.
#include <exception>
#include <string>
#include <vector>

namespace hlx {

struct SourceLocation {
    std::string file;
    std::string function;
    int line = 0;
};

// The exception base. Raised as itself it is the invalid-parameter exception.
class WvccException : public std::exception {
public:
    WvccException(std::string text, int errorId) : text_(std::move(text)), errorId_(errorId) {}
    ~WvccException() override = default;

    const char* what() const noexcept override { return text_.c_str(); }
    const std::string& text() const { return text_; }
    int errorId() const { return errorId_; }
    const std::vector<SourceLocation>& locations() const { return locations_; }

    WvccException& addLocation(std::string file, std::string function, int line) {
        locations_.push_back({std::move(file), std::move(function), line});
        return *this;
    }

    virtual const char* className() const { return "WvccException"; }

private:
    std::string text_;
    int errorId_;
    std::vector<SourceLocation> locations_;
};

#define HLX_DECLARE_EXCEPTION(Name)                                        \
    class Name : public WvccException {                                    \
    public:                                                                \
        using WvccException::WvccException;                                \
        const char* className() const override { return #Name; }           \
    }

// Transport, connection and protocol failures.
HLX_DECLARE_EXCEPTION(WvccCommException);
// The registered message handler refused a host message (identifier 170).
HLX_DECLARE_EXCEPTION(WvccHalixHandlerException);
// A record longer than the caller's buffer.
HLX_DECLARE_EXCEPTION(WvccInputBufferOverflow);
// Alias configuration: no RST file (186), no default server (122).
HLX_DECLARE_EXCEPTION(WvccRstFileNotFound);
HLX_DECLARE_EXCEPTION(WvccNoDefaultServer);
// The user cancelled a logon prompt (129).
HLX_DECLARE_EXCEPTION(DdmSmgrLogonCancel);
// The host release is too old (189).
HLX_DECLARE_EXCEPTION(DdmDownlevelHost);
// Data conversion failures.
HLX_DECLARE_EXCEPTION(DdmUnsupportedCcsid);
HLX_DECLARE_EXCEPTION(DdmTranslationFailure);
HLX_DECLARE_EXCEPTION(DdmInvalidSignZone);
// Unknown code point in a remote object call reply.
HLX_DECLARE_EXCEPTION(RocUnKnownCP);

#undef HLX_DECLARE_EXCEPTION

// Adds the raising location and throws: HLX_RAISE(WvccCommException(text, id)).
#define HLX_RAISE(exceptionExpr)                                           \
    do {                                                                   \
        auto hlxRaised_ = (exceptionExpr);                                 \
        hlxRaised_.addLocation(__FILE__, __func__, __LINE__);              \
        throw hlxRaised_;                                                  \
    } while (0)

}  // namespace hlx
