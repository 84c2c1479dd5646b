// Program start-up shared by both executables: the initialisation of the program-wide state in its
// fixed order, then the entry operation that looks at the first argument and settles the mode and the
// exit status (1 old slash syntax, 2 wrong executable, run_cli's status, 0 for the windowed mode).
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora::app {

// What the initialisation learnt from the process: the name it was started under and its kind.
struct StartState {
    std::string exe_stem;
    bool is_cli_build = false;
};

// Points TCL_LIBRARY and TK_LIBRARY at the "tcl" and "tk" folders in `exe_dir`, each only when that
// folder exists there, so that script libraries shipped beside the executable win over the system's;
// without them the system's Tcl finds its own.
void point_toolkit_at_bundled_libraries(const std::filesystem::path& exe_dir);

// Brings up the facilities (SIGPIPE ignored, TCL_LIBRARY/TK_LIBRARY pointed at the "tcl" and "tk"
// folders beside the executable when they exist there; Tcl is told where the program lives only once the
// window or a box is needed, by program_main), then the
// executable kind and the interface language detected from the locale. The fixed tables of the other
// subsystems are compile-time constants and need no step here.
StartState init_global_state(int argc, char** argv);

// What only the windowed program holds: the toolkit, its boxes and the window. The command-line program
// is built without them (it never loads Tk, Tcl or X11), and hands a run started under a windowed name
// over to the windowed program (app/main_cli.cpp).
struct WindowedParts {
    // Tells Tcl where the program lives, before the first window or box.
    void (*bring_up_toolkit)(const char* argv0) = nullptr;
    void (*show_startup_error)(std::string_view title, std::string_view msg) noexcept = nullptr;
    // Runs the windowed mode and returns its status; a toolkit error is written to standard error there.
    int (*run_windowed)(const std::optional<std::string>& initial_file) = nullptr;
};

// The entry operation: `args` are the arguments after the program's name. Returns the exit status.
int program_main(const StartState& state, const std::vector<std::string>& args, const WindowedParts& window);

// Both in order, behind the last barrier: an error that escapes is written to standard error and
// gives status 1. The `main` of both executables.
int start(int argc, char** argv, const WindowedParts& window);

}  // namespace kelvora::app
