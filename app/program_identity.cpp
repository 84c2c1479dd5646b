/*
 * Derives which executable runs from the name it was started under, and builds the windowed
 * executable's name for this platform.
 */
#include "app/program_identity.hpp"

#include "base/text.hpp"

namespace kelvora::app {

std::string exe_stem(std::string_view argv0) {
    std::size_t cut = argv0.find_last_of(IS_WINDOWS ? std::string_view("/\\") : std::string_view("/"));
    std::string_view last = cut == std::string_view::npos ? argv0 : argv0.substr(cut + 1);
    std::size_t dot = last.rfind('.');
    // A dot that is first or last keeps the name whole: ".bashrc" stays as it is, while
    // "Kelvora.EXE" becomes "Kelvora", then "kelvora" once lowered.
    if (dot != std::string_view::npos && dot != 0 && dot + 1 != last.size()) last = last.substr(0, dot);
    return ascii_lower(last);
}

bool is_cli_exe(std::string_view stem) { return stem == CLI_EXE_BASENAME; }

std::string gui_exe_display_name() {
    if constexpr (IS_WINDOWS) return std::string(APP_NAME) + ".exe";
    if constexpr (IS_MACOS) return std::string(APP_NAME);
    return ascii_lower(APP_NAME);
}

}  // namespace kelvora::app
