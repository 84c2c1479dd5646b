/*
 * Looks up command-line tokens in the fixed switch tables and applies the token rules built on
 * them. Every lookup scans its table linearly with exact comparison, so callers must pass
 * canonical lower-case names. _cli_canon supplies that form, and the value test, the dash
 * stripping and the reading of the slash syntax all go through it or through is_known_switch.
 */
#include "cli/vocabulary.hpp"

#include <filesystem>
#include <system_error>

#include "base/platform.hpp"
#include "base/text.hpp"
#include "cli/cli_error.hpp"
#include "cli/unicode_case.hpp"

namespace kelvora::cli {

std::optional<DelValue> match_del_value(std::string_view upper) noexcept {
    // Only lengths 1 and 3 can match: "G" or "G05" pass, while "G5" and "G123" are refused.
    if (upper.size() != 1 && upper.size() != 3) return std::nullopt;
    // Only ASCII capitals pass, so the caller must upper-case the text first.
    if (upper[0] < 'A' || upper[0] > 'Z') return std::nullopt;
    DelValue v;
    v.sys = upper[0];
    if (upper.size() == 3) {
        if (!is_ascii_digit(upper[1]) || !is_ascii_digit(upper[2])) return std::nullopt;
        v.prn = std::string(upper.substr(1));
    }
    return v;
}

bool is_known_switch(std::string_view canonical) noexcept {
    for (const auto& [sw, key] : CLI_ARG_SWITCHES)
        if (sw == canonical) return true;
    for (auto sw : CLI_OTHER_SWITCHES)
        if (sw == canonical) return true;
    return false;
}

std::optional<std::string_view> cli_arg_switch_key(std::string_view canonical) noexcept {
    for (const auto& [sw, key] : CLI_ARG_SWITCHES)
        if (sw == canonical) return key;
    return std::nullopt;
}

std::optional<std::size_t> cli_max_len(std::string_view canonical) noexcept {
    for (const auto& [sw, len] : CLI_MAX_LEN)
        if (sw == canonical) return len;
    return std::nullopt;
}

std::optional<char> cli_sep_char(std::string_view code) noexcept {
    for (const auto& [c, ch] : CLI_SEP_CODES)
        if (c == code) return ch;
    return std::nullopt;
}

std::string _cli_canon(std::string_view token) { return unicode_lower(token); }

bool _looks_like_cli(std::string_view token) { return is_known_switch(_cli_canon(token)); }

bool _cli_is_value(std::string_view token) {
    // A dashed token is a value only when it is no switch: "-5" or "-ABC" qualify, while "--OUT"
    // does not once canonicalised.
    if (token.empty() || token == "-" || token.front() != '-') return false;
    return !is_known_switch(_cli_canon(token));
}

std::string _cli_strip_dash(std::string_view token, std::string_view sw) {
    if (token.empty() || token == "-") throw CliError("Valeur manquante pour " + std::string(sw));
    if (token.front() != '-')
        throw CliError("Valeur invalide pour " + std::string(sw) + " : « " + std::string(token) +
                       " » (doit être précédée d'un tiret, ex. " + std::string(sw) + " -valeur)");
    return std::string(token.substr(1));
}

std::optional<std::string> _cli_legacy_switch(std::string_view token) {
    // A token starting with "//" is never read as a slash switch.
    if (token.empty() || token.front() != '/' || token.starts_with("//")) return std::nullopt;
    std::error_code ec;
    // An existing path wins over the slash syntax. When the existence check itself fails, ec is
    // set and the token goes on to be read as a switch.
    if (std::filesystem::exists(std::filesystem::path(std::string(token)), ec) && !ec) return std::nullopt;
    std::string_view body = token.substr(1);
    if (body == "?" || unicode_lower(body) == "help") return std::string("--help");
    if (body.starts_with("-")) {
        // Example: "/-g05" gives "--del -G05", while "/-g5" gives empty.
        std::string letters = unicode_upper(body.substr(1));
        if (match_del_value(letters)) return "--del -" + letters;
        return std::nullopt;
    }
    // Example: "/OUT" becomes "--out", a known switch, and is returned; a body naming no switch
    // gives empty.
    std::string candidate = "--" + unicode_lower(body);
    if (is_known_switch(candidate)) return candidate;
    return std::nullopt;
}

std::string _cli_exe_display_name() {
    std::string name(CLI_EXE_BASENAME);
    if (IS_WINDOWS) name += ".exe";
    return name;
}

}  // namespace kelvora::cli
