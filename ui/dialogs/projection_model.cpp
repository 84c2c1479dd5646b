/*
 * Holds the state and logic behind the projection dialogs: menu contents, field texts, enabled
 * flags and result lines, all recomputed from the typed fields. The constructor loads saved custom
 * projections and the last used zone, then calls on_cat_change, which fills the Projection menu
 * and runs the first computation. Choosing a zone or projection goes through on_cat_change or
 * on_subsys_change, then on_sys_change, which picks the parameter frame and calls compute; every
 * setter also ends in compute. compute clears all outputs and dispatches by direction to
 * compute_proj_to_ecef or compute_ecef_to_proj, which share read_system, height_step and
 * write_geo_lines. Saved custom projections, remembered geoid paths and the last zone are
 * persisted through the geodesy and settings stores whenever they change.
 */
#include "ui/dialogs/projection_model.hpp"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>

#include <fmt/format.h>

#include "base/numbers.hpp"
#include "base/text.hpp"
#include "base/utf8.hpp"
#include "geodesy/dms_text.hpp"
#include "geodesy/ellipsoid.hpp"
#include "geodesy/geocentric.hpp"
#include "geodesy/geodesy_error.hpp"
#include "geodesy/lambert_conformal_conic.hpp"
#include "geodesy/projection_labels.hpp"
#include "geodesy/projection_stores.hpp"
#include "geodesy/transverse_mercator.hpp"
#include "geodesy/utm.hpp"
#include "settings/config.hpp"
#include "settings/i18n.hpp"
#include "settings/remembered.hpp"
#include "settings/storage.hpp"
#include "ui/dialogs/geo_ecef_texts.hpp"

