// Running a helper program without a shell and waiting for its answer within a time limit: the arguments
// go as a vector (nothing is ever pasted into a command line), standard input is /dev/null and both output
// streams are captured.
#pragma once
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora {

struct ProgramAnswer {
    int exit_status = -1;  // the program's exit status (0 to 255)
    std::string out;       // its standard output
    std::string err;       // its error output
};

// The executable file `name` on the search path PATH ("/bin:/usr/bin" when PATH is unset; empty entries
// are skipped, so the current folder is never searched). A name holding "/" is taken as a path as it is.
// Empty when not found.
std::optional<std::filesystem::path> find_program(std::string_view name);

// Runs `program` (a path, or a name looked up on PATH) with `args` in a process group of its own and
// waits at most `timeout` for it to end. Empty when it cannot be started, is ended by a signal, or is
// still running when the time is up (its process group is then killed). Each stream keeps at most its
// first mebibyte.
std::optional<ProgramAnswer> run_program(const std::string& program, const std::vector<std::string>& args,
                                         std::chrono::milliseconds timeout);

}  // namespace kelvora
