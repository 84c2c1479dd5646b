// The projection dialogs' two stores at their place in the user's config folder
// ("<Documents>/Kelvora/Config"): thin wrappers over custom_projections.hpp and last_projection_zone.hpp.
//
// Every call works the folder out afresh (and creates it on demand). None of them fails: when no folder
// can be found (no home folder) the readers give an empty store or nothing and the writers do nothing.
#pragma once
#include <filesystem>
#include <optional>
#include <string_view>

#include "geodesy/custom_projections.hpp"
#include "geodesy/last_projection_zone.hpp"

namespace kelvora::geodesy {

// Path of "custom_projections.json" in the Config subfolder, after the one-time copy of the older file
// (looked for in the Config subfolder, then in the product folder). Throws when there is no home folder.
std::filesystem::path _custom_proj_path();
CustomProjectionStore _load_custom_projections();
bool _save_custom_projections(const CustomProjectionStore& data);  // false: not written

// Path of "last_projection_zone.json" in the Config subfolder. Throws when there is no home folder.
std::filesystem::path _last_zone_path();
std::optional<LastZone> _load_last_zone();
bool _save_last_zone(std::string_view category, std::string_view subsys);  // false: not written

}  // namespace kelvora::geodesy
