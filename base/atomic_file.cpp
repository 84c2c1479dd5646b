#include "base/atomic_file.hpp"
#include "base/platform.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace kelvora {

namespace fs = std::filesystem;

namespace {

// The umask from /proc/self/status ("Umask:\t0022"), read without changing it; where that line is
// missing, set and restored once, before main() runs and so before any other thread exists.
mode_t learn_umask() noexcept {
    if (std::FILE* f = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned value = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, f))
            found = std::sscanf(line, "Umask: %o", &value) == 1;
        std::fclose(f);
        if (found) return static_cast<mode_t>(value & 0777);
    }
    const mode_t mask = umask(0);
    umask(mask);
    return mask;
}

const mode_t startup_umask = learn_umask();

std::size_t at_least_a_page(std::size_t n) { return n < 4096 ? 4096 : n; }

// On a virtual disk a sync costs about 1 ms per MB, several times the writing of the same bytes to the
// page cache: the host flushes every byte. Syncing each few MB as the file grows spreads that over the
// writing.
constexpr std::uint64_t SYNC_AHEAD_BYTES = std::uint64_t{2} << 20;

}  // namespace

class AtomicFileWriter::Syncer {
public:
    explicit Syncer(int fd) : thread_([this, fd] { run(fd); }) {}

    // Asks for a sync of what was written so far; asks made while one runs are met by the next one.
    void ask() {
        {
            std::lock_guard lock(m_);
            wanted_ = true;
        }
        wake_.notify_one();
    }

    int stop() noexcept {
        {
            std::lock_guard lock(m_);
            stopping_ = true;
        }
        wake_.notify_one();
        thread_.join();
        return error_;
    }

private:
    void run(int fd) noexcept {
        std::unique_lock lock(m_);
        for (;;) {
            wake_.wait(lock, [this] { return wanted_ || stopping_; });
            if (stopping_) return;  // what is left is commit()'s own sync
            wanted_ = false;
            lock.unlock();
            const int err = ::fdatasync(fd) == 0 ? 0 : errno;
            lock.lock();
            // A failed sync reports its error once for the open file: it is kept for commit().
            if (err && !error_) error_ = err;
        }
    }

    std::mutex m_;
    std::condition_variable wake_;
    bool wanted_ = false, stopping_ = false;
    int error_ = 0;
    std::thread thread_;  // last: it starts once the rest is in place
};

AtomicFileWriter::AtomicFileWriter(const fs::path& dest, std::size_t buffer_size)
    : dest_(dest), buf_(new char[at_least_a_page(buffer_size)]), cap_(at_least_a_page(buffer_size)) {
    fs::path dir = dest.parent_path();
    if (dir.empty()) dir = ".";
    std::string name = ".";
    name += dest.filename().string();
    name += ".tmp-XXXXXX";
    std::string tmpl = (dir / name).string();
    fd_ = mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd_ < 0)
        throw std::runtime_error("cannot create a temporary file beside " + dest.string() + ": " +
                                 std::strerror(errno));
    tmp_ = tmpl;
    struct stat st{};
    if (stat(dest.c_str(), &st) == 0) {
        fchmod(fd_, st.st_mode & 07777);
    } else {
        fchmod(fd_, 0666 & ~startup_umask);
    }
}

AtomicFileWriter::~AtomicFileWriter() {
    stop_syncer();
    if (done_) return;
    if (fd_ >= 0) close(fd_);
    unlink(tmp_.c_str());
}

int AtomicFileWriter::stop_syncer() noexcept {
    if (!syncer_) return 0;
    const int err = syncer_->stop();
    syncer_.reset();
    return err;
}

void AtomicFileWriter::note_written(std::uint64_t n) {
    written_since_sync_ += n;
    if (written_since_sync_ < SYNC_AHEAD_BYTES) return;
    written_since_sync_ = 0;
    if (!syncer_) {
        try {
            syncer_ = std::make_unique<Syncer>(fd_);
        } catch (const std::system_error&) {
            return;  // no thread to be had: commit() syncs the whole file
        }
    }
    syncer_->ask();
}

void AtomicFileWriter::fail(const char* what) {
    const int err = errno;
    stop_syncer();  // before the file it syncs is closed
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    unlink(tmp_.c_str());
    done_ = true;
    throw std::runtime_error(std::string(what) + " " + dest_.string() + ": " + std::strerror(err));
}

namespace {
constexpr std::size_t WRITE_THROUGH_BYTES = std::size_t{64} << 10;
}  // namespace

