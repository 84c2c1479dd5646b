/*
 * Builds the viewer chooser as a modal toplevel of clickable card rows. The web maps and the
 * custom link appear only when allow_web is set; the system default and other-program rows follow,
 * then Cancel. Clicks reach callbacks registered through owner_. The plain rows call _choose,
 * which stores a ViewerPick in result_ and destroys the window. The link and program rows open a
 * nested dialog, wait for it, take the grab back, and then either choose or, for a cleared link,
 * rebuild the body. Callers construct the chooser, call wait() and then read result(); the
 * destructor removes a window that is still open.
 */
#include "ui/dialogs/kml_viewer_chooser.hpp"

#include <vector>

#include "mapexport/viewer_settings.hpp"
#include "mapexport/web_map.hpp"
#include "settings/i18n.hpp"
#include "ui/dialogs/custom_url_dialog.hpp"
#include "ui/dialogs/program_chooser_dialog.hpp"
#include "ui/dialogs/dialog_common.hpp"
#include "ui/dialogs/viewer_dialog_parts.hpp"
#include "ui/fonts.hpp"
#include "ui/theme.hpp"
#include "ui/window_layout.hpp"

namespace kelvora::ui::dialogs {

// Picks among three cases. An empty template gives a dimmed placeholder. When both coordinates are
// known, the template is filled in at that position as a preview. Otherwise the raw template is
// shown undimmed, for example when lat is set but lon is not.
RowHint custom_url_hint(std::string_view stored, std::optional<double> lat, std::optional<double> lon) {
    if (stored.empty()) return {settings::T("kml_chooser_customurl_empty"), true};
    if (lat && lon) return {mapexport::_custom_map_url(stored, *lat, *lon), false};
    return {std::string(stored), false};
}

// A nullopt or empty string gives the dimmed generic hint. Otherwise the hint shows only the last
// path component of the program, followed by the action text.
RowHint other_program_hint(const std::optional<std::string>& last_custom) {
    if (last_custom && !last_custom->empty())
        return {last_component(*last_custom) + "  (" + settings::T("kml_chooser_other_action") + ")", false};
    return {settings::T("kml_chooser_other_hint"), true};
}

// Unlike the .dat dialog, this constructor does not wait. The caller blocks through wait(). The
// window name under `parent` is fixed rather than numbered.
KmlViewerChooserDialog::KmlViewerChooserDialog(tk::Interp& interp, tk::Services& services, const std::string& parent,
                                               ChooserArgs args)
    : interp_(interp), services_(services), owner_(interp), path_(child_path(parent, "kml_viewer_chooser")),
      parent_(parent), args_(std::move(args)) {
    interp_.call({"toplevel", path_});
    prepare_dialog(interp_, path_, parent, settings::T("kml_chooser_title"));
    // Sets a minimum width of 460; the 0 puts no floor on the height.
    _clamp_minsize(interp_, path_, 460, 0);
    _build(args_.missing_prog);
    show_modal(interp_, path_, parent);
}

// The window is destroyed here only if it still exists, for example when wait() was never called.
// After a choice or a Cancel it is already gone.
KmlViewerChooserDialog::~KmlViewerChooserDialog() {
    if (interp_.call({"winfo", "exists", path_}) == "1") interp_.try_call({"destroy", path_});
}

void KmlViewerChooserDialog::wait() { wait_window(interp_, path_); }

// The warning band is created only for a non-empty program name. Its label must sit at
// path_.warn.msg, because warning_label() returns that path.
void KmlViewerChooserDialog::_build(std::string_view missing_prog) {
    tk::Interp& in = interp_;
    const Palette& p = palette();
    if (!missing_prog.empty()) {
        const std::string band = path_ + ".warn";
        in.call({"frame", band, "-bg", p.ENTRY_BG, "-padx", 16, "-pady", 8});
        in.call({"pack", band, "-fill", "x", "-padx", 12, "-pady", pad(12, 0)});
        in.call({"label", warning_label(), "-text", settings::T("kml_prog_missing_msg", {{"prog", missing_prog}}),
                 "-bg", p.ENTRY_BG, "-fg", p.WARNING, "-font", ui_font(9), "-anchor", "w", "-justify", "left",
                 "-wraplength", 420});
        in.call({"pack", warning_label(), "-fill", "x"});
    }

    const std::string body = path_ + ".body";
    in.call({"frame", body, "-bg", p.DARK_BG, "-padx", 16, "-pady", 12});
    in.call({"pack", body, "-fill", "x"});
    // When the web section is shown, the viewer section is not first, so it gets top padding. With
    // no web section it opens the body at zero padding.
    if (args_.allow_web) {
        _section(body, "sec_web", settings::T("kml_sec_web"), true);
        _option_row(body, "otm", "\u26F0", settings::T("kml_chooser_otm"), {settings::T("kml_chooser_otm_hint")},
                    [this] { _choose("otm", ""); });
        _option_row(body, "osm", "\U0001F5FA", settings::T("kml_chooser_osm"), {settings::T("kml_chooser_osm_hint")},
                    [this] { _choose("osm", ""); });
        _option_row(body, "gew", "\U0001F30D", settings::T("kml_chooser_gew"), {settings::T("kml_chooser_gew_hint")},
                    [this] { _choose("gew", ""); });
        // The stored template is read afresh on each build, so the rebuild in _edit_url shows the
        // template that was just saved.
        _option_row(body, "url", "\U0001F517", settings::T("kml_chooser_customurl"),
                    custom_url_hint(mapexport::_load_kml_custom_url(), args_.lat, args_.lon), [this] { _edit_url(); });
        _separator(body);
    }
    _section(body, "sec_viewer", settings::T("kml_sec_viewer"), !args_.allow_web);
    _option_row(body, "system", "\U0001F4BB", settings::T("kml_chooser_system_default"),
                {settings::T("kml_chooser_system_default_hint")}, [this] { _choose("system", ""); });
    _option_row(body, "custom", "\U0001F4C1", settings::T("kml_chooser_other"), other_program_hint(args_.last_custom),
                [this] { _pick_program(); });

    // button_bar creates path_.bar, which cancel_button() expects as the parent of the Cancel
    // button.
    button_bar(in, path_ + ".bar");
    accent_button(in, cancel_button(), settings::T("xyz_col_cancel"), ui_font(10), destroy_command(path_),
                  {{"padx", "16"}});
    in.call({"pack", cancel_button(), "-side", "left"});
}

void KmlViewerChooserDialog::_section(const std::string& parent, const std::string& name, std::string_view title,
                                      bool first) {
    const Palette& p = palette();
    const std::string lbl = parent + "." + name;
    interp_.call({"label", lbl, "-text", title, "-bg", p.DARK_BG, "-fg", p.TEXT_DIM, "-font", ui_font(8, {"bold"}),
                  "-anchor", "w"});
    interp_.call({"pack", lbl, "-fill", "x", "-pady", pad(first ? 0 : 6, 4)});
}

// The name ".sep" is fixed, so this can make at most one separator per parent. _build calls it
// once.
void KmlViewerChooserDialog::_separator(const std::string& parent) {
    const std::string sep = parent + ".sep";
    interp_.call({"frame", sep, "-height", 1, "-bg", palette().BORDER});
    interp_.call({"pack", sep, "-fill", "x", "-pady", pad(10, 0)});
}

// The card is named row_<mode>. It matches row() in the header only because _build passes
// path_.body as the parent. Column 0 keeps at least 46 pixels so icons of different widths line
// up, and column 1 takes the remaining width.
void KmlViewerChooserDialog::_option_row(const std::string& parent, std::string_view mode, std::string_view icon,
                                         std::string_view title, const RowHint& hint, std::function<void()> command) {
    tk::Interp& in = interp_;
    const Palette& p = palette();
    const std::string card = parent + ".row_" + std::string(mode);
    in.call({"frame", card, "-bg", p.CARD_BG, "-cursor", "hand2"});
    in.call({"pack", card, "-fill", "x", "-pady", 3});
    in.call({"grid", "columnconfigure", card, 0, "-minsize", 46});
    in.call({"grid", "columnconfigure", card, 1, "-weight", 1});
    in.call({"label", card + ".icon", "-text", icon, "-bg", p.CARD_BG, "-fg", p.ACCENT, "-font", ui_font(14),
             "-pady", 8});
    in.call({"grid", card + ".icon", "-row", 0, "-column", 0});
    const std::string text = card + ".text";
    in.call({"frame", text, "-bg", p.CARD_BG});
    in.call({"grid", text, "-row", 0, "-column", 1, "-sticky", "ew", "-padx", pad(0, 10), "-pady", 6});
    in.call({"label", text + ".title", "-text", title, "-bg", p.CARD_BG, "-fg", p.TEXT, "-font",
             ui_font(10, {"bold"}), "-anchor", "w"});
    in.call({"pack", text + ".title", "-fill", "x"});
    in.call({"label", text + ".hint", "-text", hint.text, "-bg", p.CARD_BG, "-fg", p.TEXT_DIM, "-font",
             hint.dim ? ui_font(8, {"italic"}) : ui_font(8), "-anchor", "w", "-justify", "left", "-wraplength", 340});
    in.call({"pack", text + ".hint", "-fill", "x"});

    // The click binding goes on the card and on all four children, so a click anywhere on the card
    // runs the row's command.
    bind_choice_row(owner_, {card, card + ".icon", text, text + ".title", text + ".hint"},
                    owner_.command(std::move(command)));
}

// Destroying the window ends wait(). try_call is used because the call may run while the window is
// being torn down.
void KmlViewerChooserDialog::_choose(std::string_view mode, std::string_view path) {
    result_ = ViewerPick{std::string(mode), std::string(path)};
    interp_.try_call({"destroy", path_});
}

// Called after a nested dialog has closed. The grab is set back on this window only if it still
// exists, so clicks go to the chooser again.
void KmlViewerChooserDialog::take_grab_back() {
    if (interp_.call({"winfo", "exists", path_}) == "1") interp_.try_call({"grab", "set", path_});
}

void KmlViewerChooserDialog::_pick_program() {
    std::optional<std::string> picked;
    {
        // The inner scope ends the sub-dialog object before the grab is retaken. An empty or
        // missing answer leaves the chooser open with nothing chosen.
        ProgramChooserDialog dlg(interp_, services_, path_, args_.last_custom.value_or(""));
        dlg.wait();
        picked = dlg.result();
    }
    take_grab_back();
    if (picked && !picked->empty()) _choose("custom", *picked);
}

void KmlViewerChooserDialog::_edit_url() {
    std::optional<std::string> entered;
    {
        CustomUrlDialog dlg(interp_, path_, mapexport::_load_kml_custom_url(), args_.lat, args_.lon);
        dlg.wait();
        entered = dlg.result();
    }
    take_grab_back();
    // nullopt means the link dialog was cancelled, so nothing is saved. Any other answer is saved,
    // even an empty one, before it is acted on.
    if (!entered) return;
    mapexport::_save_kml_custom_url(std::string_view(*entered));
    if (!entered->empty()) {
        // A non-empty answer is chosen with mode "url", and the template itself is passed as the
        // pick's path.
        _choose("url", *entered);
        return;
    }
    // The link was cleared: rebuild in place, without the warning band; the window keeps its position.
    for (const std::string& child : tk::split_list(interp_.call({"winfo", "children", path_})))
        interp_.call({"destroy", child});
    _build("");
    interp_.call({"update", "idletasks"});
    _clamp_minsize(interp_, path_, 460, 0);
}

}  // namespace kelvora::ui::dialogs
