#include "record_spool.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

namespace hlx::cli {

namespace {
constexpr std::size_t kBuffer = 65536;
}  // namespace

RecordSpool::RecordSpool(std::size_t recordLength, std::size_t nullFlags)
    : recordLength_(recordLength), nullFlags_(nullFlags) {}

RecordSpool::~RecordSpool() {
    if (fd_ >= 0) ::close(fd_);
}

std::string RecordSpool::open() {
    const char* tmp = std::getenv("TMPDIR");
    const std::string folder = tmp && *tmp ? tmp : "/tmp";
    // A new file of ours alone (O_EXCL, mode 0600), named by the process
    // and a random part.
    std::random_device random;
    std::string path;
    for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
        path = folder + "/hlx-spool-" + std::to_string(::getpid()) + "-" + std::to_string(random());
        fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd_ < 0 && errno != EEXIST) break;
    }
    if (fd_ < 0) return "cannot create a temporary file in " + folder + ": " + std::strerror(errno);
    ::unlink(path.c_str());
    buffer_.resize(std::max(kBuffer, entrySize()));
    return "";
}

std::string RecordSpool::flush() {
    std::size_t done = 0;
    while (done < used_) {
        const ssize_t n = ::write(fd_, buffer_.data() + done, used_ - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return std::string("cannot write the temporary file of the records: ") + std::strerror(n < 0 ? errno : ENOSPC);
        done += static_cast<std::size_t>(n);
    }
    used_ = 0;
    return "";
}

std::string RecordSpool::add(long line, const unsigned char* record, const unsigned char* nulls) {
    if (used_ + entrySize() > buffer_.size())
        if (std::string why = flush(); !why.empty()) return why;
    unsigned char* at = buffer_.data() + used_;
    std::memcpy(at, &line, sizeof line);
    if (nullFlags_) std::memcpy(at + sizeof line, nulls, nullFlags_);
    std::memcpy(at + sizeof line + nullFlags_, record, recordLength_);
    used_ += entrySize();
    ++count_;
    return "";
}

std::string RecordSpool::rewind() {
    if (std::string why = flush(); !why.empty()) return why;
    if (::lseek(fd_, 0, SEEK_SET) != 0) return std::string("cannot read the temporary file of the records: ") + std::strerror(errno);
    used_ = readAt_ = read_ = 0;
    return "";
}

bool RecordSpool::next(long& line, const unsigned char*& record, const unsigned char*& nulls) {
    if (read_ >= count_) return false;
    if (readAt_ + entrySize() > used_) {
        // Refill with whole entries only: what is left moves to the front.
        std::memmove(buffer_.data(), buffer_.data() + readAt_, used_ - readAt_);
        used_ -= readAt_;
        readAt_ = 0;
        while (used_ < entrySize()) {
            const ssize_t n = ::read(fd_, buffer_.data() + used_, buffer_.size() - used_);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                error_ = std::string("cannot read the temporary file of the records: ") +
                         (n < 0 ? std::strerror(errno) : "it ends early");
                return false;
            }
            used_ += static_cast<std::size_t>(n);
        }
    }
    const unsigned char* at = buffer_.data() + readAt_;
    std::memcpy(&line, at, sizeof line);
    nulls = at + sizeof line;
    record = at + sizeof line + nullFlags_;
    readAt_ += entrySize();
    ++read_;
    return true;
}

}  // namespace hlx::cli
