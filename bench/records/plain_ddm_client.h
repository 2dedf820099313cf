#pragma once
// The reference of the benchmark: a DDM client on a bare socket that puts
// its requests together byte by byte (the same commands, parameters, file
// control block and record data the run-time sends) and reads the reply
// DSSs until one is not chained, looking only at the I/O feedback's record
// count and the severity codes.
#include <cstdint>
#include <string>
#include <vector>

namespace bench {

using Bytes = std::vector<unsigned char>;

struct PlainReply {
    int count = -1;    // records of the I/O feedback; -1 without one
    int severity = 0;  // highest SVRCOD of the reply messages
    bool ok = false;   // the whole reply arrived
};

class PlainDdmClient {
public:
    explicit PlainDdmClient(int port);
    ~PlainDdmClient();
    // EXCSAT, ACCSEC and SECCHK with the clear password (SECMEC 3); user ID
    // and password in EBCDIC, blank-padded to 10.
    bool signOn(const Bytes& userId, const Bytes& password);
    PlainReply exchange(const Bytes& request);

    // Requests of one file, numbered from the client's correlator.
    Bytes open(const std::string& declaredName, const unsigned char* hostFcb, std::size_t length);
    Bytes read(std::uint16_t command, const std::string& declaredName, const unsigned char* options,
               const Bytes& controlList);
    Bytes put(const std::string& declaredName, const unsigned char* records, std::size_t length);
    Bytes close(const std::string& declaredName);

private:
    bool readExactly(unsigned char* into, std::size_t count);
    std::uint16_t next() { return ++correlator_; }
    int fd_ = -1;
    std::uint16_t correlator_ = 0;
    Bytes buffer_;
};

}  // namespace bench
