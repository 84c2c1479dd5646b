// The state and logic of the two projection dialogs (projected coordinates to ECEF, and ECEF to projected
// coordinates), without any widget: the Zone and Projection menus over the projection catalogue and the
// user's saved custom projections, the UTM, conic-zone, custom Lambert and custom Transverse Mercator
// parameters, the three height modes with the geoid grids of the run or a constant undulation, and the
// live computation with its result texts.
//
// The two dialogs are twins; what differs between them is data (DialogTraits): the direction of the
// computation, how the height and the undulation combine (h = H + N against H = h - N), the result line,
// whether the constant-N entry shows the grid's N, and OK/Cancel against Close.
//
// The model holds every text a widget shows. Each operation stands for one user action (or one write of
// a watched field) and leaves the model as the dialog must then show it: the Tk layer only copies the
// texts and flags into its widgets. Stored things go through the usual stores: the saved projections
// and the last zone (geodesy/projection_stores.hpp), the geoid grids of the run (GEOID_GRIDS) and the
// remembered grids and geoid folder (settings/remembered.hpp). UI thread only.
#pragma once
#include <exception>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "geodesy/custom_projections.hpp"
#include "geodesy/ellipsoid.hpp"
#include "geodesy/geoid/geoid_grids.hpp"
#include "geodesy/projection_catalogue.hpp"

namespace kelvora::ui::dialogs {

enum class Direction { proj_to_ecef, ecef_to_proj };

// What tells the two dialogs apart.
struct DialogTraits {
    Direction direction;
    std::string_view title_key;           // window title
    std::string_view result_caption_key;  // caption of the last result line
    bool coords_typed;                    // Easting, Northing and height are typed (else shown)
    bool const_entry_shows_grid_n;        // in the geoid mode the N entry shows the grid's N
    std::string_view geoid_line_key;      // height line of the geoid mode
    std::string_view const_line_key;      // height line of the constant-N mode
    bool ok_cancel;                       // OK and Cancel (else a single Close)
};
const DialogTraits& traits_of(Direction d);

// Colour roles of the texts the computation writes (the Tk layer maps them onto the palette).
enum class Tone { text_dim, success, warning, error };

// Which parameter frame the selected system shows.
enum class ParamFrame { none, utm, cc_zone, lcc_custom, tm_custom };

// The editable fields, named after what they hold.
enum class Field {
    E, N, hae, zone, north, utm_ell, cc,
    lcc_lat0, lcc_lon0, lcc_lat1, lcc_lat2, lcc_k0, lcc_E0, lcc_N0, lcc_ell,
    tm_lat0, tm_lon0, tm_k0, tm_E0, tm_N0, tm_ell,
    hgt_const,
};
inline constexpr int FIELD_COUNT = static_cast<int>(Field::hgt_const) + 1;

// The field of the custom panel of `kind` ("lcc", "tm") holding parameter `key`.
std::optional<Field> custom_proj_field(std::string_view kind, std::string_view key);
// The default texts of the custom parameter fields, by parameter key.
std::string_view custom_proj_default(std::string_view key);

// A number typed by the user: every ',' read as '.', blanks around allowed; nothing for any other text
// and for non-finite values ("inf", "nan", overflow), which must never reach a computation or a file.
std::optional<double> read_user_number(std::string_view text);
// A whole number typed by the user (sign and digits, blanks around).
std::optional<long long> read_user_int(std::string_view text);
// The grid description line: two blanks and the label (cut to 71 characters and "…" beyond 72), then a
// line feed, two blanks and the bounds when there are any.
std::string grid_description(std::string_view label, std::string_view bounds_info);
// The information box shown after a self-describing grid was read (its title is HEADER_SUMMARY_TITLE).
inline constexpr std::string_view HEADER_SUMMARY_TITLE = "Grille chargée — vérification";
std::string header_summary(std::string_view fname, const geodesy::HeaderInfo& hi);
// The first word of a system label ("France métropolitaine  (RGF93 / L93)" -> "France").
std::string system_word(std::string_view sys);
// Extension of a file name in lower case, dot included; empty when the name's last dot is its first or
// last character or when it has none.
std::string file_extension(std::string_view fname);

enum class GridFileKind { dat, self_describing, unsupported };
GridFileKind grid_file_kind(std::string_view fname);
// The file-type filters of the geoid grid chooser, in order.
const std::vector<std::pair<std::string, std::string>>& geoid_filetypes();

// What OK hands back (projection-to-ECEF dialog only).
struct ProjToEcefResult {
    double x = 0.0, y = 0.0, z = 0.0;
    std::string system_word;
};

// A text with its colour.
struct ToneText {
    std::string text;
    Tone tone = Tone::text_dim;
    friend bool operator==(const ToneText&, const ToneText&) = default;
};

enum class EntryState { normal, readonly, disabled };

class ProjectionModel {
public:
    // Reads the saved projections and the last zone, chooses the initial zone and projection and runs
    // the first computation (which also stores the zone shown as the last zone). `x`, `y`, `z` are the
    // position converted by the ECEF-to-projection dialog (unused in the other direction).
    explicit ProjectionModel(Direction direction, double x = 0.0, double y = 0.0, double z = 0.0);

