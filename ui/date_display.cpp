/*
 * Builds a clickable date-time display from a Tk frame and three labels, and turns a stored
 * DateTime plus an optional offset into the three texts shown. The constructor creates and packs
 * the widgets and binds single and double clicks on the frame and each label to one shared
 * handler. set_dt and set_local_offset store their value and redraw through date_display_texts,
 * while get_str formats the stored value without the offset. _clicked passes on only the first
 * press of a burst, and the callback runs once DATE_CLICK_DEBOUNCE_MS has passed.
 */
#include "ui/date_display.hpp"

#include "ui/fonts.hpp"
#include "ui/theme.hpp"

#include <fmt/format.h>

namespace kelvora::ui {

namespace {

std::string date_text(const DateTime& d) { return fmt::format("{:04}-{:02}-{:02}", d.year(), d.month(), d.day()); }
std::string time_text(const DateTime& d) {
    // Integer division truncates the microseconds: 123456 gives 12 and 999999 gives 99, so the
    // shown second never carries over.
    return fmt::format("{:02}:{:02}:{:02}.{:02}", d.hour(), d.minute(), d.second(), d.microsecond() / 10000);
}

}  // namespace

DateTexts date_display_texts(const std::optional<DateTime>& dt, std::optional<std::int64_t> offset_s) {
    if (!dt) return {};
    DateTime shown = *dt;
    // The offset is in seconds but plus_micros takes microseconds, hence the scaling by
    // US_PER_SECOND.
    if (offset_s && *offset_s != 0) {
        // A shift past year 9999 or before year 1 cannot be shown shifted; the stored value is shown.
        if (auto moved = dt->plus_micros(*offset_s * DateTime::US_PER_SECOND)) shown = *moved;
    }
    return {date_text(shown), "T", time_text(shown)};
}

// Caller options are appended after the frame's defaults, so Tk, reading options left to right,
// lets an option with the same name replace the default.
DateDisplayWidget::DateDisplayWidget(tk::Interp& interp, std::string path, std::function<void()> on_click,
                                     Options options)
    : interp_(interp), owner_(interp), path_(std::move(path)), on_click_(std::move(on_click)) {
    const Palette& p = palette();
    std::vector<tk::Word> w{"frame", path_, "-bg", p.ENTRY_BG, "-highlightthickness", 1, "-highlightbackground",
                            p.BORDER, "-cursor", "hand2"};
    for (const auto& [name, value] : options) {
        w.emplace_back("-" + name);
        w.emplace_back(value);
    }
    interp_.call(w);
    interp_.call({"label", path_ + ".date", "-text", "", "-bg", p.ENTRY_BG, "-fg", p.TEXT, "-font", ui_font(10)});
    interp_.call({"label", path_ + ".t", "-text", "T", "-bg", p.ENTRY_BG, "-fg", p.T_SEP_COL, "-font",
                  ui_font(10, {"bold"})});
    interp_.call({"label", path_ + ".time", "-text", "", "-bg", p.ENTRY_BG, "-fg", p.TEXT, "-font", ui_font(10)});
    interp_.call({"pack", path_ + ".date", "-side", "left", "-padx", tk::Word(std::vector<std::string>{"6", "0"})});
    interp_.call({"pack", path_ + ".t", "-side", "left"});
    interp_.call({"pack", path_ + ".time", "-side", "left", "-padx", tk::Word(std::vector<std::string>{"0", "6"})});
    // One command serves all four widgets, so a click on any part of the display goes through the
    // same debounce in _clicked.
    std::string click = owner_.command([this] { _clicked(); });
    for (const std::string& target : {path_, path_ + ".date", path_ + ".t", path_ + ".time"}) {
        // A double click fires Button-1 on its first press and Double-Button-1 on its second; both
        // reach _clicked, where click_pending_ drops the second.
        interp_.call({"bind", target, "<Button-1>", click});
        interp_.call({"bind", target, "<Double-Button-1>", click});
    }
}

// Disabling keeps the bindings: _clicked checks enabled_, and the texts and cursor only show the
// state.
void DateDisplayWidget::set_enabled(bool enabled) {
    enabled_ = enabled;
    const Palette& p = palette();
    interp_.call({path_, "configure", "-cursor", enabled ? "hand2" : "X_cursor"});
    interp_.call({path_ + ".date", "configure", "-fg", enabled ? p.TEXT : p.BORDER});
    interp_.call({path_ + ".time", "configure", "-fg", enabled ? p.TEXT : p.BORDER});
    interp_.call({path_ + ".t", "configure", "-fg", enabled ? p.T_SEP_COL : p.BORDER});
}

void DateDisplayWidget::set_dt(const std::optional<DateTime>& dt) {
    dt_ = dt;
    _render();
}

void DateDisplayWidget::set_local_offset(std::optional<std::int64_t> offset_s) {
    offset_ = offset_s;
    _render();
}

// Formats dt_ directly rather than through date_display_texts, so the display offset never reaches
// this text.
std::string DateDisplayWidget::get_str() const {
    if (!dt_) return {};
    return date_text(*dt_) + "T" + time_text(*dt_);
}

// Example: a press at 0 ms sets click_pending_, a second at 150 ms returns early, and at 200 ms
// the flag clears and the callback runs. A press at 250 ms starts a new cycle. The delayed call
// does not recheck enabled_.
void DateDisplayWidget::_clicked() {
    if (!enabled_ || click_pending_) return;
    click_pending_ = true;
    owner_.after(DATE_CLICK_DEBOUNCE_MS, [this] {
        click_pending_ = false;
        if (on_click_) on_click_();
    });
}

void DateDisplayWidget::_render() {
    DateTexts t = date_display_texts(dt_, offset_);
    interp_.call({path_ + ".date", "configure", "-text", t.date});
    interp_.call({path_ + ".t", "configure", "-text", t.t});
    interp_.call({path_ + ".time", "configure", "-text", t.time});
}

}  // namespace kelvora::ui
