// The record path against halixsim on loopback, through the C API and
// through a plain socket client sending the same requests to the same
// server, measured in the same run:
//   - blocked write of 100,000 records of 100 bytes,
//   - blocked sequential read of 100,000 records,
//   - unblocked reads by key,
// each as records per second and as the ratio run-time / plain client; the
// blocked sequential read against the echo server (the same reply bytes at
// once, echo_ddm_server.h), the limit of the path, and the ratio to it; and
// the resident memory before and after reading 1,000,000 records; and the
// blocked sequential read over TLS as a ratio to the same read in the clear.
// Usage: record_path_bench [RECORDS [KEY-READS]]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench_host.h"
#include "bench_records.h"
#include "echo_ddm_server.h"
#include "hlx/ufcb.h"
#include "hlx4wvc9.h"
#include "plain_ddm_client.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr const char* kLocation = "BENCH";
constexpr const char* kTlsLocation = "BENCHTLS";  // the same host over TLS
constexpr const char* kEchoLocation = "ECHO";      // the echo server in front of it
constexpr unsigned short kBlocking = 255;
using bench::benchFile;
using bench::File;
using bench::fillSlot;
using bench::kRecordLength;
using bench::zonedKey;

double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// A failed step ends the run through main, so that the simulator is stopped.
void require(bool ok, const char* what) {
    if (!ok) throw std::runtime_error(what);
}

// ---- Through the C API ------------------------------------------------------

double libraryWrite(unsigned first, unsigned count) {
    const double elapsed = bench::writeRecords(kLocation, first, count, kBlocking);
    require(elapsed >= 0, "blocked write");
    return elapsed;
}

// Reads `count` records sequentially (from the first, again after the end).
double librarySequentialRead(unsigned long count, const char* location = kLocation) {
    return bench::SequentialReader(location, kBlocking).read(count);
}

double libraryKeyReads(const std::vector<unsigned>& keys) {
    File f;
    // Blocking 0 and keyed access, so each key costs a round trip of its own.
    const HlxOpenRequest request = benchFile(HLX_OPEN_READ_ONLY, 0, 1);
    f.length = hlxBuildUfcb(f.get(), f.block.size(), &request);
    require(WVCR_Open(f.get(), f.length, kLocation) == 0, "open keyed");
    unsigned char options[4], key[8], list[64];
    hlxOptions(options, HLX_POS_KEY_EQUAL, HLX_LOCK_NONE, HLX_OP_GET_BY_KEY);
    const auto start = Clock::now();
    for (unsigned k : keys) {
        zonedKey(key, k);
        // The control list is rebuilt for each key, in the timed part, just as plainKeyReads does
        // it.
        const std::size_t n = hlxControlKey(list, "BENCHR", key, sizeof key, 1);
        require(WVCR_Getk(f.get(), options, list, static_cast<U2>(n)) == 0, "read by key");
    }
    const double elapsed = seconds(start);
    require(WVCR_Close(f.get()) == 0, "close");
    return elapsed;
}

// ---- Through the plain socket client ----------------------------------------

struct PlainSession {
    bench::PlainDdmClient client;
    explicit PlainSession(int port) : client(port) {
        // Both values are padded with ASCII blanks to 10 bytes first and then converted in place
        // to CCSID 37, which turns the padding into EBCDIC blanks as well.
        bench::Bytes user(10, 0x20), password(10, 0x20);
        const char* u = "HLXDEMO";
        const char* p = "DEMOPASS";
        std::memcpy(user.data(), u, std::strlen(u));
        std::memcpy(password.data(), p, std::strlen(p));
        WVCR_Convert_BPString_To_Ccsid(reinterpret_cast<char*>(user.data()), 10, 37);
        WVCR_Convert_BPString_To_Ccsid(reinterpret_cast<char*>(password.data()), 10, 37);
        // The password has 8 characters, so this takes the two padding blanks off again. A
        // password of another length needs another value here.
        password.resize(8);
        require(client.signOn(user, password), "plain sign-on");
    }
    void open(const HlxOpenRequest& request) {
        File f;
        f.length = hlxBuildUfcb(f.get(), f.block.size(), &request);
        // Only the host part of the control block is sent, so the bytes before
        // WVCR_UFCB_HOST_OFFSET are left out of both pointer and length. VIZ9 is the declared name
        // that all later requests of the session must repeat.
        require(client.exchange(client.open("VIZ9", WVCR_UFCB_HOST(f.get()), f.length - WVCR_UFCB_HOST_OFFSET)).ok,
                "plain open");
    }
    void close() { require(client.exchange(client.close("VIZ9")).ok, "plain close"); }
};

double plainWrite(int port, unsigned first, unsigned count, unsigned increment) {
    PlainSession s(port);
    s.open(benchFile(HLX_OPEN_WRITE_ONLY, kBlocking, 0));
    std::vector<unsigned char> block(std::size_t{kBlocking} * increment);
    const auto start = Clock::now();
    unsigned inBlock = 0;
    for (unsigned key = first; key < first + count; ++key) {
        fillSlot(block.data() + inBlock * increment, increment, key);
        // Sends a block when it is full or when the last key has been added. With 100,000 records
        // the final put carries 40.
        if (++inBlock == kBlocking || key + 1 == first + count) {
            const bench::PlainReply reply = s.client.exchange(s.client.put("VIZ9", block.data(), inBlock * increment));
            // In DDM, severity 8 is the first error level, so a warning does not end the run.
            require(reply.ok && reply.severity < 8, "plain put");
            inBlock = 0;
        }
    }
    // The last block has already been sent and answered in the loop, so the clock can stop before
    // the close.
    const double elapsed = seconds(start);
    s.close();
    return elapsed;
}