namespace kelvora::ui::dialogs {

namespace g = kelvora::geodesy;
using settings::T;

namespace {

constexpr std::string_view DASH = "\u2014";
constexpr std::string_view GENERIC_DEFAULT_ELL = "GRS80";

// Behaviour that differs between the two directions, chosen once per model by traits_of.
const DialogTraits PROJ_TO_ECEF{Direction::proj_to_ecef, "xyz_proj_title", "xyz_geo_result", true, true,
                                "lbl_n_hae_geoid", "lbl_n_hae_const", true};
const DialogTraits ECEF_TO_PROJ{Direction::ecef_to_proj, "xyz_ecef_proj_title", "xyz_proj_result", false, false,
                                "lbl_n_msl_geoid", "lbl_n_msl_const", false};

// A custom parameter that is not a number; what() quotes the text.
class NotANumber : public std::invalid_argument {
public:
    // The quotes let an error message show exactly which text could not be read, with no
    // surrounding blanks since flt passes it trimmed.
    explicit NotANumber(std::string_view text) : std::invalid_argument("'" + std::string(text) + "'") {}
};

// Reads a custom parameter field, throwing NotANumber instead of returning an empty optional, so
// one try block in read_system can cover a whole run of reads.
double flt(const std::string& text) {
    if (auto v = read_user_number(text)) return *v;
    throw NotANumber(trim(text));
}

bool is_south(std::string_view text) {
    // Anything that is not one of these words counts as north in read_system, including an empty
    // or misspelled field.
    return text == T("xyz_proj_south") || text == "South" || text == "Sur" || text == "S";
}

Field ell_field(std::string_view kind) { return kind == "lcc" ? Field::lcc_ell : Field::tm_ell; }

// Whether a failure inside a guarded custom block is about the values given (an invalid parameter)
// rather than something else.
bool invalid_value(const std::exception& e) {
    // Used to choose between the invalid-parameter message and the generic one; a geodesy error
    // counts only for its domain and non-finite codes.
    if (dynamic_cast<const NotANumber*>(&e)) return true;
    if (auto ge = dynamic_cast<const g::GeodesyError*>(&e))
        return ge->code() == g::GeodesyErrc::domain_error || ge->code() == g::GeodesyErrc::non_finite_input;
    return false;
}

std::string fixed(double v, int decimals) { return fmt::format("{:.{}f}", v, decimals); }

// The Projection menu as shown: labels are localized, so two raw names can share one label and
// thus one menu row.
struct Display {
    std::vector<std::string> labels;   // in menu order, each once
    std::vector<std::string> systems;  // system label of each
    std::vector<std::string> raws;     // raw name of each (the later raw name of a shared label)
    std::optional<std::size_t> find(std::string_view label) const {
        for (std::size_t i = 0; i < labels.size(); ++i)
            if (labels[i] == label) return i;
        return std::nullopt;
    }
};

// Builds the display in mapping order. When a localized label repeats, the row keeps its first
// position but takes the later entry's system and raw name; e.g. raws A then B both shown as "X"
// give one row "X" whose raw is B.
Display display_of(const g::LabelMap<std::string>& mapping) {
    Display d;
    for (const auto& [raw, sys] : mapping) {
        const std::string label = g::_localize_subsys_label(raw);
        if (auto i = d.find(label)) {
            d.systems[*i] = sys;
            d.raws[*i] = raw;
        } else {
            d.labels.push_back(label);
            d.systems.push_back(sys);
            d.raws.push_back(raw);
        }
    }
    return d;
}

std::vector<std::string> sorted_grid_names() {
    std::vector<std::string> names;
    for (const auto& gr : g::GEOID_GRIDS()) names.push_back(gr->filename());
    // The menu and the default choice (the first name) therefore follow this byte order, not the
    // order in which grids were loaded.
    std::sort(names.begin(), names.end());  // byte order of UTF-8 is code-point order
    return names;
}

// Compares normalised paths, so two spellings of the same file count as one remembered entry; an
// empty path is never remembered.
bool remembered(const std::string& path) {
    if (path.empty()) return false;
    const std::string norm = settings::normalise_path(path);
    return std::any_of(settings::RECENT_GEOIDS.begin(), settings::RECENT_GEOIDS.end(),
                       [&](const std::string& e) { return settings::normalise_path(e) == norm; });
}

}  // namespace

const DialogTraits& traits_of(Direction d) { return d == Direction::proj_to_ecef ? PROJ_TO_ECEF : ECEF_TO_PROJ; }

// Maps a parameter key of a custom projection kind to its field, or nothing when the kind has no
// such key.
std::optional<Field> custom_proj_field(std::string_view kind, std::string_view key) {
    struct Row {
        std::string_view key;
        Field lcc, tm;
    };
    static constexpr Row rows[] = {
        {"lat0", Field::lcc_lat0, Field::tm_lat0}, {"lon0", Field::lcc_lon0, Field::tm_lon0},
        {"lat1", Field::lcc_lat1, Field::lcc_lat1}, {"lat2", Field::lcc_lat2, Field::lcc_lat2},
        {"k0", Field::lcc_k0, Field::tm_k0},       {"E0", Field::lcc_E0, Field::tm_E0},
        {"N0", Field::lcc_N0, Field::tm_N0},
    };
    const bool lcc = kind == "lcc";
    // lat1 and lat2 are standard parallels of the Lambert kind only; any kind other than "lcc"
    // gets nothing for them before the table is searched.
    if (!lcc && (key == "lat1" || key == "lat2")) return std::nullopt;
    for (const Row& r : rows)
        if (r.key == key) return lcc ? r.lcc : r.tm;
    return std::nullopt;
}

// Default texts for a fresh custom projection: scale factor 1, offsets with three decimals, angles
// with six.
std::string_view custom_proj_default(std::string_view key) {
    if (key == "k0") return "1.000000";
    if (key == "E0" || key == "N0") return "0.000";
    return "0.000000";
}

std::optional<double> read_user_number(std::string_view text) { return parse_float_comma(text, NonFinite::refuse); }

// Narrows whatever parse_int yields to long long; a non-integer text gives nothing.
std::optional<long long> read_user_int(std::string_view text) {
    if (auto v = parse_int(text)) return static_cast<long long>(*v);
    return std::nullopt;
}

std::string grid_description(std::string_view label, std::string_view bounds_info) {
    std::string shown(label);
    // Labels longer than 72 code points are cut to 71 plus an ellipsis, so the shown label is at
    // most 72 code points; e.g. an 80-point label becomes 71 points and "…".
    if (utf8_length(label) > 72) shown = utf8_prefix(label, 71) + "\u2026";
    std::string out = "  " + shown;
    if (!bounds_info.empty()) out += "\n  " + std::string(bounds_info);
    return out;
}

// Builds the fixed-layout summary of a grid header; a key missing from the header shows as an
// empty string, not as an error.
std::string header_summary(std::string_view fname, const g::HeaderInfo& hi) {
    auto text = [&](std::string_view key) -> std::string {
        const g::HeaderValue* v = hi.find(key);
        if (!v) return "";
        if (auto s = std::get_if<std::string>(v)) return *s;
        if (auto i = std::get_if<std::int64_t>(v)) return std::to_string(*i);
        // text shows any value as found: strings verbatim, integers in decimal and doubles in
        // their shortest form.
        return format_shortest(std::get<double>(*v));
    };
    auto num = [&](std::string_view key, int decimals) -> std::string {
        const g::HeaderValue* v = hi.find(key);
        if (!v) return "";
        // num gives fixed decimals for numbers (integers are widened first), but passes a string
        // value through unchanged.
        if (auto d = std::get_if<double>(v)) return fixed(*d, decimals);
        if (auto i = std::get_if<std::int64_t>(v)) return fixed(static_cast<double>(*i), decimals);
        return std::get<std::string>(*v);
    };
    return "Fichier : " + std::string(fname) + "\nFormat détecté : " + text("format") + "\nLibellé : " +
           text("label") + "\n\nLongitude : " + num("lon_min", 4) + "° \u2013 " + num("lon_max", 4) + "°  (pas " +
           num("dlon", 6) + "°)\nLatitude  : " + num("lat_min", 4) + "° \u2013 " + num("lat_max", 4) +
           "°  (pas " + num("dlat", 6) + "°)\nGrille : " + text("nrows") + " \u00D7 " + text("ncols") +
           " points\n\n" + text("convention") + "\n\nVérifiez que ces valeurs correspondent bien à la grille attendue.";
}

// The first whitespace-separated word of a system label, or an empty string for a blank label.
std::string system_word(std::string_view sys) {
    const auto words = split_ws(sys);
    return words.empty() ? std::string() : std::string(words.front());
}

std::string file_extension(std::string_view fname) {
    const auto dot = fname.rfind('.');
    // No dot, a leading dot only, or a trailing dot give no extension: "grid." and ".dat" yield
    // "", while "Geo.DAT" yields ".dat" (lowercased, dot included).
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == fname.size()) return "";
    return ascii_lower(fname.substr(dot));
}

GridFileKind grid_file_kind(std::string_view fname) {
    const std::string ext = file_extension(fname);
    // Headerless .dat files need the user to give their layout; the other listed extensions carry
    // their own description.
    if (ext == ".dat") return GridFileKind::dat;
    for (std::string_view e : {".mnt", ".tac", ".gtx", ".ggf", ".gra", ".grd"})
        if (ext == e) return GridFileKind::self_describing;
    return GridFileKind::unsupported;
}

