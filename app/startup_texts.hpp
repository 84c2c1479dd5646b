// The texts start-up shows before the main window exists, in the current interface language.
#pragma once
#include <string>
#include <string_view>

namespace kelvora::app {

// T(key) with its placeholder filled ("exe" for "wrong_exe_cli", "p" for "startup_file_missing").
// "wrong_exe_gui" names the windowed executable of this platform, not a Windows ".exe" everywhere.
std::string startup_text(std::string_view key, std::string_view value = {});

// The French-only message for an argument in the obsolete slash syntax.
std::string legacy_syntax_message(std::string_view arg, std::string_view modern);

}  // namespace kelvora::app
