// The user's named custom projections (Lambert conformal conic and Transverse Mercator), kept in
// "custom_projections.json" in the config folder.
//
// Reading never fails and drops a bad entry alone; writing replaces the whole file atomically and never
// fails (errors are swallowed: the dialog keeps its store in memory). The core functions take the
// folders or the file path, so they can be used and tested without the per-user storage tree.
#pragma once
#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "geodesy/proj_params.hpp"

namespace kelvora::geodesy {

inline constexpr std::string_view CUSTOM_PROJ_FILENAME = "custom_projections.json";
inline constexpr std::string_view CUSTOM_PROJ_FILENAME_LEGACY = "projections_perso.json";

// The parameters an entry of each kind stores, in this order.
inline constexpr std::array<std::string_view, 7> CUSTOM_PROJ_FIELDS_LCC{"lat0", "lon0", "lat1", "lat2",
                                                                        "k0",   "E0",   "N0"};
inline constexpr std::array<std::string_view, 5> CUSTOM_PROJ_FIELDS_TM{"lat0", "lon0", "k0", "E0", "N0"};

// The fields of the kind "lcc" or "tm"; empty for any other kind.
constexpr std::span<const std::string_view> custom_proj_fields(std::string_view kind) noexcept {
    if (kind == "lcc") return CUSTOM_PROJ_FIELDS_LCC;
    if (kind == "tm") return CUSTOM_PROJ_FIELDS_TM;
    return {};
}

struct CustomProjection {
    std::string name;       // never blank, trimmed
    ProjParams params;      // the parameters of its kind, in CUSTOM_PROJ_FIELDS order
    std::string ellipsoid;  // "GRS80" or "WGS84"
    // "secant" or "tangent"; every entry read from the file has one, a Transverse Mercator entry that
    // a dialog has just added may have none (and is then written without it).
    std::optional<std::string> type;

    friend bool operator==(const CustomProjection&, const CustomProjection&) = default;
};

// The two lists, in save order; written "lcc" first.
struct CustomProjectionStore {
    std::vector<CustomProjection> lcc;
    std::vector<CustomProjection> tm;

    friend bool operator==(const CustomProjectionStore&, const CustomProjectionStore&) = default;
};

// Path of the store file in `config_subdir`. While nothing of that name exists there, the older
// "projections_perso.json" is copied into place (contents, permissions and times), looked for first in
// `config_subdir`, then in `product_dir`; a failed copy is ignored and tried again at the next call. The
// older file is never changed.
std::filesystem::path custom_proj_path(const std::filesystem::path& config_subdir,
                                       const std::filesystem::path& product_dir);

// The store read from `file`; an empty store when it is missing or unreadable, a list left empty when its
// member is not an array, and each bad element skipped alone.
CustomProjectionStore load_custom_projections(const std::filesystem::path& file);

// Writes the store as the file's whole new content; returns false on failure (the file is then left as
// it was). The store is written as given: not validated, sorted nor completed.
bool save_custom_projections(const std::filesystem::path& file, const CustomProjectionStore& data);

// The file's text for `data`.
std::string custom_projections_text(const CustomProjectionStore& data);

}  // namespace kelvora::geodesy
