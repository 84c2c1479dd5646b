/*
 * Runs a modal date-and-time picker in a new toplevel: a six-by-seven grid of day buttons under
 * month navigation, spinboxes for hours, minutes, seconds and centiseconds, and Cancel and OK
 * buttons. The model_ keeps the calendar state, the bounds and the checks; the dialog draws it and
 * forwards events. Navigation and day clicks change the model, then _draw_calendar reconfigures
 * the whole grid. OK hands the four spinbox values to model_.confirm. After the constructor shows
 * the dialog, the caller's wait() returns once the window is destroyed.
 */
#include "ui/date_picker.hpp"

#include "base/numbers.hpp"
#include "settings/calendar_names.hpp"
#include "settings/i18n.hpp"
#include "ui/fonts.hpp"
#include "ui/theme.hpp"
#include "ui/utc_offset.hpp"
#include "ui/window_layout.hpp"

#include <fmt/format.h>

#include <atomic>

namespace kelvora::ui {

namespace {

// Numbers each dialog's window path so that dialogs created one after another never share a path;
// being atomic, concurrent increments cannot repeat a number.
std::atomic<int> next_picker{1};

// Tk's root is ".", so its child must be ".name", not "..name": parent "." gives
// ".kelvora_picker1", parent ".top" gives ".top.kelvora_picker1".
std::string child_path(const std::string& parent, const std::string& name) {
    return (parent == "." ? std::string() : parent) + "." + name;
}

// Bounds are shown to the second, without centiseconds, and with a space instead of the "T"
// separator.
std::string bound_text(const DateTime& d) {
    return fmt::format("{:04}-{:02}-{:02} {:02}:{:02}:{:02}", d.year(), d.month(), d.day(), d.hour(), d.minute(),
                       d.second());
}

// Builds a two-element Tk list such as {0 4} for unequal padding on each side, e.g. pad(0, 4) puts
// 4 pixels below and none above.
tk::Word pad(int a, int b) { return tk::Word(std::vector<std::string>{std::to_string(a), std::to_string(b)}); }

}  // namespace

// The four spinbox variables read model_.start_fields(), and members initialise in declaration
// order, so model_ must be declared before var_h_, var_m_, var_s_ and var_cs_.
DateTimePickerDialog::DateTimePickerDialog(tk::Interp& interp, tk::Services& services, const std::string& parent,
                                           std::string_view title, std::optional<DateTime> initial_dt,
                                           std::optional<DateTime> min_dt, std::optional<DateTime> max_dt,
                                           double orig_interval, std::optional<std::int64_t> local_offset_s)
    : interp_(interp), services_(services), owner_(interp),
      path_(child_path(parent, "kelvora_picker" + std::to_string(next_picker++))),
      model_(initial_dt, min_dt, max_dt, orig_interval, local_offset_s), var_h_(interp, model_.start_fields()[0]),
      var_m_(interp, model_.start_fields()[1]), var_s_(interp, model_.start_fields()[2]),
      var_cs_(interp, model_.start_fields()[3]) {
    // The order matters: the toplevel must exist before prepare_dialog configures it,
    // _draw_calendar reconfigures buttons that _build creates, and show_modal comes last so the
    // window appears complete.
    interp_.call({"toplevel", path_});
    prepare_dialog(interp_, path_, parent, title);
    _build();
    _draw_calendar();
    show_modal(interp_, path_, parent);
}

// Cancel or a successful OK has usually destroyed the window already, so it is destroyed here only
// if it still exists.
DateTimePickerDialog::~DateTimePickerDialog() {
    if (interp_.call({"winfo", "exists", path_}) == "1") interp_.try_call({"destroy", path_});
}

// Row and column are single digits (0-5 and 0-6), so the names cannot collide: row 2, column 5
// gives ".cal.d25".
std::string DateTimePickerDialog::day_button(int row, int col) const {
    return path_ + ".cal.d" + std::to_string(row) + std::to_string(col);
}

void DateTimePickerDialog::wait() { wait_window(interp_, path_); }

void DateTimePickerDialog::_build() {
    const Palette& p = palette();
    tk::Interp& in = interp_;
    if (model_.has_offset()) {
        in.call({"label", path_ + ".banner", "-text",
                 "\U0001F310  " + settings::T("cal_local_banner", {{"off", _format_utc_offset(*model_.offset())}}),
                 "-bg", p.WARNING, "-fg", "#1a1400", "-font", ui_font(8, {"bold"}), "-pady", 3});
        in.call({"pack", path_ + ".banner", "-side", "top", "-fill", "x"});
    }
    const std::string nav = path_ + ".nav";
    in.call({"frame", nav, "-bg", p.PANEL_BG});
    in.call({"pack", nav, "-side", "top", "-fill", "x"});
    auto arrow = [&](const std::string& name, const char* text, std::string cmd) {
        in.call({"button", nav + "." + name, "-text", text, "-command", cmd, "-bg", p.PANEL_BG, "-fg", p.TEXT,
                 "-relief", "flat", "-font", ui_font(11), "-cursor", "hand2", "-highlightthickness", 0});
    };
    arrow("prev", "\u25C0", owner_.command([this] { _prev_month(); }));
    arrow("next", "\u25B6", owner_.command([this] { _next_month(); }));
    in.call({"label", nav + ".month", "-text", "", "-bg", p.PANEL_BG, "-fg", p.TEXT, "-font", ui_font(11, {"bold"}),
             "-width", 20});
    in.call({"pack", nav + ".prev", "-side", "left", "-padx", 8, "-pady", 6});
    in.call({"pack", nav + ".next", "-side", "right", "-padx", 8, "-pady", 6});
    in.call({"pack", nav + ".month", "-side", "left", "-expand", 1});

    const std::string cal = path_ + ".cal";
    in.call({"frame", cal, "-bg", p.CARD_BG, "-padx", 10, "-pady", 6});
    in.call({"pack", cal, "-side", "top", "-fill", "x"});
    const auto& names = settings::day_names(settings::current_lang());
    for (int c = 0; c < 7; ++c) {
        const std::string l = cal + ".h" + std::to_string(c);
        in.call({"label", l, "-text", names[static_cast<std::size_t>(c)], "-bg", p.CARD_BG, "-fg",
                 c >= 5 ? p.ACCENT : p.TEXT_DIM, "-font", ui_font(9, {"bold"}), "-width", 4});
        in.call({"grid", l, "-row", 0, "-column", c, "-pady", pad(0, 4)});
    }
    // The 42 buttons are created once here; each month change only reconfigures them in
    // _draw_calendar.
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 7; ++c) {
            const std::string b = day_button(r, c);
            in.call({"button", b, "-text", "", "-width", 3, "-relief", "flat", "-bg", p.CARD_BG, "-fg", p.TEXT,
                     "-font", ui_font(9), "-cursor", "hand2", "-activebackground", p.BORDER,
                     "-highlightthickness", 0});
            in.call({"grid", b, "-row", r + 1, "-column", c, "-padx", 1, "-pady", 1});
        }
    }
    // The day number arrives as the command's single argument, appended in _draw_calendar; a wrong
    // argument count or a non-numeric argument is ignored.
    select_cmd_ = owner_.command([this](const tk::Args& a) {
        if (a.size() == 1) {
            if (auto d = parse_int(a[0])) _select_day(static_cast<int>(*d));
        }
    });
    // Disabled cells get this no-op command, so they keep no select command left over from an
    // earlier month's layout.
    nothing_cmd_ = owner_.command([] {});

    const std::string tf = path_ + ".time";
    in.call({"frame", tf, "-bg", p.CARD_BG, "-padx", 12, "-pady", 8});
    in.call({"pack", tf, "-side", "top", "-fill", "x"});
    auto caption = [&](const std::string& name, std::string_view text, const tk::Word& padx) {
        in.call({"label", tf + "." + name, "-text", text, "-bg", p.CARD_BG, "-fg", p.TEXT_DIM, "-font", ui_font(9)});
        in.call({"pack", tf + "." + name, "-side", "left", "-padx", padx});
    };
    // The spinbox text is tied to a Tk variable that _on_ok reads; "%02.0f" shows two digits, and
    // -wrap makes stepping past `to` return to 0.
    auto spin = [&](const std::string& name, const tk::Var& var, int to, int width, const char* state) {
        in.call({"spinbox", tf + "." + name, "-from", 0, "-to", to, "-width", width, "-format", "%02.0f",
                 "-textvariable", var.name(), "-wrap", 1, "-bg", p.ENTRY_BG, "-fg", p.TEXT, "-buttonbackground",
                 p.PANEL_BG, "-insertbackground", p.TEXT, "-relief", "flat", "-font", ui_font(10),
                 "-highlightthickness", 1, "-highlightbackground", p.BORDER, "-highlightcolor", p.ACCENT, "-state",
                 state});
        in.call({"pack", tf + "." + name, "-side", "left", "-padx", 2});
    };
    caption("lbl", settings::T("cal_time_lbl"), pad(0, 6));
    spin("h", var_h_, 23, 4, "normal");
    caption("hu", "h", pad(0, 3));
    spin("m", var_m_, 59, 4, "normal");
    caption("mu", "m", pad(0, 3));
    spin("s", var_s_, 59, 4, "normal");
    caption("su", "s", pad(0, 3));
    in.call({"label", tf + ".dot", "-text", ".", "-bg", p.CARD_BG, "-fg", p.TEXT, "-font", ui_font(10, {"bold"})});
    in.call({"pack", tf + ".dot", "-side", "left"});
    // The model decides whether centiseconds may be changed; a disabled spinbox still shows the
    // value from start_fields.
    const bool cs_editable = model_.centiseconds_editable();
    spin("cs", var_cs_, 99, 3, cs_editable ? "normal" : "disabled");
    caption("csu", "cs", pad(0, 4));
    if (!cs_editable) {
        in.call({"label", tf + ".hint", "-text", settings::T("hint_cs_interval"), "-bg", p.CARD_BG, "-fg", p.BORDER,
                 "-font", ui_font(8)});
        in.call({"pack", tf + ".hint", "-side", "left", "-padx", 4});
    }

    const std::string bf = path_ + ".btns";
    in.call({"frame", bf, "-bg", p.DARK_BG, "-pady", 8});
    in.call({"pack", bf, "-side", "top", "-fill", "x"});
    // Cancel destroys the window directly without calling into the model, so this dialog never
    // sets result_ on that path.
    in.call({"button", bf + ".cancel", "-text", settings::T("cal_cancel"), "-command",
             tk::make_list({"destroy", path_}), "-bg", p.ACCENT, "-fg", "white", "-activebackground", p.ACCENT2,
             "-relief", "flat", "-font", ui_font(10), "-padx", 14, "-cursor", "hand2", "-highlightthickness", 0});
    in.call({"button", bf + ".ok", "-text", settings::T("cal_ok"), "-command", owner_.command([this] { _on_ok(); }),
             "-bg", p.ACCENT, "-fg", "white", "-relief", "flat", "-font", ui_font(10, {"bold"}), "-padx", 14,
             "-cursor", "hand2", "-highlightthickness", 0});
    in.call({"pack", bf + ".cancel", "-side", "left", "-padx", 12});
    in.call({"pack", bf + ".ok", "-side", "right", "-padx", 12});
}

