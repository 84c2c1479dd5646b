/*
 * Builds and runs the program chooser: the constructor lays out a label, a read-only field and
 * Cancel, Browse and Open buttons, then calls _refresh and shows the dialog modally. selected_
 * holds the path being considered, and _refresh mirrors it into the field as a file name only,
 * enabling Open only while it names a regular file. _browse replaces selected_ from the file
 * dialog, _ok copies it into result_ before destroying the window, and _cancel clears result_
 * first. The destructor destroys the window only if it still exists.
 */
#include "ui/dialogs/program_chooser_dialog.hpp"

#include "base/platform.hpp"
#include "settings/i18n.hpp"
#include "ui/dialogs/dialog_common.hpp"
#include "ui/dialogs/viewer_dialog_parts.hpp"
#include "ui/fonts.hpp"
#include "ui/theme.hpp"
#include "ui/tooltip.hpp"
#include "ui/window_layout.hpp"

namespace kelvora::ui::dialogs {

ProgramChooserDialog::ProgramChooserDialog(tk::Interp& interp, tk::Services& services, const std::string& parent,
                                           std::string_view current)
    : interp_(interp), services_(services), owner_(interp), path_(child_path(parent, "program_chooser")),
      selected_(current), var_(interp) {
    tk::Interp& in = interp_;
    const Palette& p = palette();
    in.call({"toplevel", path_});
    prepare_dialog(in, path_, parent, settings::T("kml_prog_title"));
    _clamp_minsize(in, path_, 460, 0);
    // The close box runs _cancel, so closing the window leaves result() empty, exactly as Cancel
    // does.
    in.call({"wm", "protocol", path_, "WM_DELETE_WINDOW", owner_.command([this] { _cancel(); })});

    const std::string body = path_ + ".body";
    in.call({"frame", body, "-bg", p.DARK_BG, "-padx", 16, "-pady", 14});
    in.call({"pack", body, "-fill", "both", "-expand", 1});
    in.call({"label", body + ".label", "-text", settings::T("kml_prog_label"), "-bg", p.DARK_BG, "-fg", p.TEXT,
             "-font", ui_font(9), "-anchor", "w", "-justify", "left", "-wraplength", 440});
    in.call({"pack", body + ".label", "-fill", "x", "-pady", pad(0, 10)});
    in.call({"entry", field(), "-textvariable", var_.name(), "-state", "readonly", "-readonlybackground", p.ENTRY_BG,
             "-fg", p.TEXT, "-relief", "flat", "-font", mono_font(10), "-justify", "center", "-highlightthickness", 1,
             "-highlightbackground", p.BORDER, "-highlightcolor", p.ACCENT});
    in.call({"pack", field(), "-fill", "x", "-ipady", 5});
    // The tooltip text comes from a callback each time it shows, so it follows selected_ after
    // Browse without being attached again.
    attach_tooltip(owner_, field(), [this] { return tooltip_text(); });

    const std::string bar = path_ + ".bar";
    in.call({"frame", bar, "-bg", p.DARK_BG, "-pady", 12});
    in.call({"pack", bar, "-fill", "x", "-padx", 16});
    subtle_button(in, cancel_button(), settings::T("kml_url_cancel"), owner_.command([this] { _cancel(); }));
    subtle_button(in, browse_button(), settings::T("kml_prog_browse"), owner_.command([this] { _browse(); }));
    prominent_open_button(in, open_button(), settings::T("kml_prog_open"), owner_.command([this] { _ok(); }));
    // Browse is packed last and with -expand, so it takes the space left between Cancel on the
    // left and Open on the right.
    in.call({"pack", cancel_button(), "-side", "left"});
    in.call({"pack", open_button(), "-side", "right"});
    in.call({"pack", browse_button(), "-side", "left", "-expand", 1});

    // Must run before show_modal so that the first display already reflects `current`; for
    // example, an empty `current` shows the "kml_prog_none" text with Open disabled.
    _refresh();
    show_modal(in, path_, parent);
}

ProgramChooserDialog::~ProgramChooserDialog() {
    // After Open or Cancel the window is already gone, so it is destroyed here only when Tk still
    // reports it as existing.
    if (interp_.call({"winfo", "exists", path_}) == "1") interp_.try_call({"destroy", path_});
}

void ProgramChooserDialog::wait() { wait_window(interp_, path_); }

std::string ProgramChooserDialog::tooltip_text() const {
    return selected_.empty() ? settings::T("kml_prog_none") : selected_;
}

void ProgramChooserDialog::_refresh() {
    // The field shows only the last path component; the full path stays in selected_ and in the
    // tooltip.
    const bool ok = is_regular_file(selected_);
    var_.set(ok ? last_component(selected_) : settings::T("kml_prog_none"));
    interp_.call({open_button(), "configure", "-state", ok ? "normal" : "disabled"});
    _set_btn_prominence(interp_, open_button(), ok);
}

void ProgramChooserDialog::_browse() {
    tk::FileDialog d;
    d.title = settings::T("kml_chooser_browse_title");
    if (IS_WINDOWS) d.filetypes.emplace_back(settings::T("kml_chooser_exe_filter"), "*.exe *.EXE");
    d.filetypes.emplace_back(settings::T("kml_chooser_all_files"), "*");
    d.parent = path_;
    auto picked = services_.open_file(d);
    // A cancelled file dialog or an empty answer leaves the previous selection and the Open state
    // untouched.
    if (!picked || picked->empty()) return;
    selected_ = *picked;
    _refresh();
}

void ProgramChooserDialog::_ok() {
    // The file is checked again because it may have gone since the last _refresh; in that case
    // Open does nothing and the dialog stays open.
    if (!is_regular_file(selected_)) return;
    result_ = selected_;
    interp_.try_call({"destroy", path_});
}

void ProgramChooserDialog::_cancel() {
    // Clearing result_ here makes the result empty after a cancel, even if an earlier value had
    // been set.
    result_.reset();
    interp_.try_call({"destroy", path_});
}

}  // namespace kelvora::ui::dialogs
