/*
 * Wraps a POSIX descriptor opened read-only for positioned reads, and every failure throws
 * std::runtime_error with a French message naming the file and the system's reason. read_line_at
 * and read_rest build on read_at, which retries interrupted reads and returns short only at the
 * end of the file. LineReader pulls 1 MiB blocks through read_at and hands out views into its own
 * buffer, each line with its byte offset in the file.
 */
#include "geodesy/geoid/grid_file.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>


namespace kelvora::geodesy {

namespace {
[[noreturn]] void fail(const std::string& what, const std::string& name, int err) {
    throw std::runtime_error(what + " « " + name + " » : " + std::generic_category().message(err));
}
}  // namespace

GridFile::GridFile(const std::filesystem::path& path) : name_(path.filename().string()) {
    // The open is retried for as long as a signal interrupts it (EINTR).
    do {
        fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) fail("Impossible d'ouvrir le fichier", name_, errno);
    struct stat st {};
    // Opening a directory read-only can succeed, so a directory is refused here with EISDIR; the
    // descriptor is closed first because the destructor does not run when the constructor throws.
    if (::fstat(fd_, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd_);
        fd_ = -1;
        fail("Impossible d'ouvrir le fichier", name_, EISDIR);
    }
}

GridFile::~GridFile() {
    if (fd_ >= 0) ::close(fd_);
}

std::uint64_t GridFile::size() const {
    struct stat st {};
    if (::fstat(fd_, &st) != 0) fail("Taille illisible du fichier", name_, errno);
    return static_cast<std::uint64_t>(st.st_size);
}

std::size_t GridFile::read_at(std::uint64_t offset, void* buf, std::size_t n) const {
    auto* out = static_cast<char*>(buf);
    std::size_t got = 0;
    while (got < n) {
        const ssize_t r = ::pread(fd_, out + got, n - got, static_cast<off_t>(offset + got));
        if (r < 0) {
            if (errno == EINTR) continue;
            fail("Lecture impossible du fichier", name_, errno);
        }
        // A read of zero bytes is the end of the file, so the count returned can be below n.
        if (r == 0) break;
        got += static_cast<std::size_t>(r);
    }
    return got;
}

std::string GridFile::read_line_at(std::uint64_t offset) const {
    std::string line;
    char chunk[512];
    for (;;) {
        // Each 512-byte chunk starts right after the bytes already kept; a 700-byte line, feed
        // included, takes one full chunk of 512 with no feed, then finds the feed at index 187 of
        // the second and appends 188 bytes.
        const std::size_t got = read_at(offset + line.size(), chunk, sizeof chunk);
        const void* lf = std::memchr(chunk, '\n', got);
        if (lf != nullptr) {
            line.append(chunk, static_cast<const char*>(lf) - chunk + 1);
            return line;
        }
        line.append(chunk, got);
        // A short chunk with no line feed means the end of the file, so the last line comes back
        // without a feed.
        if (got < sizeof chunk) return line;
    }
}

std::string GridFile::read_rest(std::uint64_t offset) const {
    const std::uint64_t total = size();
    std::string out;
    // The buffer is sized from the metadata first, then cut to what read_at actually returned; an
    // offset at or past the end gives an empty string.
    if (total > offset) out.resize(static_cast<std::size_t>(total - offset));
    out.resize(read_at(offset, out.data(), out.size()));
    // A file that grew while being read: take the rest too.
    char chunk[65536];
    for (std::size_t got; (got = read_at(offset + out.size(), chunk, sizeof chunk)) > 0;) out.append(chunk, got);
    return out;
}

bool LineReader::next(std::string_view& line, std::uint64_t& offset) {
    constexpr std::size_t block = 1 << 20;
    for (;;) {
        const char* start = buf_.data() + pos_;
        const std::size_t avail = buf_.size() - pos_;
        if (const void* lf = std::memchr(start, '\n', avail)) {
            const std::size_t len = static_cast<const char*>(lf) - start + 1;
            line = std::string_view(start, len);
            offset = buf_off_ + pos_;
            pos_ += len;
            return true;
        }
        if (eof_) {
            if (avail == 0) return false;
            line = std::string_view(start, avail);
            offset = buf_off_ + pos_;
            pos_ += avail;
            return true;
        }
        // Keep the unfinished line and read the next block after it.
        buf_off_ += pos_;
        buf_.erase(0, pos_);
        pos_ = 0;
        const std::size_t old = buf_.size();
        buf_.resize(old + block);
        const std::size_t got = file_.read_at(buf_off_ + old, buf_.data() + old, block);
        buf_.resize(old + got);
        // A short block marks the end of the file; the next pass returns whatever is left as a
        // last line without a feed, and the pass after that returns false.
        if (got < block) eof_ = true;
    }
}

}  // namespace kelvora::geodesy
