#include "app/startup.hpp"

#include "app/program_identity.hpp"
#include "app/startup_texts.hpp"
#include "base/executable_dir.hpp"
#include "cli/cli_out.hpp"
#include "cli/run_cli.hpp"
#include "cli/vocabulary.hpp"
#include "settings/config.hpp"
#include "settings/i18n.hpp"

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <optional>

namespace kelvora::app {

namespace fs = std::filesystem;

void point_toolkit_at_bundled_libraries(const fs::path& exe_dir) {
    std::error_code ec;
    const std::pair<const char*, const char*> libs[] = {{"TCL_LIBRARY", "tcl"}, {"TK_LIBRARY", "tk"}};
    for (const auto& [var, folder] : libs) {
        fs::path p = exe_dir / folder;
        if (fs::is_directory(p, ec)) ::setenv(var, p.c_str(), 1);
    }
}

namespace {

// The name the process was started under, for the toolkit once it is needed.
const char* start_argv0 = nullptr;

}  // namespace

StartState init_global_state(int argc, char** argv) {
    const char* argv0 = argc > 0 ? argv[0] : nullptr;
    // 1. Facilities: printing never fails the program, the toolkit finds its libraries.
    std::signal(SIGPIPE, SIG_IGN);
    remember_start_name(argv0);
    point_toolkit_at_bundled_libraries(executable_dir());
    start_argv0 = argv0;
    // 2-3. Identity, platform flags and font roles are constants (program_identity.hpp, ui/).
    // 4. Executable kind.
    StartState s;
    s.exe_stem = argv0 ? exe_stem(argv0) : std::string();
    s.is_cli_build = is_cli_exe(s.exe_stem);
    // 8. The interface language starts as the one of the system locale.
    settings::set_lang(settings::_detect_lang());
    return s;
}

int program_main(const StartState& state, const std::vector<std::string>& args, const WindowedParts& window) {
    const bool has_first = !args.empty();
    const bool has_cli_switch = has_first && cli::is_cli_switch(args[0]);
    if (has_first && !has_cli_switch) {
        std::optional<std::string> legacy = cli::_cli_legacy_switch(args[0]);
        if (legacy && !legacy->empty()) {
            cli::_cli_out(legacy_syntax_message(args[0], *legacy), true);
            return 1;
        }
    }
    if (IS_FROZEN) {
        if (has_cli_switch && !state.is_cli_build) {
            settings::_load_lang_from_config();
            const std::string msg = startup_text("wrong_exe_cli", cli::_cli_exe_display_name());
            cli::_cli_out(msg, true);
            std::fflush(stderr);
            if (window.show_startup_error) {
                window.bring_up_toolkit(start_argv0);
                window.show_startup_error(startup_text("wrong_exe_title"), msg);
            }
            return 2;
        }
        if (!has_cli_switch && state.is_cli_build) {
            settings::_load_lang_from_config();
            cli::_cli_out(startup_text("wrong_exe_gui"), true);
            cli::_cli_out("");
            // The help follows the language just loaded; its status is not this run's.
            (void)cli::run_cli({"--help"});
            return 2;
        }
    }
    if (has_cli_switch) return cli::run_cli(args);
    std::optional<std::string> initial_file;
    if (has_first) initial_file = args[0];
    if (!window.run_windowed) {
        // Only a program without the window gets here, started under the command line's name, which
        // never asks for it.
        std::fprintf(stderr, "%s: the window is not part of this program\n", std::string(APP_NAME).c_str());
        return 1;
    }
    window.bring_up_toolkit(start_argv0);
    return window.run_windowed(initial_file);
}

int start(int argc, char** argv, const WindowedParts& window) {
    int status = 1;
    try {
        StartState state = init_global_state(argc, argv);
        std::vector<std::string> args;
        for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
        status = program_main(state, args, window);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", std::string(APP_NAME).c_str(), e.what());
        status = 1;
    } catch (...) {
        std::fprintf(stderr, "%s: unknown error\n", std::string(APP_NAME).c_str());
        status = 1;
    }
    std::fflush(stdout);
    std::fflush(stderr);
    return status;
}

}  // namespace kelvora::app
