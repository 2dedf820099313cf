/*
 * Turns a user ID and password into the hashes that a host at the SHA password levels expects, for
 * a sign-on or for a password change. Both paths begin with shaToken, which condenses the user ID
 * and password into a token; shaSubstitute then hashes that token with the two seeds, the user ID
 * and a sequence number. A password change also uses shaSubstitute as a key stream, which protect
 * XORs over the passwords. Nothing is kept between calls, so the caller passes the same seeds and
 * user ID to each step that belongs together.
 */
#include "hostconn/sha_password_substitute.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include "base/exceptions.h"

namespace hlx::hostconn {

namespace {

constexpr std::size_t kUserIdLength = 10;
constexpr int kPbkdf2Iterations = 10022;
constexpr std::size_t kSha512Length = 64;
constexpr char32_t kReplacement = 0xFFFD;

// True for levels 0 and 1 too, so a caller that can meet a DES level has to test isDesLevel first,
// as substituteTypeForLevel does.
bool isShaOne(int passwordLevel) { return passwordLevel <= 3; }

std::string bytesOf(const unsigned char* data, std::size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

// Decodes one UTF-8 sequence at `at`; a malformed one yields U+FFFD and one byte.
char32_t nextCodePoint(const std::string& text, std::size_t& at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    // The high bits of the lead byte tell how many continuation bytes follow: one for 0xC3, two
    // for 0xE2, three for 0xF0. The value 9 marks a byte that cannot start a sequence, such as a
    // stray 0x80.
    std::size_t extra = lead < 0x80 ? 0 : (lead >> 5) == 0x06 ? 1 : (lead >> 4) == 0x0E ? 2 : (lead >> 3) == 0x1E ? 3 : 9;
    if (extra == 0) return byte(at++);
    // Tested before any continuation byte is read, so a sequence cut off by the end of the text
    // counts as malformed and is not read past the end.
    if (extra == 9 || at + extra >= text.size()) {
        ++at;
        return kReplacement;
    }
    // The mask leaves the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for one, two or three
    // further bytes. For E2 82 AC the value grows from 0x2 to 0x82 to 0x20AC.
    char32_t value = lead & (0x3F >> extra);
    for (std::size_t i = 1; i <= extra; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) {
            ++at;
            return kReplacement;
        }
        value = (value << 6) | (byte(at + i) & 0x3F);
    }
    constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    at += extra + 1;
    // Overlong forms, surrogates and values above U+10FFFF are replaced after the whole sequence
    // has been skipped, so they give a single U+FFFD: C0 80 decodes to 0, which is below 0x80.
    if (value < kSmallest[extra] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return kReplacement;
    return value;
}

void putUnit(std::string& out, char32_t unit) {
    out += static_cast<char>(unit >> 8);
    out += static_cast<char>(unit & 0xFF);
}

// Folds only a to z, whatever the locale, and cuts or pads before the conversion, so an ASCII user
// ID gives exactly 20 bytes: "bob" becomes "BOB" and seven blanks.
std::string userId16(const std::string& userId) {
    std::string field;
    for (char c : userId) field += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    field.resize(kUserIdLength, ' ');
    return utf16be(field);
}

std::string digest(const EVP_MD* md, std::initializer_list<const std::string*> parts) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    // Each later step runs only while ok holds, so a failed allocation or call skips the rest and
    // still reaches the free, which accepts null.
    bool ok = context && EVP_DigestInit_ex(context, md, nullptr) == 1;
    for (const std::string* part : parts)
        ok = ok && EVP_DigestUpdate(context, part->data(), part->size()) == 1;
    ok = ok && EVP_DigestFinal_ex(context, out, &size) == 1;
    EVP_MD_CTX_free(context);
    if (!ok) HLX_RAISE(WvccException("The password substitute could not be computed: no hash from OpenSSL.", 3));
    std::string result = bytesOf(out, size);
    OPENSSL_cleanse(out, sizeof out);
    return result;
}

// The password blocks XORed with S(token, sequence), S(token, sequence + 1), ...
std::string protect(int passwordLevel, const std::string& token, const std::string& password16,
                    std::uint64_t& sequence, const SeedPair& seeds, const std::string& userId) {
    const std::size_t block = isShaOne(passwordLevel) ? SHA_DIGEST_LENGTH : kSha512Length;
    std::string out;
    // The result is made of whole blocks: at level 3 a 24-byte password takes two 20-byte masks
    // and gives 40 bytes, so its true length has to travel separately. An empty password gives no
    // block and leaves sequence as it was.
    for (std::size_t at = 0; at < password16.size(); at += block) {
        // sequence is the caller's own counter, so a following call goes on with the next unused
        // number.
        std::string mask = shaSubstitute(passwordLevel, token, sequence++, seeds, userId);
        for (std::size_t i = 0; i < block; ++i)
            out += static_cast<char>(mask[i] ^ (at + i < password16.size() ? password16[at + i] : 0));
        wipe(mask);
    }
    return out;
}

}  // namespace

std::uint8_t substituteTypeForLevel(int passwordLevel) {
    return isDesLevel(passwordLevel) ? kDesSubstituteType
           : isShaOne(passwordLevel) ? kSha1SubstituteType
                                     : kSha512SubstituteType;
}

std::string utf16be(const std::string& utf8) {
    std::string out;
    for (std::size_t at = 0; at < utf8.size();) {
        const char32_t c = nextCodePoint(utf8, at);
        if (c < 0x10000) {
            putUnit(out, c);
        } else {
            // A code point beyond 16 bits becomes a surrogate pair: U+1F600 leaves 0xF600 after
            // the subtraction, which gives 0xD83D and 0xDE00.
            putUnit(out, 0xD800 + ((c - 0x10000) >> 10));
            putUnit(out, 0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return out;
}

std::string trimmedPassword(const std::string& utf8) {
    std::string text = utf8;
    // Loops because the kinds of padding can alternate: "ab", U+3000 and a blank loses the blank
    // first, then the three bytes of U+3000. Text made only of such characters ends empty.
    for (;;) {
        if (!text.empty() && (text.back() == ' ' || text.back() == '\0')) {
            text.pop_back();
        } else if (text.size() >= 3 && text.compare(text.size() - 3, 3, "\xE3\x80\x80") == 0) {
            text.resize(text.size() - 3);  // U+3000, the ideographic space
        } else {
            return text;
        }
    }
}

std::string shaToken(int passwordLevel, const std::string& userId, const std::string& password) {
    const std::string user = userId16(userId);
    std::string text = trimmedPassword(password);
    std::string units = utf16be(text);
    std::string token;
    if (isShaOne(passwordLevel)) {
        token = digest(EVP_sha1(), {&user, &units});
    } else {
        // Eight bytes are four UTF-16 units: "secret" gives "cret", while "abc" is filled up with
        // one blank by the loop below.
        std::string last = units.size() >= 8 ? units.substr(units.size() - 8) : units;
        while (last.size() < 8) putUnit(last, U' ');
        std::string salt = digest(EVP_sha256(), {&user, &last});
        unsigned char out[kSha512Length];
        const bool ok = PKCS5_PBKDF2_HMAC(text.data(), static_cast<int>(text.size()),
                                          reinterpret_cast<const unsigned char*>(salt.data()),
                                          static_cast<int>(salt.size()), kPbkdf2Iterations, EVP_sha512(),
                                          static_cast<int>(sizeof out), out) == 1;
        wipe(last);
        wipe(salt);
        if (ok) token = bytesOf(out, sizeof out);
        OPENSSL_cleanse(out, sizeof out);
        // Tested only after the salt material and the output buffer are cleared, so both outcomes
        // clear them. The throw skips the wipes at the end, hence the two extra ones here.
        if (!ok) {
            wipe(text);
            wipe(units);
            HLX_RAISE(WvccException("The password token could not be computed: no PBKDF2 from OpenSSL.", 3));
        }
    }
    wipe(text);
    wipe(units);
    return token;
}

std::string shaSubstitute(int passwordLevel, const std::string& token, std::uint64_t sequence, const SeedPair& seeds,
                          const std::string& userId) {
    const std::string server = bytesOf(seeds.server.data(), seeds.server.size());
    const std::string client = bytesOf(seeds.client.data(), seeds.client.size());
    const std::string user = userId16(userId);
    std::string number(8, '\0');
    // Filled from the last byte, giving big-endian order: 258 ends in 01 02 after six zero bytes.
    // The shifting uses up a by-value copy, so the counter in protect is not disturbed.
    for (int i = 7; i >= 0; --i, sequence >>= 8) number[static_cast<std::size_t>(i)] = static_cast<char>(sequence & 0xFF);
    return digest(isShaOne(passwordLevel) ? EVP_sha1() : EVP_sha512(), {&token, &server, &client, &user, &number});
}

ShaChangeBlocks::~ShaChangeBlocks() {
    wipe(oldSubstitute);
    wipe(newProtected);
    wipe(oldProtected);
}

ShaChangeBlocks shaChangePasswordBlocks(int passwordLevel, const std::string& userId, const std::string& oldPassword,
                                        const std::string& newPassword, const SeedPair& seeds) {
    ShaChangeBlocks blocks;
    std::string oldToken = shaToken(passwordLevel, userId, oldPassword);
    std::string newToken = shaToken(passwordLevel, userId, newPassword);
    std::string old16 = utf16be(trimmedPassword(oldPassword));
    std::string new16 = utf16be(trimmedPassword(newPassword));
    blocks.oldSubstitute = shaSubstitute(passwordLevel, oldToken, 1, seeds, userId);
    // Number 1 already went into oldSubstitute. With a new password of 12 ASCII characters at
    // level 3, newProtected uses 2 and 3 and oldProtected starts at 4, so the order of the two
    // protect calls matters.
    std::uint64_t sequence = 2;
    blocks.newProtected = protect(passwordLevel, oldToken, new16, sequence, seeds, userId);
    blocks.oldProtected = protect(passwordLevel, newToken, old16, sequence, seeds, userId);
    blocks.oldLength = static_cast<std::uint32_t>(old16.size());
    blocks.newLength = static_cast<std::uint32_t>(new16.size());
    wipe(oldToken);
    wipe(newToken);
    wipe(old16);
    wipe(new16);
    return blocks;
}

}  // namespace hlx::hostconn
