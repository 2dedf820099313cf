// Stands in for FVDCREDI in the redirector tests: before the host is asked
// to connect back, a foreign peer connects to the run-time's listening
// socket from another address and says something. Then, when asked, it runs
// the real FVDCREDI with the same arguments, so that the host connects
// second; else it ends as if it had started the redirector, and no host
// ever connects.
//
// Environment: HLX_TEST_FOREIGN_FROM the address to connect from,
// HLX_TEST_LISTEN_PORT the port the run-time listens on (with its offset),
// HLX_TEST_REAL_FVDCREDI the real program (empty: none).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

int main(int, char** argv) {
    const char* from = std::getenv("HLX_TEST_FOREIGN_FROM");
    const char* port = std::getenv("HLX_TEST_LISTEN_PORT");
    const char* real = std::getenv("HLX_TEST_REAL_FVDCREDI");
    if (!from || !port) return 2;
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in source{}, target{};
    source.sin_family = target.sin_family = AF_INET;
    target.sin_port = htons(static_cast<std::uint16_t>(std::atoi(port)));
    if (::inet_pton(AF_INET, from, &source.sin_addr) != 1 || ::inet_pton(AF_INET, "127.0.0.1", &target.sin_addr) != 1 ||
        ::bind(fd, reinterpret_cast<sockaddr*>(&source), sizeof source) != 0 ||
        ::connect(fd, reinterpret_cast<sockaddr*>(&target), sizeof target) != 0) {
        std::perror("foreign peer");
        return 1;
    }
    // A DSS header and some bytes: whoever took this for the host's reply
    // would fail on it.
    const unsigned char bytes[] = {0x00, 0x0A, 0xD0, 0x02, 0x00, 0x01, 0x00, 0x04, 0x14, 0x43};
    if (::write(fd, bytes, sizeof bytes) != static_cast<ssize_t>(sizeof bytes)) return 1;
    if (real && *real) {
        // The connection stays open while the real program runs.
        argv[0] = const_cast<char*>(real);
        ::execv(real, argv);
        std::perror("FVDCREDI");
        return 1;
    }
    return 0;
}
