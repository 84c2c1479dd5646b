// Per-user storage locations: the user's Documents folder, the product folder "<Documents>/Kelvora" with
// its "Config" subfolder (settings file and JSON stores) and its "Datas" folder (the user's outputs).
//
// Every path is worked out afresh at each call and its folder created on demand; creation and copy errors
// are absorbed and the path is returned all the same (the caller's own read or write then fails where it
// happens). Settings files of two older layouts are carried forward by copying, only while the destination
// is missing. Nothing is cached except the default browse folder text.
//
// Off Windows each call that resolves the Documents folder runs "xdg-user-dir" (at most 3 seconds): call
// these once per operation, not once per line of a file.
//
// Which function gives which folder:
//   _documents_dir()    <Documents>
//   _config_dir()       <Documents>/Kelvora           (the product folder)
//   _app_config_dir()   <Documents>/Kelvora/Config    (config.ini, custom_projections.json,
//                                                      last_projection_zone.json, kml_viewer.json)
//   _data_dir()         <Documents>/Kelvora/Datas
//   _config_path()      <Documents>/Kelvora/Config/config.ini
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "settings/app_identity.hpp"

namespace kelvora::settings {

inline constexpr std::string_view CONFIG_DIRNAME = APP_NAME;  // the product folder, named after the program
inline constexpr std::string_view APP_CONFIG_DIRNAME = "Config";
inline constexpr std::string_view APP_DATA_DIRNAME = "Datas";
inline constexpr std::string_view CONFIG_FILENAME = "config.ini";

// The current user's home folder: $HOME when set and not empty, else the user database. Throws
// std::runtime_error when the system gives none.
std::filesystem::path home_dir();

// Normalised text of a path of the running system (`windows` for the Windows rules): separators unified
// ("\" on Windows, where "/" is accepted too), repeated separators, "." components and a trailing
// separator removed; ".." and letter case kept; nothing made absolute or resolved. "" gives ".".
std::string normalise_path(std::string_view path, bool windows);
std::string normalise_path(std::string_view path);  // for the running system
// Two paths are the same when their normalised texts are equal (letter case ignored on Windows).
bool same_path(const std::filesystem::path& a, const std::filesystem::path& b);

// "$NAME" and "${NAME}" replaced by the variable's value; references to unset variables stay as they are.
std::string expand_env_vars(std::string_view text);
// "%NAME%" replaced by the variable's value (Windows form); references to unset variables stay as they are.
std::string expand_windows_env_vars(std::string_view text);
// A leading "~" or "~user" replaced by that user's home folder. Throws std::runtime_error for a user
// the system does not know.
std::string expand_tilde(std::string_view text);

// The Documents folder from the registry value "Personal" (Windows only; none elsewhere or on failure).
std::optional<std::filesystem::path> _windows_known_documents_dir();
// The same from a value already read: expanded, then kept only when it names an existing folder.
std::optional<std::filesystem::path> documents_dir_from_registry_value(std::optional<std::string> value);

// The XDG user folder of `key` ("DOCUMENTS"): the "xdg-user-dir" command, else "user-dirs.dirs".
// None on Windows or when neither source gives an existing folder other than the home folder.
// Throws (as home_dir) when there is no home folder.
std::optional<std::filesystem::path> _xdg_user_dir(std::string_view key);

// The Documents folder; never empty. Throws (as home_dir) when it needs the home folder and there is none.
std::filesystem::path _documents_dir();
// The product folder "<Documents>/Kelvora", created when possible, with the forward copy from the older
// layout "<home>/Documents/Kelvora" (config.ini, projections_perso.json, custom_projections.json).
std::filesystem::path _config_dir();
// The Config subfolder, created when possible, with the forward copy from the product folder root
// (config.ini, custom_projections.json, kml_viewer.json, last_projection_zone.json).
std::filesystem::path _app_config_dir();
// The data folder, created when possible.
std::filesystem::path _data_dir();
// Text of the data folder path, worked out once per run; empty when there is no home folder.
std::string _default_browse_dir();
// "<Config subfolder>/config.ini".
std::filesystem::path _config_path();

// Forgets the default browse folder worked out earlier (tests change HOME between cases).
void reset_default_browse_dir_cache();

}  // namespace kelvora::settings
