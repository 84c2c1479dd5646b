/*
 * Finds the running executable's folder from /proc/self/exe, falling back to the folder part of
 * the argv[0] text kept by remember_start_name.
 */
#include "base/executable_dir.hpp"

#include <string>
#include <system_error>

namespace kelvora {

namespace fs = std::filesystem;

namespace {

std::string& start_name() {
    static std::string name;
    return name;
}

}  // namespace

void remember_start_name(const char* argv0) { start_name() = argv0 ? argv0 : ""; }

fs::path executable_dir_from(const fs::path& self, std::string_view argv0) {
    if (!self.empty() && self.has_parent_path()) return self.parent_path();
    fs::path dir = fs::path(argv0).parent_path();
    return dir.empty() ? fs::path(".") : dir;
}

fs::path executable_dir() {
    std::error_code ec;
    fs::path self = fs::read_symlink("/proc/self/exe", ec);
    // An unreadable link leaves self empty, which selects the argv[0] fallback.
    if (ec) self.clear();
    return executable_dir_from(self, start_name());
}

}  // namespace kelvora