void AtomicFileWriter::write_through(const char* p, std::size_t left) {
    while (left > 0) {
        const ssize_t w = ::write(fd_, p, left);
        if (w < 0) {
            if (errno == EINTR) continue;
            fail("cannot write");
        }
        p += w;
        left -= static_cast<std::size_t>(w);
        note_written(static_cast<std::uint64_t>(w));
    }
}

void AtomicFileWriter::flush() {
    write_through(buf_.get(), used_);
    used_ = 0;
}

char* AtomicFileWriter::reserve(std::size_t n) {
    if (cap_ - used_ < n) flush();
    return buf_.get() + used_;
}

void AtomicFileWriter::write(std::string_view bytes) {
    // Long pieces (a converted chunk, a run of a loaded file) go to the file from where they are: copying
    // them through the buffer would cost a copy and fresh pages for the buffer.
    if (bytes.size() >= std::min(cap_, WRITE_THROUGH_BYTES)) {
        flush();
        write_through(bytes.data(), bytes.size());
        return;
    }
    if (cap_ - used_ < bytes.size()) flush();
    std::memcpy(buf_.get() + used_, bytes.data(), bytes.size());
    used_ += bytes.size();
}

std::uint64_t AtomicFileWriter::copy_in_kernel(int fd, std::uint64_t offset, std::uint64_t n) {
    flush();
    off_t from = static_cast<off_t>(offset);
    std::uint64_t done = 0;
    while (done < n) {
        const ssize_t r = ::copy_file_range(fd, &from, fd_, nullptr, n - done, 0);
        if (r > 0) {
            done += static_cast<std::uint64_t>(r);
            note_written(static_cast<std::uint64_t>(r));
            continue;
        }
        if (r < 0 && errno == EINTR) continue;
        if (r == 0) {
            errno = EIO;
            fail("the source file shrank while being copied to");
        }
        break;  // these files cannot be copied between by the kernel (other file systems, old kernels)
    }
    return done;
}

void AtomicFileWriter::copy_from_file(int fd, std::uint64_t offset, std::string_view same_bytes) {
    const std::uint64_t done = copy_in_kernel(fd, offset, same_bytes.size());
    write_through(same_bytes.data() + done, same_bytes.size() - done);
}

void AtomicFileWriter::leave_room(std::size_t n) {
    flush();
    if (::lseek(fd_, static_cast<off_t>(n), SEEK_CUR) < 0) fail("cannot write");
}

void AtomicFileWriter::write_at(std::uint64_t offset, std::string_view bytes) {
    flush();
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t w = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (w < 0) {
            if (errno == EINTR) continue;
            fail("cannot write");
        }
        done += static_cast<std::size_t>(w);
    }
}

void AtomicFileWriter::sync_data() {
    flush();
    if (fdatasync(fd_) != 0) fail("cannot flush");
}

void AtomicFileWriter::commit() {
    if (done_) throw std::runtime_error("file already written: " + dest_.string());
    flush();
    if (const int err = stop_syncer()) {
        errno = err;
        fail("cannot flush");
    }
    if (fsync(fd_) != 0) fail("cannot flush");
    const int fd = fd_;
    fd_ = -1;
    if (close(fd) != 0) fail("cannot close");
    if (rename(tmp_.c_str(), dest_.c_str()) != 0) fail("cannot replace");
    done_ = true;
}

void write_file_atomic(const fs::path& dest, std::string_view data) {
    AtomicFileWriter w(dest, 64 << 10);
    w.write(data);
    w.commit();
}

bool try_write_file_atomic(const fs::path& dest, std::string_view data) noexcept {
    try {
        write_file_atomic(dest, data);
        return true;
    } catch (...) {
        return false;
    }
}

std::optional<std::string> read_file_bytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string data;
    in.seekg(0, std::ios::end);
    auto size = in.tellg();
    if (size > 0) {
        data.resize(static_cast<std::size_t>(size));
        in.seekg(0);
        in.read(data.data(), size);
        if (!in) return std::nullopt;
    } else {
        std::ostringstream ss;  // not seekable (a pipe, a special file): read to the end
        in.clear();
        in.seekg(0);
        ss << in.rdbuf();
        data = ss.str();
    }
    return data;
}

std::string_view skip_bom(std::string_view s) noexcept {
    if (s.size() >= 3 && s.substr(0, 3) == "\xEF\xBB\xBF") s.remove_prefix(3);
    return s;
}

void write_text_file_native(const fs::path& dest, std::string_view text) {
    if constexpr (!IS_WINDOWS) return write_file_atomic(dest, text);
    std::string crlf;
    crlf.reserve(text.size() + text.size() / 16);
    for (char c : text) {
        if (c == '\n') crlf += '\r';
        crlf += c;
    }
    write_file_atomic(dest, crlf);
}

}  // namespace kelvora
