/*
 * Builds start-up messages from the translation tables, filling the one named placeholder each key
 * takes and renaming the Windows executable in the wrong-executable text.
 */
#include "app/startup_texts.hpp"

#include "app/program_identity.hpp"
#include "settings/i18n.hpp"

namespace kelvora::app {

std::string startup_text(std::string_view key, std::string_view value) {
    std::string text;
    if (key == "wrong_exe_cli") {
        text = settings::T(key, {{"exe", value}});
    } else if (key == "startup_file_missing") {
        text = settings::T(key, {{"p", value}});
    } else {
        text = settings::T(key);
    }
    if (key == "wrong_exe_gui") {
        // The tables name the Windows executable; on other systems name the one that exists there.
        constexpr std::string_view windows_name = "Kelvora.exe";
        std::string local = gui_exe_display_name();
        // The search resumes after the inserted name, so a replacement that itself contains the
        // Windows name (as on Windows) is not matched again and the loop ends.
        for (std::size_t at = text.find(windows_name); at != std::string::npos;
             at = text.find(windows_name, at + local.size())) {
            text.replace(at, windows_name.size(), local);
        }
    }
    return text;
}

std::string legacy_syntax_message(std::string_view arg, std::string_view modern) {
    return "Syntaxe obsolète : \u00ab " + std::string(arg) + " \u00bb \u2014 les commandes s'écrivent désormais \u00ab " +
           std::string(modern) + " \u00bb (voir --help).";
}

}  // namespace kelvora::app
