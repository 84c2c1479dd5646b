// Handing a file or a link to another program: the one the operating system associates with it, or a
// program the user chose. Programs are started without a shell, with an argument vector; the child gets
// none of our descriptors beyond the standard three and is reaped in the background, so nothing waits
// for it and no zombie is left.
#pragma once
#include <string>
#include <vector>

#include "base/platform.hpp"

namespace kelvora::mapexport {

enum class Platform { windows, macos, other };

// The platform the program runs on (from IS_WINDOWS and IS_MACOS).
constexpr Platform current_platform() noexcept {
    return IS_WINDOWS ? Platform::windows : IS_MACOS ? Platform::macos : Platform::other;
}

enum class ChildOutput {
    discard,  // standard output and error go to the null device
    inherit,  // the child shares our standard streams
};

// Starts argv[0] (searched on PATH) with the arguments argv[1..], standard input inherited, and returns
// its process id without waiting for it. Throws std::runtime_error when it cannot be started.
int spawn_detached(const std::vector<std::string>& argv, ChildOutput output);

// Opens `target` (a path or a link) with the system's program: the Windows shell's default action, "open"
// on macOS, "xdg-open" elsewhere, with `target` as the only argument and its output discarded. Returns at
// once; throws std::runtime_error when the program cannot be started.
void _open_with_system_default(const std::string& target, Platform platform = current_platform());

// The Windows shell's default "open" action on `target`; throws when the shell refuses it. On other
// systems there is no such shell and it throws.
void windows_shell_open(const std::string& target);

}  // namespace kelvora::mapexport
