/*
 * Runs TLS with OpenSSL over a socket that is already connected, through a BIO that sends and
 * receives on the descriptor. startTls does the handshake, checks certificate and name, and hands
 * out a channel; tlsPending, tlsReceive and tlsSend work on it until endTls frees it. The socket
 * itself stays the caller's to close. Time limits are the socket's own wait options: a call that
 * runs out surfaces as OpenSSL's "want read" or "want write" and is reported as a timeout.
 */
#include "tls_channel.h"

#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <arpa/inet.h>
#include <sys/socket.h>
#include <sys/time.h>

#include <cerrno>
#include <cstdlib>

#include "socket_io.h"

namespace hlx::standin {

namespace {

// A socket BIO whose writes never raise SIGPIPE (send with MSG_NOSIGNAL):
// a library must not change the process's signal handling.
int bioWrite(BIO* bio, const char* data, int size) {
    // A flag left from an earlier call would make a real failure look like one to retry.
    BIO_clear_retry_flags(bio);
    const ssize_t n = ::send(static_cast<int>(BIO_get_fd(bio, nullptr)), data, static_cast<std::size_t>(size), MSG_NOSIGNAL);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) BIO_set_retry_write(bio);
    return static_cast<int>(n);
}

int bioRead(BIO* bio, char* data, int size) {
    BIO_clear_retry_flags(bio);
    const ssize_t n = ::recv(static_cast<int>(BIO_get_fd(bio, nullptr)), data, static_cast<std::size_t>(size), 0);
    // Without the retry flag SSL_get_error would report an expired wait as a broken connection
    // instead of a timeout.
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) BIO_set_retry_read(bio);
    return static_cast<int>(n);
}

long bioControl(BIO* bio, int command, long number, void* pointer) {
    switch (command) {
        case BIO_C_SET_FD:
            // The descriptor number itself is kept in the data pointer, so there is nothing to
            // allocate or free.
            BIO_set_data(bio, reinterpret_cast<void*>(static_cast<std::intptr_t>(*static_cast<int*>(pointer))));
            // OpenSSL refuses to read or write a BIO that is not marked initialised.
            BIO_set_init(bio, 1);
            return 1;
        case BIO_C_GET_FD: {
            const int fd = static_cast<int>(reinterpret_cast<std::intptr_t>(BIO_get_data(bio)));
            if (pointer) *static_cast<int*>(pointer) = fd;
            return fd;
        }
        // The handshake flushes its output and takes 0 as a failure. Nothing is buffered here, so
        // 1 is the true answer.
        case BIO_CTRL_FLUSH:
            return 1;
        default:
            (void)number;
            return 0;
    }
}

BIO_METHOD* socketMethod() {
    // Built once and kept for the process; null when it could not be allocated, which startTls
    // checks.
    static BIO_METHOD* method = [] {
        BIO_METHOD* m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK | BIO_TYPE_DESCRIPTOR, "hlx socket");
        if (m) {
            BIO_meth_set_write(m, bioWrite);
            BIO_meth_set_read(m, bioRead);
            BIO_meth_set_ctrl(m, bioControl);
        }
        return m;
    }();
    return method;
}

// The receive wait alone (the send wait stays as the connection set it).
int setReceiveWait(int fd, int waitMs) {
    // 1500 ms becomes 1 s and 500000 us. A wait of 0 would switch the limit off, so an expired
    // wait must be answered before coming here.
    timeval tv{waitMs / 1000, (waitMs % 1000) * 1000};
    return ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv) == 0 ? 0 : socketErrorFromErrno(errno);
}

bool isAddress(const std::string& name) {
    // Large enough for IPv6 and so for IPv4; only the success of the parse matters.
    unsigned char buffer[sizeof(in6_addr)];
    return ::inet_pton(AF_INET, name.c_str(), buffer) == 1 || ::inet_pton(AF_INET6, name.c_str(), buffer) == 1;
}

int verificationCode(long result) {
    switch (result) {
        case X509_V_ERR_HOSTNAME_MISMATCH:
        case X509_V_ERR_IP_ADDRESS_MISMATCH:
            return kTlsNameMismatch;
        case X509_V_ERR_CERT_HAS_EXPIRED:
        case X509_V_ERR_CERT_NOT_YET_VALID:
            return kTlsExpired;
        default:
            return kTlsUntrusted;
    }
}

}  // namespace

// Owns the context and the session, and with the session its BIO, but not the descriptor.
class TlsChannel {
public:
    TlsChannel(SSL_CTX* context, SSL* ssl, int fd) : context_(context), ssl_(ssl), fd_(fd) {}
    ~TlsChannel() {
        SSL_free(ssl_);
        SSL_CTX_free(context_);
    }
    SSL* ssl() const { return ssl_; }
    int fd() const { return fd_; }

private:
    SSL_CTX* context_;
    SSL* ssl_;
    int fd_;
};

std::uint32_t tlsPort(std::uint32_t clearPort) {
    switch (clearPort) {
        case 446: return 448;
        case 8470: return 9470;
        case 8475: return 9475;
        case 8476: return 9476;
        default: return 0;
    }
}

