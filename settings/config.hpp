// The settings file config.ini: the application settings read from it, the writer that keeps every value
// it is not asked to change, the stored interface language, and the readers the engine calls afresh at each
// use (channel priority of conversions to RINEX 2, thresholds of the position check), so that a hand edit
// takes effect at the next call.
//
// Reading never fails: a missing file, a file unreadable as a whole or an unreadable value gives the
// default of each value concerned, on its own. Writing never raises: the file is replaced atomically (a
// temporary file renamed over it) and a failure leaves the previous file as it was.
#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "settings/remembered.hpp"

namespace kelvora::settings {

// The eleven RINEX 2 channel letters in their default tie-break order for conversions to RINEX 2; a stored
// or given priority must be made of exactly this set of letters (in any order, repeats allowed).
inline constexpr std::string_view V2_CHANNEL_PRIORITY = "CPWYMNSLXIQ";

inline constexpr double DEFAULT_XYZ_CHECK_MIN_M = 6000000.0;
inline constexpr double DEFAULT_XYZ_CHECK_MAX_MARGIN_M = 50000.0;
// The donation page opened by the donation reminder, the Donate button and the About box. A stored address
// replaces it only when it is an http or https address (it is handed to the system's opener).
inline constexpr std::string_view DEFAULT_DONATION_URL = "https://kelvora.org/donate";
bool is_web_address(std::string_view text);

// The application settings: the 19 values read from config.ini, each with its own default. The folder
// defaults are the default browse folder (_default_browse_dir()).
struct AppSettings {
    std::optional<std::string> language;  // as stored, not checked (consumers accept only supported codes)
    std::string theme = "light";           // as stored; the window applies "light" when it is empty
    bool disclaimer_accepted = false;
    bool donation_prompt_shown = false;
    std::int64_t n_successful_ops = 0;
    std::string donation_url = std::string(DEFAULT_DONATION_URL);  // "general" / "donation_url"
    std::string dir_input;
    std::string dir_geoid;
    std::string dir_xyz_import;
    std::string dir_xyz_import_free;
    std::string dir_xyz_import_ignf_network;
    std::string dir_xyz_import_ignf_ppp;
    std::string dir_xyz_import_rtx;
    std::string dir_xyz_import_scrs;
    std::vector<std::string> recent_geoids;  // existing files only, normalised, in "pathN" order
    double xyz_check_min_m = DEFAULT_XYZ_CHECK_MIN_M;
    double xyz_check_max_margin_m = DEFAULT_XYZ_CHECK_MAX_MARGIN_M;
    std::string rnx_channel_priority = std::string(V2_CHANNEL_PRIORITY);
    bool rnx_channel_priority_was_invalid = false;  // a stored priority failed the check (never written)

    bool operator==(const AppSettings&) const = default;
};

// The values a caller asks the writer to store; an empty member keeps what the file (or the program's
// current language and theme) holds. The main window passes its whole settings (as_update), the other
// callers an empty update. Folders and geoid paths come from the remembered state, never from here.
struct SettingsUpdate {
    std::optional<std::string> language;  // empty text counts as absent
    std::optional<std::string> theme;     // empty text counts as absent
    std::optional<bool> disclaimer_accepted;
    std::optional<bool> donation_prompt_shown;
    std::optional<std::int64_t> n_successful_ops;
    std::optional<std::string> donation_url;  // not a web address: the stored one is kept
    std::optional<double> xyz_check_min_m;
    std::optional<double> xyz_check_max_margin_m;
    std::optional<std::string> rnx_channel_priority;  // cleaned; an invalid one keeps the stored priority
};
SettingsUpdate as_update(const AppSettings& config);

// The channel priority check: upper case, letters only (separators, digits and blanks dropped), valid
// when not empty and made of exactly the eleven letters. An invalid text gives V2_CHANNEL_PRIORITY.
std::string clean_channel_priority(std::string_view text);
bool is_valid_channel_priority(std::string_view cleaned);
struct ChannelPriorityStatus {
    std::string priority;
    bool was_invalid = false;
};
ChannelPriorityStatus check_channel_priority(std::string_view stored);

// The application settings of a settings file's text (none: no file); folders default to `default_dir`.
AppSettings config_from_text(std::optional<std::string_view> text, const std::string& default_dir);
// The application settings of the file at `file` (a missing or unreadable file gives the defaults).
AppSettings load_config_file(const std::filesystem::path& file, const std::string& default_dir);

// What the writer stores besides the caller's update.
struct WriterContext {
    std::string current_language;  // for "language" when the update has none
    std::string current_theme;     // for "theme" when the update has none
    std::string default_dir;       // D: for every folder that is none or empty
    std::string newline = "\n";
};
// The text of config.ini for `update`, taking the values it lacks from `stored` (the file as read).
std::string config_text(const SettingsUpdate& update, const AppSettings& stored, const RememberedState& remembered,
                        const WriterContext& context);

// Reads config.ini from the Config subfolder; never fails (defaults when even its path cannot be worked out).
AppSettings _load_config();
// Rewrites config.ini from `update`, the remembered state, the current language and theme, and the file's
// own values for what `update` lacks (the file is read at most once). Never raises: gives whether the
// file was written, so the window can say that the settings were not saved.
bool _save_config(const SettingsUpdate& update = {});
// Applies the stored interface language when it is a supported code; ignores every failure.
void _load_lang_from_config();

// Fresh reads for the engine, from any thread. Each call reads config.ini again (and resolves the
// Documents folder, which may run "xdg-user-dir"): call them once per conversion or check, not per line.
std::string _rnx_channel_priority();                  // the valid stored priority, else V2_CHANNEL_PRIORITY
ChannelPriorityStatus _rnx_channel_priority_status();  // the same with the flag of an invalid stored one
std::pair<double, double> _xyz_check_thresholds();     // (xyz_check_min_m, xyz_check_max_margin_m)

}  // namespace kelvora::settings
