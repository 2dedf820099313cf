/*
 * Builds DDM requests as byte vectors and exchanges them over a blocking loopback socket.
 * Parameters are wrapped by object, put together by join, wrapped again as the command and framed
 * by dss. The methods open, read, put and close only build a request and take the next correlator;
 * nothing is sent until the caller passes the result to exchange. After connecting, signOn has to
 * succeed before file requests are made. A failed connection leaves fd_ at -1, which signOn turns
 * into false.
 */
#include "plain_ddm_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace bench {

namespace {

// Numbers go out high byte first: 0x1041 becomes 10 41.
void put16(Bytes& out, unsigned value) {
    out.push_back(static_cast<unsigned char>(value >> 8));
    out.push_back(static_cast<unsigned char>(value));
}

// The length field counts its own 4-byte header, so an 8-byte value gives 00 0C. The total has to
// fit 16 bits. The check before memcpy is there because an empty vector may hand over a null
// pointer.
Bytes object(std::uint16_t codePoint, const unsigned char* value, std::size_t length) {
    Bytes out(4 + length);
    out[0] = static_cast<unsigned char>((4 + length) >> 8);
    out[1] = static_cast<unsigned char>(4 + length);
    out[2] = static_cast<unsigned char>(codePoint >> 8);
    out[3] = static_cast<unsigned char>(codePoint);
    if (length > 0) std::memcpy(out.data() + 4, value, length);
    return out;
}
Bytes object(std::uint16_t codePoint, const Bytes& value) { return object(codePoint, value.data(), value.size()); }
// The characters go out as they are, with no conversion to EBCDIC.
Bytes object(std::uint16_t codePoint, const std::string& value) {
    return object(codePoint, reinterpret_cast<const unsigned char*>(value.data()), value.size());
}

// A DSS of `format` holding `content`.
Bytes dss(unsigned char format, std::uint16_t correlator, const Bytes& content) {
    Bytes out;
    // The length includes the 6 header bytes and must stay below 0x8000, because the top bit marks
    // a continued DSS. A block of 255 slots of 113 bytes makes 28815 + 4 + 6 = 28825.
    put16(out, static_cast<unsigned>(6 + content.size()));
    out.push_back(0xD0);
    out.push_back(format);
    put16(out, correlator);
    out.insert(out.end(), content.begin(), content.end());
    return out;
}

Bytes join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The low bits give the kind of DSS and the others are flags, so a chained request whose successor
// shares its correlator has format 0x51.
constexpr unsigned char kRequest = 0x01, kObject = 0x03, kChained = 0x40, kSameCorrelator = 0x10;

}  // namespace

// With the top bit clear a DSS is at most 0x7FFF bytes long, so its content fits the buffer
// without a further check.
PlainDdmClient::PlainDdmClient(int port) : buffer_(0x8000) {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd_);
        fd_ = -1;
    }
}

PlainDdmClient::~PlainDdmClient() {
    if (fd_ >= 0) ::close(fd_);
}