// On success the caller owns *channel, and the socket keeps waitMs as its wait until the caller
// sets another. On failure *channel is null, everything made here is freed and fd is left open.
int startTls(int fd, const std::string& hostName, int waitMs, TlsChannel** channel) {
    *channel = nullptr;
    SSL_CTX* context = SSL_CTX_new(TLS_client_method());
    if (!context || !socketMethod()) {
        SSL_CTX_free(context);
        return kTlsSetupFailed;
    }
    SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
    // The host server datastreams carry their own lengths: a reply cut short
    // by a close is found incomplete there.
    SSL_CTX_set_options(context, SSL_OP_IGNORE_UNEXPECTED_EOF);
    // With peer verification on, SSL_connect fails for an untrusted chain or a wrong name.
    SSL_CTX_set_verify(context, SSL_VERIFY_PEER, nullptr);
    const char* caFile = std::getenv("HLX_TLS_CA");
    // A file named in HLX_TLS_CA is used instead of the system's default store. If it can't be
    // loaded the setup fails; there is no fall back to the default.
    const bool trusted = caFile && *caFile ? SSL_CTX_load_verify_locations(context, caFile, nullptr) == 1
                                           : SSL_CTX_set_default_verify_paths(context) == 1;
    SSL* ssl = trusted ? SSL_new(context) : nullptr;
    BIO* bio = ssl ? BIO_new(socketMethod()) : nullptr;
    // A failure in any step above leaves bio null, so one check covers them all; the free
    // functions accept null.
    if (!bio) {
        SSL_free(ssl);
        SSL_CTX_free(context);
        ERR_clear_error();
        return kTlsSetupFailed;
    }
    int socket = fd;
    BIO_ctrl(bio, BIO_C_SET_FD, 0, &socket);
    // The session takes over the BIO, which serves both directions and must not be freed
    // separately from here on.
    SSL_set_bio(ssl, bio, bio);
    bool named;
    // An address is compared with the certificate's IP entries. A name is checked as a host name
    // and also sent to the server as SNI, which does not allow addresses.
    if (isAddress(hostName)) {
        named = X509_VERIFY_PARAM_set1_ip_asc(SSL_get0_param(ssl), hostName.c_str()) == 1;
    } else {
        named = SSL_set1_host(ssl, hostName.c_str()) == 1 && SSL_set_tlsext_host_name(ssl, hostName.c_str()) == 1;
    }
    // From here deleting the channel frees session, BIO and context together.
    auto* made = new TlsChannel(context, ssl, fd);
    if (!named) {
        delete made;
        ERR_clear_error();
        return kTlsSetupFailed;
    }
    int rc = setSocketWait(fd, waitMs);
    if (rc == 0 && SSL_connect(ssl) != 1) {
        const int error = SSL_get_error(ssl, 0);
        const long verified = SSL_get_verify_result(ssl);
        // The certificate result comes first because a failed check also ends the handshake with a
        // general protocol error, which would hide the reason.
        if (verified != X509_V_OK)
            rc = verificationCode(verified);
        else if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE)
            rc = kWsaTimedOut;
        else
            rc = kTlsNotSpoken;
    }
    // The error queue belongs to the thread, and a leftover entry would mislead the next
    // SSL_get_error. It is cleared only after the error has been read.
    ERR_clear_error();
    if (rc != 0) {
        delete made;
        return rc;
    }
    *channel = made;
    return 0;
}

int tlsReceive(TlsChannel* channel, std::uint8_t* buffer, std::size_t capacity, int waitMs, std::size_t* received) {
    *received = 0;
    if (int rc = setReceiveWait(channel->fd(), waitMs); rc != 0) return rc;
    // SSL_read takes an int; the cap of 0x40000000 (1 GiB) keeps a larger capacity from turning
    // negative.
    const int n = SSL_read(channel->ssl(), buffer, static_cast<int>(capacity > 0x40000000 ? 0x40000000 : capacity));
    if (n > 0) {
        *received = static_cast<std::size_t>(n);
        return 0;
    }
    const int error = SSL_get_error(channel->ssl(), n);
    ERR_clear_error();
    switch (error) {
        // With SSL_OP_IGNORE_UNEXPECTED_EOF a close without close_notify arrives here too. Both
        // return 0 with nothing received, as a plain socket does.
        case SSL_ERROR_ZERO_RETURN:
            return 0;  // close_notify: the peer closed
        case SSL_ERROR_WANT_READ:
        case SSL_ERROR_WANT_WRITE:
            return kWsaTimedOut;
        default:
            return kWsaConnReset;
    }
}

bool tlsPending(TlsChannel* channel) { return SSL_pending(channel->ssl()) > 0; }

int tlsSend(TlsChannel* channel, const std::uint8_t* data, std::size_t size) {
    std::size_t sent = 0;
    // A size of 0 sends nothing and succeeds.
    while (sent < size) {
        std::size_t written = 0;
        if (SSL_write_ex(channel->ssl(), data + sent, size - sent, &written) != 1) {
            const int error = SSL_get_error(channel->ssl(), 0);
            ERR_clear_error();
            return error == SSL_ERROR_WANT_WRITE ? kWsaTimedOut : kWsaConnReset;
        }
        sent += written;
    }
    return 0;
}

// Must run before the socket is closed. An orderly end sends close_notify but does not wait for
// the peer's; null is accepted, for conversations without TLS.
void endTls(TlsChannel* channel, bool orderly) {
    if (!channel) return;
    if (orderly) SSL_shutdown(channel->ssl());
    ERR_clear_error();
    delete channel;
}

}  // namespace hlx::standin
