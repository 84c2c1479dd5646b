// The help text of the command-line mode in the five interface languages, and the choice of the text for
// the current language with the executable's name filled in.
#pragma once
#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace kelvora::cli {

// Each text ends with a line end and holds one placeholder, "{exe}", on its fourth line.
extern const std::string_view CLI_HELP_TEXT_FR;
extern const std::string_view CLI_HELP_TEXT_EN;
extern const std::string_view CLI_HELP_TEXT_ES;
extern const std::string_view CLI_HELP_TEXT_PT;
extern const std::string_view CLI_HELP_TEXT_PT_BR;

// Language code -> help text.
extern const std::array<std::pair<std::string_view, std::string_view>, 5> CLI_HELP_TEXTS;

// The help for a language code (the English text for a code outside the five), "{exe}" replaced by the
// executable's display name.
std::string cli_help_text(std::string_view lang);

}  // namespace kelvora::cli