const std::vector<std::pair<std::string, std::string>>& geoid_filetypes() {
    static const std::vector<std::pair<std::string, std::string>> types{
        {"Grilles géoïde (.dat, .mnt, .tac, .gtx, .ggf, .gra, .grd)",
         "*.dat *.DAT *.mnt *.MNT *.tac *.TAC *.gtx *.GTX *.ggf *.GGF *.gra *.GRA *.grd *.GRD"},
        {"Format point, sans en-tête (.dat)", "*.dat *.DAT"},
        {"Format IGN explicite (.mnt)", "*.mnt *.MNT"},
        {"Format IGN implicite (.tac)", "*.tac *.TAC"},
        {"Format binaire NOAA/PROJ (.gtx)", "*.gtx *.GTX"},
        {"Format binaire Trimble (.ggf)", "*.ggf *.GGF"},
        {"Format texte ASCII GravSoft (.gra)", "*.gra *.GRA"},
        {"Format texte ASCII Golden Software (.grd)", "*.grd *.GRD"},
        {"Tous les fichiers", "*"},
    };
    return types;
}

// ---- construction ---------------------------------------------------------------------------------------

ProjectionModel::ProjectionModel(Direction direction, double x, double y, double z)
    : traits_(&traits_of(direction)), in_x_(x), in_y_(y), in_z_(z), fields_(FIELD_COUNT) {
    // A remembered zone is reused only when its category still exists; otherwise the first
    // category is used with no preferred projection.
    store_ = g::_load_custom_projections();
    const auto last = g::_load_last_zone();
    std::string default_cat = g::PROJ_CATEGORIES().front().category;
    std::string default_subsys;
    if (last && g::find_category(last->category)) {
        default_cat = last->category;
        // The stored raw projection name is localized here because the menu compares shown labels,
        // not raw names.
        if (!last->subsys.empty()) default_subsys = g::_localize_subsys_label(last->subsys);
    }
    sys_ = g::PROJ_SYSTEMS().front().first;
    cat_text_ = g::_localize_zone_label(default_cat);
    subsys_text_ = default_subsys;
    for (const auto& c : g::PROJ_CATEGORIES()) zone_labels_.push_back(g::_localize_zone_label(c.category));

    f(Field::hae) = "0.000";
    f(Field::zone) = "31";
    f(Field::north) = "N";
    f(Field::utm_ell) = "GRS80";
    f(Field::cc) = "46";
    for (std::string_view kind : {"lcc", "tm"}) {
        // Every key a custom kind declares is assumed to have a field in custom_proj_field; the
        // dereference relies on that.
        for (std::string_view key : g::custom_proj_fields(kind)) f(*custom_proj_field(kind, key)) = custom_proj_default(key);
        f(ell_field(kind)) = "GRS80";
    }
    f(Field::hgt_const) = "0.000";

    grid_names_ = sorted_grid_names();
    if (!grid_names_.empty()) grid_text_ = grid_names_.front();
    // Must come last: it needs the labels, fields and grid choice set above, and it fills the
    // Projection menu and runs the first compute.
    on_cat_change();
}

// ---- menus ----------------------------------------------------------------------------------------------

bool ProjectionModel::delete_projection_enabled(std::string_view kind) const {
    // Any kind other than "lcc" or "tm" has no delete button, so it is never enabled.
    return kind == "lcc" ? delete_enabled_lcc_ : kind == "tm" ? delete_enabled_tm_ : false;
}

std::vector<g::CustomProjection>& ProjectionModel::custom_list(std::string_view kind) {
    return kind == "lcc" ? store_.lcc : store_.tm;
}
const std::vector<g::CustomProjection>& ProjectionModel::custom_list(std::string_view kind) const {
    return kind == "lcc" ? store_.lcc : store_.tm;
}

// Builds the raw-name to system mapping for a category. For a custom category, saved projections
// not already listed are appended, each using the system of the category's first entry; an unknown
// category yields an empty mapping.
ProjectionModel::Menu ProjectionModel::subsys_mapping_for_category(std::string_view cat) const {
    Menu m;
    if (const g::ProjCategory* c = g::find_category(cat)) m.mapping = c->menu;
    m.kind = g::custom_kind_of_category(cat);
    if (m.kind && !m.mapping.empty()) {
        const std::string generic = m.mapping.front().second;
        for (const auto& entry : custom_list(*m.kind)) {
            const bool known = std::any_of(m.mapping.begin(), m.mapping.end(),
                                           [&](const auto& kv) { return kv.first == entry.name; });
            if (!known) m.mapping.emplace_back(entry.name, generic);
        }
    }
    return m;
}

// Converts the shown zone text back to its category key; a text that matches no localized category
// is returned as it stands.
std::string ProjectionModel::canonical_category() const {
    for (const auto& c : g::PROJ_CATEGORIES())
        if (g::_localize_zone_label(c.category) == cat_text_) return c.category;
    return cat_text_;
}

void ProjectionModel::select_zone(std::string_view label) {
    cat_text_ = std::string(label);
    on_cat_change();
}

void ProjectionModel::select_projection(std::string_view label) {
    subsys_text_ = std::string(label);
    on_subsys_change();
}

void ProjectionModel::on_cat_change() {
    const std::string cat = canonical_category();
    const Menu menu = subsys_mapping_for_category(cat);
    const Display d = display_of(menu.mapping);
    std::vector<std::string> names = d.labels;
    // Only the label list is re-sorted; lookups still go through d, so indices into systems and
    // raws stay valid.
    if (g::is_alpha_sorted_category(cat)) g::sort_by_alpha_key(names);
    subsys_labels_ = names;
    // With fewer than two labels there is nothing to choose, so the menu is disabled.
    subsys_enabled_ = names.size() >= 2;
    if (names.empty()) return;
    std::string current = names.front();
    // The earlier projection survives a zone change only if its label exists in the new menu and
    // there is a real choice; otherwise the first label is taken.
    if (names.size() >= 2 && d.find(subsys_text_)) current = subsys_text_;
    // The dereference holds because current is either a label of d or was just found in it.
    const std::size_t i = *d.find(current);
    subsys_text_ = current;
    sys_ = d.systems[i];
    on_sys_change();
    // Runs after on_sys_change so saved parameters fill the custom fields once the frame is known;
    // the zone and raw name are then persisted as the last used.
    apply_saved_projection(menu.kind, d.raws[i]);
    g::_save_last_zone(cat, d.raws[i]);
}

