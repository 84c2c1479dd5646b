// Entry point of the command-line program. It runs the start-up both executables share, without the
// window: neither Tk, Tcl nor X11 is linked, so a command-line run never pays for loading them. The kind
// of a run follows the name it was started under; a run under another name than the command line's is
// handed over to the windowed program in this program's folder, with the same start name and arguments,
// and so behaves as the windowed program started under that name.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "app/program_identity.hpp"
#include "app/startup.hpp"
#include "base/executable_dir.hpp"

int main(int argc, char** argv) {
    using namespace kelvora;
    if (argc > 0 && argv[0] && !app::is_cli_exe(app::exe_stem(argv[0]))) {
        const std::string windowed = (executable_dir() / app::gui_exe_display_name()).string();
        ::execv(windowed.c_str(), argv);
        std::fprintf(stderr, "%s: %s: %s\n", std::string(app::APP_NAME).c_str(), windowed.c_str(),
                     std::strerror(errno));
        return 1;
    }
    return app::start(argc, argv, {});
}