bool PlainDdmClient::readExactly(unsigned char* into, std::size_t count) {
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = ::recv(fd_, into + done, count - done, 0);
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// Sends the whole request, then reads DSSs until one is not chained. Each early return leaves ok
// false, even if count or severity have been set by then.
PlainReply PlainDdmClient::exchange(const Bytes& request) {
    PlainReply reply;
    for (std::size_t done = 0; done < request.size();) {
        const ssize_t n = ::send(fd_, request.data() + done, request.size() - done, MSG_NOSIGNAL);
        if (n <= 0) return reply;
        done += static_cast<std::size_t>(n);
    }
    for (;;) {
        unsigned char header[6];
        if (!readExactly(header, 6)) return reply;
        const std::size_t length = static_cast<std::size_t>((header[0] << 8) | header[1]);
        if (length < 6 || (header[0] & 0x80)) return reply;  // continued DSSs are not expected here
        if (!readExactly(buffer_.data(), length - 6)) return reply;
        // Top-level objects: I/O feedback and the reply messages' SVRCOD.
        for (std::size_t at = 0; at + 4 <= length - 6;) {
            const std::size_t ll = static_cast<std::size_t>((buffer_[at] << 8) | buffer_[at + 1]);
            const unsigned cp = static_cast<unsigned>((buffer_[at + 2] << 8) | buffer_[at + 3]);
            // An object shorter than its own header would never move the loop forward, and one
            // that runs past the DSS would read stale buffer bytes. Either ends the scan of this
            // DSS only.
            if (ll < 4 || at + ll > length - 6) break;
            // The record count is in bytes 14 and 15 of the feedback's value, hence the minimum of
            // 16; 00 FF there means 255 records.
            if (cp == 0xD402 && ll >= 4 + 16) reply.count = (buffer_[at + 4 + 14] << 8) | buffer_[at + 4 + 15];
            // Looks into a reply message for a severity code that is its first parameter: outer
            // header 4, inner length 2, code point 1149, then the 2-byte value, 10 bytes in all.
            // The highest one is kept.
            if (ll >= 10 && buffer_[at + 6] == 0x11 && buffer_[at + 7] == 0x49)
                reply.severity = std::max(reply.severity, (buffer_[at + 8] << 8) | buffer_[at + 9]);
            at += ll;
        }
        if (!(header[3] & kChained)) break;
    }
    reply.ok = true;
    return reply;
}

// The first two exchanges only have to be answered in full. The last one must also come back with
// severity 0, since a refused sign-on is still a complete reply.
bool PlainDdmClient::signOn(const Bytes& userId, const Bytes& password) {
    if (fd_ < 0) return false;
    const Bytes name = {0xD8, 0xE4, 0xC9, 0xD3};  // "QUIL"
    if (!exchange(dss(kRequest, next(), object(0x1041, object(0x115E, name)))).ok) return false;
    const Bytes mechanism = {0x00, 0x03};
    if (!exchange(dss(kRequest, next(), object(0x106D, object(0x11A2, mechanism)))).ok) return false;
    const PlainReply check = exchange(dss(
        kRequest, next(), object(0x106E, join({object(0x11A2, mechanism), object(0x11A1, password), object(0x11A0, userId)}))));
    if (!check.ok || check.severity != 0) std::fprintf(stderr, "security check: ok %d severity %d\n", check.ok, check.severity);
    return check.ok && check.severity == 0;
}

Bytes PlainDdmClient::open(const std::string& declaredName, const unsigned char* hostFcb, std::size_t length) {
    return dss(kRequest, next(), object(0xD011, join({object(0x1136, declaredName), object(0xD11F, hostFcb, length)})));
}

// options must point to exactly 4 bytes. An empty control list is still sent, as a bare header 00
// 04 D1 05.
Bytes PlainDdmClient::read(std::uint16_t command, const std::string& declaredName, const unsigned char* options,
                           const Bytes& controlList) {
    return dss(kRequest, next(),
               object(command, join({object(0x1136, declaredName), object(0xD119, options, 4), object(0xD105, controlList)})));
}

// The command and its records travel as two DSSs. Both carry one correlator, and only the first is
// chained, so exchange sends them together and reads a single reply chain.
Bytes PlainDdmClient::put(const std::string& declaredName, const unsigned char* records, std::size_t length) {
    const std::uint16_t correlator = next();
    return join({dss(kRequest | kChained | kSameCorrelator, correlator,
                     object(0xD012, join({object(0x1136, declaredName), object(0xD105, Bytes())}))),
                 dss(kObject, correlator, object(0xD405, records, length))});
}

// declaredName must be the one the file was opened with, as it is the only thing in the request
// that names the file.
Bytes PlainDdmClient::close(const std::string& declaredName) {
    const Bytes option = {0x00};
    return dss(kRequest, next(), object(0xD004, join({object(0x1136, declaredName), object(0xD121, option)})));
}

}  // namespace bench