    const DialogTraits& traits() const { return *traits_; }

    // ---- menus --------------------------------------------------------------------------------------
    const std::vector<std::string>& zone_labels() const { return zone_labels_; }
    const std::string& zone_text() const { return cat_text_; }
    const std::vector<std::string>& projection_labels() const { return subsys_labels_; }
    bool projection_menu_enabled() const { return subsys_enabled_; }
    const std::string& projection_text() const { return subsys_text_; }
    const std::string& system() const { return sys_; }
    ParamFrame frame() const { return frame_; }
    const std::string& preset_info() const { return preset_info_; }
    // Whether the Delete button of the saved projections of `kind` ("lcc", "tm") is enabled.
    bool delete_projection_enabled(std::string_view kind) const;
    bool lcc_tangent_layout() const { return lcc_tangent_; }

    // The user picks a Zone (its display label) or a Projection (a display label of the zone).
    void select_zone(std::string_view label);
    void select_projection(std::string_view label);

    // ---- fields ---------------------------------------------------------------------------------------
    const std::string& field(Field f) const { return fields_[static_cast<int>(f)]; }
    // The user changes a field (typing or picking in a list); recomputes.
    void set_field(Field f, std::string_view text);
    const std::string& lcc_type() const { return lcc_type_; }
    // A click on the secant or tangent switch; recomputes.
    void set_lcc_type(std::string_view type);

    // ---- saved projections ----------------------------------------------------------------------------
    const geodesy::CustomProjectionStore& custom_projections() const { return store_; }
    // The parameters of the panel of `kind`, read as numbers in field order; on the first field that is
    // not a number, its trimmed text (as the error message quotes it).
    std::variant<geodesy::ProjParams, std::string> read_custom_params(std::string_view kind) const;
    bool saved_name_exists(std::string_view kind, std::string_view name) const;
    // Stores the panel of `kind` under `name` (replacing an entry of that name, which moves to the end),
    // writes the file, refills the menu and selects the new entry.
    void save_projection(std::string_view kind, std::string_view name, const geodesy::ProjParams& params);
    // The saved projection of `kind` the Projection menu shows, or nothing.
    std::optional<std::string> selected_saved_projection(std::string_view kind) const;
    // Removes the first saved entry of that name, writes the file and refills the menu.
    void delete_projection(std::string_view kind, std::string_view name);

    // ---- heights and geoid grids --------------------------------------------------------------------
    int height_mode() const { return hgt_mode_; }
    // A click on a height-mode radio button. True when the grid chooser must open 50 ms later (the geoid
    // mode was chosen with no grid loaded and none of the remembered grids loads).
    bool set_height_mode(int mode);
    const std::string& height_caption_key() const { return hae_caption_key_; }
    Tone height_caption_tone() const { return hgt_mode_ == 0 ? Tone::text_dim : Tone::success; }
    const std::string& grid_text() const { return grid_text_; }
    const std::vector<std::string>& grid_names() const { return grid_names_; }
    bool grid_menu_shown() const { return grid_menu_shown_; }
    bool grid_row_shown() const { return hgt_mode_ == 1; }
    const std::string& grid_description_text() const { return geoid_desc_; }
    bool save_grid_enabled() const { return save_grid_enabled_; }
    bool delete_grid_enabled() const { return delete_grid_enabled_; }
    bool const_entry_shown() const { return hgt_mode_ == 2; }
    EntryState const_entry_state() const { return const_state_; }
    // The user picks a grid in the grid menu.
    void select_grid(std::string_view filename);
    void save_default_grid();
    void delete_default_grid();
    // Loads the remembered grids; false when no grid is loaded afterwards.
    bool try_autoload_default_geoid();
    // Loads one path silently (false when it does not load); the selection is left as it is.
    bool try_load_geoid_path(const std::string& path);
    // Folder the grid chooser opens in: the last geoid folder, else the folder of `program_path`, else ".".
    std::string browse_initial_dir(std::string_view program_path) const;
    // The chosen file's folder becomes the last geoid folder (saved in the settings at once).
    void remember_browse_folder(const std::string& path);
    // Adds a grid read through the chooser (replacing one of the same file name), selects it and shows
    // the grid menu in the geoid mode. The grid must be available.
    void add_browsed_grid(geodesy::GeoidGridPtr grid);

