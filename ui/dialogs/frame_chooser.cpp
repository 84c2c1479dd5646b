/*
 * Builds a modal list of clickable cards, one per frame record, and records which card the user
 * clicks. The constructor creates the toplevel titled by fmt_key, builds the optional station
 * line, the prompt, the cards and Cancel, then shows the window modal. A click on card i calls
 * select(i), which paints the card, stores i in chosen_ and schedules the window's destruction
 * CLOSE_DELAY_MS later. Cancel destroys the window straight away and leaves chosen_ empty.
 */
#include "ui/dialogs/frame_chooser.hpp"

#include "settings/i18n.hpp"
#include "ui/dialogs/dialog_common.hpp"
#include "ui/dialogs/geo_ecef_texts.hpp"
#include "ui/fonts.hpp"
#include "ui/theme.hpp"
#include "ui/window_layout.hpp"

namespace kelvora::ui::dialogs {

IGNFrameChooser::IGNFrameChooser(tk::Interp& interp, const std::string& parent,
                                 std::vector<geodesy::sources::FrameRecord> frames, const std::string& station,
                                 const std::string& fmt_key, const std::string& station_label_key)
    : interp_(interp), owner_(interp), path_(new_dialog_path(parent, "frame_chooser")), frames_(std::move(frames)),
      station_label_key_(station_label_key) {
    interp_.call({"toplevel", path_});
    prepare_dialog(interp_, path_, parent, settings::T(fmt_key));
    build(station);
    show_modal(interp_, path_, parent);
}


void IGNFrameChooser::build(const std::string& station) {
    const Palette& p = palette();
    tk::Interp& in = interp_;
    // With an empty station no station label is created, and the prompt heads the dialog.
    if (!station.empty()) {
        in.call({"label", station_label(), "-text", settings::T(station_label_key_, {{"s", station}}), "-bg",
                 p.DARK_BG, "-fg", p.WARNING, "-font", ui_font(10, {"bold"}), "-padx", 20, "-pady", 10});
        in.call({"pack", station_label(), "-fill", "x"});
    }
    in.call({"label", prompt_label(), "-text", settings::T("xyz_ign_choose_frame"), "-bg", p.DARK_BG, "-fg",
             p.TEXT_DIM, "-font", ui_font(9), "-padx", 20, "-pady", 4});
    in.call({"pack", prompt_label(), "-fill", "x", "-pady", pad(0, 6)});

    // Card paths come from the index (".card0", ".card1", ...), so index i in select matches
    // frames_[i]. An empty vector leaves only the prompt and Cancel.
    for (std::size_t i = 0; i < frames_.size(); ++i) {
        const auto& rec = frames_[i];
        const std::string c = card(i), inner = c + ".in";
        in.call({"frame", c, "-bg", p.CARD_BG, "-cursor", "hand2"});
        in.call({"grid", "columnconfigure", c, 0, "-weight", 1});
        in.call({"pack", c, "-fill", "x", "-padx", 16, "-pady", 3});
        in.call({"frame", inner, "-bg", p.CARD_BG});
        in.call({"grid", "columnconfigure", inner, 0, "-weight", 1});
        in.call({"grid", inner, "-row", 0, "-column", 0, "-sticky", "ew"});
        in.call({"label", card_name(i), "-text", rec.name, "-anchor", "w", "-bg", p.CARD_BG, "-fg", p.TEXT, "-font",
                 ui_font(10, {"bold"}), "-padx", 12, "-pady", 6});
        in.call({"grid", card_name(i), "-row", 0, "-column", 0, "-sticky", "w", "-pady", pad(6, 2)});
        in.call({"label", card_coords(i), "-text", frame_coords_text(rec.x, rec.y, rec.z), "-anchor", "e", "-bg",
                 p.CARD_BG, "-fg", p.SUCCESS, "-font", fix_font(9), "-padx", 8, "-pady", 6});
        in.call({"grid", card_coords(i), "-row", 0, "-column", 1, "-sticky", "e", "-pady", pad(6, 2)});
        // The lambda captures i by value, so each card selects its own record. The binding is
        // applied to what widget_walk returns for the card.
        bind_choice_row(owner_, widget_walk(in, c), owner_.command([this, i] { select(i); }));
    }

    accent_button(in, cancel_btn(), settings::T("xyz_fmt_cancel"), ui_font(9), destroy_command(path_),
                  {{"padx", "14"}, {"pady", "6"}});
    in.call({"pack", cancel_btn(), "-pady", pad(10, 14)});
}

void IGNFrameChooser::select(std::size_t i) {
    // An index past the list, such as select(3) with three records, changes nothing.
    if (i >= frames_.size()) return;
    paint_row(interp_, widget_walk(interp_, card(i)), palette().ACCENT);
    chosen_ = i;
    // The destroy waits 120 ms so the accent colour can be seen. A second click in that time
    // overwrites chosen_ and schedules another destroy.
    owner_.after(CLOSE_DELAY_MS, [this] {
        // Cancel or the close box may already have removed the window during the delay, so it is
        // destroyed only if it still exists.
        if (window_.exists()) interp_.call({"destroy", path_});
    });
}

}  // namespace kelvora::ui::dialogs