void ProjectionModel::on_subsys_change() {
    const std::string cat = canonical_category();
    const Menu menu = subsys_mapping_for_category(cat);
    const Display d = display_of(menu.mapping);
    // A label not in the current menu leaves the selection unchanged and computes nothing.
    const auto i = d.find(subsys_text_);
    if (!i) return;
    sys_ = d.systems[*i];
    on_sys_change();
    apply_saved_projection(menu.kind, d.raws[*i]);
    g::_save_last_zone(cat, d.raws[*i]);
}

void ProjectionModel::on_sys_change() {
    const g::ProjSystem* s = g::find_system(sys_);
    // A system that cannot be found is treated as a plain Lambert system with no parameter frame.
    const g::SystemKind kind = s ? s->kind : g::SystemKind::lcc;
    preset_info_ = " ";
    switch (kind) {
        case g::SystemKind::utm: frame_ = ParamFrame::utm; break;
        case g::SystemKind::cc_zone: frame_ = ParamFrame::cc_zone; break;
        case g::SystemKind::lcc_custom: frame_ = ParamFrame::lcc_custom; break;
        case g::SystemKind::tm_custom: frame_ = ParamFrame::tm_custom; break;
        case g::SystemKind::utm_preset: {
            frame_ = ParamFrame::none;
            // A UTM preset shows no frame but writes its zone and hemisphere into the UTM fields,
            // which read_system then reads like a typed UTM zone.
            const g::UtmPreset& p = *s->preset;
            f(Field::zone) = std::to_string(p.zone);
            f(Field::north) = T(p.north ? "xyz_proj_north" : "xyz_proj_south");
            preset_info_ = T("lbl_utm_zone_info", {{"zone", p.zone}, {"hemi", p.north ? "N" : "S"}, {"ell", "GRS80"}});
            break;
        }
        case g::SystemKind::lcc: frame_ = ParamFrame::none; break;
    }
    compute();
}

// Fills the custom fields of the given kind from the saved projection with this raw name, or
// resets them to defaults when none matches; non-custom categories (no kind) change nothing.
void ProjectionModel::apply_saved_projection(const std::optional<std::string>& kind, const std::string& raw_name) {
    if (!kind || kind->empty() || raw_name.empty()) return;
    const auto& list = custom_list(*kind);
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.name == raw_name; });
    const bool lcc = *kind == "lcc";
    bool& del = lcc ? delete_enabled_lcc_ : delete_enabled_tm_;
    if (it != list.end()) {
        for (std::string_view key : g::custom_proj_fields(*kind))
            if (auto v = it->params.get(key)) f(*custom_proj_field(*kind, key)) = fixed(*v, 6);
        f(ell_field(*kind)) = it->ellipsoid.empty() ? std::string(GENERIC_DEFAULT_ELL) : it->ellipsoid;
        if (lcc) set_lcc_type(it->type.value_or("secant"));
        // The delete button of that kind is enabled exactly when the selection is a saved
        // projection.
        del = true;
    } else {
        for (std::string_view key : g::custom_proj_fields(*kind))
            f(*custom_proj_field(*kind, key)) = custom_proj_default(key);
        f(ell_field(*kind)) = GENERIC_DEFAULT_ELL;
        if (lcc) set_lcc_type("secant");
        del = false;
    }
    compute();
}

void ProjectionModel::set_lcc_type(std::string_view type) {
    lcc_type_ = std::string(type);
    // Only the exact text "tangent" counts as tangent; any other type behaves as secant.
    lcc_tangent_ = lcc_type_ == "tangent";
    compute();
}

void ProjectionModel::set_field(Field x, std::string_view text) {
    f(x) = std::string(text);
    compute();
}

// ---- saved projections ----------------------------------------------------------------------------------

std::variant<g::ProjParams, std::string> ProjectionModel::read_custom_params(std::string_view kind) const {
    g::ProjParams params;
    for (std::string_view key : g::custom_proj_fields(kind)) {
        const std::string s(trim(field(*custom_proj_field(kind, key))));
        const auto v = read_user_number(s);
        if (!v) return s;
        params.set(key, *v);
    }
    return params;
}

bool ProjectionModel::saved_name_exists(std::string_view kind, std::string_view name) const {
    const auto& list = custom_list(kind);
    return std::any_of(list.begin(), list.end(), [&](const auto& e) { return e.name == name; });
}

// Fails before changing anything when a parameter is not finite, so a bad value is never stored.
void ProjectionModel::save_projection(std::string_view kind, std::string_view name, const g::ProjParams& params) {
    for (const auto& [key, v] : params)
        if (!std::isfinite(v)) throw std::invalid_argument("non-finite parameter " + key);
    auto& list = custom_list(kind);
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.name == name; });
    // A save under an existing name replaces that entry, and the entry moves to the end of the
    // list.
    if (it != list.end()) list.erase(it);
    // The ellipsoid is taken from the current field; only the Lambert kind records its secant or
    // tangent type.
    g::CustomProjection entry{std::string(name), params, field(ell_field(kind)), std::nullopt};
    if (kind == "lcc") entry.type = lcc_type_;
    list.push_back(std::move(entry));
    g::_save_custom_projections(store_);
    // Rebuilds the menu so the new name appears, then selects it by its localized label.
    on_cat_change();
    select_projection(g::_localize_subsys_label(name));
}