    // ---- results --------------------------------------------------------------------------------------
    const std::string& err_E() const { return err_E_; }
    const std::string& err_N() const { return err_N_; }
    const std::string& err_hae() const { return err_hae_; }
    const ToneText& height_line() const { return raf20_; }
    const ToneText& geo_line() const { return geo_; }
    const ToneText& geo_dd_line() const { return geo_dd_; }
    const ToneText& hae_line() const { return hae_disp_; }
    const ToneText& result_line() const { return xyz_; }
    bool ok_enabled() const { return xyz_value_.has_value(); }
    // The lines Copy all puts on the clipboard, joined by "\n"; nothing when there is nothing to copy.
    std::optional<std::string> copy_all_text() const;
    // The line showing the position converted by the ECEF-to-projection dialog.
    std::string source_line() const;
    // OK: the result, or nothing while no complete result is held.
    std::optional<ProjToEcefResult> accept() const;
    // Number of computations run so far (for tests of the live updates).
    int compute_count() const { return compute_count_; }

private:
    struct Menu {
        geodesy::LabelMap<std::string> mapping;  // raw name -> system label
        std::optional<std::string> kind;
    };
    Menu subsys_mapping_for_category(std::string_view cat) const;
    std::string canonical_category() const;
    void on_cat_change();
    void on_subsys_change();
    void on_sys_change();
    void apply_saved_projection(const std::optional<std::string>& kind, const std::string& raw_name);
    std::vector<geodesy::CustomProjection>& custom_list(std::string_view kind);
    const std::vector<geodesy::CustomProjection>& custom_list(std::string_view kind) const;
    void refresh_grid_names();
    void on_grid_select();
    void update_default_geoid_btns_state();
    geodesy::GeoidGridPtr selected_grid() const;
    void compute();
    // The selected system, read and checked: what both directions need before they convert.
    struct Setup {
        geodesy::SystemKind kind = geodesy::SystemKind::lcc;
        geodesy::Ellipsoid ell{geodesy::PROJ_A, 1.0 / geodesy::PROJ_F};
        int zone = 0;
        bool north = true;
        int cc_n = 0;
        geodesy::ProjParams params;
    };
    // Nothing (with the message written) when a zone number or a custom parameter does not read.
    std::optional<Setup> read_system();
    void fail(std::string_view key, const std::exception& e);
    void write_geo_lines(double lat, double lon, int cc_out_zone, double h_ellip);
    void compute_proj_to_ecef();
    void compute_ecef_to_proj();
    // The parameter set of the custom Lambert (`lcc`) or Transverse Mercator panel, and its ellipsoid.
    // Throws NotANumber for the first field that is not a number.
    geodesy::ProjParams custom_projection(bool lcc, geodesy::Ellipsoid& ell) const;
    // The height after the height mode, with the height line written; nothing when the run stops.
    std::optional<double> height_step(double lat, double lon, double h);
    std::string& f(Field x) { return fields_[static_cast<int>(x)]; }

    const DialogTraits* traits_;
    double in_x_, in_y_, in_z_;
    geodesy::CustomProjectionStore store_;
    std::vector<std::string> zone_labels_;
    std::string cat_text_, subsys_text_, sys_;
    std::vector<std::string> subsys_labels_;
    bool subsys_enabled_ = false;
    ParamFrame frame_ = ParamFrame::none;
    std::string preset_info_ = " ";
    bool delete_enabled_lcc_ = false, delete_enabled_tm_ = false;
    std::string lcc_type_ = "secant";
    bool lcc_tangent_ = false;
    std::vector<std::string> fields_;
    int hgt_mode_ = 0;
    std::string hae_caption_key_ = "xyz_proj_hae";
    std::string grid_text_;
    std::vector<std::string> grid_names_;
    bool grid_menu_shown_ = false;
    std::string geoid_desc_;
    bool save_grid_enabled_ = false, delete_grid_enabled_ = false;
    EntryState const_state_ = EntryState::disabled;
    std::string err_E_, err_N_, err_hae_;
    ToneText raf20_, geo_, geo_dd_, hae_disp_, xyz_{"\u2014", Tone::success};
    std::optional<ProjToEcefResult> xyz_value_;
    int compute_count_ = 0;
};

}  // namespace kelvora::ui::dialogs
