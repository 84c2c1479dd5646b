// Helpers shared by every test binary: fixture paths, temporary folders, gunzip, running programs.
#pragma once
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace kelvora::testing {

// Path of a file in the shared real-data folder; fails the test loudly (throws) when it is missing.
std::filesystem::path shared_data(const std::string& relative);
// Path of a small fixture of our own in tests/data.
std::filesystem::path test_data(const std::string& relative);
// Path of a built program (kelvora, kelvora-cli).
std::filesystem::path bin_path(const std::string& name);

// A fresh temporary folder removed with everything in it when the object dies.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }
private:
    std::filesystem::path path_;
};

// Environment variables changed for the life of the object: each one changed gets back, when the object
// dies, the value it had before its first change (or is unset again).
class ScopedEnv {
public:
    ScopedEnv() = default;
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;
    // Sets a variable, or with none unsets it.
    void set(const std::string& name, const std::optional<std::string>& value);
    // Puts `dir` first on PATH.
    void prepend_path(const std::filesystem::path& dir);

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

std::string read_file(const std::filesystem::path& p);
// A RINEX header line: the value cut or filled to 60 columns, the label filled to 20, then "\n".
std::string header_line(const std::string& value, const std::string& label);
void write_file(const std::filesystem::path& p, const std::string& bytes);

// Unpacks a .gz file into `dir` and returns the path of the unpacked file (the name less ".gz").
std::filesystem::path gunzip_to(const std::filesystem::path& gz, const std::filesystem::path& dir);

// Every RINEX file of the shared data folder, .gz files unpacked into `dir`.
std::vector<std::filesystem::path> shared_rinex_files(const std::filesystem::path& dir);

struct ProcessResult {
    int exit_code = -1;
    std::string out;
    std::string err;
};
// Runs a program without a shell; `env` entries are set (an empty value unsets), the rest is inherited.
ProcessResult run_process(const std::vector<std::string>& argv,
                          const std::map<std::string, std::string>& env = {},
                          const std::string& stdin_text = "");

}  // namespace kelvora::testing
