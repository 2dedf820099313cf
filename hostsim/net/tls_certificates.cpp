/*
 * Makes a throwaway CA and a server certificate signed by it, and stores both with the server's
 * key as PEM files. ensureTlsPair is the entry for normal use: it keeps a complete set of files
 * and otherwise calls writeTlsPair, which makes the keys and certificates in memory and writes
 * them only once both certificates exist. Both go through privateFolder first, so nothing is read
 * or written in a folder that others may enter. Failures travel up as false or an empty pointer,
 * with the reason in `error`.
 */
#include "tls_certificates.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace halixsim {

namespace {

namespace fs = std::filesystem;

using Key = std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)>;
using Certificate = std::unique_ptr<X509, decltype(&X509_free)>;

constexpr long kSecondsPerDay = 24L * 60 * 60;

// Holds nullptr when the key cannot be made; the caller has to check.
Key newKey() { return Key(EVP_EC_gen("P-256"), &EVP_PKEY_free); }

bool isAddress(const std::string& name) {
    return name.find_first_not_of("0123456789.") == std::string::npos || name.find(':') != std::string::npos;
}

bool addExtension(X509* certificate, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // The context names the issuer and the subject, from which values such as "hash" and
    // "keyid:always" are worked out.
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION* extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value.c_str());
    if (!extension) return false;
    // X509_add_ext stores a copy, so the extension is freed here whether or not it was added.
    const bool added = X509_add_ext(certificate, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return added;
}

// A certificate for `subjectKey` named `commonName`, signed by `issuerKey`
// (`issuer` nullptr: self-signed), with the extensions of a CA or a server.
Certificate makeCertificate(EVP_PKEY* subjectKey, const std::string& commonName, X509* issuer, EVP_PKEY* issuerKey,
                            const std::vector<std::string>& names, int validFromDays, int validToDays) {
    Certificate certificate(X509_new(), &X509_free);
    if (!certificate) return certificate;
    X509* c = certificate.get();
    unsigned char serial[16];
    // The version field counts from zero, so 2 means X.509 v3, which extensions require. From here
    // on `ok` carries the first failure forward, and the steps chained to it are skipped.
    bool ok = X509_set_version(c, 2) == 1 && RAND_bytes(serial, sizeof serial) == 1;
    // The number is read as big-endian, so clearing the top bit of the first byte is enough: 0xFF
    // becomes 0x7F.
    serial[0] &= 0x7F;  // a positive serial number
    BIGNUM* number = ok ? BN_bin2bn(serial, sizeof serial, nullptr) : nullptr;
    ok = number && BN_to_ASN1_INTEGER(number, X509_get_serialNumber(c));
    BN_free(number);
    // Both times are offsets in seconds from now: -1 day gives -86400, a start of yesterday.
    ok = ok && X509_gmtime_adj(X509_getm_notBefore(c), validFromDays * kSecondsPerDay) &&
         X509_gmtime_adj(X509_getm_notAfter(c), validToDays * kSecondsPerDay) &&
         X509_set_pubkey(c, subjectKey) == 1;
    X509_NAME* subject = X509_get_subject_name(c);
    ok = ok && X509_NAME_add_entry_by_txt(subject, "O", MBSTRING_ASC,
                                          reinterpret_cast<const unsigned char*>("halixsim"), -1, -1, 0) == 1 &&
         X509_NAME_add_entry_by_txt(subject, "CN", MBSTRING_ASC,
                                    reinterpret_cast<const unsigned char*>(commonName.c_str()), -1, -1, 0) == 1;
    // A self-signed certificate is its own signer, so its subject name must be complete before it
    // is copied as the issuer name.
    X509* signer = issuer ? issuer : c;
    // The order matters: the subject identifier is a hash of the public key set above, and the
    // authority identifier is taken from the signer's subject identifier, which for the CA is the
    // one just added.
    ok = ok && X509_set_issuer_name(c, X509_get_subject_name(signer)) == 1 &&
         addExtension(c, signer, NID_subject_key_identifier, "hash") &&
         addExtension(c, signer, NID_authority_key_identifier, "keyid:always");
    if (!issuer) {
        ok = ok && addExtension(c, signer, NID_basic_constraints, "critical,CA:TRUE") &&
             addExtension(c, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        std::string alternatives;
        for (const auto& name : names) alternatives += (alternatives.empty() ? "" : ",") +
                                                       std::string(isAddress(name) ? "IP:" : "DNS:") + name;
        ok = ok && addExtension(c, signer, NID_basic_constraints, "critical,CA:FALSE") &&
             addExtension(c, signer, NID_key_usage, "critical,digitalSignature,keyAgreement") &&
             addExtension(c, signer, NID_ext_key_usage, "serverAuth") &&
             (alternatives.empty() || addExtension(c, signer, NID_subject_alt_name, alternatives));
    }
    // Signed last, because the signature covers everything set above; a later change would make it
    // invalid.
    ok = ok && X509_sign(c, issuerKey, EVP_sha256()) > 0;
    if (!ok) certificate.reset();
    return certificate;
}

// Writes `write`'s PEM output to `path` with `mode`, created anew (a file or
// link already there is removed first, never followed).
template <typename Write>
bool writePem(const std::string& path, mode_t mode, Write write, std::string& error) {
    ::unlink(path.c_str());
    // O_EXCL makes the open fail if something has appeared at the path since the unlink. The mode
    // is given at creation, so the key file does not exist with wider rights even for a moment.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
        error = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    // From here the stream owns the descriptor and fclose closes it; only when fdopen fails must
    // it be closed by hand.
    FILE* file = ::fdopen(fd, "w");
    if (!file) {
        ::close(fd);
        error = "cannot write " + path;
        return false;
    }
    const bool written = write(file) == 1;
    // fclose writes out what is still buffered, so a full disk may show up only here. It runs even
    // after a failed write, to release the file.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

// The folder, made owner-only; refused when it is a link or others may enter it.
bool privateFolder(const std::string& folder, std::string& error) {
    // A folder that already exists is no error; the checks below decide whether it may be used.
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "cannot create " + folder + ": " + std::strerror(errno);
        return false;
    }
    struct stat info {};
    // lstat looks at the entry itself, so a link to a folder fails the S_ISDIR test.
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
        error = folder + " is not a folder of this user";
        return false;
    }
    // The mask keeps the group's and the others' bits: 0750 leaves 050 and is refused, 0700 leaves
    // 0. The mode of an existing folder is reported, not changed.
    if ((info.st_mode & 077) != 0) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%03o", static_cast<unsigned>(info.st_mode & 0777));
        error = folder + " is open to others (mode " + mode + "): it must be 0700";
        return false;
    }
    return true;
}

}  // namespace

