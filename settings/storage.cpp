/*
 * Finds the program's folders and normalises path texts. _documents_dir asks the Windows registry,
 * or the xdg-user-dir helper and then the user-dirs.dirs file, falling back to <home>/Documents;
 * _config_dir, _app_config_dir and _data_dir build on it, creating each folder and copying files
 * forward from older places that lack them. Two caches under their own mutexes are shared by all
 * threads: the last helper answer, checked against its inputs at every call, and the default
 * browse folder, kept until reset_default_browse_dir_cache.
 */
#include "settings/storage.hpp"

#include "base/atomic_file.hpp"
#include "base/platform.hpp"
#include "base/run_program.hpp"
#include "base/text.hpp"
#include "base/unicode_text.hpp"
#include "base/utf8.hpp"
#include "settings/windows_registry.hpp"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace kelvora::settings {

namespace fs = std::filesystem;

namespace {

// Longest wait for the xdg-user-dir helper.
constexpr std::chrono::milliseconds xdg_command_timeout{3000};

const char* env_value(const std::string& name) { return std::getenv(name.c_str()); }

bool is_sep(char c, bool windows) { return c == '/' || (windows && c == '\\'); }

// The home folder of a user-database entry (the current user when `name` is null); empty when unknown.
std::string passwd_home(const char* name) {
    // sysconf may give -1 when the system sets no limit; a 16384-byte buffer is used then, and an
    // entry larger than the buffer reads as unknown.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buf(size > 0 ? static_cast<std::size_t>(size) : 16384);
    struct passwd pw{};
    struct passwd* found = nullptr;
    int rc = name ? getpwnam_r(name, &pw, buf.data(), buf.size(), &found)
                  : getpwuid_r(geteuid(), &pw, buf.data(), buf.size(), &found);
    if (rc != 0 || !found || !found->pw_dir) return {};
    return found->pw_dir;
}

// Acceptance of a candidate Documents folder: expanded, neither empty nor the home folder itself, and an
// existing folder. The home folder is refused because "xdg-user-dir" answers with it when the user has
// no folder of that kind, and the program's files must never be spread into the home folder.
std::optional<fs::path> accept_user_dir(const fs::path& home, std::string_view candidate) {
    std::string expanded = expand_tilde(expand_env_vars(candidate));
    if (expanded.empty()) return std::nullopt;
    fs::path p(normalise_path(expanded));
    if (same_path(p, home)) return std::nullopt;
    std::error_code ec;
    if (!fs::is_directory(p, ec)) return std::nullopt;
    return p;
}

// A file as the cache below tells it apart: its size and modification time, nothing when it is missing.
std::optional<std::pair<std::uintmax_t, std::int64_t>> file_stamp(const fs::path& p) {
    struct stat st{};
    // stat follows symbolic links; the time is in nanoseconds, so 5 s and 7 ns give 5000000007.
    if (::stat(p.c_str(), &st) != 0) return std::nullopt;
    return std::pair<std::uintmax_t, std::int64_t>(static_cast<std::uintmax_t>(st.st_size),
                                                   static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 +
                                                       st.st_mtim.tv_nsec);
}

// The last answer of "xdg-user-dir", kept while nothing it depends on has changed: the key asked, the
// program found on PATH, HOME, XDG_CONFIG_HOME and the user-dirs.dirs file the program reads. The window
// asks for its data folder at every load and output proposal, on the UI thread, and running the helper
// script each time cost tens of milliseconds there.
struct CommandAnswerKey {
    std::string key, program, home, xdg_config_home;
    std::optional<std::pair<std::uintmax_t, std::int64_t>> program_stamp, user_dirs_stamp;
    bool operator==(const CommandAnswerKey&) const = default;
};
std::mutex command_answer_mutex;
std::optional<std::pair<CommandAnswerKey, std::optional<ProgramAnswer>>> command_answer_cache;

std::optional<ProgramAnswer> run_user_dir_command(const fs::path& program, const fs::path& home, std::string_view key) {
    const char* xdg_home = env_value("XDG_CONFIG_HOME");
    const fs::path dir = (xdg_home && *xdg_home) ? fs::path(xdg_home) : home / ".config";
    // An unset and an empty XDG_CONFIG_HOME both store "" and both read ~/.config, so the key
    // stays consistent; the file stamps make an edited program or user-dirs.dirs miss the cache.
    CommandAnswerKey k{std::string(key), program.string(), home.string(), xdg_home ? xdg_home : "",
                       file_stamp(program), file_stamp(dir / "user-dirs.dirs")};
    {
        std::lock_guard<std::mutex> lock(command_answer_mutex);
        // Only one answer is kept, so asking another key replaces it; a failed run (no answer) is
        // cached as well.
        if (command_answer_cache && command_answer_cache->first == k) return command_answer_cache->second;
    }
    // Runs outside the lock so other callers are not held for up to three seconds; two callers
    // missing together both run it and the later store wins.
    auto answer = run_program(program.string(), {std::string(key)}, xdg_command_timeout);
    std::lock_guard<std::mutex> lock(command_answer_mutex);
    command_answer_cache.emplace(std::move(k), answer);
    return answer;
}

std::optional<fs::path> user_dir_from_command(const fs::path& home, std::string_view key) {
    try {
        auto program = find_program("xdg-user-dir");
        if (!program) return std::nullopt;
        auto answer = run_user_dir_command(*program, home, key);
        if (!answer || answer->exit_status != 0) return std::nullopt;
        // An answer that is not valid UTF-8 is refused rather than repaired.
        if (utf8_sanitize(answer->out) != answer->out) return std::nullopt;
        std::string_view text = trim_unicode(answer->out);
        if (text.empty()) return std::nullopt;
        return accept_user_dir(home, text);
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<fs::path> user_dir_from_file(const fs::path& home, std::string_view key) {
    try {
        const char* xdg_home = env_value("XDG_CONFIG_HOME");
        fs::path dir = (xdg_home && *xdg_home) ? fs::path(xdg_home) : home / ".config";
        fs::path file = dir / "user-dirs.dirs";
        std::error_code ec;
        if (!fs::is_regular_file(file, ec)) return std::nullopt;
        auto bytes = read_file_bytes(file);
        if (!bytes) return std::nullopt;
        const std::string text = utf8_sanitize(*bytes);
        // For "DOCUMENTS" the line sought is "XDG_DOCUMENTS_DIR=...".
        const std::string wanted = "XDG_" + std::string(key) + "_DIR";
        const std::string home_text = home.string();
        for (std::string_view raw : split_unicode_lines(text)) {
            std::string_view line = trim_unicode(raw);
            std::size_t eq = line.find('=');
            if (line.empty() || line.front() == '#' || eq == std::string_view::npos) continue;
            if (trim_unicode(line.substr(0, eq)) != wanted) continue;
            std::string_view v = trim_unicode(line.substr(eq + 1));
            while (!v.empty() && v.front() == '"') v.remove_prefix(1);
            while (!v.empty() && v.back() == '"') v.remove_suffix(1);
            while (!v.empty() && v.front() == '\'') v.remove_prefix(1);
            while (!v.empty() && v.back() == '\'') v.remove_suffix(1);
            // Outer double quotes are stripped first, then single quotes, so "\"$HOME/Docs\""
            // becomes $HOME/Docs.
            std::string value;
            for (std::size_t i = 0; i < v.size();) {
                // "$HOME" is replaced wherever it stands, e.g. "$HOME/Docs" with home /home/u
                // gives "/home/u/Docs"; other variables are left to expand_env_vars in
                // accept_user_dir.
                if (v.compare(i, 5, "$HOME") == 0) {
                    value += home_text;
                    i += 5;
                } else {
                    value += v[i++];
                }
            }
            // A refused line does not end the search; a later line with the same key is still
            // tried.
            if (auto p = accept_user_dir(home, value)) return p;
        }
        return std::nullopt;
    } catch (...) {
        return std::nullopt;
    }
}

// Copies each named regular file of `from` into `to` while nothing at all stands under that name in
// `to`, keeping permission bits and access and modification times. The first error ends the pass; files
// copied so far stay, and the rest are tried again next time. Sources are never changed.
void copy_forward(const fs::path& from, const fs::path& to, std::initializer_list<std::string_view> names) {
    try {
        for (std::string_view name : names) {
            fs::path src = from / name;
            fs::path dst = to / name;
            std::error_code ec;
            if (!fs::is_regular_file(src, ec)) continue;
            if (fs::symlink_status(dst, ec).type() != fs::file_type::not_found) continue;  // any entry, or unknown
            struct stat st{};
            // Source mode and times are taken before writing so the copy can be given them.
            if (::stat(src.c_str(), &st) != 0) return;
            auto bytes = read_file_bytes(src);
            if (!bytes || !try_write_file_atomic(dst, *bytes)) return;
            // 07777 keeps the permission bits together with setuid, setgid and sticky.
            if (::chmod(dst.c_str(), st.st_mode & 07777) != 0) return;
            const struct timespec times[2] = {st.st_atim, st.st_mtim};
            // Flag 0 follows a symbolic link at dst.
            if (::utimensat(AT_FDCWD, dst.c_str(), times, 0) != 0) return;
        }
    } catch (...) {
    }
}

void create_folder(const fs::path& p) {
    std::error_code ec;
    // Errors are ignored; a folder that could not be made shows up when files inside it are used.
    fs::create_directories(p, ec);
}

std::mutex browse_mutex;
std::optional<std::string> browse_cache;

}  // namespace

fs::path home_dir() {
    const char* env = std::getenv("HOME");
    // HOME wins when set and non-empty; otherwise the user database entry of the effective user.
    std::string home = (env && *env) ? std::string(env) : passwd_home(nullptr);
    if (home.empty()) throw std::runtime_error("the home folder of the current user is unknown");
    return fs::path(normalise_path(home));
}

// Collapses repeated separators and "." parts, leaves ".." as written, drops a trailing separator
// and writes the platform separator: "a//./b/" gives "a/b", "" gives ".", and on Windows "c:/x\y"
// gives "c:\x\y" and "//srv/s" gives "\\srv\s".
std::string normalise_path(std::string_view path, bool windows) {
    const char sep = windows ? '\\' : '/';
    std::string root;
    std::size_t i = 0;
    if (windows && path.size() >= 2 && is_sep(path[0], true) && is_sep(path[1], true)) {
        root = "\\\\";  // a network share keeps its double lead
        i = 2;
    } else {
        if (windows && path.size() >= 2 && is_ascii_alpha(path[0]) && path[1] == ':') {
            root.push_back(path[0]);
            root.push_back(':');
            i = 2;
        }
        // Only one leading separator survives on the non-share path, so "//a" on POSIX gives "/a".
        if (i < path.size() && is_sep(path[i], windows)) root += sep;
    }
    std::string out = root;
    bool first = true;
    while (i < path.size()) {
        while (i < path.size() && is_sep(path[i], windows)) ++i;
        std::size_t start = i;
        while (i < path.size() && !is_sep(path[i], windows)) ++i;
        std::string_view part = path.substr(start, i - start);
        if (part.empty() || part == ".") continue;
        if (!first) out += sep;
        out += part;
        first = false;
    }
    return out.empty() ? "." : out;
}

std::string normalise_path(std::string_view path) { return normalise_path(path, IS_WINDOWS); }

bool same_path(const fs::path& a, const fs::path& b) {
    std::string na = normalise_path(a.string()), nb = normalise_path(b.string());
    // Windows paths compare without regard to letter case.
    return IS_WINDOWS ? equals_ci(na, nb) : na == nb;
}

// Replaces "$NAME" and "${NAME}" with the variable's value; an unset variable, an empty "${}", an
// unclosed "${" and a "$" not followed by a name stay as written. A set but empty variable is
// replaced by nothing. With HOME=/h, "${HOME}/x" gives "/h/x".
std::string expand_env_vars(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        if (text[i] != '$' || i + 1 >= text.size()) {
            out += text[i++];
            continue;
        }
        std::size_t name_start, name_end, ref_end;
        if (text[i + 1] == '{') {
            std::size_t close = text.find('}', i + 2);
            if (close == std::string_view::npos) {
                out += text[i++];
                continue;
            }
            name_start = i + 2, name_end = close, ref_end = close + 1;
        } else {
            std::size_t j = i + 1;
            while (j < text.size() && (is_ascii_alpha(text[j]) || is_ascii_digit(text[j]) || text[j] == '_')) ++j;
            if (j == i + 1) {
                out += text[i++];
                continue;
            }
            name_start = i + 1, name_end = j, ref_end = j;
        }
        std::string name(text.substr(name_start, name_end - name_start));
        const char* value = name.empty() ? nullptr : env_value(name);
        out.append(value ? std::string_view(value) : text.substr(i, ref_end - i));
        i = ref_end;
    }
    return out;
}

// The same for "%NAME%": "%%" (an empty name) and an unset name stay as written, and a "%" without
// a closing one is copied.
std::string expand_windows_env_vars(std::string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t close = text[i] == '%' ? text.find('%', i + 1) : std::string_view::npos;
        if (close == std::string_view::npos) {
            out += text[i++];
            continue;
        }
        std::string name(text.substr(i + 1, close - i - 1));
        const char* value = name.empty() ? nullptr : env_value(name);
        out.append(value ? std::string_view(value) : text.substr(i, close + 1 - i));
        i = close + 1;
    }
    return out;
}

