#include "base/atomic_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace kelvora {

namespace fs = std::filesystem;

void write_file_atomic(const fs::path& dest, std::string_view data) {
    fs::path dir = dest.parent_path();
    if (dir.empty()) dir = ".";
    std::string name = dest.filename().string();
    name.insert(0, 1, '.');
    name += ".tmp-XXXXXX";
    std::string tmpl = (dir / name).string();
    int fd = mkostemp(tmpl.data(), O_CLOEXEC);
    if (fd < 0) throw std::runtime_error("cannot create a temporary file beside " + dest.string() + ": " +
                                         std::strerror(errno));
    auto fail = [&](const char* what) {
        int err = errno;
        close(fd);
        unlink(tmpl.c_str());
        throw std::runtime_error(std::string(what) + " " + dest.string() + ": " + std::strerror(err));
    };
    // Keep the permissions of a file being replaced; a new file gets the usual 0666 less the umask.
    struct stat st{};
    if (stat(dest.c_str(), &st) == 0) {
        fchmod(fd, st.st_mode & 07777);
    } else {
        mode_t mask = umask(0);
        umask(mask);
        fchmod(fd, 0666 & ~mask);
    }
    const char* p = data.data();
    std::size_t left = data.size();
    while (left > 0) {
        ssize_t w = write(fd, p, left);
        if (w < 0) {
            if (errno == EINTR) continue;
            fail("cannot write");
        }
        p += w;
        left -= static_cast<std::size_t>(w);
    }
    if (fsync(fd) != 0) fail("cannot flush");
    if (close(fd) != 0) {
        int err = errno;
        unlink(tmpl.c_str());
        throw std::runtime_error("cannot close " + dest.string() + ": " + std::strerror(err));
    }
    if (rename(tmpl.c_str(), dest.c_str()) != 0) {
        int err = errno;
        unlink(tmpl.c_str());
        throw std::runtime_error("cannot replace " + dest.string() + ": " + std::strerror(err));
    }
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

}  // namespace kelvora
