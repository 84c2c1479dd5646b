/*
 * Implements ProjParams as a vector of key and value pairs, searched linearly in insertion order.
 * set and erase keep keys unique, so every lookup finds at most one entry; required turns an
 * absent key into a missing_parameter error.
 */
#include "geodesy/proj_params.hpp"

#include <algorithm>

#include "geodesy/geodesy_error.hpp"

namespace kelvora::geodesy {

ProjParams::ProjParams(std::initializer_list<Entry> entries) {
    // Entries go through set, so a key repeated in the list keeps its first position and its last
    // value.
    for (const auto& [k, v] : entries) set(k, v);
}

void ProjParams::set(std::string_view key, double value) {
    for (auto& e : entries_)
        if (e.first == key) {
            e.second = value;
            return;
        }
    // Only a key not already present is appended, which keeps insertion order and uniqueness.
    entries_.emplace_back(std::string(key), value);
}

bool ProjParams::erase(std::string_view key) {
    // Keys are unique, so removing the first match removes the key entirely.
    const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.first == key; });
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return true;
}

bool ProjParams::contains(std::string_view key) const noexcept { return get(key).has_value(); }

std::optional<double> ProjParams::get(std::string_view key) const noexcept {
    for (const auto& e : entries_)
        if (e.first == key) return e.second;
    return std::nullopt;
}

double ProjParams::value_or(std::string_view key, double fallback) const noexcept {
    const auto v = get(key);
    return v ? *v : fallback;
}

double ProjParams::required(std::string_view key) const {
    const auto v = get(key);
    // The message names the key, which callers rely on to report the first missing parameter.
    if (!v) throw GeodesyError(GeodesyErrc::missing_parameter, "missing projection parameter '" + std::string(key) + "'");
    return *v;
}

}  // namespace kelvora::geodesy
