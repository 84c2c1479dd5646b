/*
 * Writes a file by streaming bytes through a heap buffer of at least 4096 bytes into a hidden
 * temporary file beside the destination, then syncing, closing and renaming it over the
 * destination in commit(). The constructor creates the temporary file and sets its permissions.
 * write() and reserve() fill the buffer, and flush() drains it. Each system failure goes through
 * fail(), which removes the temporary file and throws. The destructor removes the temporary file
 * unless commit() or fail() has already set done_.
 */
#include "engine/atomic_stream_writer.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <string>

namespace kelvora::engine {

namespace fs = std::filesystem;

// A requested size under 4096 is raised to 4096, and the buffer and cap_ are both given that same
// value.
AtomicStreamWriter::AtomicStreamWriter(const fs::path& dest, std::size_t buffer_size)
    : dest_(dest), buf_(new char[buffer_size < 4096 ? 4096 : buffer_size]),
      cap_(buffer_size < 4096 ? 4096 : buffer_size) {
    fs::path dir = dest.parent_path();
    if (dir.empty()) dir = ".";
    // For the destination "out/a.rnx" the template is "out/.a.rnx.tmp-XXXXXX", and mkostemp
    // replaces the six X's. A destination with no folder uses ".", so the final rename stays
    // inside one directory.
    std::string name = ".";
    name += dest.filename().string();
    name += ".tmp-XXXXXX";
    std::string tmpl = (dir / name).string();
    fd_ = mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd_ < 0)
        throw std::runtime_error("cannot create a temporary file beside " + dest.string() + ": " +
                                 std::strerror(errno));
    tmp_ = tmpl;
    // Keep the permissions of a file being replaced; a new file gets the usual 0666 less the umask.
    struct stat st{};
    if (stat(dest.c_str(), &st) == 0) {
        fchmod(fd_, st.st_mode & 07777);
    } else {
        // umask() can only be read by setting it, so it is set to 0 and put back at once.
        mode_t mask = umask(0);
        umask(mask);
        fchmod(fd_, 0666 & ~mask);
    }
}

AtomicStreamWriter::~AtomicStreamWriter() {
    if (done_) return;
    if (fd_ >= 0) close(fd_);
    unlink(tmp_.c_str());
}

void AtomicStreamWriter::fail(const char* what) {
    // errno is saved first because close() and unlink() can change it before the message is built.
    int err = errno;
    close(fd_);
    fd_ = -1;
    unlink(tmp_.c_str());
    done_ = true;
    throw std::runtime_error(std::string(what) + " " + dest_.string() + ": " + std::strerror(err));
}

void AtomicStreamWriter::flush() {
    const char* p = buf_.get();
    std::size_t left = used_;
    while (left > 0) {
        ssize_t w = ::write(fd_, p, left);
        if (w < 0) {
            // A write interrupted by a signal is retried. A partial write moves p on and writes
            // the remainder.
            if (errno == EINTR) continue;
            fail("cannot write");
        }
        p += w;
        left -= static_cast<std::size_t>(w);
    }
    used_ = 0;
}

char* AtomicStreamWriter::reserve(std::size_t n) {
    // Flushes when fewer than n bytes remain, then returns the fill position without moving used_.
    if (cap_ - used_ < n) flush();
    return buf_.get() + used_;
}

void AtomicStreamWriter::write(std::string_view bytes) {
    while (!bytes.empty()) {
        if (used_ == cap_) flush();
        std::size_t n = std::min(bytes.size(), cap_ - used_);
        std::memcpy(buf_.get() + used_, bytes.data(), n);
        used_ += n;
        bytes.remove_prefix(n);
    }
}

void AtomicStreamWriter::commit() {
    // A second commit, or one after fail(), throws and touches no file.
    if (done_) throw std::runtime_error("file already written: " + dest_.string());
    flush();
    if (fsync(fd_) != 0) fail("cannot flush");
    if (close(fd_) != 0) {
        fd_ = -1;
        fail("cannot close");
    }
    fd_ = -1;
    // The temporary file replaces the destination only after its data is synced and closed, so the
    // destination is either the old file or the complete new one.
    if (rename(tmp_.c_str(), dest_.c_str()) != 0) fail("cannot replace");
    done_ = true;
}

}  // namespace kelvora::engine
