// A projection parameter set: named numbers describing one projection, angles in degrees and lengths in
// metres ("lat0", "lon0", "lat1", "lat2", "k0", "E0", "N0", "a", "e2", "inv_f").
//
// A value type that keeps its keys in insertion order (the order shows when a set is stored in a file).
// Each formula reads the keys it needs: an absent key takes that formula's default, or is an error
// naming the key where the formula has no default. Formulas never change a set.
#pragma once
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvora::geodesy {

class ProjParams {
public:
    using Entry = std::pair<std::string, double>;

    ProjParams() = default;
    ProjParams(std::initializer_list<Entry> entries);

    // Sets a key; a new key goes to the end, an existing one keeps its place.
    void set(std::string_view key, double value);
    bool erase(std::string_view key);
    bool contains(std::string_view key) const noexcept;
    std::optional<double> get(std::string_view key) const noexcept;
    double value_or(std::string_view key, double fallback) const noexcept;
    // The value of a required key; GeodesyError(missing_parameter) naming the key when it is absent.
    double required(std::string_view key) const;

    const std::vector<Entry>& entries() const noexcept { return entries_; }
    bool empty() const noexcept { return entries_.empty(); }
    std::size_t size() const noexcept { return entries_.size(); }
    auto begin() const noexcept { return entries_.begin(); }
    auto end() const noexcept { return entries_.end(); }

    friend bool operator==(const ProjParams&, const ProjParams&) = default;

private:
    std::vector<Entry> entries_;
};

}  // namespace kelvora::geodesy