void DateTimePickerDialog::_draw_calendar() {
    const Palette& p = palette();
    const auto& months = settings::month_names(settings::current_lang());
    const int month = model_.month();
    // Month names are indexed by the month number itself, e.g. month 3 reads months[3]; outside 1
    // to 12 the title shows only the year.
    std::string title = (month >= 1 && month <= 12 ? std::string(months[static_cast<std::size_t>(month)]) : "") + " " +
                        std::to_string(model_.year());
    interp_.call({path_ + ".nav.month", "configure", "-text", title});
    auto cells = model_.cells();
    for (int r = 0; r < 6; ++r) {
        for (int c = 0; c < 7; ++c) {
            const DayCell& cell = cells[static_cast<std::size_t>(r * 7 + c)];
            const std::string b = day_button(r, c);
            std::string text = cell.day ? std::to_string(cell.day) : std::string();
            std::string_view bg = p.CARD_BG, fg = p.TEXT;
            const char* state = "normal";
            // Tk list form of the select command and its day, e.g. the cell for day 15 passes "15"
            // to select_cmd_.
            std::string cmd = tk::make_list({select_cmd_, std::to_string(cell.day)});
            switch (cell.look) {
                // An empty cell also loses its text, then shares the disabled state and no-op
                // command of out-of-bounds cells, but keeps the normal text colour; only
                // out-of-bounds cells use the border colour.
                case DayLook::empty: text.clear(); [[fallthrough]];
                case DayLook::out_of_bounds:
                    state = "disabled";
                    cmd = nothing_cmd_;
                    if (cell.look == DayLook::out_of_bounds) fg = p.BORDER;
                    break;
                case DayLook::selected:
                    bg = p.ACCENT;
                    fg = "white";
                    break;
                case DayLook::weekend: fg = p.WARNING; break;
                case DayLook::normal: break;
            }
            // A disabled Tk button draws its text in -disabledforeground: give it the cell's colour too.
            interp_.call({b, "configure", "-text", text, "-state", state, "-bg", bg, "-fg", fg, "-disabledforeground",
                          fg, "-command", cmd});
        }
    }
}

