#pragma once
// The message text class: the text of a message of a message file by number,
// with up to nine substitution texts.
//
// Message files are text: "NUMBER TEXT" per line, "#" comments, %1..%9 where
// the substitution texts go, "%%" for a percent sign. A file name without "/"
// is looked up in $HLX_MSGDIR when set, else next to libHLX4STYL.so. Each file
// is read once per process.

#if defined(__GNUC__)
#define HLX4STYL_API __attribute__((visibility("default")))
#else
#define HLX4STYL_API
#endif

#ifdef __cplusplus
#include <string>

class HLX4STYL_API AMessageText {
public:
    // Substitution texts may be null (then they are empty).
    AMessageText(int messageNumber, const char* messageFile, const char* s1 = nullptr,
                 const char* s2 = nullptr, const char* s3 = nullptr, const char* s4 = nullptr,
                 const char* s5 = nullptr, const char* s6 = nullptr, const char* s7 = nullptr,
                 const char* s8 = nullptr, const char* s9 = nullptr);

    // The finished text. A number missing from the file (or a file that
    // cannot be read) still yields a text naming the number and the
    // substitution texts, so nothing reported is lost.
    const char* text() const { return text_.c_str(); }
    operator const char*() const { return text(); }

private:
    std::string text_;
};
#endif