// The raw name of the selected projection when it is one saved under this kind; built-in entries
// give nothing.
std::optional<std::string> ProjectionModel::selected_saved_projection(std::string_view kind) const {
    const Menu menu = subsys_mapping_for_category(canonical_category());
    const Display d = display_of(menu.mapping);
    const auto i = d.find(subsys_text_);
    if (!i) return std::nullopt;
    if (!saved_name_exists(kind, d.raws[*i])) return std::nullopt;
    return d.raws[*i];
}

void ProjectionModel::delete_projection(std::string_view kind, std::string_view name) {
    auto& list = custom_list(kind);
    const auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e.name == name; });
    // An unknown name changes and persists nothing.
    if (it == list.end()) return;
    list.erase(it);
    g::_save_custom_projections(store_);
    on_cat_change();
}

// ---- heights and geoid grids ----------------------------------------------------------------------------

g::GeoidGridPtr ProjectionModel::selected_grid() const { return g::find_geoid_grid(grid_text_); }

void ProjectionModel::refresh_grid_names() { grid_names_ = sorted_grid_names(); }

// Mode 0 is ellipsoidal height, 1 geoid grid, 2 constant undulation. Returns true when the caller
// should open the grid chooser: grid mode with no grid loaded and no remembered grid that can be
// loaded.
bool ProjectionModel::set_height_mode(int mode) {
    hgt_mode_ = mode;
    hae_caption_key_ = mode == 0 ? "xyz_proj_hae" : "hae_msl_lbl";
    bool browse = false;
    if (mode == 1) {
        if (!grid_names_.empty()) grid_menu_shown_ = true;
        on_grid_select();
        if (g::GEOID_GRIDS().empty() && !try_autoload_default_geoid()) browse = true;
    } else {
        grid_menu_shown_ = false;
        geoid_desc_.clear();
        // Leaving grid or constant mode resets the constant undulation to zero.
        f(Field::hgt_const) = "0.000";
        compute();
    }
    // The constant entry is editable only in mode 2; height_step may later turn it read-only or
    // disabled in grid mode.
    const_state_ = mode == 2 ? EntryState::normal : EntryState::disabled;
    if (mode != 1) raf20_.text.clear();
    compute();
    return browse;
}

void ProjectionModel::select_grid(std::string_view filename) {
    grid_text_ = std::string(filename);
    on_grid_select();
}

void ProjectionModel::on_grid_select() {
    const auto grid = selected_grid();
    // The description is shown only in grid mode and only for a grid that can be found.
    geoid_desc_ = grid && hgt_mode_ == 1 ? grid_description(grid->label(), grid->bounds_info()) : std::string();
    update_default_geoid_btns_state();
    compute();
}

void ProjectionModel::update_default_geoid_btns_state() {
    const auto grid = selected_grid();
    // Exactly one of the two buttons is enabled for a found grid, depending on whether its path is
    // remembered; neither is enabled without a grid.
    const bool known = grid && remembered(grid->path());
    save_grid_enabled_ = grid && !known;
    delete_grid_enabled_ = grid && known;
}

void ProjectionModel::save_default_grid() {
    const auto grid = selected_grid();
    if (!grid) return;
    settings::_remember_geoid_path(settings::normalise_path(grid->path()));
    update_default_geoid_btns_state();
}

void ProjectionModel::delete_default_grid() {
    // The name is copied first because grid_text_ is replaced below, after the grid has been
    // removed from the loaded list.
    const std::string name = grid_text_;
    const auto grid = selected_grid();
    if (!grid) return;
    const std::string path = settings::normalise_path(grid->path());
    // Removes every loaded grid with this file name, not only the selected object.
    std::erase_if(g::GEOID_GRIDS(), [&](const g::GeoidGridPtr& gr) { return gr->filename() == name; });
    if (remembered(path)) settings::_forget_geoid_path(path);
    refresh_grid_names();
    // The selection falls back to the first remaining name, or to none when no grid is left.
    grid_text_ = grid_names_.empty() ? std::string() : grid_names_.front();
    on_grid_select();
    if (grid_names_.empty()) geoid_desc_.clear();
    update_default_geoid_btns_state();
    compute();
}

// Returns false for an empty path, a path that is not a regular file, a file that fails to load or
// a grid reported as unavailable; only a usable grid is kept and the names refreshed.
bool ProjectionModel::try_load_geoid_path(const std::string& path) {
    if (path.empty()) return false;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(std::filesystem::path(path), ec)) return false;
    g::GeoidGridPtr grid;
    try {
        grid = std::make_shared<const g::IGNGeoidGrid>(path);
    } catch (const std::exception&) {
        return false;
    }
    if (!grid->available()) return false;
    g::keep_geoid_grid(std::move(grid));
    refresh_grid_names();
    return true;
}

bool ProjectionModel::try_autoload_default_geoid() {
    std::optional<std::string> preferred;
    std::vector<std::string> loaded_names;
    // A copy of the list is iterated, so its entries stay valid whatever the loads do to the
    // settings.
    const std::vector<std::string> paths = settings::RECENT_GEOIDS;
    for (const std::string& path : paths) {
        // The list is newest first: an older path of a file name already loaded here must not replace it.
        const std::string name = std::filesystem::path(path).filename().string();
        if (std::find(loaded_names.begin(), loaded_names.end(), name) != loaded_names.end()) continue;
        if (!try_load_geoid_path(path)) continue;
        loaded_names.push_back(name);
        // The first path that loads, which is the newest, becomes the selection.
        if (!preferred) preferred = name;
    }
    if (g::GEOID_GRIDS().empty()) return false;
    // Grids may already have been loaded before; then, with no remembered path loading, the first
    // sorted name is selected.
    grid_text_ = preferred ? *preferred : grid_names_.front();
    on_grid_select();
    grid_menu_shown_ = true;
    return true;
}