void DateTimePickerDialog::_prev_month() {
    model_.prev_month();
    _draw_calendar();
}

void DateTimePickerDialog::_next_month() {
    model_.next_month();
    _draw_calendar();
}

void DateTimePickerDialog::_select_day(int day) {
    model_.select_day(day);
    _draw_calendar();
}

// The spinbox strings go to the model unchecked, and confirm validates them. Only the ok outcome
// stores result_ and destroys the window, which ends wait(); every other outcome shows a message
// and keeps the dialog open for correction.
void DateTimePickerDialog::_on_ok() {
    PickerOutcome o = model_.confirm(var_h_.get(), var_m_.get(), var_s_.get(), var_cs_.get());
    tk::Message box;
    box.parent = path_;
    switch (o.kind) {
        case PickerOutcome::ok:
            result_ = o.result;
            interp_.call({"destroy", path_});
            return;
        case PickerOutcome::invalid:
            box.icon = tk::MessageIcon::error;
            box.title = settings::T("cal_invalid");
            box.text = o.detail;
            break;
        case PickerOutcome::below_min:
            box.icon = tk::MessageIcon::warning;
            box.title = settings::T("cal_out_of_range");
            box.text = settings::T("cal_must_ge") + "\n" + bound_text(*model_.min_dt());
            break;
        case PickerOutcome::above_max:
            box.icon = tk::MessageIcon::warning;
            box.title = settings::T("cal_out_of_range");
            box.text = settings::T("cal_must_le") + "\n" + bound_text(*model_.max_dt());
            break;
    }
    services_.message(box);
}

}  // namespace kelvora::ui