// "~" and "~/x" use home_dir, "~user/x" that user's home; trailing separators are dropped from the
// home so "~/x" gives no doubled separator.
std::string expand_tilde(std::string_view text) {
    if (text.empty() || text.front() != '~') return std::string(text);
    std::size_t end = 1;
    while (end < text.size() && !is_sep(text[end], IS_WINDOWS)) ++end;
    std::string user(text.substr(1, end - 1));
    std::string home;
    if (user.empty()) {
        home = home_dir().string();
    } else {
        home = passwd_home(user.c_str());
        // Throws for an unknown user, as home_dir can; callers such as accept_user_dir rely on
        // their own try blocks.
        if (home.empty()) throw std::runtime_error("unknown user: " + user);
    }
    while (home.size() > 1 && is_sep(home.back(), IS_WINDOWS)) home.pop_back();
    std::string out = home + std::string(text.substr(end));
    return out.empty() ? "/" : out;
}

std::optional<fs::path> documents_dir_from_registry_value(std::optional<std::string> value) {
    try {
        if (!value) return std::nullopt;
        // The registry text may hold "%NAME%" references, expanded against the environment;
        // anything not an existing folder is refused.
        fs::path p(expand_windows_env_vars(*value));
        std::error_code ec;
        if (p.empty() || !fs::is_directory(p, ec)) return std::nullopt;
        return p;
    } catch (...) {
        return std::nullopt;
    }
}

