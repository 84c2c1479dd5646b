// Display texts of the projection catalogue in the five interface languages, and the accent- and
// case-insensitive sort of menu labels.
//
// Canonical labels stay French keys; only these functions give what the menus show. A language code
// without a text in a row falls back to the canonical French text (not to English).
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvora::geodesy {

using LangTexts = std::vector<std::pair<std::string, std::string>>;  // language code -> text
using LabelTexts = std::vector<std::pair<std::string, LangTexts>>;    // canonical text -> its translations

// Category -> its display text per language.
const LabelTexts& ZONE_CATEGORY_TR();
// Place name -> its display text per language, in the order in which prefixes are tried.
const LabelTexts& PLACE_NAME_TR();

// The category's display text in `lang` (by default the current interface language, read at each call);
// a category without an entry comes back unchanged.
std::string _localize_zone_label(std::string_view text, std::string_view lang);
std::string _localize_zone_label(std::string_view text);

// The display text of a menu label (or of a saved custom projection's name) in `lang`, with one space
// before and after. A label equal to a place name is translated whole; otherwise the first place name the
// label begins with is translated and the rest (the technical code) is kept as it stands.
std::string _localize_subsys_label(std::string_view text, std::string_view lang);
std::string _localize_subsys_label(std::string_view text);

// Sort key: NFKD decomposition, combining marks dropped, Unicode full case folding ("Île" and "ile",
// "Straße" and "strasse" give the same key). Keys compare by code point (byte order of UTF-8).
std::string _alpha_sort_key(std::string_view s);

// Stable sort of labels by their sort key.
void sort_by_alpha_key(std::vector<std::string>& labels);

}  // namespace kelvora::geodesy
