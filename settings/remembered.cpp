/*
 * Keeps the program-wide remembered folders and geoid list in step with the settings.
 * fill_remembered_from loads them from AppSettings, current_remembered_state copies them for the
 * writer, and the geoid helpers edit the list and save at once through _save_config. Entries of
 * the geoid list are compared after normalise_path, so differently written forms of one path count
 * as one.
 */
#include "settings/remembered.hpp"

#include "base/platform.hpp"
#include "settings/config.hpp"
#include "settings/storage.hpp"

#include <algorithm>
#include <filesystem>
#include <stdexcept>

namespace kelvora::settings {

namespace fs = std::filesystem;

ImportDirs::ImportDirs() {
    // Every key is present from the start with no folder, so at() finds all five keys and fails
    // only on others.
    for (std::string_view k : IMPORT_FOLDER_KEYS) entries_.emplace_back(std::string(k), std::nullopt);
}

std::optional<std::string>& ImportDirs::at(std::string_view key) {
    for (auto& [k, v] : entries_)
        if (k == key) return v;
    throw std::out_of_range("not an import folder key: " + std::string(key));
}

const std::optional<std::string>& ImportDirs::at(std::string_view key) const {
    // Reuses the non-const lookup, which only searches and changes nothing.
    return const_cast<ImportDirs*>(this)->at(key);
}

RememberedState current_remembered_state() {
    return RememberedState{LAST_INPUT_DIR, LAST_GEOID_DIR, LAST_XYZ_IMPORT_DIRS, RECENT_GEOIDS};
}

void fill_remembered_from(const AppSettings& c) {
    auto existing = [](const std::string& dir) -> std::optional<std::string> {
        std::error_code ec;
        // Empty text, a missing folder, or one whose check fails (the error is kept in ec, not
        // thrown) becomes none.
        if (!dir.empty() && fs::is_directory(fs::path(dir), ec)) return dir;
        return std::nullopt;
    };
    LAST_INPUT_DIR = existing(c.dir_input);
    LAST_GEOID_DIR = existing(c.dir_geoid);
    // Pointer order must follow IMPORT_FOLDER_KEYS: free, ignf_network, ignf_ppp, rtx, scrs.
    const std::string* stored[] = {&c.dir_xyz_import_free, &c.dir_xyz_import_ignf_network, &c.dir_xyz_import_ignf_ppp,
                                   &c.dir_xyz_import_rtx, &c.dir_xyz_import_scrs};
    ImportDirs dirs;
    for (std::size_t i = 0; i < IMPORT_FOLDER_KEYS.size(); ++i) dirs.at(IMPORT_FOLDER_KEYS[i]) = existing(*stored[i]);
    LAST_XYZ_IMPORT_DIRS = std::move(dirs);
    RECENT_GEOIDS = c.recent_geoids;
}

std::string folder_of(std::string_view file_path) {
    const std::string p = normalise_path(file_path);
    const std::size_t cut = IS_WINDOWS ? p.find_last_of('\\') : p.find_last_of('/');
    // With no separator, "C:a.txt" on Windows gives "C:" and a bare name gives ".".
    if (cut == std::string::npos) return IS_WINDOWS && p.size() >= 2 && p[1] == ':' ? p.substr(0, 2) : ".";
    // The root keeps its separator ("/", "C:\"); a network share root keeps both.
    const bool root = cut == 0 || (IS_WINDOWS && cut == 2 && p[1] == ':') || (IS_WINDOWS && cut == 1);
    // Examples: "/a/b" gives "/a", "/a" gives "/", "C:\x" gives "C:\", and "\\srv" after
    // normalisation gives "\\".
    return p.substr(0, root ? cut + 1 : cut);
}

void remember_in(std::vector<std::string>& list, std::string_view path) {
    const std::string norm = normalise_path(path);
    // Both sides are normalised, so "a//b" removes an existing "a/b" before the new entry goes to
    // the front.
    std::erase_if(list, [&](const std::string& e) { return normalise_path(e) == norm; });
    list.insert(list.begin(), norm);
    // The cut applies to whichever list is passed, not only RECENT_GEOIDS.
    if (list.size() > RECENT_GEOIDS_MAX) list.resize(RECENT_GEOIDS_MAX);
}

void forget_in(std::vector<std::string>& list, std::string_view path) {
    const std::string norm = normalise_path(path);
    std::erase_if(list, [&](const std::string& e) { return normalise_path(e) == norm; });
}

void _remember_geoid_path(std::string_view path) {
    remember_in(RECENT_GEOIDS, path);
    _save_config();
}

void _forget_geoid_path(std::string_view path) {
    forget_in(RECENT_GEOIDS, path);
    _save_config();
}

}  // namespace kelvora::settings