std::optional<fs::path> _windows_known_documents_dir() {
    if (!IS_WINDOWS) return std::nullopt;
    return documents_dir_from_registry_value(read_user_registry_text(
        "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders", "Personal"));
}

std::optional<fs::path> _xdg_user_dir(std::string_view key) {
    if (IS_WINDOWS) return std::nullopt;
    const fs::path home = home_dir();
    // The file is read even when the command answered and its answer was refused.
    if (auto p = user_dir_from_command(home, key)) return p;
    return user_dir_from_file(home, key);
}

fs::path _documents_dir() {
    if (IS_WINDOWS) {
        if (auto p = _windows_known_documents_dir()) return *p;
    } else {
        // The XDG key for the Documents folder; a refused or missing answer falls back below.
        if (auto p = _xdg_user_dir("DOCUMENTS")) return *p;
    }
    // The fallback is not checked for existence; _config_dir creates it together with the product
    // folder.
    return home_dir() / "Documents";
}

fs::path _config_dir() {
    const fs::path product = _documents_dir() / CONFIG_DIRNAME;
    create_folder(product);
    try {
        // Older versions kept their files in <home>/Documents/Kelvora whatever the Documents folder was.
        const fs::path legacy = home_dir() / "Documents" / CONFIG_DIRNAME;
        std::error_code ec;
        // Copies only when the old folder exists and differs from the new one; a throw from
        // home_dir or the copy is ignored here.
        if (!same_path(legacy, product) && fs::is_directory(legacy, ec))
            copy_forward(legacy, product, {"config.ini", "projections_perso.json", "custom_projections.json"});
    } catch (...) {
    }
    return product;
}

