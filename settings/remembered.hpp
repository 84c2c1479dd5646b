// Remembered folders and geoid grids: where the user last picked a RINEX input, a geoid grid and each kind
// of coordinate import, and the geoid grids kept as default grids (most recent first). Program-wide state
// of the windowed mode, read and changed on the interface thread only; the settings writer stores it in
// the sections "directories" and "geoids" of config.ini at every save.
#pragma once
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvora::settings {

struct AppSettings;

// The import folder keys, in the order that decides the value written as "xyz_import".
inline constexpr std::array<std::string_view, 5> IMPORT_FOLDER_KEYS = {"free", "ignf_network", "ignf_ppp", "rtx",
                                                                       "scrs"};
inline constexpr std::size_t RECENT_GEOIDS_MAX = 15;

// One folder per import folder key, in IMPORT_FOLDER_KEYS order.
class ImportDirs {
public:
    ImportDirs();
    // The entry of `key`; throws std::out_of_range for a key that is not an import folder key.
    std::optional<std::string>& at(std::string_view key);
    const std::optional<std::string>& at(std::string_view key) const;
    const std::vector<std::pair<std::string, std::optional<std::string>>>& entries() const { return entries_; }

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> entries_;
};

// A snapshot of the four remembered values, as the settings writer takes them.
struct RememberedState {
    std::optional<std::string> last_input_dir;
    std::optional<std::string> last_geoid_dir;
    ImportDirs last_xyz_import_dirs;
    std::vector<std::string> recent_geoids;
};

// The program-wide values (interface thread only).
inline std::optional<std::string> LAST_INPUT_DIR;
inline std::optional<std::string> LAST_GEOID_DIR;
inline ImportDirs LAST_XYZ_IMPORT_DIRS;
inline std::vector<std::string> RECENT_GEOIDS;

RememberedState current_remembered_state();

// Sets the four values from the application settings read when the main window is built: each folder
// when it names an existing folder, else none; the geoid list as read (not cut to RECENT_GEOIDS_MAX).
void fill_remembered_from(const AppSettings& config);

// The folder of a file: the normalised text of its parent folder ("." for a bare file name).
std::string folder_of(std::string_view file_path);

// Moves `path` (normalised) to the front of RECENT_GEOIDS without duplicates, keeps the first
// RECENT_GEOIDS_MAX entries and saves the settings file.
void _remember_geoid_path(std::string_view path);
// Removes every entry equal to `path` (normalised) and saves the settings file, also when none was there.
void _forget_geoid_path(std::string_view path);

// The list operations themselves, on a given list (no save).
void remember_in(std::vector<std::string>& list, std::string_view path);
void forget_in(std::vector<std::string>& list, std::string_view path);

}  // namespace kelvora::settings