// The last folder used wins; otherwise the program's folder, or the current directory when the
// program path has no parent.
std::string ProjectionModel::browse_initial_dir(std::string_view program_path) const {
    if (settings::LAST_GEOID_DIR && !settings::LAST_GEOID_DIR->empty()) return *settings::LAST_GEOID_DIR;
    const std::string parent = std::filesystem::path(program_path).parent_path().string();
    return parent.empty() ? "." : parent;
}

void ProjectionModel::remember_browse_folder(const std::string& path) {
    settings::LAST_GEOID_DIR = settings::folder_of(path);
    settings::_save_config();
}

// Adds a grid the user picked, selects it by file name and shows the grid menu if grid mode is
// active.
void ProjectionModel::add_browsed_grid(g::GeoidGridPtr grid) {
    const std::string name = grid->filename();
    g::keep_geoid_grid(std::move(grid));
    refresh_grid_names();
    grid_text_ = name;
    on_grid_select();
    if (hgt_mode_ == 1) grid_menu_shown_ = true;
}

// ---- results --------------------------------------------------------------------------------------------

std::optional<std::string> ProjectionModel::copy_all_text() const {
    // Joins the non-empty result lines with newlines; the dash placeholder is skipped, and nothing
    // at all is returned when no line remains.
    std::vector<std::string> lines;
    for (const ToneText* t : {&geo_, &geo_dd_, &hae_disp_})
        if (!t->text.empty()) lines.push_back(t->text);
    if (!xyz_.text.empty() && xyz_.text != DASH) lines.push_back(xyz_.text);
    if (lines.empty()) return std::nullopt;
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? "\n" : "") + lines[i];
    return out;
}

std::string ProjectionModel::source_line() const {
    return ecef_source_line(in_x_, in_y_, in_z_);
}

// Holds a value only after a complete projection-to-ECEF run; every compute resets it first.
std::optional<ProjToEcefResult> ProjectionModel::accept() const { return xyz_value_; }

void ProjectionModel::compute() {
    // Every output is reset first, so a run that stops early leaves only the messages it set
    // itself.
    ++compute_count_;
    xyz_value_.reset();
    // The dash stays as the result line whenever a run returns before producing a result.
    xyz_ = {std::string(DASH), Tone::success};
    geo_.text.clear();
    geo_dd_.text.clear();
    hae_disp_.text.clear();
    err_E_.clear();
    err_N_.clear();
    err_hae_.clear();
    if (traits_->direction == Direction::proj_to_ecef) {
        compute_proj_to_ecef();
    } else {
        // A run that stops early must not leave the numbers of an earlier run beside its error.
        f(Field::E).clear();
        f(Field::N).clear();
        f(Field::hae).clear();
        compute_ecef_to_proj();
    }
}

namespace {

struct PlainGeoLines {
    std::string dms, dd;
};

// The geographic lines without a height (the height has a line of its own here).
PlainGeoLines plain_geo_lines(double lat, double lon) {
    // Zero latitude or longitude counts as north or east; the decimal line uses nine decimals.
    return {"  " + g::dms_text(lat) + (lat >= 0 ? " N" : " S") + "   " + g::dms_text(lon) + (lon >= 0 ? " E" : " W"),
            "  " + fixed(lat, 9) + "\u00B0     " + fixed(lon, 9) + "\u00B0"};
}

// Icon, suffix and colour of the geoid height line.
struct FlagLook {
    std::string icon, suffix;
    Tone tone;
};

// Qualities other than the three handled get no icon and dim text; a non-empty raw code is
// appended to the suffix in every case.
FlagLook flag_look(const g::Undulation& u) {
    FlagLook l{"", "", Tone::text_dim};
    switch (u.quality) {
        case g::GeoidQuality::ok: l = {"\u2714", "", Tone::success}; break;
        case g::GeoidQuality::incertain: l = {"\u26A0", T("geoid_flag_uncertain_sfx"), Tone::warning}; break;
        case g::GeoidQuality::extrapole: l = {"\u2716", T("geoid_flag_marine_sfx"), Tone::error}; break;
        default: break;
    }
    if (u.raw_code && !u.raw_code->empty()) l.suffix += T("geoid_code_sfx", {{"code", *u.raw_code}});
    return l;
}

}  // namespace

// Writes the resolved ellipsoid into ell and returns the parameters including the ellipsoid's own
// values, which Lambert passes as a and e2 and Transverse Mercator as a and inv_f.
g::ProjParams ProjectionModel::custom_projection(bool lcc, g::Ellipsoid& ell) const {
    // The fields are read in this order, so that the first one that is not a number is the one reported.
    if (lcc) {
        ell = ellipsoid_or_first(field(Field::lcc_ell));
        const double lat1 = flt(field(Field::lcc_lat1));
        // For a tangent cone the second parallel field is not read at all, so a bad text there
        // cannot fail the run.
        const double lat2 = lcc_type_ == "tangent" ? lat1 : flt(field(Field::lcc_lat2));
        const double lat0 = flt(field(Field::lcc_lat0)), lon0 = flt(field(Field::lcc_lon0));
        const double k0 = flt(field(Field::lcc_k0)), E0 = flt(field(Field::lcc_E0)), N0 = flt(field(Field::lcc_N0));
        return {{"lat0", lat0}, {"lon0", lon0}, {"lat1", lat1}, {"lat2", lat2}, {"k0", k0},
                {"E0", E0},     {"N0", N0},     {"a", ell.a},   {"e2", ell.e2()}};
    }
    ell = ellipsoid_or_first(field(Field::tm_ell));
    const double lat0 = flt(field(Field::tm_lat0)), lon0 = flt(field(Field::tm_lon0));
    const double k0 = flt(field(Field::tm_k0)), E0 = flt(field(Field::tm_E0)), N0 = flt(field(Field::tm_N0));
    return {{"lat0", lat0}, {"lon0", lon0}, {"k0", k0}, {"E0", E0}, {"N0", N0}, {"a", ell.a}, {"inv_f", ell.inv_f}};
}

