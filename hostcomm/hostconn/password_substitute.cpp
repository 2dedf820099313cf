/*
 * Computes the DES values that prove knowledge of a password without sending it. A user ID and a
 * password first give a token, the token and the two seeds give a substitute for a sequence
 * number, and in a password change further substitutes serve as masks that are XORed over the
 * passwords. Both ends must arrive at identical bytes, so the padding, the byte order and the
 * sequence numbers are part of the protocol. Intermediate keys and tokens are wiped once used.
 */
#include "hostconn/password_substitute.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/provider.h>

#include <memory>

#include "base/exceptions.h"

namespace hlx::hostconn {

namespace {

constexpr std::uint8_t kBlank = 0x40;
constexpr std::uint8_t kEbcdicQ = 0xD8;
constexpr std::size_t kFieldLength = 10;

// DES lives in OpenSSL's legacy provider. It is loaded into a library
// context of the run-time's own, so that the application's use of OpenSSL
// sees no change.
class DesCipher {
public:
    // Does not raise: a failed step leaves cipher_ null, which desCipher() turns into an
    // exception. The default provider is loaded by name because OpenSSL no longer loads it by
    // itself in a context where another provider was loaded.
    DesCipher() {
        context_ = OSSL_LIB_CTX_new();
        if (!context_) return;
        legacy_ = OSSL_PROVIDER_load(context_, "legacy");
        base_ = OSSL_PROVIDER_load(context_, "default");
        cipher_ = EVP_CIPHER_fetch(context_, "DES-ECB", nullptr);
    }
    // Releases in the reverse order of creation, as the cipher depends on its provider and the
    // providers on the context.
    ~DesCipher() {
        EVP_CIPHER_free(cipher_);
        if (base_) OSSL_PROVIDER_unload(base_);
        if (legacy_) OSSL_PROVIDER_unload(legacy_);
        OSSL_LIB_CTX_free(context_);
    }
    DesCipher(const DesCipher&) = delete;
    DesCipher& operator=(const DesCipher&) = delete;

