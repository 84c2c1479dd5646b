// The translation table: one row per key with its text in each interface language, in the language
// order of supported_langs(). Holding the five texts of a key in one row keeps the key set of every
// language the same by construction.
#pragma once
#include <cstddef>
#include <span>
#include <string_view>

namespace kelvora::settings {

inline constexpr std::size_t LANG_COUNT = 5;
inline constexpr std::string_view TABLE_LANGS[LANG_COUNT] = {"fr", "en", "es", "pt", "pt_br"};

// Column of `lang` in the table, or the English column when the code has no table.
constexpr std::size_t table_column(std::string_view lang) {
    for (std::size_t i = 0; i < LANG_COUNT; ++i)
        if (TABLE_LANGS[i] == lang) return i;
    return 1;  // "en"
}

struct TranslationRow {
    std::string_view key;
    std::string_view text[LANG_COUNT];  // fr, en, es, pt, pt_br
};

// Every row of the table, in the order they are written.
std::span<const TranslationRow> translation_rows();

}  // namespace kelvora::settings
