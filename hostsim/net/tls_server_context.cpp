/*
 * Builds the OpenSSL context that TLS connections are served with and turns OpenSSL's error queue
 * into readable text. load() takes the certificate chain, then the key, then checks that they
 * match, and returns a context only when all three steps succeed.
 */
#include "tls_server_context.h"

#include <openssl/err.h>
#include <openssl/ssl.h>

namespace halixsim {

std::string takeTlsError(const std::string& fallback) {
    // Takes the oldest entry and drops the rest, so that a later failure on this thread does not
    // report a stale reason.
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0) return fallback;
    char text[256];
    ERR_error_string_n(code, text, sizeof text);
    const char* reason = ERR_reason_error_string(code);
    return reason ? std::string(reason) : std::string(text);
}

std::unique_ptr<TlsServerContext> TlsServerContext::load(const std::string& certificatePath,
                                                         const std::string& keyPath, std::string& error) {
    SSL_CTX* context = SSL_CTX_new(TLS_server_method());
    if (!context) {
        error = "cannot set up TLS: " + takeTlsError("no context");
        return nullptr;
    }
    // Owns the context from here on, so each early return below frees it.
    std::unique_ptr<TlsServerContext> owner(new TlsServerContext(context));
    SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
    if (SSL_CTX_use_certificate_chain_file(context, certificatePath.c_str()) != 1) {
        error = "cannot load the TLS certificate " + certificatePath + ": " + takeTlsError("unreadable");
        return nullptr;
    }
    if (SSL_CTX_use_PrivateKey_file(context, keyPath.c_str(), SSL_FILETYPE_PEM) != 1) {
        error = "cannot load the TLS key " + keyPath + ": " + takeTlsError("unreadable");
        return nullptr;
    }
    if (SSL_CTX_check_private_key(context) != 1) {
        error = "the TLS key " + keyPath + " does not belong to " + certificatePath;
        ERR_clear_error();
        return nullptr;
    }
    return owner;
}

TlsServerContext::~TlsServerContext() { SSL_CTX_free(context_); }

}  // namespace halixsim
