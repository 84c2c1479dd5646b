// The command-line vocabulary: the 34 switch names, which of them take a value and where it is stored,
// the maximum lengths of the header texts, and the token rules (canonical form, convention dash, values
// told apart from switches, the obsolete slash syntax recognised only to explain it).
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace kelvora::cli {

// Stem of the command-line executable's file name.
inline constexpr std::string_view CLI_EXE_BASENAME = "kelvora-cli";

// The 19 switches that take exactly one value, in table order, with the name under which the value is
// stored: a command-state variable for --in and --out, an edit-settings key for the others.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 19> CLI_ARG_SWITCHES{{
    {"--in", "in_path"},          {"--out", "out_path"},        {"--mna", "marker_name"},
    {"--mnu", "marker_number"},   {"--mty", "marker_type"},     {"--obs", "observer"},
    {"--age", "agency"},          {"--nur", "rec_number"},      {"--tyr", "rec_type"},
    {"--ver", "rec_vers"},        {"--nua", "ant_number"},      {"--tya", "ant_type"},
    {"--tyax", "ant_type"},       {"--adh", "delta_h"},         {"--ade", "delta_e"},
    {"--adn", "delta_n"},         {"--int", "interval"},        {"--tfo", "time_first"},
    {"--tlo", "time_last"},
}};

// Maximum number of characters (code points) of the header text values, counted after the dash.
inline constexpr std::array<std::pair<std::string_view, std::size_t>, 11> CLI_MAX_LEN{{
    {"--mna", 60}, {"--mnu", 20}, {"--mty", 20}, {"--obs", 20}, {"--age", 40}, {"--nur", 20},
    {"--tyr", 20}, {"--ver", 20}, {"--nua", 20}, {"--tya", 20}, {"--tyax", 20},
}};

// The 15 switches without an entry in CLI_ARG_SWITCHES.
inline constexpr std::array<std::string_view, 15> CLI_OTHER_SWITCHES{
    "--del", "--help", "--rnxx", "--outx", "--wip", "--tlo+", "--tfo+", "--xyz",
    "--kml", "--kmz",  "--rnx",  "--dmsw", "--dmsg", "--ddw", "--ddg",
};

// Pattern of a --del value (upper-cased): one capital letter, optionally two decimal digits.
inline constexpr std::string_view CLI_DEL_VALUE_RE = "^([A-Z])(\\d{2})?$";

// Separator codes of the coordinate text exports and the character each stands for ("32" is the default).
inline constexpr std::array<std::pair<std::string_view, char>, 4> CLI_SEP_CODES{{
    {"32", ' '}, {"44", ','}, {"58", ':'}, {"59", ';'},
}};

// A --del value split by CLI_DEL_VALUE_RE: the constellation letter and, for a satellite, its two digits.
struct DelValue {
    char sys = 0;
    std::optional<std::string> prn;
};
// Full match of `upper` (already in capitals) against CLI_DEL_VALUE_RE; empty when it does not match.
std::optional<DelValue> match_del_value(std::string_view upper) noexcept;

// True for a member of the 34 switch names (the argument must already be in canonical form).
bool is_known_switch(std::string_view canonical) noexcept;
// The storage name of a value switch, or empty when the switch takes no single value.
std::optional<std::string_view> cli_arg_switch_key(std::string_view canonical) noexcept;
// The maximum length of a header text switch, or empty when the switch has no limit.
std::optional<std::size_t> cli_max_len(std::string_view canonical) noexcept;
// The separator of a code of CLI_SEP_CODES (exact text), or empty.
std::optional<char> cli_sep_char(std::string_view code) noexcept;

// The canonical form of a token: the token in lower case (Unicode case mapping).
std::string _cli_canon(std::string_view token);

// True exactly when the canonical form of the token is one of the 34 switches. This is how start-up tells a
// command from a file to open: membership of the known names, never the first character.
bool _looks_like_cli(std::string_view token);

// True when the token is the value of an optional argument rather than the next command: it begins with
// "-", is not "-" alone, and its canonical form is no switch.
bool _cli_is_value(std::string_view token);

// The value a token carries: the token without its convention dash. Raises CliError for an empty token or
// a lone "-" ("Valeur manquante pour ...") and for a token without the dash ("Valeur invalide pour ...").
std::string _cli_strip_dash(std::string_view token, std::string_view sw);

// The current form of a token written in the obsolete slash syntax (/OUT, /-G05, /?), or empty when it is
// none. A token naming an existing file or folder is never one. The result is only shown to the user.
std::optional<std::string> _cli_legacy_switch(std::string_view token);

// The name of the command-line executable as the help text shows it ("kelvora-cli", ".exe" on Windows).
std::string _cli_exe_display_name();

}  // namespace kelvora::cli
