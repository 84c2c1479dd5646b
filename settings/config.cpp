/*
 * Reads and writes the settings file through the INI parser. config_from_text starts from the
 * defaults and replaces a value only when its key is present and readable, so a bad value costs
 * only itself. config_text builds a whole new document from an update, the stored settings, the
 * remembered folders and geoids, and a WriterContext. _save_config reads the old file only when
 * the update leaves some value to take from it, then writes atomically. The engine readers at the
 * end reparse the file at each call.
 */
#include "settings/config.hpp"

#include "base/atomic_file.hpp"
#include "base/numbers.hpp"
#include "base/platform.hpp"
#include "base/text.hpp"
#include "base/utf8.hpp"
#include "settings/current_theme.hpp"
#include "settings/i18n.hpp"
#include "settings/ini_file.hpp"
#include "settings/storage.hpp"

#include <utf8proc.h>

#include <algorithm>
#include <functional>

namespace kelvora::settings {

namespace fs = std::filesystem;

namespace {

// Case is ignored through ascii_lower, so "Yes" and "ON" count; any other word, such as "y" or an
// empty text, gives nullopt, which the caller turns into its fallback.
std::optional<bool> parse_bool(std::string_view s) {
    std::string v = ascii_lower(s);
    if (v == "1" || v == "yes" || v == "true" || v == "on") return true;
    if (v == "0" || v == "no" || v == "false" || v == "off") return false;
    return std::nullopt;
}

// The guarded readers: an absent or unreadable value gives the fallback.
struct SectionReader {
    const IniSection* sec;
    std::optional<std::string> text(std::string_view key) const {
        return sec ? sec->get(key) : std::nullopt;
    }
    bool boolean(std::string_view key, bool fallback) const {
        auto v = text(key);
        auto b = v ? parse_bool(*v) : std::nullopt;
        return b.value_or(fallback);
    }
    std::int64_t integer(std::string_view key, std::int64_t fallback) const {
        auto v = text(key);
        auto n = v ? parse_int(*v) : std::nullopt;
        return n.value_or(fallback);
    }
    double number(std::string_view key, double fallback) const {
        auto v = text(key);
        if (!v || v->empty()) return fallback;
        return parse_float_comma(*v).value_or(fallback);
    }
};

// "pathN" keys of the geoid list: the digits after "path" without their leading zeros (empty for none).
std::optional<std::string> geoid_key_number(std::string_view key) {
    // A key of "path" alone, or one with anything but digits after it, is not a geoid entry:
    // "path10" gives "10", "path007" gives "7", "path0" gives "" and "pathA" gives nullopt.
    if (key.size() <= 4 || key.substr(0, 4) != "path") return std::nullopt;
    std::string_view digits = key.substr(4);
    if (!std::all_of(digits.begin(), digits.end(), is_ascii_digit)) return std::nullopt;
    while (!digits.empty() && digits.front() == '0') digits.remove_prefix(1);
    return std::string(digits);
}

// An entry is dropped when its key is not a pathN key, its value is empty, or the value names no
// existing regular file; an error from the file check goes into ec and counts as not a file.
std::vector<std::string> read_geoids(const IniSection* sec) {
    if (!sec) return {};
    auto items = sec->items();
    if (!items) return {};
    std::vector<std::pair<std::string, std::string>> kept;  // (number, normalised path)
    for (auto& [key, value] : *items) {
        auto number = geoid_key_number(key);
        std::error_code ec;
        if (!number || value.empty() || !fs::is_regular_file(fs::path(value), ec)) continue;
        kept.emplace_back(std::move(*number), normalise_path(value));
    }
    // Whole numbers compare by length first, then digit by digit, whatever their size.
    std::stable_sort(kept.begin(), kept.end(), [](const auto& a, const auto& b) {
        // Comparing length first orders the numbers by value without converting them: "9" comes
        // before "10", and "" from "path0" comes first of all.
        return a.first.size() != b.first.size() ? a.first.size() < b.first.size() : a.first < b.first;
    });
    std::vector<std::string> out;
    for (auto& [n, p] : kept) out.push_back(std::move(p));
    return out;
}

// A text that can be stored and read back: the file is UTF-8 as a whole.
bool storable(std::string_view s) { return utf8_sanitize(s) == s; }

// An absent, empty or non-UTF-8 value takes the fallback. A fallback that is itself not storable
// becomes an empty text, so no invalid byte sequence reaches the file.
std::string present_or(const std::optional<std::string>& value, const std::string& fallback) {
    if (value && !value->empty() && storable(*value)) return *value;
    return storable(fallback) ? fallback : std::string();
}

}  // namespace

bool is_web_address(std::string_view text) {
    const std::string lower = ascii_lower(text);
    std::string_view rest;
    if (lower.rfind("https://", 0) == 0) rest = std::string_view(text).substr(8);
    else if (lower.rfind("http://", 0) == 0) rest = std::string_view(text).substr(7);
    else return false;
    // A host must follow, and nothing that a browser or the opener would read as a separator or an option.
    if (rest.empty() || rest.front() == '/') return false;
    for (unsigned char c : text)
        if (c <= 0x20 || c == 0x7F || c == '"' || c == '<' || c == '>' || c == '\\' || c == '`') return false;
    return storable(text);
}

// Every member is filled, so for such an update _save_config reads the file only when the donation
// address or the channel priority fails its check.
SettingsUpdate as_update(const AppSettings& c) {
    SettingsUpdate u;
    u.language = c.language;
    u.theme = c.theme;
    u.disclaimer_accepted = c.disclaimer_accepted;
    u.donation_prompt_shown = c.donation_prompt_shown;
    u.n_successful_ops = c.n_successful_ops;
    u.donation_url = c.donation_url;
    u.xyz_check_min_m = c.xyz_check_min_m;
    u.xyz_check_max_margin_m = c.xyz_check_max_margin_m;
    u.rnx_channel_priority = c.rnx_channel_priority;
    return u;
}

// ASCII letters are upper-cased and kept, and other ASCII characters are dropped: "c, p w" gives
// "CPW". Letters of other scripts stay as UTF-8 bytes, which is_valid_channel_priority then
// rejects.
std::string clean_channel_priority(std::string_view text) {
    // Letters of any script are kept (only the eleven ASCII ones can pass the check); the rest is dropped.
    std::string out;
    for (char32_t cp : utf8_decode(text)) {
        if (cp < 0x80) {
            if (is_ascii_alpha(static_cast<char>(cp))) out.push_back(ascii_upper(static_cast<char>(cp)));
            continue;
        }
        auto cat = utf8proc_category(static_cast<utf8proc_int32_t>(cp));
        if (cat == UTF8PROC_CATEGORY_LU || cat == UTF8PROC_CATEGORY_LL || cat == UTF8PROC_CATEGORY_LT ||
            cat == UTF8PROC_CATEGORY_LM || cat == UTF8PROC_CATEGORY_LO)
            utf8_append(out, cp);
    }
    return out;
}

// The check runs both ways: every character must be one of the eleven letters, and each of the
// eleven must occur. "CCPWYMNSLXIQ" passes despite its repeat, the eleven without "Q" fail, and an
// empty text fails.
bool is_valid_channel_priority(std::string_view cleaned) {
    if (cleaned.empty()) return false;
    for (char c : cleaned)
        if (V2_CHANNEL_PRIORITY.find(c) == std::string_view::npos) return false;
    for (char c : V2_CHANNEL_PRIORITY)
        if (cleaned.find(c) == std::string_view::npos) return false;
    return true;
}

// An invalid text gives the default order with was_invalid set, so the caller can tell a replaced
// priority from a stored one.
ChannelPriorityStatus check_channel_priority(std::string_view stored) {
    std::string cleaned = clean_channel_priority(stored);
    if (is_valid_channel_priority(cleaned)) return {std::move(cleaned), false};
    return {std::string(V2_CHANNEL_PRIORITY), true};
}

// The folders get default_dir before any parsing, so a missing text, or one that parse_ini
// rejects, still yields complete settings.
AppSettings config_from_text(std::optional<std::string_view> text, const std::string& default_dir) {
    AppSettings c;
    c.dir_input = c.dir_geoid = c.dir_xyz_import = default_dir;
    c.dir_xyz_import_free = c.dir_xyz_import_ignf_network = c.dir_xyz_import_ignf_ppp = default_dir;
    c.dir_xyz_import_rtx = c.dir_xyz_import_scrs = default_dir;
    if (!text) return c;
    auto doc = parse_ini(*text);
    if (!doc) return c;

    const SectionReader general{doc->section("general")};
    // language stays nullopt when its key is absent. theme takes "light" only when its key is
    // absent; a present empty value is kept as an empty text.
    c.language = general.text("language");
    c.theme = general.text("theme").value_or("light");
    c.disclaimer_accepted = general.boolean("disclaimer_accepted", false);
    c.donation_prompt_shown = general.boolean("donation_prompt_shown", false);
    c.n_successful_ops = general.integer("n_successful_ops", 0);
    if (auto url = general.text("donation_url"); url && is_web_address(*url)) c.donation_url = *url;

    const SectionReader dirs{doc->section("directories")};
    auto folder = [&](std::string_view key) {
        auto v = dirs.text(key);
        return (v && !v->empty()) ? *v : default_dir;
    };
    c.dir_input = folder("input");
    c.dir_geoid = folder("geoid");
    c.dir_xyz_import = folder("xyz_import");
    std::string* import_dirs[] = {&c.dir_xyz_import_free, &c.dir_xyz_import_ignf_network, &c.dir_xyz_import_ignf_ppp,
                                  &c.dir_xyz_import_rtx, &c.dir_xyz_import_scrs};
    // import_dirs[i] pairs with IMPORT_FOLDER_KEYS[i], so both lists must keep the same order. The
    // key "xyz_import_<k>" is read first, and the older name ("ign" or "ppp") only when it is
    // absent. With neither key present, the folder is the general xyz_import one rather than
    // default_dir; a present empty value is kept.
    for (std::size_t i = 0; i < IMPORT_FOLDER_KEYS.size(); ++i) {
        std::string_view k = IMPORT_FOLDER_KEYS[i];
        std::string_view legacy = k == "ignf_network" ? "ign" : k == "ignf_ppp" ? "ppp" : k;
        auto v = dirs.text("xyz_import_" + std::string(k));
        if (!v) v = dirs.text("xyz_import_" + std::string(legacy));
        *import_dirs[i] = v ? *v : c.dir_xyz_import;
    }

    c.recent_geoids = read_geoids(doc->section("geoids"));

    const SectionReader check{doc->section("xyz_check")};
    c.xyz_check_min_m = check.number("min_distance_m", DEFAULT_XYZ_CHECK_MIN_M);
    c.xyz_check_max_margin_m = check.number("max_margin_m", DEFAULT_XYZ_CHECK_MAX_MARGIN_M);

    const SectionReader downgrade{doc->section("rnx_downgrade")};
    // An absent key reads as the default order, which passes the check and leaves was_invalid
    // false; only a present but invalid value sets the flag.
    auto priority = check_channel_priority(downgrade.text("channel_priority").value_or(std::string(V2_CHANNEL_PRIORITY)));
    c.rnx_channel_priority = std::move(priority.priority);
    c.rnx_channel_priority_was_invalid = priority.was_invalid;
    return c;
}

AppSettings load_config_file(const fs::path& file, const std::string& default_dir) {
    std::error_code ec;
    if (!fs::exists(file, ec)) return config_from_text(std::nullopt, default_dir);
    auto bytes = read_file_bytes(file);
    if (!bytes) return config_from_text(std::nullopt, default_dir);
    return config_from_text(*bytes, default_dir);
}

// Sections come out in a fixed order: general, directories, geoids (only when the remembered list
// is not empty), xyz_check, then rnx_downgrade.
std::string config_text(const SettingsUpdate& u, const AppSettings& stored, const RememberedState& r,
                        const WriterContext& ctx) {
    const std::string& d = ctx.default_dir;
    IniDocument doc;

    IniSection& general = doc.add_section("general");
    general.entries = {
        {"language", present_or(u.language, ctx.current_language)},
        {"theme", present_or(u.theme, ctx.current_theme)},
        {"disclaimer_accepted", u.disclaimer_accepted.value_or(stored.disclaimer_accepted) ? "true" : "false"},
        {"donation_prompt_shown", u.donation_prompt_shown.value_or(stored.donation_prompt_shown) ? "true" : "false"},
        {"n_successful_ops", std::to_string(u.n_successful_ops.value_or(stored.n_successful_ops))},
    };
    // The donation page is written only when it is not the program's own, so files stay as they were.
    std::string url = u.donation_url && is_web_address(*u.donation_url) ? *u.donation_url : stored.donation_url;
    if (url != DEFAULT_DONATION_URL && is_web_address(url)) general.entries.emplace_back("donation_url", url);

    IniSection& dirs = doc.add_section("directories");
    dirs.entries = {{"input", present_or(r.last_input_dir, d)}, {"geoid", present_or(r.last_geoid_dir, d)}};
    std::optional<std::string> first_import;
    // "xyz_import" takes the first remembered import folder that is set, non-empty and storable,
    // in the order entries() gives, else default_dir.
    for (const auto& [key, dir] : r.last_xyz_import_dirs.entries())
        if (!first_import && dir && !dir->empty() && storable(*dir)) first_import = dir;
    dirs.entries.emplace_back("xyz_import", present_or(first_import, d));
    for (const auto& [key, dir] : r.last_xyz_import_dirs.entries())
        dirs.entries.emplace_back("xyz_import_" + key, present_or(dir, d));

    if (!r.recent_geoids.empty()) {
        IniSection& geoids = doc.add_section("geoids");
        std::size_t n = 0;
        // Paths are renumbered from path1, and a non-storable path uses no number, so the keys
        // stay consecutive: three paths with the second unstorable give path1 and path2.
        for (const auto& p : r.recent_geoids)
            if (storable(p)) geoids.entries.emplace_back("path" + std::to_string(++n), p);
    }

    IniSection& check = doc.add_section("xyz_check");
    check.entries = {{"min_distance_m", format_shortest(u.xyz_check_min_m.value_or(stored.xyz_check_min_m))},
                     {"max_margin_m", format_shortest(u.xyz_check_max_margin_m.value_or(stored.xyz_check_max_margin_m))}};

    // An absent update gives an empty text, which fails the check, so the stored priority is
    // written; that one is already valid, having passed check_channel_priority or kept its
    // default.
    std::string priority = u.rnx_channel_priority ? clean_channel_priority(*u.rnx_channel_priority) : std::string();
    if (!is_valid_channel_priority(priority)) priority = stored.rnx_channel_priority;
    doc.add_section("rnx_downgrade").entries = {{"channel_priority", priority}};

    return format_ini(doc, ctx.newline);
}

// Any exception while locating or reading the file gives the defaults for default_dir.
AppSettings _load_config() {
    const std::string d = _default_browse_dir();
    try {
        return load_config_file(_config_path(), d);
    } catch (...) {
        return config_from_text(std::nullopt, d);  // no home folder: no file to read
    }
}

// Each condition of needs_stored is a case in which config_text takes a value from stored.
// Language and theme fall back to the context rather than the file, so they are not listed. When
// no condition holds, stored is a default AppSettings that config_text never reads.
bool _save_config(const SettingsUpdate& update) {
    try {
        const fs::path file = _config_path();
        const WriterContext ctx{current_lang(), current_theme(), _default_browse_dir(),
                                std::string(IS_WINDOWS ? "\r\n" : "\n")};
        // The file is read only when the update lacks a value that must be kept from it.
        const bool needs_stored = !update.disclaimer_accepted || !update.donation_prompt_shown ||
                                  !update.n_successful_ops || !update.donation_url ||
                                  !is_web_address(*update.donation_url) || !update.xyz_check_min_m ||
                                  !update.xyz_check_max_margin_m || !update.rnx_channel_priority ||
                                  !is_valid_channel_priority(clean_channel_priority(*update.rnx_channel_priority));
        const AppSettings stored = needs_stored ? load_config_file(file, ctx.default_dir) : AppSettings{};
        // Any exception, from the path, the read or the write, gives false.
        return try_write_file_atomic(file, config_text(update, stored, current_remembered_state(), ctx));
    } catch (...) {
        return false;
    }
}

void _load_lang_from_config() {
    try {
        auto lang = _load_config().language;
        if (lang && is_supported_lang(*lang)) set_lang(*lang);
    } catch (...) {
    }
}

// Each call reparses the file, so a hand edit shows at the next conversion.
std::string _rnx_channel_priority() { return _load_config().rnx_channel_priority; }

ChannelPriorityStatus _rnx_channel_priority_status() {
    AppSettings c = _load_config();
    return {std::move(c.rnx_channel_priority), c.rnx_channel_priority_was_invalid};
}

std::pair<double, double> _xyz_check_thresholds() {
    AppSettings c = _load_config();
    return {c.xyz_check_min_m, c.xyz_check_max_margin_m};
}

}  // namespace kelvora::settings
