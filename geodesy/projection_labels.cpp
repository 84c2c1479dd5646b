/*
 * Holds the translation tables as function-local statics, built on first use, and turns canonical
 * French labels into display text by linear lookup. A category label is translated only when it
 * equals a key. A menu label is translated whole, or by the place name it begins with, and is
 * padded with a space on each side. The language defaults to settings::current_lang(), which is
 * read on every call, so a change of interface language shows at the next call. The sort key folds
 * away accents and case, and sort_by_alpha_key orders labels by it without changing the labels
 * themselves.
 */
#include "geodesy/projection_labels.hpp"

#include <utf8proc.h>

#include <algorithm>

#include "base/utf8.hpp"
#include "settings/i18n.hpp"

namespace kelvora::geodesy {
namespace {

// Builds a row in the fixed order fr, en, es, pt, pt_br. A language code outside these finds no
// entry and gets the caller's fallback.
LangTexts five(const char* fr, const char* en, const char* es, const char* pt, const char* pt_br) {
    return {{"fr", fr}, {"en", en}, {"es", es}, {"pt", pt}, {"pt_br", pt_br}};
}

// Searches linearly by exact byte equality, and the first row with the key wins. The pointer
// refers into a static table, so it stays valid for the whole program.
const LangTexts* find_row(const LabelTexts& table, std::string_view key) {
    for (const auto& [k, v] : table)
        if (k == key) return &v;
    return nullptr;
}

// The row's text in `lang`, or `fallback` when the row has none for it.
std::string text_in(const LangTexts& row, std::string_view lang, std::string_view fallback) {
    // Codes compare exactly, so "pt-BR" would not find "pt_br".
    for (const auto& [code, text] : row)
        if (code == lang) return text;
    return std::string(fallback);
}

}  // namespace

const LabelTexts& ZONE_CATEGORY_TR() {
    static const LabelTexts table{
        {"UTM", five("UTM", "UTM", "UTM", "UTM", "UTM")},
        {"Transverse Mercator", five("Transverse Mercator", "Transverse Mercator", "Transversa de Mercator",
                                     "Transversa de Mercator", "Transversa de Mercator")},
        {"Lambert conique",
         five("Lambert conique", "Lambert conic", "Lambert cónica", "Lambert cónica", "Lambert cônica")},
        {"France – métropole", five("France – métropole", "France – Metropolitan", "Francia – metropolitana",
                                    "França – metropolitana", "França – metropolitana")},
        {"France – Outre-mer", five("France – Outre-mer", "France – Overseas", "Francia – Ultramar",
                                    "França – Ultramar", "França – Ultramar")},
        {"Belgique  (ETRF2000 / Lambert 2008)",
         five("Belgique  (ETRF2000 / Lambert 2008)", "Belgium  (ETRF2000 / Lambert 2008)",
              "Bélgica  (ETRF2000 / Lambert 2008)", "Bélgica  (ETRF2000 / Lambert 2008)",
              "Bélgica  (ETRF2000 / Lambert 2008)")},
    };
    return table;
}

const LabelTexts& PLACE_NAME_TR() {
    static const LabelTexts table{
        {"Nouvelle projection",
         five("Nouvelle projection", "New projection", "Nueva proyección", "Nova projeção", "Nova projeção")},
        {"Coniques Conformes", five("Coniques Conformes", "Conformal Conics", "Cónicas Conformes",
                                    "Cónicas Conformes", "Cônicas Conformes")},
        {"Belgique", five("Belgique", "Belgium", "Bélgica", "Bélgica", "Bélgica")},
        {"Guyane", five("Guyane", "French Guiana", "Guayana Francesa", "Guiana Francesa", "Guiana Francesa")},
        {"La Réunion", five("La Réunion", "Réunion", "Reunión", "Reunião", "Reunião")},
        {"Polynésie Fr.", five("Polynésie Fr.", "French Polynesia", "Polinesia Francesa", "Polinésia Francesa",
                               "Polinésia Francesa")},
        {"Nouvelle-Calédonie – Grande Terre et îles Loyauté",
         five("Nouvelle-Calédonie – Grande Terre et îles Loyauté",
              "New Caledonia – Grande Terre and the Loyalty Islands",
              "Nueva Caledonia – Grande Terre e islas de la Lealtad",
              "Nova Caledónia – Grande Terre e Ilhas da Lealdade",
              "Nova Caledônia – Grande Terre e Ilhas da Lealdade")},
        {"Nouvelle-Calédonie — zone maritime",
         five("Nouvelle-Calédonie — zone maritime", "New Caledonia — maritime zone", "Nueva Caledonia — zona marítima",
              "Nova Caledónia — zona marítima", "Nova Caledônia — zona marítima")},
    };
    return table;
}

std::string _localize_zone_label(std::string_view text, std::string_view lang) {
    // The fallback is the text itself, so a row lacking `lang` gives back the French key.
    if (const auto* row = find_row(ZONE_CATEGORY_TR(), text)) return text_in(*row, lang, text);
    return std::string(text);
}

std::string _localize_subsys_label(std::string_view text, std::string_view lang) {
    std::string shown(text);
    if (const auto* exact = find_row(PLACE_NAME_TR(), text)) {
        shown = text_in(*exact, lang, text);
    } else {
        // Prefixes are tried in table order and the first hit wins. For example, "Belgique
        // (ETRF2000 / Lambert 2008)" in "en" is not an exact key, starts with "Belgique", and
        // gives "Belgium" followed by "  (ETRF2000 / Lambert 2008)".
        for (const auto& [place, row] : PLACE_NAME_TR()) {
            if (text.starts_with(place)) {
                shown = text_in(row, lang, place) + std::string(text.substr(place.size()));
                break;
            }
        }
    }
    // The padding is added in every case, even for a label that matched nothing: "X" comes back as
    // " X ".
    return " " + shown + " ";
}

std::string _localize_zone_label(std::string_view text) {
    return _localize_zone_label(text, settings::current_lang());
}

std::string _localize_subsys_label(std::string_view text) {
    return _localize_subsys_label(text, settings::current_lang());
}

std::string _alpha_sort_key(std::string_view s) {
    // NFKD splits an accented letter into its base letter and combining marks, for example "Î"
    // into "I" and U+0302, so the marks can be dropped one code point at a time below.
    const std::u32string decomposed = utf8_decode(utf8_nfkd(s));
    std::string out;
    out.reserve(s.size());
    for (char32_t cp : decomposed) {
        const auto c = static_cast<utf8proc_int32_t>(cp);
        // Only code points with a nonzero combining class are dropped.
        if (utf8proc_get_property(c)->combining_class != 0) continue;
        utf8proc_int32_t folded[8];
        int last_boundclass = 0;
        const utf8proc_ssize_t n = utf8proc_decompose_char(c, folded, 8, UTF8PROC_CASEFOLD, &last_boundclass);
        // A negative count is an error, and a count above 8 means the folding did not fit the
        // buffer. Either way the code point is kept unfolded rather than lost.
        if (n < 0 || n > 8) {
            utf8_append(out, cp);
            continue;
        }
        for (utf8proc_ssize_t i = 0; i < n; ++i) utf8_append(out, static_cast<char32_t>(folded[i]));
    }
    return out;
}

void sort_by_alpha_key(std::vector<std::string>& labels) {
    std::vector<std::pair<std::string, std::string>> keyed;
    keyed.reserve(labels.size());
    // Each key is computed once, before sorting, and the label is moved in beside it. `labels`
    // holds moved-from strings until it is cleared below.
    for (auto& label : labels) keyed.emplace_back(_alpha_sort_key(label), std::move(label));
    // The sort is stable, so labels with equal keys, such as "Île" and "ile", keep their incoming
    // order.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
    labels.clear();
    for (auto& kv : keyed) labels.push_back(std::move(kv.second));
}

}  // namespace kelvora::geodesy