fs::path _app_config_dir() {
    const fs::path base = _config_dir();
    const fs::path config = base / APP_CONFIG_DIRNAME;
    create_folder(config);
    // _config_dir has already copied old files into base, so one call can carry a legacy
    // config.ini two steps, into the product folder and then into this subfolder.
    copy_forward(base, config,
                 {"config.ini", "custom_projections.json", "kml_viewer.json", "last_projection_zone.json"});
    return config;
}

fs::path _data_dir() {
    const fs::path data = _config_dir() / APP_DATA_DIRNAME;
    create_folder(data);
    return data;
}

std::string _default_browse_dir() {
    std::lock_guard<std::mutex> lock(browse_mutex);
    if (!browse_cache) {
        try {
            // A failure is cached as an empty text and stays until the cache is reset; folders are
            // created only on this first call.
            browse_cache = _data_dir().string();
        } catch (...) {
            browse_cache = std::string();
        }
    }
    return *browse_cache;
}

// Each call repeats folder discovery, creation and the forward copies; only the helper answer is
// cached.
fs::path _config_path() { return _app_config_dir() / CONFIG_FILENAME; }

void reset_default_browse_dir_cache() {
    std::lock_guard<std::mutex> lock(browse_mutex);
    browse_cache.reset();
}

}  // namespace kelvora::settings
