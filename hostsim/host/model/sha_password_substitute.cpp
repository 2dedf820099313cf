/*
 * Computes password tokens and substitutes with SHA-1, or with SHA-512 and PBKDF2, and recovers a
 * password that was masked under such a token. User IDs and passwords become big-endian UTF-16
 * through ICU before they are hashed. The token binds the password to the user ID, and the
 * substitute hashes the token with both seeds, the user ID and a sequence number. Unmasking uses a
 * run of these substitutes as its mask. The sha512 flag must be the same in all calls for one
 * sign-on, because it sets the block length too.
 */
#include "sha_password_substitute.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <unicode/ucnv.h>

#include <stdexcept>

namespace halixsim {

namespace {

constexpr int kPbkdf2Iterations = 10022;
constexpr std::size_t kSha1Length = 20;
constexpr std::size_t kSha512Length = 64;

std::string convert(const char* to, const char* from, const char* data, std::size_t size) {
    if (size == 0) return {};
    // Enough room for both directions in use: UTF-8 to UTF-16 at most doubles the bytes, and the
    // way back adds at most half.
    std::string out(size * 4 + 16, '\0');
    UErrorCode status = U_ZERO_ERROR;
    const int32_t written = ucnv_convert(to, from, out.data(), static_cast<int32_t>(out.size()), data,
                                         static_cast<int32_t>(size), &status);
    // A failed conversion gives the same empty result as empty input.
    if (U_FAILURE(status)) return {};
    out.resize(static_cast<std::size_t>(written));
    return out;
}

Bytes utf16(const std::string& utf8) {
    const std::string units = convert("UTF-16BE", "UTF-8", utf8.data(), utf8.size());
    return Bytes(units.begin(), units.end());
}

// Gives the user ID as ten upper-case characters, cut or padded with blanks: "bob" becomes "BOB"
// and seven blanks, 20 bytes in UTF-16.
Bytes userUnits(const std::string& userId) {
    std::string field = userId.substr(0, 10);
    for (char& c : field)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    field.resize(10, ' ');
    return utf16(field);
}

// Hashes the parts as one continuous stream, so their order matters. After a failure, ok skips the
// remaining steps, but the context is still freed before the throw.
Bytes digest(const EVP_MD* md, std::initializer_list<const Bytes*> parts) {
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    bool ok = context && EVP_DigestInit_ex(context, md, nullptr) == 1;
    for (const Bytes* part : parts) ok = ok && EVP_DigestUpdate(context, part->data(), part->size()) == 1;
    ok = ok && EVP_DigestFinal_ex(context, out, &size) == 1;
    EVP_MD_CTX_free(context);
    if (!ok) throw std::runtime_error("no hash from OpenSSL");
    Bytes result(out, out + size);
    OPENSSL_cleanse(out, sizeof out);
    return result;
}

}  // namespace

std::size_t substituteLength(int passwordLevel) {
    // The level boundaries must match those in substituteType: up to 1 the DES block, 2 and 3
    // SHA-1, above that SHA-512.
    return passwordLevel <= 1 ? 8 : passwordLevel <= 3 ? kSha1Length : kSha512Length;
}

std::uint8_t substituteType(int passwordLevel) { return passwordLevel <= 1 ? 1 : passwordLevel <= 3 ? 3 : 7; }

Bytes passwordUnits(const std::string& password) {
    Bytes units = utf16(password);
    // Drops trailing units U+0000, U+0020 and U+3000 one at a time and stops at the first other
    // unit. Blanks inside stay, so "A B" followed by two blanks gives 6 bytes.
    while (units.size() >= 2) {
        const unsigned last = (unsigned{units[units.size() - 2]} << 8) | units.back();
        if (last != 0x0000 && last != 0x0020 && last != 0x3000) break;
        units.resize(units.size() - 2);
    }
    return units;
}

Bytes shaToken(bool sha512, const std::string& userId, const std::string& password) {
    const Bytes user = userUnits(userId);
    Bytes units = passwordUnits(password);
    if (!sha512) {
        Bytes token = digest(EVP_sha1(), {&user, &units});
        wipe(units);
        return token;
    }
    // The salt uses the last four UTF-16 units of the password, filled up with blanks at the end:
    // "AB" gives 00 41 00 42 00 20 00 20.
    Bytes last(units.size() >= 8 ? units.end() - 8 : units.begin(), units.end());
    while (last.size() < 8) last.insert(last.end(), {0x00, 0x20});
    Bytes salt = digest(EVP_sha256(), {&user, &last});
    // PBKDF2 takes the password as UTF-8, made from the stripped units, so trailing blanks do not
    // change the token.
    std::string text = passwordText(units);
    Bytes token(kSha512Length);
    const bool ok = PKCS5_PBKDF2_HMAC(text.data(), static_cast<int>(text.size()), salt.data(),
                                      static_cast<int>(salt.size()), kPbkdf2Iterations, EVP_sha512(),
                                      static_cast<int>(token.size()), token.data()) == 1;
    // The copies are wiped before the result is checked, so they are cleared on failure as well.
    OPENSSL_cleanse(text.data(), text.size());
    wipe(units);
    wipe(last);
    if (!ok) throw std::runtime_error("no PBKDF2 from OpenSSL");
    return token;
}

Bytes shaSubstitute(bool sha512, const Bytes& token, std::uint64_t sequence, const Block& serverSeed,
                    const Block& clientSeed, const std::string& userId) {
    const Bytes server(serverSeed.begin(), serverSeed.end());
    const Bytes client(clientSeed.begin(), clientSeed.end());
    const Bytes user = userUnits(userId);
    Bytes number(8);
    // Writes the number most significant byte first, so 258 ends in 01 02. The shifts use up the
    // by-value parameter, not the caller's counter.
    for (int i = 7; i >= 0; --i, sequence >>= 8) number[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(sequence);
    return digest(sha512 ? EVP_sha512() : EVP_sha1(), {&token, &server, &client, &user, &number});
}

std::optional<Bytes> unprotectPassword(bool sha512, const Bytes& token, const Bytes& blocks, std::uint32_t length,
                                       std::uint64_t& sequence, const Block& serverSeed, const Block& clientSeed,
                                       const std::string& userId) {
    const std::size_t block = sha512 ? kSha512Length : kSha1Length;
    // The length counts UTF-16 bytes and must be even, and the blocks must be whole with no spare
    // one. For SHA-1 a length of 24 needs exactly 40 bytes; 20 are too few and 60 too many.
    // Testing length against the size first keeps the unsigned subtraction from wrapping.
    if (length % 2 != 0 || blocks.size() % block != 0 || length > blocks.size() || blocks.size() - length >= block)
        return std::nullopt;
    Bytes units;
    for (std::size_t at = 0; at < blocks.size(); at += block) {
        // Each block gets its own mask, and the caller's sequence number advances once per block.
        // Rejected input leaves it unchanged.
        Bytes mask = shaSubstitute(sha512, token, sequence++, serverSeed, clientSeed, userId);
        for (std::size_t i = 0; i < block && at + i < length; ++i) units.push_back(blocks[at + i] ^ mask[i]);
        wipe(mask);
    }
    return units;
}

std::string passwordText(const Bytes& units) {
    return convert("UTF-8", "UTF-16BE", reinterpret_cast<const char*>(units.data()), units.size());
}

bool sameSecret(const Bytes& a, const Bytes& b) {
    // The sizes are compared first because CRYPTO_memcmp reads a.size() bytes from both.
    return a.size() == b.size() && CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace halixsim