// Returns the height to use for the other side, or nothing when an undulation is needed but
// unavailable. Example: proj_to_ecef with typed H = 100 and N = 48.5 gives h = 148.5; ecef_to_proj
// with h = 148.5 and the same N gives H = 100.
std::optional<double> ProjectionModel::height_step(double lat, double lon, double h) {
    // Projected to ECEF: the typed height is above the geoid and h = H + N. ECEF to projected: the
    // ellipsoidal height becomes H = h - N.
    const double sign = traits_->direction == Direction::proj_to_ecef ? 1.0 : -1.0;
    const bool shows_n = traits_->const_entry_shows_grid_n;
    // In the direction whose constant entry shows the grid's N, a failure replaces it with a dash
    // and disables it.
    auto no_n = [&] {
        if (shows_n) {
            f(Field::hgt_const) = DASH;
            const_state_ = EntryState::disabled;
        }
    };
    if (hgt_mode_ == 0) {
        raf20_.text.clear();
    } else if (hgt_mode_ == 1) {
        if (g::GEOID_GRIDS().empty()) {
            raf20_ = {T("err_no_grid_available"), Tone::error};
            no_n();
            return std::nullopt;
        }
        // When the chosen name matches no loaded grid, the first loaded grid is used instead.
        const auto grid = selected_grid() ? selected_grid() : g::GEOID_GRIDS().front();
        const g::Undulation u = grid->undulation(lat, lon);
        if (!u.n || !std::isfinite(*u.n)) {
            raf20_ = {T("warn_point_outside_grid_short"), Tone::warning};
            no_n();
            return std::nullopt;
        }
        if (shows_n) {
            // The grid's N is shown with a sign and four decimals, e.g. "+48.5000", and the entry
            // made read-only.
            f(Field::hgt_const) = fmt::format("{:+.4f}", *u.n);
            const_state_ = EntryState::readonly;
        }
        h += sign * *u.n;
        const FlagLook look = flag_look(u);
        raf20_ = {T(traits_->geoid_line_key,
                    {{"icon", look.icon}, {"n", *u.n}, {"hae", h}, {"msl", h}, {"sfx", look.suffix}}),
                  look.tone};
    } else if (hgt_mode_ == 2) {
        // Mode 2 reads the constant undulation typed by the user; unlike grid mode it leaves the
        // entry's state alone on error.
        const auto n = read_user_number(field(Field::hgt_const));
        if (!n) {
            raf20_ = {T("err_invalid_n_const"), Tone::error};
            return std::nullopt;
        }
        h += sign * *n;
        raf20_ = {T(traits_->const_line_key, {{"n", *n}, {"hae", h}, {"msl", h}}), Tone::text_dim};
    }
    return h;
}

// Resolves the selected system into what the transforms need; on a bad zone number or parameter it
// stores the message and returns nothing.
std::optional<ProjectionModel::Setup> ProjectionModel::read_system() {
    const g::ProjSystem* sys = g::find_system(sys_);
    Setup s;
    s.kind = sys ? sys->kind : g::SystemKind::lcc;
    if (s.kind == g::SystemKind::utm_preset) s.kind = g::SystemKind::utm;  // zone and hemisphere are in the fields
    switch (s.kind) {
        case g::SystemKind::utm: {
            const auto z = read_user_int(field(Field::zone));
            // UTM zones run from 1 to 60; the message goes to the E error line because the run
            // stops before reading coordinates.
            if (!z || *z < 1 || *z > 60) {
                err_E_ = T("xyz_proj_err_zone");
                return std::nullopt;
            }
            s.zone = static_cast<int>(*z);
            s.north = !is_south(field(Field::north));
            s.ell = ellipsoid_or_first(field(Field::utm_ell));
            break;
        }
        case g::SystemKind::cc_zone: {
            const auto n = read_user_int(field(Field::cc));
            // Conic zones are numbered 42 to 50, and the parameters come from that number.
            if (!n || *n < 42 || *n > 50) {
                err_E_ = T("xyz_proj_err_cc");
                return std::nullopt;
            }
            s.cc_n = static_cast<int>(*n);
            s.params = g::_cc_params_for(s.cc_n);
            break;
        }
        case g::SystemKind::lcc_custom:
        case g::SystemKind::tm_custom:
            try {
                s.params = custom_projection(s.kind == g::SystemKind::lcc_custom, s.ell);
            } catch (const std::exception& e) {
                fail(invalid_value(e) ? "err_invalid_param" : "err_generic", e);
                return std::nullopt;
            }
            break;
        default:
            // Any other kind uses the system's stored parameters, or empty parameters for an
            // unknown system.
            if (sys) s.params = sys->params;
            break;
    }
    return s;
}

void ProjectionModel::fail(std::string_view key, const std::exception& e) {
    xyz_ = {T(key, {{"ex", std::string(e.what())}}), Tone::error};
}

