// The window shared by the two projection dialogs (projected coordinates to ECEF, ECEF to projected
// coordinates): the Zone and Projection menus, the UTM, conic-zone, custom Lambert and custom Transverse
// Mercator frames with the save/delete row of named projections, the coordinate card with the height
// modes and the geoid row, the result lines with Copy all, and OK/Cancel or Close. Everything it shows
// comes from a ProjectionModel; the widgets only mirror it: each user edit goes to the model, and the
// model's texts and flags are then copied back into the widgets (writes that start no computation).
//
// Widget paths are the dialog's path followed by the names below (PATH_* constants), so tests and
// callers find every widget. UI thread only.
#pragma once
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "geodesy/geoid/geoid_grid.hpp"
#include "ui/dialogs/dat_params.hpp"
#include "ui/dialogs/projection_model.hpp"
#include "ui/tk/owner.hpp"
#include "ui/tk/services.hpp"
#include "ui/tk/var.hpp"

namespace kelvora::ui::dialogs {

// Asks how a headerless ".dat" grid file is laid out (label, column order and directions), over the
// window `parent`, starting from `proposed`; nothing when the user cancels.
using DatParamsAsker = std::function<std::optional<DatReadingParams>(
    tk::Interp& interp, const std::string& parent, const std::string& fname, const DatParamsDefaults& proposed)>;

struct ProjectionDialogHooks {
    // The ".dat" reading dialog; GeoidDatParamsDialog when none is given.
    DatParamsAsker ask_dat_params;
    // The program's own path, for the grid chooser's first folder (default: Tcl's name of the executable).
    std::optional<std::string> program_path;
};

class ProjectionDialog {
public:
    ProjectionDialog(const ProjectionDialog&) = delete;
    ProjectionDialog& operator=(const ProjectionDialog&) = delete;
    virtual ~ProjectionDialog();

    const std::string& path() const { return path_; }
    // `path() + name` for a widget name below.
    std::string widget(std::string_view name) const { return path_ + std::string(name); }
    const ProjectionModel& model() const { return model_; }
    // Runs the loop until the window is destroyed.
    void wait();
    bool closed() const { return closed_; }

    // What the buttons run.
    void copy_all();
    void save_projection_as(std::string_view kind);
    void delete_saved_projection(std::string_view kind);
    void browse_geoid();
    // The name prompt: the trimmed, non-empty name, or nothing when cancelled or closed.
    std::optional<std::string> ask_projection_name(const std::string& initial = "");

    static constexpr const char* PATH_ZONE = ".top.cat";
    static constexpr const char* PATH_PROJECTION = ".top.row.subsys";
    static constexpr const char* PATH_UTM = ".utm";
    static constexpr const char* PATH_UTM_ZONE = ".utm.zone";
    static constexpr const char* PATH_UTM_NORTH = ".utm.north";
    static constexpr const char* PATH_CC = ".cc";
    static constexpr const char* PATH_CC_ZONE = ".cc.zone";
    static constexpr const char* PATH_LCC = ".lcc";
    static constexpr const char* PATH_TM = ".tm";
    static constexpr const char* PATH_PRESET = ".preset";
    static constexpr const char* PATH_E = ".coord.e_E";
    static constexpr const char* PATH_N = ".coord.e_N";
    static constexpr const char* PATH_HAE = ".coord.hae.e";
    static constexpr const char* PATH_ERR_E = ".coord.err_E";
    static constexpr const char* PATH_ERR_N = ".coord.err_N";
    static constexpr const char* PATH_HGT_MODE = ".coord.geoid.rb";   // + 0, 1, 2
    static constexpr const char* PATH_GRID_MENU = ".coord.geoid.cb";
    static constexpr const char* PATH_BROWSE = ".coord.geoid.browse";
    static constexpr const char* PATH_SAVE_GRID = ".coord.geoid.save";
    static constexpr const char* PATH_DELETE_GRID = ".coord.geoid.delete";
    static constexpr const char* PATH_GRID_DESC = ".coord.geoid.desc";
    static constexpr const char* PATH_CONST_N = ".coord.geoid.const";
    static constexpr const char* PATH_HEIGHT_LINE = ".coord.raf20";
    static constexpr const char* PATH_GEO = ".res.geo";
    static constexpr const char* PATH_GEO_DD = ".res.geo_dd";
    static constexpr const char* PATH_HAE_LINE = ".res.hae";
    static constexpr const char* PATH_RESULT = ".res.xyz";
    static constexpr const char* PATH_COPY = ".res.copy";
    static constexpr const char* PATH_OK = ".btns.ok";
    static constexpr const char* PATH_CANCEL = ".btns.cancel";
    static constexpr const char* PATH_CLOSE = ".btns.close";
    static constexpr const char* PATH_NAME_PROMPT = ".name";          // the prompt's top-level window
    // The save/delete buttons of a custom frame: PATH_LCC or PATH_TM followed by these.
    static constexpr const char* PATH_SAVE_AS = ".btns.save";
    static constexpr const char* PATH_DELETE_PROJ = ".btns.delete";

protected:
    ProjectionDialog(tk::Interp& interp, tk::Services& services, const std::string& parent, Direction direction,
                     double x, double y, double z, ProjectionDialogHooks hooks);
    // OK: keeps the result and closes the window (nothing while no complete result is held).
    void on_ok();
    std::optional<ProjToEcefResult> result_;

private:
    void build();
    void build_custom_frame(std::string_view kind);
    void watch(tk::Var& var, std::function<void(const std::string&)> apply);
    void sync();
    void sync_frame();
    void on_hgt_mode();
    void show_in_grid(const std::string& w, bool shown);
    tk::Var& var(Field f) { return *fields_[static_cast<int>(f)]; }

    tk::Interp& interp_;
    tk::Services& services_;
    ProjectionDialogHooks hooks_;
    std::string parent_;
    std::string path_;
    ProjectionModel model_;
    std::vector<std::unique_ptr<tk::Var>> fields_;
    tk::Var var_cat_, var_subsys_, var_lcc_type_, var_hgt_mode_, var_grid_;
    tk::Var var_geo_, var_geo_dd_, var_hae_disp_, var_xyz_;
    tk::Owner owner_;   // after the variables: its traces go before they do
    DatParamsDefaults last_dat_layout_;   // the layout confirmed last in this window, for the next .dat file
    std::optional<tk::Owner::TimerId> browse_timer_;
    ParamFrame shown_frame_ = ParamFrame::none;
    bool frame_packed_ = false;
    std::vector<std::pair<std::string, bool>> gridded_;   // widgets shown or hidden by sync, with their state
    bool syncing_ = false;
    bool closed_ = false;
};

}  // namespace kelvora::ui::dialogs