TlsPairFiles tlsPairFiles(const std::string& folder) {
    return {folder + "/ca.pem", folder + "/server.pem", folder + "/server.key"};
}

bool writeTlsPair(const std::string& folder, const std::vector<std::string>& names, int validFromDays,
                  int validToDays, std::string& error) {
    if (!privateFolder(folder, error)) return false;
    // The CA's key lives only in this call, so each call makes a new CA as well, and clients that
    // trusted the earlier ca.pem need the new one.
    Key caKey = newKey(), serverKey = newKey();
    if (!caKey || !serverKey || names.empty()) {
        error = "cannot make the TLS keys";
        return false;
    }
    // The CA stays valid around the server certificate's time, even when
    // that lies in the past (an expired server certificate).
    Certificate ca = makeCertificate(caKey.get(), "halixsim CA", nullptr, caKey.get(), {},
                                     std::min(validFromDays, -1), std::max(validToDays, 1) + 1);
    // The first name serves as the common name, hence the refusal of an empty list above. For a
    // server certificate from -30 to -1 days, the CA runs from -30 to 2 days.
    Certificate server = ca ? makeCertificate(serverKey.get(), names.front(), ca.get(), caKey.get(), names,
                                              validFromDays, validToDays)
                            : Certificate(nullptr, &X509_free);
    if (!server) {
        error = "cannot make the TLS certificates";
        return false;
    }
    const TlsPairFiles files = tlsPairFiles(folder);
    // The key first, so that a certificate never stands without its key.
    return writePem(files.serverKey, 0600, [&](FILE* f) {
               return PEM_write_PrivateKey(f, serverKey.get(), nullptr, nullptr, 0, nullptr, nullptr);
           }, error) &&
           writePem(files.serverCertificate, 0644, [&](FILE* f) { return PEM_write_X509(f, server.get()); }, error) &&
           writePem(files.caCertificate, 0644, [&](FILE* f) { return PEM_write_X509(f, ca.get()); }, error);
}

bool ensureTlsPair(const std::string& folder, const std::string& listenAddress, TlsPairFiles& files,
                   std::string& error) {
    files = tlsPairFiles(folder);
    if (!privateFolder(folder, error)) return false;
    std::error_code ec;
    // All three files must be there; if one is missing, for example after a write that broke off,
    // the whole set is made again.
    if (fs::exists(files.serverKey, ec) && fs::exists(files.serverCertificate, ec) &&
        fs::exists(files.caCertificate, ec)) {
        struct stat info {};
        if (::lstat(files.serverKey.c_str(), &info) != 0 || !S_ISREG(info.st_mode) || (info.st_mode & 077) != 0) {
            error = files.serverKey + " must be a file only its owner may read (0600)";
            return false;
        }
        // The names in a kept pair stay as they were, so a different listenAddress takes effect
        // only once the files are removed.
        return true;
    }
    std::vector<std::string> names = {"localhost", "127.0.0.1", "::1"};
    if (listenAddress != "0.0.0.0" && listenAddress != "127.0.0.1") names.push_back(listenAddress);
    constexpr int kValidDays = 825;
    return writeTlsPair(folder, names, -1, kValidDays, error);
}

}  // namespace halixsim