// Stops quietly on an empty E or N field; only a non-empty text that is not a number sets its
// error line. The height field must also hold a number, with no message otherwise.
void ProjectionModel::compute_proj_to_ecef() {
    const auto E = read_user_number(field(Field::E));
    if (!E) {
        if (!trim(field(Field::E)).empty()) err_E_ = T("xyz_proj_err_e");
        return;
    }
    const auto N = read_user_number(field(Field::N));
    if (!N) {
        if (!trim(field(Field::N)).empty()) err_N_ = T("xyz_proj_err_n");
        return;
    }
    const auto typed_h = read_user_number(field(Field::hae));
    if (!typed_h) return;
    const auto s = read_system();
    if (!s) return;
    g::LatLon ll;
    try {
        switch (s->kind) {
            case g::SystemKind::utm: ll = g::_utm_inv(*E, *N, s->zone, s->north, s->ell.a, s->ell.inv_f); break;
            case g::SystemKind::tm_custom: ll = g::_tm_inv(*E, *N, s->params); break;
            // Conic-zone and plain Lambert systems both go through the Lambert inverse.
            default: ll = g::_lcc_inv(*E, *N, s->params); break;
        }
    } catch (const std::exception& e) {
        return fail(s->kind == g::SystemKind::lcc_custom || s->kind == g::SystemKind::tm_custom
                        ? (invalid_value(e) ? "err_invalid_param" : "err_generic")
                        : "err_generic",
                    e);
    }
    // A conic zone n covers latitudes n−1 to n+1; e.g. zone 46 with latitude 47.3 is outside,
    // which only adds a warning line and does not stop the run.
    const bool cc_out = s->kind == g::SystemKind::cc_zone && (ll.lat < s->cc_n - 1.0 || ll.lat > s->cc_n + 1.0);
    // Written as a negated range check so NaN coordinates also fail it.
    if (!(ll.lat >= -90.0 && ll.lat <= 90.0 && ll.lon >= -180.0 && ll.lon <= 180.0)) {
        xyz_ = {T("err_coords_out_of_range"), Tone::error};
        return;
    }
    const auto h = height_step(ll.lat, ll.lon, *typed_h);
    if (!h) return;
    const double hae = *h;
    g::Ecef x;
    try {
        x = g::_geo_to_ecef(ll.lat, ll.lon, hae, s->ell.a, s->ell.b());
    } catch (const std::exception& e) {
        return fail("err_generic", e);
    }
    // The zone number is passed only when outside; zero means inside, and no conic zone is
    // numbered zero.
    write_geo_lines(ll.lat, ll.lon, cc_out ? s->cc_n : 0, hae);
    xyz_ = {ecef_result_line(x.x, x.y, x.z), Tone::success};
    xyz_value_ = ProjToEcefResult{x.x, x.y, x.z, system_word(sys_)};
}

// Converts the fixed ECEF input to geographic coordinates on the system's ellipsoid, projects
// them, applies the height step and writes E, N and H back into the fields with four decimals.
void ProjectionModel::compute_ecef_to_proj() {
    const auto s = read_system();
    if (!s) return;
    g::Geographic geo;
    try {
        geo = g::_ecef_to_geo(in_x_, in_y_, in_z_, s->ell.a, s->ell.b());
    } catch (const std::exception& e) {
        return fail("err_generic", e);
    }
    if (!(geo.lat >= -90.0 && geo.lat <= 90.0 && geo.lon >= -180.0 && geo.lon <= 180.0)) {
        xyz_ = {T("err_coords_out_of_range"), Tone::error};
        return;
    }
    g::GridPoint en;
    try {
        switch (s->kind) {
            case g::SystemKind::utm: en = g::_utm_fwd(geo.lat, geo.lon, s->zone, s->north, s->ell.a, s->ell.inv_f); break;
            case g::SystemKind::tm_custom: en = g::_tm_fwd(geo.lat, geo.lon, s->params); break;
            default: en = g::_lcc_fwd(geo.lat, geo.lon, s->params); break;
        }
    } catch (const std::exception& e) {
        return fail("err_generic", e);
    }
    const bool cc_out = s->kind == g::SystemKind::cc_zone && !(s->cc_n - 1.0 <= geo.lat && geo.lat <= s->cc_n + 1.0);
    const auto h = height_step(geo.lat, geo.lon, geo.h);
    if (!h) return;
    // The geographic lines show the ellipsoidal height from the conversion, while the H field and
    // result line show the height after the geoid step.
    write_geo_lines(geo.lat, geo.lon, cc_out ? s->cc_n : 0, geo.h);
    f(Field::E) = fixed(en.E, 4);
    f(Field::N) = fixed(en.N, 4);
    f(Field::hae) = fixed(*h, 4);
    // Fixed widths keep the three values aligned, e.g. E and N in 15 columns and H in 12, each
    // with four decimals.
    xyz_ = {fmt::format("E={:>15.4f}  N={:>15.4f}  H={:>12.4f}", en.E, en.N, *h), Tone::success};
}

// Fills the three geographic result lines; a non-zero cc_out_zone turns the DMS line into a
// warning naming the zone's latitude range, e.g. 45 to 47 for zone 46.
void ProjectionModel::write_geo_lines(double lat, double lon, int cc_out_zone, double h_ellip) {
    const PlainGeoLines lines = plain_geo_lines(lat, lon);
    if (cc_out_zone) {
        const int n = cc_out_zone;
        // The projection-to-ECEF dialog keeps the blanks that start the DMS text; the other one drops them.
        const std::string dms = traits_->direction == Direction::proj_to_ecef ? lines.dms : std::string(trim(lines.dms));
        geo_ = {T("err_lat_outside_cc", {{"lat", lat}, {"cc", n}, {"lo", n - 1}, {"hi", n + 1}}) + "    " + dms,
                Tone::warning};
    } else {
        geo_ = {lines.dms, Tone::text_dim};
    }
    geo_dd_ = {lines.dd, Tone::text_dim};
    hae_disp_ = {"  H ellipsoïdale = " + fixed(h_ellip, 4) + " m", Tone::text_dim};
}

}  // namespace kelvora::ui::dialogs
