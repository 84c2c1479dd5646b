// Text lookup by key, placeholder filling and the choice of the interface language.
#include "settings/i18n.hpp"

#include <algorithm>
#include <clocale>
#include <cstdlib>
#include <mutex>

#include <langinfo.h>
#include <locale.h>

#include <fmt/format.h>

#include "base/numbers.hpp"
#include "base/text.hpp"
#include "settings/translation_table.hpp"

namespace kelvora::settings {

namespace {

// Rows sorted by key for lookup; built once, on first use.
struct KeyIndex {
    // Row pointers sorted by key so that find can use a binary search.
    std::vector<const TranslationRow*> rows;

    KeyIndex() {
        auto all = translation_rows();
        rows.reserve(all.size());
        for (const auto& r : all) rows.push_back(&r);
        // stable_sort keeps table order among rows sharing a key, and find returns the first of
        // them.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const TranslationRow* a, const TranslationRow* b) { return a->key < b->key; });
    }

    const TranslationRow* find(std::string_view key) const {
        auto it = std::lower_bound(rows.begin(), rows.end(), key,
                                   [](const TranslationRow* r, std::string_view k) { return r->key < k; });
        // lower_bound gives the first row whose key is not less than key; the equality test turns
        // a missing key into null.
        return (it != rows.end() && (*it)->key == key) ? *it : nullptr;
    }
};

const KeyIndex& key_index() {
    static const KeyIndex index;
    return index;
}

// A key with no row comes back as the text itself, so T("no.such.key") gives "no.such.key";
// otherwise the column is chosen by table_column(lang).
std::string lookup(std::string_view lang, std::string_view key) {
    const TranslationRow* row = key_index().find(key);
    if (row == nullptr) return std::string(key);
    return std::string(row->text[table_column(lang)]);
}

// The program-wide language. A mutex keeps readers and the writer apart; T takes one copy per call.
struct LangState {
    std::mutex mutex;
    // Set by _detect_lang when lang_state is first called, that is at the first current_lang or
    // set_lang.
    std::string code = _detect_lang();
};

LangState& lang_state() {
    static LangState state;
    return state;
}

bool is_float_presentation(std::string_view spec) {
    if (spec.empty()) return false;
    char t = spec.back();
    return t == 'f' || t == 'F' || t == 'e' || t == 'E' || t == 'g' || t == 'G';
}

std::string render(const TValue& value, std::string_view spec, std::string_view name) {
    try {
        if (const auto* s = std::get_if<std::string>(&value)) {
            // Strings and integers with no spec skip fmt; a double with none goes through
            // format_shortest.
            if (spec.empty()) return *s;
            return fmt::format(fmt::runtime("{:" + std::string(spec) + "}"), *s);
        }
        if (const auto* i = std::get_if<std::int64_t>(&value)) {
            if (spec.empty()) return std::to_string(*i);
            // Only the last character of the spec is the type. fmt rejects f, e and g for
            // integers, so such an integer is formatted as a double: {n:.2f} with 3 gives "3.00".
            if (is_float_presentation(spec))
                return fmt::format(fmt::runtime("{:" + std::string(spec) + "}"), static_cast<double>(*i));
            return fmt::format(fmt::runtime("{:" + std::string(spec) + "}"), *i);
        }
        double d = std::get<double>(value);
        if (spec.empty()) return format_shortest(d);
        return fmt::format(fmt::runtime("{:" + std::string(spec) + "}"), d);
    } catch (const fmt::format_error& e) {
        // fmt's error is rethrown as TFormatError naming the field and its spec, as for {name:d}
        // with a text value.
        throw TFormatError("field {" + std::string(name) + ":" + std::string(spec) +
                           "} does not fit its value: " + e.what());
    }
}

std::string trimmed_env(const char* name) {
    const char* v = std::getenv(name);
    return v == nullptr ? std::string() : std::string(trim(v));
}

// Keeps what precedes the first occurrence of `c`.
std::string_view cut_at(std::string_view s, char c) {
    auto pos = s.find(c);
    return pos == std::string_view::npos ? s : s.substr(0, pos);
}

bool names_no_user_locale(std::string_view n) { return n.empty() || n == "C" || n == "POSIX"; }

// The process's current character-handling locale, only queried: the program never sets a locale, so
// numbers keep their decimal point. While that is still "C", the user's locale is looked up in a
// separate locale object (newlocale), which leaves the process locale untouched.
std::string platform_locale_name() {
    try {
        const char* current = std::setlocale(LC_CTYPE, nullptr);
        std::string name = current == nullptr ? std::string() : std::string(trim(current));
#if defined(__GLIBC__) && defined(_NL_LOCALE_NAME)
        // Only the part before '.' is compared, so "C.UTF-8" also counts as no user locale.
        // newlocale with "" builds the locale that the environment names, and its LC_CTYPE name is
        // read before freelocale.
        if (names_no_user_locale(cut_at(name, '.'))) {
            locale_t user = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
            if (user != static_cast<locale_t>(nullptr)) {
                const char* user_name = nl_langinfo_l(_NL_LOCALE_NAME(LC_CTYPE), user);
                name = user_name == nullptr ? std::string() : std::string(trim(user_name));
                freelocale(user);
            }
        }
#endif
        // "fr_FR.UTF-8@euro" becomes "fr_FR"; a result that is empty, "C" or "POSIX" gives an
        // empty text, as does any exception.
        std::string_view reduced = cut_at(cut_at(name, '.'), '@');
        if (names_no_user_locale(reduced)) return {};
        return std::string(reduced);
    } catch (...) {
        return {};
    }
}

}  // namespace

const std::vector<std::string>& supported_langs() {
    static const std::vector<std::string> langs(std::begin(TABLE_LANGS), std::end(TABLE_LANGS));
    return langs;
}

bool is_supported_lang(std::string_view code) {
    const auto& langs = supported_langs();
    return std::find(langs.begin(), langs.end(), code) != langs.end();
}

std::string current_lang() {
    LangState& st = lang_state();
    std::lock_guard<std::mutex> lock(st.mutex);
    return st.code;
}

// Any code is stored without checking; _load_lang_from_config checks it with is_supported_lang
// first.
void set_lang(std::string_view code) {
    LangState& st = lang_state();
    std::lock_guard<std::mutex> lock(st.mutex);
    st.code.assign(code);
}

bool has_text_key(std::string_view key) { return key_index().find(key) != nullptr; }

// Fields are "{name}" or "{name:spec}", the name ending at the first colon. "{{" and "}}" give
// literal braces; a lone '}', an unclosed '{' or a name with no value throws TFormatError. For
// example, "{n:>4}" with n = 7 gives "   7".
std::string format_named(std::string_view text, std::span<const TArg> values) {
    std::string out;
    out.reserve(text.size() + 16);
    std::size_t i = 0;
    while (i < text.size()) {
        char c = text[i];
        if (c == '}') {
            if (i + 1 < text.size() && text[i + 1] == '}') {
                out += '}';
                i += 2;
                continue;
            }
            throw TFormatError("single '}' in text: " + std::string(text));
        }
        if (c != '{') {
            out += c;
            ++i;
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '{') {
            out += '{';
            i += 2;
            continue;
        }
        // The field ends at the first '}' after the brace, so a spec cannot itself contain '}'.
        auto close = text.find('}', i + 1);
        if (close == std::string_view::npos) throw TFormatError("unclosed '{' in text: " + std::string(text));
        std::string_view field = text.substr(i + 1, close - i - 1);
        auto colon = field.find(':');
        std::string_view name = field.substr(0, colon);
        std::string_view spec = colon == std::string_view::npos ? std::string_view() : field.substr(colon + 1);
        const TArg* arg = nullptr;
        // The search runs over all values, so with a repeated name the last one wins.
        for (const auto& v : values)
            if (v.name == name) arg = &v;
        if (arg == nullptr) throw TFormatError("no value for field {" + std::string(name) + "}");
        out += render(arg->value, spec, name);
        i = close + 1;
    }
    return out;
}

std::string format_named(std::string_view text, std::initializer_list<TArg> values) {
    return format_named(text, std::span<const TArg>(values.begin(), values.size()));
}

std::string T_lang(std::string_view lang, std::string_view key, std::span<const TArg> values) {
    std::string text = lookup(lang, key);
    // With no values the text is returned unparsed, so "{{" stays doubled and fields stay as
    // written; T(key) without values does the same.
    if (values.empty()) return text;
    return format_named(text, values);
}

std::string T_lang(std::string_view lang, std::string_view key, std::initializer_list<TArg> values) {
    return T_lang(lang, key, std::span<const TArg>(values.begin(), values.size()));
}

std::string T_lang(std::string_view lang, std::string_view key, const TNamedValues& values) {
    std::vector<TArg> args;
    args.reserve(values.size());
    for (const auto& [name, value] : values) args.emplace_back(name, value);
    return T_lang(lang, key, std::span<const TArg>(args));
}

std::string T(std::string_view key) { return lookup(current_lang(), key); }

std::string T(std::string_view key, std::initializer_list<TArg> values) {
    return T_lang(current_lang(), key, values);
}

std::string T(std::string_view key, std::span<const TArg> values) { return T_lang(current_lang(), key, values); }

std::string T(std::string_view key, const TNamedValues& values) { return T_lang(current_lang(), key, values); }

std::string _system_locale_name() {
    try {
        // Variables are tried in this order, and the first one set to something other than empty,
        // "C" or "POSIX" wins, cut at ':', '.' and '@': LANG=pt_BR.UTF-8 gives "pt_BR", and
        // LANGUAGE=fr:en gives "fr". With none set, the process and user locale are queried.
        for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG", "LANGUAGE"}) {
            std::string v = trimmed_env(var);
            if (v.empty() || v == "C" || v == "POSIX") continue;
            return std::string(cut_at(cut_at(cut_at(v, ':'), '.'), '@'));
        }
        return platform_locale_name();
    } catch (...) {
        return {};
    }
}

