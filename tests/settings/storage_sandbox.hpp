// A private per-user world for the storage and settings tests: HOME in a temporary folder, no
// XDG_CONFIG_HOME, and PATH reduced to a folder of fake programs (so the system's own "xdg-user-dir" is
// never found unless a test writes one). Environment variables are restored when the sandbox dies.
#pragma once
#include <sys/stat.h>

#include <filesystem>
#include <optional>
#include <string>

#include "settings/remembered.hpp"
#include "settings/storage.hpp"
#include "test_support.hpp"

namespace kelvora::testing {

class StorageSandbox {
public:
    StorageSandbox() : home_(tmp_ / "home"), bin_(tmp_ / "bin") {
        std::filesystem::create_directories(home_);
        std::filesystem::create_directories(bin_);
        env_.set("HOME", home_.string());
        env_.set("XDG_CONFIG_HOME", std::nullopt);
        env_.set("PATH", bin_.string());
        settings::reset_default_browse_dir_cache();
        saved_ = settings::current_remembered_state();
        settings::LAST_INPUT_DIR.reset();
        settings::LAST_GEOID_DIR.reset();
        settings::LAST_XYZ_IMPORT_DIRS = {};
        settings::RECENT_GEOIDS.clear();
    }
    ~StorageSandbox() {
        settings::reset_default_browse_dir_cache();
        settings::LAST_INPUT_DIR = saved_.last_input_dir;
        settings::LAST_GEOID_DIR = saved_.last_geoid_dir;
        settings::LAST_XYZ_IMPORT_DIRS = saved_.last_xyz_import_dirs;
        settings::RECENT_GEOIDS = saved_.recent_geoids;
    }

    const std::filesystem::path& home() const { return home_; }
    const std::filesystem::path& root() const { return tmp_.path(); }
    ScopedEnv& env() { return env_; }

    // A folder under the home folder, created with its parents.
    std::filesystem::path folder(const std::string& relative) const {
        std::filesystem::create_directories(home_ / relative);
        return home_ / relative;
    }
    // A file under the home folder (parents created).
    std::filesystem::path file(const std::string& relative, const std::string& content) const {
        std::filesystem::create_directories((home_ / relative).parent_path());
        write_file(home_ / relative, content);
        return home_ / relative;
    }
    // "~/.config/user-dirs.dirs" with the given lines.
    void user_dirs(const std::string& content) const { file(".config/user-dirs.dirs", content); }
    // A fake "xdg-user-dir" on PATH: a /bin/sh script with the given body.
    void fake_xdg_user_dir(const std::string& body) const {
        std::filesystem::path p = bin_ / "xdg-user-dir";
        write_file(p, "#!/bin/sh\n" + body + "\n");
        ::chmod(p.c_str(), 0755);
    }

private:
    TempDir tmp_;
    ScopedEnv env_;
    std::filesystem::path home_, bin_;
    settings::RememberedState saved_;
};

}  // namespace kelvora::testing
