// The Zone and Projection last chosen in either projection dialog, kept in "last_projection_zone.json"
// in the config folder, so that both dialogs reopen on it.
//
// The reader gives nothing at the least doubt (the dialogs then use their defaults); the writer replaces
// the file atomically and never fails. Core functions take the file path.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kelvora::geodesy {

inline constexpr std::string_view LAST_ZONE_FILENAME = "last_projection_zone.json";

struct LastZone {
    std::string category;  // canonical (untranslated) category label, as stored
    std::string subsys;    // canonical menu label or custom projection name; empty when none

    friend bool operator==(const LastZone&, const LastZone&) = default;
};

std::filesystem::path last_zone_path(const std::filesystem::path& config_subdir);

// Nothing unless the file holds an object whose "category" is a string not blank once trimmed (returned
// untrimmed) and whose "subsys" is a string, null or absent (absent and null give an empty subsys).
std::optional<LastZone> load_last_zone(const std::filesystem::path& file);

// Writes {"category": ..., "subsys": ...}; false on failure (the file is then left as it was).
bool save_last_zone(const std::filesystem::path& file, std::string_view category, std::string_view subsys);

}  // namespace kelvora::geodesy
