/*
 * Computes the DES password token and the sign-on substitute derived from it, on EBCDIC bytes
 * taken in 8-byte blocks. A stored password is first brought into the host's form, then a key made
 * from it encrypts the user ID to give the token. The substitute chains further encryptions under
 * that token, mixing in the sequence number, both seeds and the user ID. All encryptions share one
 * cipher object, and key blocks and padded password copies are wiped after use.
 */
#include "password_substitute.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <memory>
#include <mutex>
#include <stdexcept>

namespace halixsim {

namespace {

constexpr std::uint8_t kBlank = 0x40;

// DES-ECB lives in OpenSSL's legacy provider; load it (and the default one,
// which loading another provider would otherwise hide) once per process.
EVP_CIPHER* desCipher() {
    static EVP_CIPHER* cipher = nullptr;
    static std::once_flag once;
    std::call_once(once, [] {
        OSSL_PROVIDER_load(nullptr, "legacy");
        OSSL_PROVIDER_load(nullptr, "default");
        cipher = EVP_CIPHER_fetch(nullptr, "DES-ECB", nullptr);
    });
    // The fetch is not tried again: once it has failed, every later call throws here too.
    if (!cipher) throw std::runtime_error("DES-ECB is not available from OpenSSL");
    return cipher;
}

// Counts the bytes before the first blank, at most 10. A result above 8 tells passwordToken that
// the field does not fit one DES block.
std::size_t fieldLength(const Bytes& field) {
    std::size_t length = 0;
    while (length < field.size() && length < 10 && field[length] != kBlank) ++length;
    return length;
}

// Makes a DES key from eight password bytes: each is XORed with 0x55, then the block is shifted
// left one bit as a single big-endian number. DES ignores the lowest bit of each key byte, so the
// shift moves the low seven bits to where they count. Eight blanks 0x40 become 0x15 each and then
// 0x2A each.
Block keyFromPasswordBlock(Block block) {
    for (auto& byte : block) byte ^= 0x55;
    std::uint64_t value = 0;
    for (auto byte : block) value = (value << 8) | byte;
    value <<= 1;
    for (int i = 7; i >= 0; --i) {
        block[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value);
        value >>= 8;
    }
    return block;
}

// Most significant byte first, the inverse of valueOf; together they let a block take part in
// 64-bit addition.
Block blockOf(std::uint64_t value) {
    Block block{};
    for (int i = 7; i >= 0; --i) {
        block[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value);
        value >>= 8;
    }
    return block;
}

std::uint64_t valueOf(const Block& block) {
    std::uint64_t value = 0;
    for (auto byte : block) value = (value << 8) | byte;
    return value;
}

}  // namespace

Block desEncrypt(const Block& key, const Block& data) {
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    Block out{};
    int written = 0;
    // The single update must deliver the whole block, since no final step follows; the check of
    // written confirms it.
    if (!ctx || EVP_EncryptInit_ex2(ctx.get(), desCipher(), key.data(), nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1 ||
        EVP_EncryptUpdate(ctx.get(), out.data(), &written, data.data(), static_cast<int>(data.size())) != 1 ||
        written != 8)
        throw std::runtime_error("DES encryption failed");
    return out;
}

Block toBlock(const Bytes& bytes, std::size_t offset) {
    Block block;
    block.fill(kBlank);
    // Positions past the end of the input stay blank, so a 10-byte field at offset 8 gives two
    // bytes and six blanks.
    for (std::size_t i = 0; i < 8 && offset + i < bytes.size(); ++i) block[i] = bytes[offset + i];
    return block;
}

Block xorBlock(const Block& a, const Block& b) {
    Block out;
    for (std::size_t i = 0; i < 8; ++i) out[i] = a[i] ^ b[i];
    return out;
}

bool sameBlock(const Block& a, const Block& b) { return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0; }

void wipe(Bytes& secret) {
    // OPENSSL_cleanse is used because a plain fill of memory that is about to be released may be
    // optimized away.
    if (!secret.empty()) OPENSSL_cleanse(secret.data(), secret.size());
    secret.clear();
}

void wipe(Block& secret) { OPENSSL_cleanse(secret.data(), secret.size()); }

Block passwordToken(const Bytes& userId, const Bytes& password) {
    Bytes user = userId;
    user.resize(10, kBlank);
    // Folds a user ID of 9 or 10 characters into its first eight bytes. The four bit pairs of the
    // ninth byte are XORed into the top two bits of bytes 0 to 3, those of the tenth into bytes 4
    // to 7. For i = 1 the shift is 2, so bits 0x30 of user[8] land on bits 0xC0 of user[1].
    if (fieldLength(user) > 8) {
        for (std::size_t i = 0; i < 4; ++i) {
            auto shift = static_cast<unsigned>(2 * i);
            auto from8 = static_cast<std::uint8_t>((user[i] ^ static_cast<std::uint8_t>(user[8] << shift)) & 0xC0);
            user[i] = static_cast<std::uint8_t>((user[i] & 0x3F) | from8);
            auto from9 = static_cast<std::uint8_t>((user[i + 4] ^ static_cast<std::uint8_t>(user[9] << shift)) & 0xC0);
            user[i + 4] = static_cast<std::uint8_t>((user[i + 4] & 0x3F) | from9);
        }
    }
    Block userBlock = toBlock(user);
    Bytes pwd = password;
    pwd.resize(10, kBlank);
    Block first = keyFromPasswordBlock(toBlock(pwd, 0));
    Block token = desEncrypt(first, userBlock);
    wipe(first);
    // A password of 9 or 10 characters yields a second key from its last two bytes, padded with
    // blanks. The user ID is encrypted under both keys and the results are XORed.
    if (fieldLength(pwd) > 8) {
        Block secondPart;
        secondPart.fill(kBlank);
        secondPart[0] = pwd[8];
        secondPart[1] = pwd[9];
        Block second = keyFromPasswordBlock(secondPart);
        token = xorBlock(token, desEncrypt(second, userBlock));
        wipe(second);
        wipe(secondPart);
    }
    wipe(pwd);
    return token;
}

Bytes hostPasswordForm(const Bytes& password) {
    Bytes form = password;
    // Only EBCDIC digits 0xF0 to 0xF9 trigger the prefix: F1 F2 becomes D8 F1 F2, followed by
    // seven blanks.
    if (!form.empty() && form[0] >= 0xF0 && form[0] <= 0xF9) form.insert(form.begin(), 0xD8);  // EBCDIC "Q"
    form.resize(10, kBlank);
    return form;
}

Block hostPasswordToken(const Bytes& userId, const Bytes& password) {
    Bytes form = hostPasswordForm(password);
    Block token = passwordToken(userId, form);
    wipe(form);
    return token;
}

// Five encryptions under the token, each after the first taking in the result before it, so the
// order of the steps fixes the value.
Block passwordSubstitute(const Block& token, std::uint64_t sequence, const Block& serverSeed,
                         const Block& clientSeed, const Bytes& userId) {
    Bytes user = userId;
    user.resize(10, kBlank);
    // The sum wraps modulo 2^64: sequence 2 with a seed of eight 0xFF bytes gives 1.
    Block d = blockOf(sequence + valueOf(serverSeed));
    Block r = desEncrypt(token, d);
    r = desEncrypt(token, xorBlock(r, clientSeed));
    Block b = xorBlock(xorBlock(toBlock(user), d), r);
    r = desEncrypt(token, b);
    Block tail;
    tail.fill(kBlank);
    tail[0] = user[8];
    tail[1] = user[9];
    b = xorBlock(xorBlock(d, tail), r);
    r = desEncrypt(token, b);
    b = xorBlock(blockOf(sequence), r);
    return desEncrypt(token, b);
}

}  // namespace halixsim
