// What the program is and where it runs: name and versions, the three platform flags, and which of the
// two executables was started ("kelvora-cli" for the command line, any other name for the window).
// All fixed before anything else runs and never changed afterwards.
#pragma once
#include <string>
#include <string_view>

#include "base/platform.hpp"
#include "settings/app_identity.hpp"

namespace kelvora::app {

using settings::APP_NAME;
using settings::APP_VERSION;
using settings::APP_VERSION_FULL;

// Every platform that is neither Windows nor macOS is handled as Linux.
inline constexpr bool IS_LINUX = !IS_WINDOWS && !IS_MACOS;

// The stem of the command-line executable's file name, in lower case.
inline constexpr std::string_view CLI_EXE_BASENAME = "kelvora-cli";
// The program always runs as one of its two built executables, so the executable checks of start-up
// always apply.
inline constexpr bool IS_FROZEN = true;

// The lower-cased file stem of the name the program was started under: the last path component
// (split at "/", and also at "\\" on Windows) less its final extension, when the dot of that extension
// is neither its first nor its last character. "" for an empty name.
std::string exe_stem(std::string_view argv0);
// True when that stem is exactly CLI_EXE_BASENAME.
bool is_cli_exe(std::string_view stem);

// The windowed executable as a message names it: "Kelvora.exe" on Windows, "Kelvora" on macOS,
// "kelvora" elsewhere.
std::string gui_exe_display_name();

}  // namespace kelvora::app