    const EVP_CIPHER* cipher() const { return cipher_; }

private:
    OSSL_LIB_CTX* context_ = nullptr;
    OSSL_PROVIDER* legacy_ = nullptr;
    OSSL_PROVIDER* base_ = nullptr;
    EVP_CIPHER* cipher_ = nullptr;
};

const EVP_CIPHER* desCipher() {
    // Built on the first call and kept until the process ends. A failed load is kept as well, so
    // later calls raise again without another try.
    static const DesCipher des;
    if (!des.cipher())
        HLX_RAISE(WvccException("DES is not available from OpenSSL (legacy provider); the password substitute "
                                "cannot be computed.",
                                3));
    return des.cipher();
}

// Puts the most significant byte first: 1 becomes seven zero bytes and 01. valueOf() is the exact
// inverse.
DesBlock blockOf(std::uint64_t value) {
    DesBlock block{};
    for (int i = 7; i >= 0; --i) {
        block[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value);
        value >>= 8;
    }
    return block;
}

std::uint64_t valueOf(const DesBlock& block) {
    std::uint64_t value = 0;
    for (auto byte : block) value = (value << 8) | byte;
    return value;
}

// The 8 bytes of `field` from `offset`, 0x40 where the field ends.
DesBlock blockAt(const std::string& field, std::size_t offset) {
    DesBlock block;
    block.fill(kBlank);
    for (std::size_t i = 0; i < 8 && offset + i < field.size(); ++i)
        block[i] = static_cast<std::uint8_t>(field[offset + i]);
    return block;
}

// Characters 9 and 10 of a field, then six 0x40.
DesBlock tailBlock(const std::string& field) {
    DesBlock block;
    block.fill(kBlank);
    block[0] = field.size() > 8 ? static_cast<std::uint8_t>(field[8]) : kBlank;
    block[1] = field.size() > 9 ? static_cast<std::uint8_t>(field[9]) : kBlank;
    return block;
}

DesBlock xorBlock(const DesBlock& a, const DesBlock& b) {
    DesBlock out;
    for (std::size_t i = 0; i < 8; ++i) out[i] = a[i] ^ b[i];
    return out;
}

// A password block as a DES key: each byte XOR 0x55, then the 64 bits
// shifted left by one.
DesBlock keyOf(const DesBlock& passwordBlock) {
    // DES ignores the lowest bit of each key byte. The shift moves the low 7 bits of each byte
    // into the positions that count, and the top bit of the following byte lands in the ignored
    // one. C1 40 becomes 94 15 after the XOR and 28 2A after the shift.
    DesBlock xored;
    for (std::size_t i = 0; i < 8; ++i) xored[i] = passwordBlock[i] ^ 0x55;
    DesBlock key = blockOf(valueOf(xored) << 1);
    wipe(xored);
    return key;
}

// The first 8 bytes of the user ID with characters 9 and 10 folded into the
// top two bits of each byte, for a user ID longer than 8.
DesBlock userIdBlock(const std::string& userId) {
    DesBlock block = blockAt(userId, 0);
    if (fieldLength(userId) <= 8) return block;
    const auto u8 = static_cast<std::uint8_t>(userId[8]);
    const auto u9 = static_cast<std::uint8_t>(userId[9]);
    // Takes the characters two bits at a time, the ninth for bytes 0 to 3 and the tenth for bytes
    // 4 to 7. A ninth character C1 (bits 11 00 00 01) changes these bytes by C0, 00, 00 and 40. A
    // field of 9 characters needs its 0x40 padding, since the tenth byte is folded in as well.
    for (std::size_t i = 0; i < 4; ++i) {
        const auto shift = static_cast<unsigned>(2 * i);
        block[i] ^= static_cast<std::uint8_t>((u8 << shift) & 0xC0);
        block[i + 4] ^= static_cast<std::uint8_t>((u9 << shift) & 0xC0);
    }
    return block;
}

// The password as the host takes it for a token: "Q" in front of one that
// begins with a digit, 10 bytes.
std::string tokenForm(const std::string& password) {
    std::string form = password;
    // F0 to F9 are the EBCDIC digits: F1 F2 becomes D8 F1 F2 and seven blanks. With ten characters
    // already there, the resize drops the last one.
    if (!form.empty() && static_cast<std::uint8_t>(form[0]) >= 0xF0 && static_cast<std::uint8_t>(form[0]) <= 0xF9)
        form.insert(form.begin(), static_cast<char>(kEbcdicQ));
    form.resize(kFieldLength, static_cast<char>(kBlank));
    return form;
}

// Appends the 8 bytes of a block to a string.
void appendBlock(std::string& out, const DesBlock& block) { out.append(block.begin(), block.end()); }

}  // namespace

std::size_t fieldLength(const std::string& field) {
    std::size_t length = 0;
    while (length < field.size() && length < kFieldLength && static_cast<std::uint8_t>(field[length]) != kBlank)
        ++length;
    return length;
}

void wipe(DesBlock& secret) { OPENSSL_cleanse(secret.data(), secret.size()); }

void wipe(std::string& secret) {
    // The bytes are overwritten before clear(), which by itself would just set the length to 0 and
    // leave them in memory.
    if (!secret.empty()) OPENSSL_cleanse(secret.data(), secret.size());
    secret.clear();
}

ChangePasswordBlocks::~ChangePasswordBlocks() {
    wipe(oldSubstitute);
    wipe(newProtected);
    wipe(oldProtected);
}

DesBlock desEncrypt(const DesBlock& key, const DesBlock& data) {
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                            EVP_CIPHER_CTX_free);
    DesBlock out{};
    int written = 0;
    // Padding is off because the input is exactly one block; the update call then delivers all 8
    // bytes and no final call is needed.
    if (!context || EVP_EncryptInit_ex2(context.get(), desCipher(), key.data(), nullptr, nullptr) != 1 ||
        EVP_CIPHER_CTX_set_padding(context.get(), 0) != 1 ||
        EVP_EncryptUpdate(context.get(), out.data(), &written, data.data(), static_cast<int>(data.size())) != 1 ||
        written != 8)
        HLX_RAISE(WvccException("DES encryption failed in OpenSSL; the password substitute cannot be computed.", 3));
    return out;
}

