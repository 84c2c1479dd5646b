// "kml_viewer.json": the last local viewer used for a position file ("mode", "path") and the user's map
// URL template ("custom_url"). Every write reads the file first and writes back every key it read, in
// the file's order, so saving one setting never erases the other or a key we do not know. Nothing here
// raises or reports: an unreadable or malformed file reads as empty, a failed write is silent, and
// writes go through a temporary file so a failure never leaves a truncated file.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace kelvora::mapexport {

inline constexpr std::string_view KML_VIEWER_FILENAME = "kml_viewer.json";

// The file in the Config folder of the user's storage tree, worked out afresh at each call (the folder is
// created, and an older file of the product folder copied in, when needed).
std::filesystem::path _kml_viewer_config_path();

// A remembered local viewer: mode "system" (the system's program, empty path) or "custom" (a program).
struct ViewerChoice {
    std::string mode;
    std::string path;
    bool operator==(const ViewerChoice&) const = default;
};

// The file's top-level object, keys in file order; empty when the file is absent, unreadable, not UTF-8,
// not JSON or not an object.
nlohmann::ordered_json _read_kml_viewer_raw(const std::filesystem::path& file);

// Replaces the file with `data`: two-space indentation, non-ASCII as UTF-8, no final line end. The writers
// here never raise; they give whether the file was written.
bool _write_kml_viewer_raw(const std::filesystem::path& file, const nlohmann::ordered_json& data);

// "custom_url" trimmed when it is text, else the empty text (no template set).
std::string _load_kml_custom_url(const std::filesystem::path& file);

// Stores the trimmed template, or removes "custom_url" when it is empty or absent; always rewrites.
bool _save_kml_custom_url(const std::filesystem::path& file, std::optional<std::string_view> url);

// Sets "mode" and "path" as given and rewrites the file.
bool _save_kml_viewer_config(const std::filesystem::path& file, std::string_view mode, std::string_view path);

// The remembered viewer, or nothing when the mode is not exactly "custom" or "system", or when a custom
// viewer has no program path.
std::optional<ViewerChoice> _load_kml_viewer_config(const std::filesystem::path& file);

// The same operations on the file of _kml_viewer_config_path().
nlohmann::ordered_json _read_kml_viewer_raw();
bool _write_kml_viewer_raw(const nlohmann::ordered_json& data);
std::string _load_kml_custom_url();
bool _save_kml_custom_url(std::optional<std::string_view> url);
bool _save_kml_viewer_config(std::string_view mode, std::string_view path);
std::optional<ViewerChoice> _load_kml_viewer_config();

}  // namespace kelvora::mapexport
