// The dialog that asks how a headerless ".dat" geoid point file is laid out before it is loaded: a
// label for the grid, whether each line starts with the latitude or the longitude, and the direction of
// each column. Unlike the other dialogs it waits for itself: the constructor returns once the window is
// gone, and result() is then read.
//
// Opened by the geoid browse action of both projection dialogs, for a chosen file ending in ".dat" (any
// case), with the window's remembered layout and the new file's stem as label:
//   DatParamsDefaults d = last_layout_;  d.label = file_stem(name);
//   GeoidDatParamsDialog dlg(interp, dialog_path, name, d);   // returns after Load, Cancel or close
//   if (const auto& r = dlg.result()) { last_layout_ = remembered_layout(*r); load with grid_options(*r); }
#pragma once
#include <optional>
#include <string>

#include "ui/dialogs/dat_params.hpp"
#include "ui/tk/owner.hpp"
#include "ui/tk/var.hpp"

namespace kelvora::ui::dialogs {

class GeoidDatParamsDialog {
public:
    // `filename`: the file's name without its folders, shown in the dialog.
    GeoidDatParamsDialog(tk::Interp& interp, const std::string& parent, const std::string& filename,
                         const DatParamsDefaults& defaults = {});
    GeoidDatParamsDialog(const GeoidDatParamsDialog&) = delete;
    GeoidDatParamsDialog& operator=(const GeoidDatParamsDialog&) = delete;

    // The record after Load; nothing after Cancel or the close box.
    const std::optional<DatReadingParams>& result() const { return result_; }

    // The root path this dialog used (the window no longer exists once the constructor has returned).
    const std::string& path() const { return path_; }
    // The root paths of these dialogs are `parent`.dat_params<N>.
    static constexpr const char* PATH_STEM = "dat_params";
    // Child names under the root path, for tests.
    static constexpr const char* LABEL_ENTRY = ".frm.label";
    static constexpr const char* FIRST_LAT = ".rb1.lat";
    static constexpr const char* FIRST_LON = ".rb1.lon";
    static constexpr const char* FIRST_ASC = ".rb2.asc";
    static constexpr const char* FIRST_DESC = ".rb2.desc";
    static constexpr const char* SECOND_ASC = ".rb3.asc";
    static constexpr const char* SECOND_DESC = ".rb3.desc";
    static constexpr const char* LOAD_BTN = ".btns.load";
    static constexpr const char* CANCEL_BTN = ".btns.cancel";

private:
    void build(const std::string& filename);
    void on_ok();

    tk::Interp& interp_;
    tk::Owner owner_;
    std::string path_;
    DatReadingParams initial_;
    tk::Var var_label_, var_first_col_, var_first_asc_, var_second_asc_;
    std::optional<DatReadingParams> result_;
};

}  // namespace kelvora::ui::dialogs
