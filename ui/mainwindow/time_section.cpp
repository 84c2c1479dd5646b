// The time window section: INTERVAL with its message and the epoch preview, the display mode (GPS time,
// local time, another UTC offset), the first and last observation times with their calendars and error
// labels, and the drawn "Add if missing" boxes. The rules live in time_window_model; the window and
// interval questions are answered from an epoch index built once per load on a worker.
#include <fmt/format.h>

#include <thread>

#include "base/text.hpp"
#include "settings/i18n.hpp"
#include "ui/date_picker.hpp"
#include "ui/fonts.hpp"
#include "ui/mainwindow/main_window.hpp"
#include "ui/mainwindow/selection_sections.hpp"
#include "ui/styled_widgets.hpp"
#include "ui/theme.hpp"
#include "ui/utc_offset.hpp"
#include "ui/window_layout.hpp"

#include "engine/satellite_removal.hpp"
#include "engine/time_bounds.hpp"
#include "engine/time_filter.hpp"

namespace kelvora::ui::mainwindow {

namespace {

using settings::T;

// Builds and drives the time-window section of the main window: the INTERVAL entry with its
// message and epoch-count preview, the GPS, local or custom UTC offset display mode, the first and
// last bound rows with calendar pickers and error labels, and the two drawn "Add if missing" check
// boxes. build creates every widget and must run before the other methods, which reach the widgets
// through the stored interpreter and the paths derived from path_. fill takes the times of a new
// load, and loaded then builds an EpochIndex on a worker thread. Until that index arrives, bound
// snapping and preview counting read the data lines directly. The validity, dirty, status and
// snapping rules come from helper functions, and this class applies their answers to the widgets,
// the save state, the journal and the output configuration that collect fills.
tk::Word pad(int a, int b) { return tk::Word(std::vector<std::string>{std::to_string(a), std::to_string(b)}); }

// Tk path of the root window, given as the parent of the display-mode information box.
constexpr std::string_view MAIN_WINDOW = ".";

// Copies the header INTERVAL and bounds, the first and last data epochs and the three "computed"
// flags of the original values, so the later checks compare against the load and not against what
// is shown.
LoadedTimes loaded_times_of(const OrigVals& o) {
    LoadedTimes t;
    t.interval = o.header.interval;
    t.time_first = o.header.time_first;
    t.time_last = o.header.time_last;
    t.data_first = o.data_first;
    t.data_last = o.data_last;
    t.interval_computed = o.interval_computed;
    t.time_first_computed = o.time_first_computed;
    t.time_last_computed = o.time_last_computed;
    return t;
}

// "%Y-%m-%dT%H:%M:%S.cc" as the journal writes bound values; "—" for none.
std::string journal_time(const std::optional<DateTime>& dt) {
    // A missing bound is written as an em dash, never as an empty string.
    if (!dt) return "\u2014";
    // The last field holds hundredths of a second: 123456 microseconds gives 123456 / 10000 = 12,
    // written ".12".
    return fmt::format("{:04}-{:02}-{:02}T{:02}:{:02}:{:02}.{:02}", dt->year(), dt->month(), dt->day(), dt->hour(),
                       dt->minute(), dt->second(), dt->microsecond() / 10000);
}

}  // namespace

// The widget paths of both bound rows are built from path_, so they are only valid after build has
// set it.
std::string TimeSection::calendar_button(bool is_first) const { return path_ + (is_first ? ".first.cal" : ".last.cal"); }
std::string TimeSection::error_label(bool is_first) const { return path_ + (is_first ? ".first.err" : ".last.err"); }
std::string TimeSection::add_canvas(bool is_first) const { return path_ + (is_first ? ".first.add" : ".last.add"); }
std::string TimeSection::add_caption(bool is_first) const {
    return path_ + (is_first ? ".first.addlbl" : ".last.addlbl");
}
std::string TimeSection::mode_button(std::string_view mode) const { return fmt::format("{}.mode.{}", path_, mode); }
// Both accessors return an empty string until build has created their variables.
std::string TimeSection::status() const { return status_var_ ? status_var_->get() : std::string(); }
std::string TimeSection::preview() const { return epoch_var_ ? epoch_var_->get() : std::string(); }

void TimeSection::build(ZezovUvirazGUI& w, const std::string& path) {
    tk::Interp& in = w.root();
    tk::Owner& own = w.owner();
    const Palette& p = palette();
    // These fields must be set first, because every later call and callback reaches Tk through in_
    // and path_.
    path_ = path;
    in_ = &in;
    calendar_open_ = false;
    // The output name of a conversion to RINEX 2 takes its day from the first bound shown.
    w.form().shown_first_bound = [this] { return bound(true); };
    status_var_ = std::make_unique<tk::Var>(in, "");
    make_section(in, path_, T("sec_time"), status_var_.get());
    in.call({"pack", path_, "-fill", "x", "-padx", 8, "-pady", pad(3, 0)});

    // INTERVAL row.
    const std::string iv = path_ + ".iv";
    in.call({"frame", iv, "-bg", p.CARD_BG});
    in.call({"pack", iv, "-fill", "x", "-pady", pad(0, 2)});
    styled_label(in, iv + ".lbl", T("interval_lbl"), 9);
    in.call({"pack", iv + ".lbl", "-side", "left", "-padx", pad(0, 6)});
    styled_entry(own, interval_entry(), &w.form().time.interval, 8);
    in.call({"pack", interval_entry(), "-side", "left"});
    in.call({"label", interval_info(), "-text", "", "-bg", p.CARD_BG, "-font", ui_font(8), "-anchor", "w"});
    in.call({"pack", interval_info(), "-side", "left", "-padx", pad(6, 0)});
    epoch_var_ = std::make_unique<tk::Var>(in, "");
    in.call({"label", epoch_info(), "-textvariable", epoch_var_->name(), "-fg", p.SUCCESS, "-bg", p.CARD_BG, "-font",
             ui_font(8, {"bold"}), "-anchor", "e"});
    in.call({"pack", epoch_info(), "-side", "right"});
    // FocusOut and Return share one command, so pressing Enter checks and applies INTERVAL just as
    // leaving the entry does.
    const std::string focusout = own.command([this, &w] { on_interval_focusout(w); });
    in.call({"bind", interval_entry(), "<FocusOut>", focusout});
    in.call({"bind", interval_entry(), "<Return>", focusout});
    // Each keystroke only validates the text. Restoring a bad value and snapping the bounds wait
    // for focus-out or Return.
    in.call({"bind", interval_entry(), "<KeyRelease>", own.command([this, &w] { on_interval_keyrelease(w); })});
    // Every write of INTERVAL, typed or written by the program, restyles Reset.
    own.on_write(w.form().time.interval, [this, &w] { update_reset_style(w); });

    // Display mode row.
    const std::string mode = path_ + ".mode";
    in.call({"frame", mode, "-bg", p.CARD_BG});
    in.call({"pack", mode, "-fill", "x", "-pady", pad(0, 2)});
    // The local offset is read once, at build. The local toggle's caption and the local mode both
    // use this value.
    local_offset_ = _local_utc_offset();
    mode_var_ = std::make_unique<tk::Var>(in, DEFAULT_TIME_MODE);
    const std::string mode_cmd = own.command([this, &w] { on_time_mode_change(w); });
    const std::pair<const char*, std::string> modes[] = {
        {"gps", T("gps_time_label")},
        {"local", T("local_time_toggle", {{"off", _format_utc_offset(local_offset_)}})},
        {"custom", T("custom_time_toggle")}};
    for (const auto& [value, text] : modes) {
        in.call({"radiobutton", mode_button(value), "-text", "\U0001F310  " + text, "-variable", mode_var_->name(),
                 "-value", value, "-bg", p.CARD_BG, "-activebackground", p.CARD_BG, "-selectcolor", p.ENTRY_BG, "-fg",
                 p.TEXT_DIM, "-font", ui_font(8), "-anchor", "w", "-command", mode_cmd, "-highlightthickness", 0});
        // The custom toggle gets less right padding, so the offset combobox packed after it sits
        // close beside it.
        in.call({"pack", mode_button(value), "-side", "left", "-padx", pad(0, std::string_view(value) == "custom" ? 4 : 14)});
    }
    offset_var_ = std::make_unique<tk::Var>(in, DEFAULT_CUSTOM_OFFSET);
    // The combobox is readonly, so the offset can only be one of the listed choices, which
    // _parse_utc_offset_str later reads back.
    in.call({"ttk::combobox", offset_combo(), "-textvariable", offset_var_->name(), "-state", "readonly", "-values",
             tk::Word(_utc_offset_choices()), "-width", 9, "-font", ui_font(8), "-style", themed_combobox_style(in)});
    in.call({"pack", offset_combo(), "-side", "left"});
    in.call({"bind", offset_combo(), "<<ComboboxSelected>>", own.command([this, &w] { on_custom_offset_change(w); })});
    in.call({"button", reset_button(), "-text", "\u27F3 " + T("btn_reset_time"), "-command",
             own.command([this, &w] { reset_time_section(w); }), "-bg", p.PANEL_BG, "-fg", p.TEXT_DIM,
             "-activebackground", p.BORDER, "-font", action_btn_font(), "-relief", "flat", "-width", ACTION_BTN_WIDTH,
             "-padx", ACTION_BTN_PADX, "-pady", ACTION_BTN_PADY, "-cursor", "hand2"});
    in.call({"pack", reset_button(), "-side", "right"});

    // The two bound rows.
    for (bool is_first : {true, false}) {
        const std::string row = path_ + (is_first ? ".first" : ".last");
        in.call({"frame", row, "-bg", p.CARD_BG});
        in.call({"pack", row, "-fill", "x", "-pady", pad(2, 2)});
        styled_label(in, row + ".lbl", T(is_first ? "time_first" : "time_last"), 9);
        in.call({"pack", row + ".lbl", "-side", "left", "-padx", pad(0, 6)});
        // Clicking the date display opens the same picker as the calendar button next to it.
        auto display = std::make_unique<DateDisplayWidget>(in, row + ".date",
                                                           [this, &w, is_first] { open_calendar(w, is_first); });
        in.call({"pack", display->path(), "-side", "left", "-padx", pad(0, 4), "-ipady", 2});
        (is_first ? first_ : last_) = std::move(display);
        in.call({"button", calendar_button(is_first), "-text", "\U0001F4C5", "-command",
                 own.command([this, &w, is_first] { open_calendar(w, is_first); }), "-bg", p.PANEL_BG, "-fg", p.TEXT,
                 "-activebackground", p.BORDER, "-font", ui_font(10), "-relief", "flat", "-padx", 4, "-cursor",
                 "hand2"});
        in.call({"pack", calendar_button(is_first), "-side", "left"});
        in.call({"label", error_label(is_first), "-text", "", "-fg", p.ERROR, "-bg", p.CARD_BG, "-font", ui_font(8),
                 "-anchor", "w"});
        in.call({"pack", error_label(is_first), "-side", "left", "-padx", pad(4, 0)});
        auto& var = is_first ? add_first_ : add_last_;
        // Each box starts unchecked. The variable stores the state and _enabled flags record
        // whether clicks count.
        var = std::make_unique<tk::Var>(in, "0");
        (is_first ? add_first_enabled_ : add_last_enabled_) = false;
        in.call({"canvas", add_canvas(is_first), "-width", 14, "-height", 14, "-highlightthickness", 0, "-bd", 0});
        in.call({"pack", add_canvas(is_first), "-side", "left", "-padx", pad(10, 4)});
        in.call({"label", add_caption(is_first), "-text", T("chk_add_time_line"), "-font", ui_font(8), "-anchor", "w"});
        in.call({"pack", add_caption(is_first), "-side", "left"});
        // The canvas and its caption share one click command, so either one toggles the box.
        const std::string click = own.command([this, is_first] { on_time_add_click(is_first); });
        in.call({"bind", add_canvas(is_first), "<Button-1>", click});
        in.call({"bind", add_caption(is_first), "<Button-1>", click});
        // Any write to the box variable, by a click or by the program, redraws the canvas.
        own.on_write(*var, [this, is_first] { draw_add_box(is_first); });
        // Both boxes start disabled. fill enables one only for a loaded bound that is marked
        // computed.
        set_add_state(is_first, false);
    }
    // A rebuild drops the loaded file: nothing of its times stays.
    loaded_.reset();
    index_.reset();
    last_valid_interval_.reset();
}

// ----------------------------------------------------------------------------------- INTERVAL

void TimeSection::set_interval_info(std::string_view text, std::string_view colour) {
    // Replaces the text and colour of the message beside the INTERVAL entry.
    in_->call({interval_info(), "configure", "-text", text, "-fg", colour});
}

void TimeSection::on_interval_keyrelease(ZezovUvirazGUI& w) {
    const std::string text = w.form().time.interval.get();
    IntervalCheck check = interval_validity(text, loaded_ ? loaded_->interval : std::nullopt);
    // While the text is invalid, the calendars and displays are disabled, so no bound can be
    // picked against a bad step.
    set_controls_enabled(check.valid);
    if (check.valid) set_interval_info("", palette().TEXT_DIM);
    else set_interval_info(check.error, palette().ERROR);
}

void TimeSection::on_interval_focusout(ZezovUvirazGUI& w) {
    const Palette& p = palette();
    tk::Var& var = w.form().time.interval;
    const std::string text = var.get();
    // An empty INTERVAL is accepted without recording a new last valid value and without snapping
    // the bounds.
    if (trim(text).empty()) {
        set_interval_info("", p.TEXT_DIM);
        set_controls_enabled(true);
        update_epoch_preview(w);
        update_time_status(w);
        return;
    }
    IntervalCheck check = interval_validity(text, loaded_ ? loaded_->interval : std::nullopt);
    if (!check.valid) {
        // A bad value is replaced by the last valid interval or the file's own. It is written only
        // when it differs, because each write also fires the Reset restyle trace.
        const std::string restore = interval_restore_text(last_valid_interval_, loaded_ ? loaded_->interval : std::nullopt);
        if (var.get() != restore) var.set(restore);
        set_interval_info(check.error, p.ERROR);
        // After the restore the text is usable again, so the controls come back, while the error
        // message stays visible.
        set_controls_enabled(true);
        update_epoch_preview(w);
        update_filesize(w);
        update_time_status(w);
        return;
    }
    // The last accepted value is kept for the next restore. The bounds are then moved onto epochs
    // that the new step keeps.
    last_valid_interval_ = check.value;
    set_interval_info("\u2714 ok", p.SUCCESS);
    set_controls_enabled(true);
    resync_to_effective(w);
    if (signals_) signals_->refresh_purge_eligible(w);
    update_epoch_preview(w);
    update_filesize(w);
    update_time_status(w);
}

std::optional<double> TimeSection::interval_value(ZezovUvirazGUI& w) const {
    auto v = interval_of_text(w.form().time.interval.get());
    // Unparsable text throws instead of returning nullopt, so callers get a value whenever this
    // returns.
    if (!v) throw std::invalid_argument("INTERVAL is not a number");
    return *v;
}

std::optional<DateTime> TimeSection::bound(bool is_first) const {
    const auto& d = is_first ? first_ : last_;
    // Before build the display widgets do not exist, and the bound reads as unset.
    return d ? d->get_dt() : std::nullopt;
}

// ----------------------------------------------------------------------------------- bounds

void TimeSection::resync_to_effective(ZezovUvirazGUI& w) {
    const LoadedFilePtr& f = w.loaded();
    // With no file or no data records there is nothing to snap against, and the shown bounds stay
    // as they are.
    if (!f || f->file.data_lines.empty()) return;
    const auto t1 = bound(true), t2 = bound(false);
    std::optional<Snapped> snapped;
    if (index_) {
        snapped = snap_bounds(*index_, w.form().time.interval.get(), t1, t2);
    } else {
        // The index of this load is still being built: ask the body itself.
        auto iv = interval_of_text(w.form().time.interval.get());
        if (!iv) return;
        auto kept = engine::filter_data(f->file.data_lines, f->version(), *iv, t1, t2);
        auto tb = engine::compute_time_bounds(kept, f->version());
        // Only a set bound is replaced, and only when the kept records have a bound: if they begin
        // at 10:00:30 while the first bound shows 10:00:15, the display becomes 10:00:30.
        snapped = Snapped{t1 && tb.first ? tb.first : t1, t2 && tb.last ? tb.last : t2};
    }
    if (!snapped) return;
    // Only bounds that changed are written back, so unchanged displays are not set again.
    if (snapped->first != t1) first_->set_dt(snapped->first);
    if (snapped->last != t2) last_->set_dt(snapped->last);
}

void TimeSection::set_controls_enabled(bool enabled) {
    // Called before build, this returns at once because first_ does not exist yet.
    if (!first_) return;
    for (bool is_first : {true, false})
        in_->call({calendar_button(is_first), "configure", "-state", enabled ? "normal" : "disabled"});
    first_->set_enabled(enabled);
    last_->set_enabled(enabled);
}

// nullopt means the displays show file time (GPS). Local uses the offset read at build, and custom
// parses the combobox text.
std::optional<std::int64_t> TimeSection::display_offset(ZezovUvirazGUI&) const {
    const std::string mode = mode_var_->get();
    if (mode == "local") return local_offset_;
    if (mode == "custom") return _parse_utc_offset_str(offset_var_->get());
    return std::nullopt;
}

void TimeSection::open_calendar(ZezovUvirazGUI& w, bool is_first) {
    // The dialog waits for the user, so a second click meanwhile must not open another picker.
    if (calendar_open_) return;
    if (!interval_validity(w.form().time.interval.get(), loaded_ ? loaded_->interval : std::nullopt).valid) return;
    calendar_open_ = true;
    // The guard clears the flag on every exit, early returns and exceptions included, once the
    // dialog is gone.
    struct Clear {
        bool& flag;
        ~Clear() { flag = false; }
    } clear{calendar_open_};
    const LoadedTimes none;
    const LoadedTimes& lt = loaded_ ? *loaded_ : none;
    DateDisplayWidget& display = *(is_first ? first_ : last_);
    std::optional<DateTime> start = display.get_dt();
    // An empty display opens the picker at the header bound of the load.
    if (!start) start = is_first ? lt.time_first : lt.time_last;
    std::optional<DateTime> lo = lt.loaded_first(), hi = lt.loaded_last();
    // Each bound is limited by the other one, so the first can never be picked after the last, nor
    // the last before the first.
    if (is_first && last_->get_dt()) hi = last_->get_dt();
    if (!is_first && first_->get_dt()) lo = first_->get_dt();
    std::optional<DateTime> picked;
    {
        // The picker is scoped so it is destroyed before the section is updated. Without a header
        // INTERVAL it steps by 1.0.
        DateTimePickerDialog picker(w.root(), w.services(), ".", T(is_first ? "cal_title_first" : "cal_title_last"),
                                    start, lo, hi, lt.interval.value_or(1.0), display_offset(w));
        picker.wait();
        picked = picker.result();
    }
    if (!picked) return;
    display.set_dt(picked);
    resync_to_effective(w);
    if (signals_) signals_->refresh_purge_eligible(w);
    // The value is read back after resync_to_effective, so validation and the journal see the
    // snapped time, not the raw pick.
    const std::optional<DateTime> snapped = display.get_dt();
    const std::string message =
        validate_time_bound(*snapped, is_first, lt, is_first ? last_->get_dt() : first_->get_dt());
    w.root().call({error_label(is_first), "configure", "-text", message, "-fg",
                   message.empty() ? palette().SUCCESS : palette().ERROR});
    update_epoch_preview(w);
    update_filesize(w);
    update_time_status(w);
    w._disable_save();
    update_reset_style(w);
    const std::optional<DateTime> old = lt.loaded_bound(is_first);
    // The journal records only a real change from the loaded bound, old and new written with
    // journal_time.
    if (snapped != old)
        log_field_change(w, is_first ? "TIME OF FIRST OBS" : "TIME OF LAST OBS", journal_time(old), journal_time(snapped));
}

// ----------------------------------------------------------------------------------- modes

void TimeSection::on_time_mode_change(ZezovUvirazGUI& w) {
    const std::string mode = mode_var_->get();
    std::optional<std::int64_t> offset;
    // Each switch to local or custom time shows the information box with the offset in use.
    if (mode == "local" || mode == "custom") {
        offset = mode == "local" ? local_offset_ : _parse_utc_offset_str(offset_var_->get());
        tk::Message box;
        box.icon = tk::MessageIcon::info;
        box.title = T("local_time_popup_title");
        box.text = T("local_time_popup_msg", {{"off", _format_utc_offset(*offset)}});
        box.parent = std::string(MAIN_WINDOW);
        w.services().message(box);
    } else {
        // Going back to GPS time also returns the offset combobox to its default.
        offset_var_->set(DEFAULT_CUSTOM_OFFSET);
    }
    // Both displays always get the same offset. nullopt makes them show file time again.
    first_->set_local_offset(offset);
    last_->set_local_offset(offset);
    update_reset_style(w);
}

void TimeSection::on_custom_offset_change(ZezovUvirazGUI& w) {
    // Picking an offset implies custom mode, even when another mode was selected.
    mode_var_->set("custom");
    on_time_mode_change(w);
}

// ----------------------------------------------------------------------------------- status, reset

void TimeSection::update_time_status(ZezovUvirazGUI& w) {
    status_var_->set(time_status_text(loaded_times(), w.form().time.interval.get(), bound(true), bound(false)));
}

bool TimeSection::data_dirty(ZezovUvirazGUI& w) const {
    // Without a loaded file the data never counts as changed.
    return w.has_file() &&
           time_section_data_dirty(loaded_times(), w.form().time.interval.get(), bound(true), bound(false));
}

bool TimeSection::display_dirty(ZezovUvirazGUI& w) const {
    // The display mode and custom offset make the section dirty for the Reset button even when the
    // data matches the load.
    return time_section_display_dirty(data_dirty(w), mode_var_->get(), offset_var_->get());
}

void TimeSection::update_reset_style(ZezovUvirazGUI& w) {
    _set_btn_prominence(w.root(), reset_button(), display_dirty(w));
}

void TimeSection::reset_time_section(ZezovUvirazGUI& w) {
    // Dirtiness is read before anything is restored, so save is disabled only when the data really
    // differed.
    const bool was_dirty = data_dirty(w);
    if (loaded_ && loaded_->interval) {
        // The interval is restored only when the file has one. reset_interval_text may decline,
        // and then no write occurs.
        if (auto text = reset_interval_text(*loaded_, w.form().time.interval.get())) w.form().time.interval.set(*text);
        last_valid_interval_ = loaded_->interval;
    }
    if (loaded_) {
        for (bool is_first : {true, false}) {
            DateDisplayWidget& d = *(is_first ? first_ : last_);
            // Only differing displays are written, which avoids needless set_dt calls.
            if (d.get_dt() != loaded_->loaded_bound(is_first)) d.set_dt(loaded_->loaded_bound(is_first));
        }
    }
    clear_messages_and_mode();
    set_controls_enabled(true);
    update_time_status(w);
    update_epoch_preview(w);
    update_filesize(w);
    if (was_dirty) w._disable_save();
    update_reset_style(w);
}

// ----------------------------------------------------------------------------------- preview

void TimeSection::update_epoch_preview(ZezovUvirazGUI& w) {
    const LoadedFilePtr f = w.loaded();
    // The counter moves on every call, even ones that clear the text, so a worker result still
    // pending from an earlier call is dropped.
    ++preview_request_;
    if (!epoch_var_) return;
    if (!f || f->file.data_lines.empty() || !loaded_) {
        epoch_var_->set("");
        return;
    }
    std::set<std::string> sys, sats;
    if (signals_) {
        sys = signals_->model().disabled_sys();
        sats = signals_->model().disabled_sats();
    }
    // No plan means no count can be given, and the preview is cleared.
    auto plan = preview_plan(w.form().time.interval.get(), bound(true), bound(false), *loaded_, std::move(sys),
                             std::move(sats));
    if (!plan) {
        epoch_var_->set("");
        return;
    }
    const std::int64_t o = f->epoch_count;
    // Without removals the count comes straight from the index. Otherwise, or while the index is
    // still being built, the body is counted on a worker.
    if (!plan->needs_body() && index_) {
        epoch_var_->set(preview_text(index_->keep(plan->interval, plan->t1, plan->t2).epochs, o, plan->something_set()));
        return;
    }
    // Removals need the records of the body: counted on a worker, shown when it is still the last asked.
    const std::uint64_t request = preview_request_;
    const std::uint64_t generation = f->generation;
    const int record_length = engine::rinex2_record_length(f->file.header_lines);
    // The worker holds its own reference to the file, so the data lines stay alive even if another
    // load replaces it.
    std::thread([this, f, plan = *plan, request, record_length, o, post = load_poster(w, generation)] {
        std::optional<std::int64_t> n;
        try {
            n = count_kept_epochs(f->file.data_lines, f->version(), record_length, plan);
        } catch (const std::exception&) {
        }
        post([this, n, request, o, something = plan.something_set()] {
            // Only the newest request is applied. Older results and posts after the preview label
            // is gone are ignored.
            if (request != preview_request_ || !epoch_var_) return;
            epoch_var_->set(n ? preview_text(*n, o, something) : std::string());
            ++previews_applied_;
        });
    }).detach();
}

// ----------------------------------------------------------------------------------- add if missing

void TimeSection::set_add_state(bool is_first, bool enabled) {
    (is_first ? add_first_enabled_ : add_last_enabled_) = enabled;
    const Palette& p = palette();
    // Disabling also unchecks the box. That write fires the redraw trace, and the explicit redraw
    // below covers the case where the value did not change.
    if (!enabled) (is_first ? add_first_ : add_last_)->set_bool(false);
    draw_add_box(is_first);
    // The caption shows the state: an accent colour, bold and a hand cursor when usable, dim and
    // plain otherwise.
    in_->call({add_caption(is_first), "configure", "-bg", p.CARD_BG, "-fg",
                           enabled ? p.ACCENT : p.TEXT_DIM, "-font", ui_font(8, {enabled ? "bold" : "normal"}),
                           "-cursor", enabled ? "hand2" : "arrow"});
}

void TimeSection::on_time_add_click(bool is_first) {
    // Clicks on a disabled box do nothing.
    if (!add_enabled(is_first)) return;
    tk::Var& var = *(is_first ? add_first_ : add_last_);
    var.set_bool(!var.get_bool());
    // Calling with true only restyles the box and caption, because the box is already enabled.
    set_add_state(is_first, true);
}

void TimeSection::draw_add_box(bool is_first) {
    const Palette& p = palette();
    const bool enabled = add_enabled(is_first);
    const bool dark = current_theme() == "dark";
    // The fill depends on both the enabled state and whether the current theme is dark.
    const std::string_view fill = enabled ? (dark ? p.TEXT : p.CARD_BG) : (dark ? p.BORDER : p.PANEL_BG);
    tk::Interp& in = *in_;
    const std::string c = add_canvas(is_first);
    // The canvas is cleared first, so repeated redraws do not stack shapes.
    in.call({c, "delete", "all"});
    in.call({c, "configure", "-bg", p.CARD_BG, "-cursor", enabled ? "hand2" : "arrow"});
    // The square fills the 14-pixel canvas with one pixel spare on each side. The tick is drawn
    // only when the box is enabled and checked.
    in.call({c, "create", "rectangle", 1, 1, 13, 13, "-fill", fill, "-outline", p.BORDER});
    if (enabled && (is_first ? add_first_ : add_last_)->get_bool())
        in.call({c, "create", "line", 3, 7, 6, 10, 11, 4, "-fill", p.ACCENT, "-width", 2, "-capstyle", "round",
                 "-joinstyle", "round"});
}

// ----------------------------------------------------------------------------------- the load

void TimeSection::fill(ZezovUvirazGUI& w, const LoadedFile& file) {
    loaded_ = loaded_times_of(file.orig);
    // The index of the previous file is dropped, so no window or preview question reads it before
    // loaded builds the new one.
    index_.reset();
    epoch_var_->set("");
    // The file's own interval, or nothing to go back to when it has none.
    last_valid_interval_ = loaded_->interval;
    first_->set_dt(loaded_->loaded_first());
    last_->set_dt(loaded_->loaded_last());
    add_first_->set_bool(false);
    // A box becomes usable only when the loaded bound is flagged as computed. Each box is
    // unchecked before its state is applied.
    set_add_state(true, loaded_->time_first_computed);
    add_last_->set_bool(false);
    set_add_state(false, loaded_->time_last_computed);
    // A new load also returns the section to GPS display and clears every message.
    clear_messages_and_mode();
    set_controls_enabled(true);
    update_time_status(w);
}

void TimeSection::clear_messages_and_mode() {
    // The messages go; the displays show file time (GPS) again, without the mode's information box.
    for (const std::string& l : {interval_info(), error_label(true), error_label(false)})
        in_->call({l, "configure", "-text", ""});
    mode_var_->set(DEFAULT_TIME_MODE);
    offset_var_->set(DEFAULT_CUSTOM_OFFSET);
    first_->set_local_offset(std::nullopt);
    last_->set_local_offset(std::nullopt);
}

void TimeSection::loaded(ZezovUvirazGUI& w, const LoadedFile& file) {
    update_reset_style(w);
    // The file is shared with the worker, so building the index never reads freed records.
    LoadedFilePtr shared = w.loaded();
    const std::uint64_t generation = file.generation;
    std::thread([this, shared, post = load_poster(w, generation)] {
        auto index = std::make_shared<const EpochIndex>(EpochIndex::build(shared->file.data_lines, shared->version()));
        // load_poster gets the generation of this load. The posted step only replaces the index
        // pointer, on the thread that runs the posted callbacks.
        post([this, index] { index_ = index; });
    }).detach();
}

void TimeSection::saved_bound(ZezovUvirazGUI&, bool is_first, const DateTime& t) {
    DateDisplayWidget* d = (is_first ? first_ : last_).get();
    // After a save the displays show the bounds written. Before build there is no display to set.
    if (d) d->set_dt(t);
}

void TimeSection::collect(ZezovUvirazGUI&, CollectedCfg& cfg) {
    const LoadedTimes none;
    const LoadedTimes& lt = loaded_ ? *loaded_ : none;
    for (bool is_first : {true, false}) {
        const std::optional<DateTime> dt = bound(is_first);
        // An unset bound adds neither an error nor a value to the configuration.
        if (!dt) continue;
        std::string message = validate_time_bound(*dt, is_first, lt, bound(!is_first));
        if (!message.empty()) {
            // The leading warning sign is removed before the message goes into the list of errors.
            if (message.starts_with("\u26A0 ")) message.erase(0, std::string_view("\u26A0 ").size());
            cfg.errors.push_back(message);
            continue;
        }
        const std::optional<DateTime>& header_value = is_first ? lt.time_first : lt.time_last;
        const bool add = (is_first ? add_first_ : add_last_)->get_bool();
        // A bound is written only when the header lacks it, when it differs, or when its box is
        // checked. A header first of 00:00:00, shown unchanged with the box unchecked, adds
        // nothing.
        if (!header_value || *header_value != *dt || add) (is_first ? cfg.cfg.time_first : cfg.cfg.time_last) = dt;
    }
}

// Delegates to the shared size estimate of the main window.
void TimeSection::update_filesize(ZezovUvirazGUI& w) { mainwindow::update_filesize(w); }

}  // namespace kelvora::ui::mainwindow