double plainSequentialRead(int port, unsigned long count) {
    PlainSession s(port);
    s.open(benchFile(HLX_OPEN_READ_ONLY, kBlocking, 0));
    unsigned char options[4];
    hlxOptions(options, HLX_POS_FIRST, HLX_LOCK_NONE, HLX_OP_GET);
    const auto start = Clock::now();
    unsigned long read = 0;
    while (read < count) {
        const bench::PlainReply reply = s.client.exchange(s.client.read(0xD00C, "VIZ9", options, {}));
        // A count of -1 means that the reply held no I/O feedback. 0 is allowed and restarts at
        // the first record, as in librarySequentialRead.
        require(reply.ok && reply.count >= 0, "plain read");
        read += static_cast<unsigned>(reply.count);
        hlxOptions(options, reply.count == 0 ? HLX_POS_FIRST : HLX_POS_NEXT, HLX_LOCK_NONE, HLX_OP_GET);
    }
    const double elapsed = seconds(start);
    s.close();
    return elapsed;
}

double plainKeyReads(int port, const std::vector<unsigned>& keys) {
    PlainSession s(port);
    s.open(benchFile(HLX_OPEN_READ_ONLY, 0, 1));
    unsigned char options[4], key[8], list[64];
    hlxOptions(options, HLX_POS_KEY_EQUAL, HLX_LOCK_NONE, HLX_OP_GET_BY_KEY);
    const auto start = Clock::now();
    for (unsigned k : keys) {
        zonedKey(key, k);
        const std::size_t n = hlxControlKey(list, "BENCHR", key, sizeof key, 1);
        // The list array is a fixed 64 bytes, but only the n bytes that were built are sent.
        const bench::PlainReply reply = s.client.exchange(s.client.read(0xD00E, "VIZ9", options, bench::Bytes(list, list + n)));
        // Exactly one record is expected, which holds because the keys are drawn from those
        // written earlier and are unique.
        require(reply.ok && reply.count == 1, "plain read by key");
    }
    const double elapsed = seconds(start);
    s.close();
    return elapsed;
}

// library and plain are times in seconds, so plain / library equals the library's rate divided by
// the plain one. With 0.5 s against 0.4 s the ratio is 0.80, meaning the library reaches 80
// percent of the plain client's speed.
void report(const char* what, double records, double library, double plain) {
    std::printf("%-34s %10.0f rec/s   plain socket %10.0f rec/s   ratio %.2f\n", what, records / library,
                records / plain, plain / library);
}

}  // namespace

int run(int argc, char** argv) {
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const unsigned records = argc > 1 ? static_cast<unsigned>(std::atoi(argv[1])) : 100000;
    const unsigned keyReads = argc > 2 ? static_cast<unsigned>(std::atoi(argv[2])) : 5000;
    bench::BenchHost host;
    bench::EchoDdmServer echo(host.offset());
    host.addLocation(kEchoLocation, echo.offset());
    WVCC_Set_Network_Type(kLocation, "*TCP");
    WVCC_Set_UserID_and_Password(kLocation, "HLXDEMO", "DEMOPASS");
    const unsigned increment = kRecordLength + 11 + 2;

    std::printf("record path against halixsim on loopback: %u records of %u bytes, blocking %u\n", records,
                kRecordLength, kBlocking);
    const double libWrite = libraryWrite(1, records);
    const double plainW = plainWrite(host.ddmPort(), records + 1, records, increment);
    report("blocked write", records, libWrite, plainW);

    const double libRead = librarySequentialRead(records);
    const double plainR = plainSequentialRead(host.ddmPort(), records);
    report("blocked sequential read", records, libRead, plainR);
    WVCC_Set_Network_Type(kEchoLocation, "*TCP");
    WVCC_Set_UserID_and_Password(kEchoLocation, "HLXDEMO", "DEMOPASS");
    librarySequentialRead(records, kEchoLocation);  // the echo server learns the replies
    const double echoRead = librarySequentialRead(records, kEchoLocation);
    require(echo.echoed() >= records / kBlocking, "echo server");
    std::printf("%-34s %10.0f rec/s   record path at %.2f of the limit\n", "blocked sequential read, echo limit",
                records / echoRead, echoRead / libRead);
    WVCC_Set_Network_Type(kTlsLocation, "*TCP");
    WVCC_Set_UserID_and_Password(kTlsLocation, "HLXDEMO", "DEMOPASS");
    const double tlsRead = librarySequentialRead(records, kTlsLocation);
    std::printf("%-34s %10.0f rec/s   in the clear %10.0f rec/s   TLS/clear time ratio %.2f\n",
                "blocked sequential read over TLS", records / tlsRead, records / libRead, tlsRead / libRead);

    std::mt19937 random(14);
    std::vector<unsigned> keys(keyReads);
    for (auto& k : keys) k = 1 + random() % (2 * records);
    const double libKeys = libraryKeyReads(keys);
    const double plainK = plainKeyReads(host.ddmPort(), keys);
    report("unblocked read by key", keyReads, libKeys, plainK);

    const long before = bench::residentKiB();
    librarySequentialRead(1000000);
    const long after = bench::residentKiB();
    std::printf("resident memory: %ld KiB before, %ld KiB after reading 1,000,000 records (%+ld KiB)\n", before, after,
                after - before);
    return 0;
}

int main(int argc, char** argv) {
    try {
        // The exception is caught here so that the stack is unwound and the host's destructor
        // runs. The messages from require are names of steps, which the text below completes with
        // the word failed.
        return run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "record_path_bench: %s failed\n", e.what());
        return 1;
    }
}