// Hyphens become underscores and both parts are lowered. Codes are then tried from the most exact:
// language_country, the language alone, the first supported code with the same language part, else
// LANG_FALLBACK. If "pt_br" is supported, "pt-BR" gives it; "es_MX" gives "es" when "es" is
// supported.
std::string lang_for_locale(std::string_view locale_name) {
    std::string loc(locale_name);
    std::replace(loc.begin(), loc.end(), '-', '_');
    if (loc.empty()) return std::string(LANG_FALLBACK);
    std::string_view lv(loc);
    auto us = lv.find('_');
    std::string lang = ascii_lower(lv.substr(0, us));
    std::string country;
    if (us != std::string_view::npos) country = ascii_lower(cut_at(lv.substr(us + 1), '_'));
    if (!country.empty() && is_supported_lang(lang + "_" + country)) return lang + "_" + country;
    if (is_supported_lang(lang)) return lang;
    for (const auto& code : supported_langs())
        if (cut_at(code, '_') == lang) return code;
    return std::string(LANG_FALLBACK);
}

// Any exception gives LANG_FALLBACK.
std::string _detect_lang() {
    try {
        return lang_for_locale(_system_locale_name());
    } catch (...) {
        return std::string(LANG_FALLBACK);
    }
}

}  // namespace kelvora::settings
