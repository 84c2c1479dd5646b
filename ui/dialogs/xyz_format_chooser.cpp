/*
 * Builds a modal list with one clickable row per FORMATS entry, plus a Cancel button that simply
 * destroys the window. A click on an enabled row calls select. select paints the row in ACCENT,
 * stores the format's key in result_, and destroys the window CLOSE_DELAY_MS later through the
 * owner's timer, so that wait() returns. A disabled entry gets a "coming soon" label and no click
 * binding.
 */
#include "ui/dialogs/xyz_format_chooser.hpp"

#include "settings/i18n.hpp"
#include "ui/dialogs/dialog_common.hpp"
#include "ui/fonts.hpp"
#include "ui/theme.hpp"
#include "ui/window_layout.hpp"

namespace kelvora::ui::dialogs {

XYZFormatChooser::XYZFormatChooser(tk::Interp& interp, const std::string& parent)
    : interp_(interp), owner_(interp), path_(new_dialog_path(parent, "xyz_format")) {
    interp_.call({"toplevel", path_});
    prepare_dialog(interp_, path_, parent, settings::T("xyz_fmt_title"));
    build();
    show_modal(interp_, path_, parent);
}


void XYZFormatChooser::build() {
    const Palette& p = palette();
    tk::Interp& in = interp_;
    in.call({"label", path_ + ".prompt", "-text", settings::T("xyz_fmt_prompt"), "-anchor", "w", "-bg", p.DARK_BG,
             "-fg", p.TEXT_DIM, "-font", ui_font(9), "-padx", 20, "-pady", 8});
    in.call({"pack", path_ + ".prompt", "-fill", "x", "-pady", pad(14, 0)});

    for (std::size_t i = 0; i < FORMATS.size(); ++i) {
        const ImportFormat& f = FORMATS[i];
        // Disabled rows use DARK_BG and the arrow cursor so they look inert next to the CARD_BG,
        // hand-cursor rows.
        const std::string_view bg = f.enabled ? p.CARD_BG : p.DARK_BG;
        in.call({"frame", row(i), "-bg", bg, "-cursor", f.enabled ? "hand2" : "arrow"});
        in.call({"pack", row(i), "-fill", "x", "-padx", 16, "-pady", 3});
        in.call({"label", row_icon(i), "-text", f.icon, "-bg", bg, "-fg", f.enabled ? p.ACCENT : p.BORDER, "-font",
                 ui_font(14), "-width", 2, "-padx", 10, "-pady", 8});
        in.call({"pack", row_icon(i), "-side", "left"});
        in.call({"label", row_text(i), "-text", settings::T(f.label_key), "-bg", bg, "-fg",
                 f.enabled ? p.TEXT : p.TEXT_DIM, "-font", ui_font(10, {f.enabled ? "bold" : "normal"}), "-anchor",
                 "w", "-padx", 4, "-pady", 8});
        in.call({"pack", row_text(i), "-side", "left", "-fill", "x", "-expand", 1});
        if (!f.enabled) {
            in.call({"label", row(i) + ".soon", "-text", settings::T("coming_soon"), "-bg", bg, "-fg", p.BORDER,
                     "-font", ui_font(8, {"italic"}), "-padx", 8});
            in.call({"pack", row(i) + ".soon", "-side", "right"});
            // Skipping the binding means clicks on a disabled row reach no command at all.
            continue;
        }
        // The frame, the text label and the icon all carry the binding, so a click anywhere on the
        // row selects it. The index i is captured by value for each row.
        bind_choice_row(owner_, {row(i), row_text(i), row_icon(i)}, owner_.command([this, i] { select(i); }));
    }

    // Cancel destroys the window without touching result_, so result() stays empty.
    accent_button(in, cancel_btn(), settings::T("xyz_fmt_cancel"), ui_font(9), destroy_command(path_),
                  {{"padx", "14"}, {"pady", "6"}});
    in.call({"pack", cancel_btn(), "-pady", pad(10, 14)});
}

void XYZFormatChooser::select(std::size_t i) {
    // Guards direct calls too: an out-of-range index or a disabled row changes nothing and leaves
    // result_ as it was.
    if (i >= FORMATS.size() || !FORMATS[i].enabled) return;
    const Palette& p = palette();
    interp_.call({row(i), "configure", "-bg", p.ACCENT});
    interp_.call({row_text(i), "configure", "-bg", p.ACCENT, "-fg", "white"});
    interp_.call({row_icon(i), "configure", "-bg", p.ACCENT});
    result_ = std::string(FORMATS[i].key);
    // The full update draws the highlight now, so it is visible during the delay before the window
    // closes.
    interp_.call({"update"});
    // The window may be closed meanwhile (Cancel, the close box): the timer then has nothing to do, and
    // it dies with this chooser if that goes first.
    owner_.after(CLOSE_DELAY_MS, [this] {
        if (window_.exists()) interp_.call({"destroy", path_});
    });
}

}  // namespace kelvora::ui::dialogs