DesBlock passwordToken(const std::string& userId, const std::string& password) {
    const DesBlock id = userIdBlock(userId);
    std::string form = tokenForm(password);
    DesBlock first = blockAt(form, 0);
    DesBlock key = keyOf(first);
    DesBlock token = desEncrypt(key, id);
    // Measured with the "Q" in place, so a password of 8 digits counts as 9 characters and takes
    // this second key, while 8 characters starting with a letter do not.
    if (fieldLength(form) > 8) {
        DesBlock second = tailBlock(form);
        DesBlock secondKey = keyOf(second);
        const DesBlock other = desEncrypt(secondKey, id);
        token = xorBlock(token, other);
        wipe(second);
        wipe(secondKey);
    }
    wipe(first);
    wipe(key);
    wipe(form);
    return token;
}

DesBlock sequencedSubstitute(const DesBlock& token, std::uint64_t sequence, const SeedPair& seeds,
                             const std::string& userId) {
    // The seed is treated as one big-endian number, and the sum wraps at 64 bits: a seed of eight
    // FF bytes with sequence 1 gives eight zero bytes.
    const DesBlock d = blockOf(valueOf(seeds.server) + sequence);
    // Each encryption takes in the result of the one before, so the order of the five steps is
    // fixed. The user ID enters as plain field bytes, not in the folded form used for the token.
    DesBlock r = desEncrypt(token, d);
    r = desEncrypt(token, xorBlock(r, seeds.client));
    r = desEncrypt(token, xorBlock(xorBlock(blockAt(userId, 0), d), r));
    r = desEncrypt(token, xorBlock(xorBlock(d, tailBlock(userId)), r));
    DesBlock result = desEncrypt(token, xorBlock(blockOf(sequence), r));
    wipe(r);
    return result;
}

DesBlock passwordSubstitute(const std::string& userId, const std::string& password, const SeedPair& seeds) {
    DesBlock token = passwordToken(userId, password);
    DesBlock substitute = sequencedSubstitute(token, 1, seeds, userId);
    wipe(token);
    return substitute;
}

ChangePasswordBlocks changePasswordBlocks(const std::string& userId, const std::string& oldPassword,
                                          const std::string& newPassword, const SeedPair& seeds) {
    ChangePasswordBlocks blocks;
    DesBlock oldToken = passwordToken(userId, oldPassword);
    blocks.oldSubstitute = sequencedSubstitute(oldToken, 1, seeds, userId);
    appendBlock(blocks.newProtected, xorBlock(sequencedSubstitute(oldToken, 2, seeds, userId), blockAt(newPassword, 0)));
    // The numbering goes on from the masks already used. A new password of 10 characters takes 2
    // and 3, so the old one starts at 4; one of 8 or fewer takes just 2, and the old one starts at
    // 3. Lengths here are those of the plain fields, without an added "Q".
    std::uint64_t sequence = 3;
    if (fieldLength(newPassword) > 8) {
        appendBlock(blocks.newProtected, xorBlock(sequencedSubstitute(oldToken, 3, seeds, userId), tailBlock(newPassword)));
        sequence = 4;
    }
    // The old password is masked with the new password's token, so this token must be built from
    // the same field that was masked above.
    DesBlock newToken = passwordToken(userId, newPassword);
    appendBlock(blocks.oldProtected, xorBlock(sequencedSubstitute(newToken, sequence, seeds, userId), blockAt(oldPassword, 0)));
    if (fieldLength(oldPassword) > 8)
        appendBlock(blocks.oldProtected,
                    xorBlock(sequencedSubstitute(newToken, sequence + 1, seeds, userId), tailBlock(oldPassword)));
    wipe(oldToken);
    wipe(newToken);
    return blocks;
}

}  // namespace hlx::hostconn
