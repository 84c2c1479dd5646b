/*
 * Builds satellite ids from RINEX 3/4 record lines and RINEX 2 list fields, and keeps the id and
 * system sets that the removals test against. An id is held as up to three characters plus a
 * length, and key() packs both into one integer, which is what SatSelection stores and searches.
 */
#include "engine/satellite_ids.hpp"

#include <algorithm>

#include "base/text.hpp"

namespace kelvora::engine {

std::optional<SatId> SatId::from(std::string_view text) noexcept {
    // Three characters is all the array holds; empty text is refused too.
    if (text.empty() || text.size() > 3) return std::nullopt;
    SatId id;
    for (std::size_t i = 0; i < text.size(); ++i) id.c_[i] = text[i];
    id.len_ = static_cast<std::uint8_t>(text.size());
    return id;
}

std::optional<SatId> v3_record_id(std::string_view line) noexcept { return SatId::from(trim(line.substr(0, 3))); }

std::string_view v2_field_raw(std::string_view line, int k) noexcept {
    // Field k starts at zero-based column 32+3k: field 0 at 32, field 11 at 65. A start past the
    // line gives an empty view, and substr shortens a field that the line's end cuts.
    std::size_t start = 32 + 3 * static_cast<std::size_t>(k);
    if (start >= line.size()) return {};
    return line.substr(start, 3);
}

std::optional<SatId> v2_field_id(std::string_view raw) noexcept {
    std::string_view t = trim(raw);
    if (t.empty()) return std::nullopt;
    if (is_ascii_alpha(t[0])) return SatId::from(t);
    // The first character is dropped whatever it is and "G" put in its place: "  5" gives rest "
    // 5" and the id "G 5", keeping the inner blank.
    char buf[3] = {'G', 0, 0};
    std::string_view rest = trim_right(raw.substr(1));
    for (std::size_t i = 0; i < rest.size() && i < 2; ++i) buf[1 + i] = rest[i];
    return SatId::from(std::string_view(buf, 1 + std::min<std::size_t>(rest.size(), 2)));
}

char v2_field_system(std::string_view raw) noexcept {
    if (raw.empty() || is_ws(raw[0])) return 'G';
    return raw[0];
}

SatSelection::SatSelection(std::initializer_list<std::string_view> ids) {
    for (std::string_view id : ids) add(id);
}

void SatSelection::add(std::string_view id) {
    auto s = SatId::from(id);
    if (!s) return;
    auto it = std::lower_bound(keys_.begin(), keys_.end(), s->key());
    // Inserting at the lower bound keeps keys_ sorted for the binary_search in contains; an id
    // added twice is held once.
    if (it == keys_.end() || *it != s->key()) keys_.insert(it, s->key());
}

bool SatSelection::contains(const SatId& id) const noexcept {
    return std::binary_search(keys_.begin(), keys_.end(), id.key());
}

SystemSelection::SystemSelection(std::initializer_list<std::string_view> systems) {
    for (std::string_view s : systems) add(s);
}

void SystemSelection::add(std::string_view system) {
    if (system.size() != 1) return;
    bool& on = on_[static_cast<std::uint8_t>(system[0])];
    // count_ rises only when a letter is first turned on, so empty() stays right after duplicate
    // adds.
    if (!on) ++count_;
    on = true;
}

}  // namespace kelvora::engine
