// Interface language and text lookup: the program-wide language code, its detection from the locale
// environment, and T(), which fetches a text by key from the translation table and fills its named
// placeholders ("{n}", "{h:.3f}", "{n:+.4f}").
#pragma once
#include <cstdint>
#include <initializer_list>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

namespace kelvora::settings {

using TValue = std::variant<std::string, std::int64_t, double>;

// One named value for a placeholder. Integral and floating arguments of any width convert to the
// int64 / double alternatives; string literals and views become texts.
struct TArg {
    template <class V>
    TArg(std::string_view n, V&& v) : name(n), value(to_value(std::forward<V>(v))) {}

    std::string_view name;
    TValue value;

private:
    template <class V>
    static TValue to_value(V&& v) {
        using D = std::remove_cvref_t<V>;
        if constexpr (std::is_same_v<D, TValue>) {
            return std::forward<V>(v);
        } else if constexpr (std::is_integral_v<D>) {
            return static_cast<std::int64_t>(v);
        } else if constexpr (std::is_floating_point_v<D>) {
            return static_cast<double>(v);
        } else {
            return std::string(std::string_view(v));
        }
    }
};

// Raised by T when a text cannot be filled: a field whose name has no value, a format that does
// not fit the value (a fixed-point format given a text) or a malformed field.
class TFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Named values kept for later, for texts whose values are produced in one place and shown in another
// (a check result that carries its message key and values): names and values are owned.
using TNamedValues = std::vector<std::pair<std::string, TValue>>;

// The language used when nothing else matches.
inline constexpr std::string_view LANG_FALLBACK = "en";

// The codes that have a table, in table order: "fr", "en", "es", "pt", "pt_br".
const std::vector<std::string>& supported_langs();
bool is_supported_lang(std::string_view code);

// The current interface language. Starts as _detect_lang(); set_lang stores any code (T copes with a
// code that has no table by using the English one). Safe to call from any thread.
std::string current_lang();
void set_lang(std::string_view code);

// Text of `key` in the current language (read once per call), or the key itself when the table lacks it.
// With values, the placeholders are filled; without, the text comes back unchanged, braces included.
std::string T(std::string_view key);
std::string T(std::string_view key, std::initializer_list<TArg> values);
// The same for a given language (the English table when `lang` has none).
std::string T_lang(std::string_view lang, std::string_view key, std::initializer_list<TArg> values = {});
// The same with a list of values built at run time (an empty list returns the text unchanged).
std::string T(std::string_view key, std::span<const TArg> values);
std::string T(std::string_view key, const TNamedValues& values);
std::string T_lang(std::string_view lang, std::string_view key, std::span<const TArg> values);
std::string T_lang(std::string_view lang, std::string_view key, const TNamedValues& values);

// True when the translation table holds `key`.
bool has_text_key(std::string_view key);

// Fills the named fields of `text` with `values` (the formatting half of T, for texts that are not keys).
std::string format_named(std::string_view text, std::span<const TArg> values);
std::string format_named(std::string_view text, std::initializer_list<TArg> values);

// The system locale reduced to language and territory ("fr_FR"), or "" when it cannot be told:
// LC_ALL, LC_MESSAGES, LANG, LANGUAGE (the first that is set and is not exactly "C" or "POSIX"),
// then the process's current character-handling locale, which is only queried, never set.
std::string _system_locale_name();
// A code of supported_langs() chosen from the system locale, or LANG_FALLBACK.
std::string _detect_lang();
// The language choice applied to a given locale name (the rule of _detect_lang).
std::string lang_for_locale(std::string_view locale_name);

}  // namespace kelvora::settings
