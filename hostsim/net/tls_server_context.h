#pragma once
// The server side of the simulator's TLS ports: one OpenSSL context with the
// certificate (and chain) and key the run serves, shared by every
// connection accepted on a TLS port.
#include <memory>
#include <string>

typedef struct ssl_ctx_st SSL_CTX;

namespace halixsim {

class TlsServerContext {
public:
    // Loads the PEM certificate chain and key; nothing, with `error` set,
    // when they cannot be read or do not belong together.
    static std::unique_ptr<TlsServerContext> load(const std::string& certificatePath, const std::string& keyPath,
                                                  std::string& error);
    ~TlsServerContext();
    TlsServerContext(const TlsServerContext&) = delete;
    TlsServerContext& operator=(const TlsServerContext&) = delete;

    SSL_CTX* get() const { return context_; }

private:
    explicit TlsServerContext(SSL_CTX* context) : context_(context) {}
    SSL_CTX* context_;
};

// The text of the oldest OpenSSL error of this thread (and the queue
// cleared); `fallback` when there is none.
std::string takeTlsError(const std::string& fallback);

}  // namespace halixsim
