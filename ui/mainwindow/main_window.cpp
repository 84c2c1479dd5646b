/*
 * Builds the application's main window on the Tk root and drives it through loading, editing and
 * quitting. The constructor applies the stored language and theme, builds the form while the
 * window is hidden, then shows it. `_build_ui` lays out a header bar, a scrolled left canvas
 * column and a right column, lets each FormSection build its slot and installs traces on the
 * form's variables. Each load takes a new generation number, runs on a worker and posts its
 * outcome back, where it is dropped if the number has moved on. Two Tk owners split lifetimes:
 * `window_owner_` lasts as long as the window, while `build_owner_` is released and remade at
 * every rebuild.
 */
#include "ui/mainwindow/main_window.hpp"

#include <fmt/format.h>

#include "base/numbers.hpp"
#include "base/text.hpp"
#include "base/utf8.hpp"
#include "settings/current_theme.hpp"
#include "settings/i18n.hpp"
#include "settings/remembered.hpp"
#include "settings/storage.hpp"
#include "ui/app_icon.hpp"
#include "ui/dialogs/disclaimer_dialog.hpp"
#include "ui/fonts.hpp"
#include "ui/mainwindow/load_job.hpp"
#include "ui/mainwindow/form_values.hpp"
#include "ui/theme.hpp"
#include "ui/window_layout.hpp"

#include <cmath>
#include <filesystem>

namespace kelvora::ui::mainwindow {

using settings::T;

namespace {

// The position buttons, in the order the load handles them.
constexpr std::string_view POSITION_BUTTONS[] = {"_btn_import_xyz",     "_btn_xyz_geo",    "_btn_xyz_proj",
                                                 "_btn_convert_xyz",    "_btn_convert_xyz_llh",
                                                 "_btn_locate_xyz",     "_btn_export_kml"};

// Callers that can live without the value (min size, column alignment) catch the exception this
// throws when Tk's reply is not an integer.
int int_result(tk::Interp& in, std::initializer_list<tk::Word> words) {
    auto v = parse_int(in.call(words));
    if (!v) throw tk::TclError("Tk gave no integer", {});
    return static_cast<int>(*v);
}

// Removes from a binding script the lines that call `command` (our own handlers of an earlier build).
void drop_binding_of(tk::Interp& in, const std::string& tag, const std::string& event, const std::string& command) {
    // Tk returns every handler of the binding in one script, one per line, because handlers added
    // with "+" are appended on new lines. Any line containing `command` is dropped, and so is any
    // blank line; the rest is bound again. If nothing is kept, the binding is bound to an empty
    // script, which clears it.
    std::string script = in.call({"bind", tag, event});
    std::string kept;
    for (std::string_view line : split_lines(script)) {
        if (line.find(command) != std::string_view::npos || trim(line).empty()) continue;
        kept.append(line);
        kept.push_back('\n');
    }
    in.call({"bind", tag, event, kept});
}

}  // namespace

// The result is the last component of a section's widget path. The return after the switch covers
// values outside the enumerators.
std::string_view slot_name(Slot slot) {
    switch (slot) {
        case Slot::header_bar: return "hdr";
        case Slot::file: return "file";
        case Slot::marker: return "marker";
        case Slot::observer: return "observer";
        case Slot::rec_ant: return "recant";
        case Slot::position: return "xyz";
        case Slot::delta: return "delta";
        case Slot::signals: return "phase";
        case Slot::output: return "output";
        case Slot::time: return "time";
        case Slot::log: return "log";
        case Slot::action_bar: return "actions";
    }
    return "?";
}

// Worked examples: no width gives 960; a width of 300 gives max(960, 780) = 960; a width of 600
// gives max(960, 1080) = 1080.
int min_window_width(std::optional<int> right_column_reqwidth) {
    if (!right_column_reqwidth) return MIN_WIDTH_FLOOR;
    return std::max(MIN_WIDTH_FLOOR, *right_column_reqwidth + MIN_WIDTH_ALLOWANCE);
}

// Integer division truncates toward zero, and the sign is flipped so a wheel turned up scrolls up.
// A delta of 120 gives -1, -240 gives 2, and 60 gives 0, so no scroll happens.
int wheel_units(int delta) { return -(delta / 120); }

// Example: Slot::position gives ".body.left.cv.form.xyz". Output, time, log and action bar fall to
// the default branch, under RIGHT_FRAME.
std::string ZezovUvirazGUI::section_path(Slot slot) {
    switch (slot) {
        case Slot::header_bar: return SF;
        case Slot::file:
        case Slot::marker:
        case Slot::observer:
        case Slot::rec_ant:
        case Slot::position:
        case Slot::delta:
        case Slot::signals: return std::string(LEFT_FRAME) + "." + std::string(slot_name(slot));
        default: return std::string(RIGHT_FRAME) + "." + std::string(slot_name(slot));
    }
}

ZezovUvirazGUI::ZezovUvirazGUI(tk::Interp& root, tk::Services& services, Sections sections)
    : root_(root),
      services_(services),
      window_owner_(root),
      sections_(std::move(sections)),
      journal_(root),
      src_newline_(engine::RINEX_FALLBACK_NEWLINE) {
    // Settings first: the language and the theme are in force before any widget is made.
    config_ = settings::_load_config();
    // The language is changed only if one is stored and supported; otherwise the current language
    // stays.
    if (config_.language && settings::is_supported_lang(*config_.language)) settings::set_lang(*config_.language);
    // An empty stored theme falls back to "light".
    _apply_theme(config_.theme.empty() ? std::string_view("light") : std::string_view(config_.theme));
    settings::fill_remembered_from(config_);

    // Kept hidden while it is built and measured, so the first thing the user sees is the finished
    // window in the state start-up gives it (maximised).
    root_.call({"wm", "withdraw", "."});
    root_.call({"wm", "title", ".", T("window_title")});
    root_.call({".", "configure", "-bg", palette().DARK_BG});
    root_.call({"wm", "resizable", ".", 1, 1});
    // The image names are kept so the destructor can delete them.
    icon_images_ = set_app_icons(root_, ".");

    _build_ui();

    // The minimum size follows from the requested sizes, known once Tk has done its pending layout work.
    // That work is left to the first idle moment: done here, it would make the window manager see the
    // window before start-up has maximised it.
    // (An Owner timer, not "after idle": it is cancelled should the window go first.)
    window_owner_.after(0, [this] { apply_min_size(); });
    // Closing the window from the window manager goes through `_on_quit`, so the unsaved-changes
    // question is asked there too.
    root_.call({"wm", "protocol", ".", "WM_DELETE_WINDOW", window_owner_.command([this] { _on_quit(); })});
    root_.call({"wm", "deiconify", "."});
    // This timer belongs to `window_owner_`, so it is cancelled together with the window.
    window_owner_.after(DISCLAIMER_DELAY_MS, [this] { _maybe_show_disclaimer(); });
}

ZezovUvirazGUI::~ZezovUvirazGUI() {
    // This build's commands, traces and timers are released first, before the root's bindings and
    // the widgets are torn down.
    build_owner_.reset();
    // Leave the root window as start-up made it: no binding or handler may call into a window that is gone.
    root_.try_call({"wm", "protocol", ".", "WM_DELETE_WINDOW", ""});
    root_.try_call({"bind", ".", "<Configure>", ""});
    // The wheel bindings on "all" may still be set if the pointer was over the form when the
    // window went, because the leave handler never ran.
    for (const char* ev : {"<MouseWheel>", "<Button-4>", "<Button-5>"}) root_.try_call({"bind", "all", ev, ""});
    // The window manager has its own copy of the icons.
    for (const auto& i : icon_images_) root_.try_call({"image", "delete", i});
    try {
        // `winfo children` raises an error once the root is destroyed, hence the try.
        for (const auto& w : tk::split_list(root_.call({"winfo", "children", "."}))) root_.try_call({"destroy", w});
    } catch (const std::exception&) {
        // The root window is gone already (the user quit).
    }
}

void ZezovUvirazGUI::_maybe_show_disclaimer() {
    // Nothing is shown if the root window is already gone or the disclaimer was accepted for good.
    if (!window_exists(root_, ".") || config_.disclaimer_accepted) return;
    bool accepted = false;
    bool for_good = false;
    {
        // The dialog is scoped so it is destroyed before its answer is acted on.
        dialogs::DisclaimerDialog dlg(root_, ".");
        dlg.wait();
        accepted = dlg.accepted();
        for_good = dlg.dont_show_again();
    }
    if (!accepted) {
        // Declined, or the window closed meanwhile: the application ends; nothing is stored.
        if (window_exists(root_, ".")) root_.try_call({"destroy", "."});
        return;
    }
    // An acceptance without the box ticked is not stored, so the disclaimer appears again at the
    // next start.
    if (for_good) {
        config_.disclaimer_accepted = true;
        _persist_config();
    }
}

void ZezovUvirazGUI::apply_min_size() {
    // Pending geometry work is forced here, so `reqwidth` reflects the built right column.
    root_.call({"update", "idletasks"});
    std::optional<int> right_w;
    try {
        right_w = int_result(root_, {"winfo", "reqwidth", RIGHT_FRAME});
    } catch (const std::exception&) {
    }
    // If the width could not be read, `right_w` stays empty and the 960-pixel floor applies.
    _clamp_minsize(root_, ".", min_window_width(right_w), MIN_HEIGHT);
}

void ZezovUvirazGUI::_persist_config() {
    // The language and theme in force are copied in just before saving, so a switch made since
    // start-up is written along with the other settings.
    config_.language = settings::current_lang();
    config_.theme = settings::current_theme();
    settings::_save_config(settings::as_update(config_));
}

std::optional<std::string> ZezovUvirazGUI::widget(std::string_view name) const {
    auto it = widgets_.find(name);
    if (it == widgets_.end()) return std::nullopt;
    // Every lookup asks Tk whether the widget still exists. A destroyed widget gives nothing, even
    // if its name is still registered.
    if (root_.call({"winfo", "exists", it->second}) != "1") return std::nullopt;
    return it->second;
}

void ZezovUvirazGUI::set_widget(std::string_view name, const std::string& path) {
    // A later registration under the same name replaces the earlier one. `_build_ui` empties the
    // map at every build.
    widgets_.insert_or_assign(std::string(name), path);
}

bool ZezovUvirazGUI::post_for_load(std::uint64_t generation, std::function<void()> fn) const {
    return window_owner_.poster().post([this, generation, fn = std::move(fn)] {
        // The check runs on the UI thread when the posted call executes. A new load or a rebuild
        // increments `generation_`, so an outcome of an earlier load does nothing.
        if (generation == generation_) fn();
    });
}

// ----- the form ------------------------------------------------------------------------------------

void ZezovUvirazGUI::_build_ui() {
    tk::Interp& in = root_;
    const Palette& p = palette();
    // Per-build state is reset: the registered widgets, a fresh owner for this build's commands,
    // fresh form variables, the journal until the log section attaches its text widget, and the
    // alignment timer and stacked groups of the previous build.
    widgets_.clear();
    build_owner_ = std::make_unique<tk::Owner>(in);
    form_ = std::make_unique<FormState>(in);
    form_->file.info.set(T("no_file"));
    journal_.attach("");
    align_resize_job_.reset();
    stacked_groups_.clear();

    in.call({".", "configure", "-bg", p.DARK_BG});
    in.call({"frame", ".strip", "-bg", p.ACCENT, "-height", 4});
    in.call({"pack", ".strip", "-fill", "x"});
    in.call({"frame", SF, "-bg", p.DARK_BG});
    in.call({"pack", SF, "-fill", "x"});

    in.call({"frame", ".body", "-bg", p.DARK_BG});
    in.call({"pack", ".body", "-fill", "both", "-expand", 1});
    in.call({"grid", "rowconfigure", ".body", 0, "-weight", 1});
    // Extra width is shared 55:45 between the left and right columns.
    in.call({"grid", "columnconfigure", ".body", 0, "-weight", 55});
    in.call({"grid", "columnconfigure", ".body", 1, "-weight", 45});
    in.call({"frame", ".body.left", "-bg", p.DARK_BG});
    // The padding of {0 2} leaves a 2-pixel gap on the right side only.
    in.call({"grid", ".body.left", "-row", 0, "-column", 0, "-sticky", "nsew", "-padx", std::vector<std::string>{"0", "2"}});
    in.call({"grid", "rowconfigure", ".body.left", 0, "-weight", 1});
    in.call({"grid", "columnconfigure", ".body.left", 0, "-weight", 1});
    in.call({"canvas", LEFT_CANVAS, "-bg", p.DARK_BG, "-highlightthickness", 0});
    in.call({"grid", LEFT_CANVAS, "-row", 0, "-column", 0, "-sticky", "nsew"});
    // The canvas and scrollbar are linked both ways: the scrollbar moves the view, and the view
    // updates the scrollbar.
    in.call({"scrollbar", LEFT_SCROLL, "-orient", "vertical", "-command", tk::make_list({LEFT_CANVAS, "yview"})});
    in.call({"grid", LEFT_SCROLL, "-row", 0, "-column", 1, "-sticky", "ns"});
    in.call({LEFT_CANVAS, "configure", "-yscrollcommand", tk::make_list({LEFT_SCROLL, "set"})});
    in.call({"frame", LEFT_FRAME, "-bg", p.DARK_BG});
    // The id of the embedded window item is kept so the canvas handler below can set the item's
    // width.
    const std::string item =
        in.call({LEFT_CANVAS, "create", "window", 0, 0, "-window", LEFT_FRAME, "-anchor", "nw"});

    tk::Owner& o = *build_owner_;
    // The scroll region follows the form's size; the form is always as wide as the visible column.
    in.call({"bind", LEFT_FRAME, "<Configure>", tk::make_list({o.command([&in] {
                 in.call({LEFT_CANVAS, "configure", "-scrollregion", in.call({LEFT_CANVAS, "bbox", "all"})});
             })})});
    // `%w` is the canvas's new width, so the form item is stretched to the visible width of the
    // column.
    in.call({"bind", LEFT_CANVAS, "<Configure>", tk::make_list({o.command([&in, item](const tk::Args& a) {
                                                                    if (a.size() == 1)
                                                                        in.call({LEFT_CANVAS, "itemconfigure", item,
                                                                                 "-width", a[0]});
                                                                }),
                                                                "%w"})});
    // The wheel scrolls the left column while the pointer is over it: <MouseWheel> (Windows, macOS) and
    // buttons 4 and 5, which is how X11 delivers the wheel. A crossing into a child of the form is no
    // leaving of the form.
    const std::string wheel = o.command([&in](const tk::Args& a) {
        // Malformed or non-numeric arguments are ignored.
        if (a.size() != 1) return;
        auto delta = parse_int(a[0]);
        if (!delta) return;
        int n = wheel_units(static_cast<int>(*delta));
        if (n != 0) in.call({LEFT_CANVAS, "yview", "scroll", n, "units"});
    });
    // The wheel is bound on "all", so events over any child widget of the form reach the handler.
    // X11 buttons carry a fixed ±120, which means one unit per click.
    const std::string enter = o.command([&in, wheel] {
        in.call({"bind", "all", "<MouseWheel>", tk::make_list({wheel, "%D"})});
        in.call({"bind", "all", "<Button-4>", tk::make_list({wheel, "120"})});
        in.call({"bind", "all", "<Button-5>", tk::make_list({wheel, "-120"})});
    });
    const std::string leave = o.command([&in](const tk::Args& a) {
        if (!a.empty() && a[0] == "NotifyInferior") return;
        // Binding to an empty script removes the handlers. The destructor does the same.
        for (const char* ev : {"<MouseWheel>", "<Button-4>", "<Button-5>"}) in.call({"bind", "all", ev, ""});
    });
    in.call({"bind", LEFT_FRAME, "<Enter>", tk::make_list({enter})});
    in.call({"bind", LEFT_FRAME, "<Leave>", tk::make_list({leave, "%d"})});

    in.call({"frame", RIGHT_FRAME, "-bg", p.DARK_BG});
    in.call({"grid", RIGHT_FRAME, "-row", 0, "-column", 1, "-sticky", "nsew"});

    for (Slot slot : SECTION_ORDER) {
        // The spacers are packed into the right frame just before the time and log sections are
        // built, so each one stands directly above its section. They start 1 pixel high, and the
        // alignment resizes them.
        if (slot == Slot::time || slot == Slot::log) {
            const char* spacer = slot == Slot::time ? SPACER_BEFORE_TIME : SPACER_BEFORE_LOG;
            in.call({"frame", spacer, "-bg", p.DARK_BG, "-height", 1});
            in.call({"pack", spacer, "-fill", "x"});
        }
        auto& section = sections_[static_cast<std::size_t>(slot)];
        // A slot with no section object is skipped.
        if (section) section->build(*this, section_path(slot));
    }

    // The first alignment runs once the sections have been laid out.
    o.after(0, [this] { _align_right_column_frames(); });
    // Alignment after the root window's size or place changes, once it has settled.
    if (!root_configure_cmd_.empty()) drop_binding_of(in, ".", "<Configure>", root_configure_cmd_);
    root_configure_cmd_ = o.command([this](const tk::Args& a) {
        // The root's tag is in the bindtags of every widget below it, so this fires for each
        // child's configure as well. `%W` is the widget that changed, and only the root itself
        // counts.
        if (a.size() != 1 || a[0] != ".") return;
        // Each event cancels the pending alignment and arms a new one. Alignment therefore runs
        // once, ALIGN_DELAY_MS after the last event.
        if (align_resize_job_) build_owner_->cancel(*align_resize_job_);
        align_resize_job_ = build_owner_->after(ALIGN_DELAY_MS, [this] { _align_right_column_frames(); });
    });
    // The "+" prefix appends this handler, keeping any other handler of "." for this event.
    in.call({"bind", ".", "<Configure>", "+" + tk::make_list({root_configure_cmd_, "%W"})});
    install_change_tracking();
}

void ZezovUvirazGUI::set_fields_stacked(const std::string& group, bool stacked) {
    // `changed` is true only if the set actually changed. Stacking a group already stacked, or
    // unstacking one not stacked, returns here.
    const bool changed = stacked ? stacked_groups_.insert(group).second : stacked_groups_.erase(group) > 0;
    if (!changed || !build_owner_) return;
    // Once the new packing has been laid out.
    if (align_resize_job_) build_owner_->cancel(*align_resize_job_);
    align_resize_job_ = build_owner_->after(0, [this] { _align_right_column_frames(); });
}

void ZezovUvirazGUI::_align_right_column_frames() {
    try {
        tk::Interp& in = root_;
        // Both spacers collapse to 1 pixel.
        if (any_fields_stacked()) {
            // The right column's sections follow one another; the journal takes the rest of its height.
            in.call({SPACER_BEFORE_TIME, "configure", "-height", 1});
            in.call({SPACER_BEFORE_LOG, "configure", "-height", 1});
            return;
        }
        auto bottom = [&](const std::string& w) {
            // `rooty` is a screen coordinate, so positions in the two columns of the same window
            // can be compared.
            return int_result(in, {"winfo", "rooty", w}) + int_result(in, {"winfo", "height", w});
        };
        auto top = [&](const std::string& w) { return int_result(in, {"winfo", "rooty", w}); };
        // Pending layout is done first, so the heights and positions read below are current.
        in.call({"update", "idletasks"});
        int h = int_result(in, {"winfo", "height", SPACER_BEFORE_TIME});
        // The first spacer grows or shrinks by the gap so the time section ends level with the
        // observer section. Example: spacer 10, observer bottom 400, time bottom 370, so d = 30
        // and the new height is 40. The height is never less than 1.
        int d = bottom(section_path(Slot::observer)) - bottom(section_path(Slot::time));
        in.call({SPACER_BEFORE_TIME, "configure", "-height", std::max(1, h + d)});
        // The layout is updated again, so the second measurement sees the first spacer's new
        // height.
        in.call({"update", "idletasks"});
        h = int_result(in, {"winfo", "height", SPACER_BEFORE_LOG});
        // This levels the top of the log with the top of the receiver/antenna section.
        d = top(section_path(Slot::rec_ant)) - top(section_path(Slot::log));
        in.call({SPACER_BEFORE_LOG, "configure", "-height", std::max(1, h + d)});
    } catch (const std::exception&) {
        // A section not built (or gone in a rebuild): the columns stay as they are.
    }
}

void ZezovUvirazGUI::install_change_tracking() {
    // Each variable gets a trace that marks the form unsaved; most also get a second trace for the
    // journal. Both belong to this build's owner and go at the next rebuild.
    FormState& f = *form_;
    tk::Owner& o = *build_owner_;
    auto unsaved = [this] { _disable_save(); };
    // MARKER TYPE too: an edit of it is saved like any other, so quitting must not lose it unasked.
    for (const TextField& t : f.text_fields()) o.on_write(*t.var, unsaved);
    for (tk::Var* v : f.xyz()) o.on_write(*v, unsaved);
    for (tk::Var* v : f.deltas()) o.on_write(*v, unsaved);
    o.on_write(f.time.interval, unsaved);
    // Journal entries of the edits, MARKER TYPE excepted.
    for (const TextField& t : f.text_fields()) {
        if (t.key == "marker_type") continue;
        o.on_write(*t.var, [this, var = t.var, key = t.key] { _on_text_field_change(*var, key); });
    }
    // These handlers read `form_` when they run rather than capturing the arrays, so they always
    // use the current form.
    for (tk::Var* v : f.deltas()) o.on_write(*v, [this] { _on_group_field_change("delta", form_->deltas()); });
    for (tk::Var* v : f.xyz()) o.on_write(*v, [this] { _on_group_field_change("xyz", form_->xyz()); });
    o.on_write(f.time.interval, [this] { _on_numeric_field_change(form_->time.interval, "interval"); });
}

// ----- journal entries of edited fields -----------------------------------------------------------------

void ZezovUvirazGUI::cancel_field_entry(std::string_view key) {
    auto it = auto_log_pending_.find(key);
    // A key that is unknown or already done is left as it is. The entry itself stays in the map,
    // marked done.
    if (it == auto_log_pending_.end() || it->second.done) return;
    window_owner_.cancel(it->second.timer);
    it->second.done = true;
}

void ZezovUvirazGUI::arm_field_entry(std::string_view key, FieldValue old_val, FieldValue new_val) {
    std::string k(key);
    // The timer belongs to `window_owner_`, so, like the map, it survives a rebuild and still
    // writes its entry afterwards. The old and new values are captured by value.
    auto id = window_owner_.after(AUTO_LOG_DELAY_MS, [this, k, old_val = std::move(old_val), new_val = std::move(new_val)] {
        auto it = auto_log_pending_.find(k);
        if (it != auto_log_pending_.end()) it->second.done = true;
        mainwindow::_log_field_change(journal_, k, old_val, new_val, local_now());
    });
    // Callers cancel first, so each key has at most one live timer; its entry is replaced here.
    auto_log_pending_.insert_or_assign(k, PendingEntry{id, false});
}

std::size_t ZezovUvirazGUI::pending_field_entries() const {
    std::size_t n = 0;
    // Done entries stay in the map, so the count comes from the flags and not from the map's size.
    for (const auto& [k, e] : auto_log_pending_) n += e.done ? 0 : 1;
    return n;
}

void ZezovUvirazGUI::_on_text_field_change(const tk::Var& var, std::string_view key) {
    if (!has_file()) return;
    // Each change cancels the pending entry, so only the last value in a burst of edits is
    // journalled.
    cancel_field_entry(key);
    std::string now(trim(var.get()));
    const std::optional<std::string>* loaded = header_text(file_->orig.header, key);
    // A field absent from the loaded header compares as "". Example: loaded "ABC" and typed "ABC "
    // are equal once trimmed, so the cancelled entry is not armed again.
    std::string old = loaded && *loaded ? std::string(trim(bytes_to_display(**loaded))) : std::string();
    if (now == old) return;
    arm_field_entry(key, std::move(old), std::move(now));
}

void ZezovUvirazGUI::_on_numeric_field_change(const tk::Var& var, std::string_view key) {
    if (!has_file()) return;
    cancel_field_entry(key);
    auto now = parse_float(trim(var.get()));
    // If the text does not parse, the pending entry stays cancelled and nothing is armed.
    if (!now) return;
    const auto& loaded = file_->orig.header.interval;
    // Values within 1e-9 of the loaded interval count as unchanged.
    if (loaded && std::fabs(*now - *loaded) < 1e-9) return;
    arm_field_entry(key, loaded ? FieldValue(*loaded) : FieldValue(Absent{}), *now);
}

void ZezovUvirazGUI::_on_group_field_change(std::string_view key, const std::array<tk::Var*, 3>& vars) {
    if (!has_file()) return;
    cancel_field_entry(key);
    engine::Triple now{};
    for (std::size_t i = 0; i < 3; ++i) {
        auto v = parse_float(trim(vars[i]->get()));
        // All three components must parse; otherwise no entry is armed.
        if (!v) return;
        now[i] = *v;
    }
    // Any key other than "xyz" compares against the header's delta.
    const auto& loaded = key == "xyz" ? file_->orig.header.xyz : file_->orig.header.delta;
    if (loaded) {
        bool same = true;
        for (std::size_t i = 0; i < 3; ++i) same = same && std::fabs(now[i] - (*loaded)[i]) < 1e-9;
        if (same) return;
    }
    arm_field_entry(key, loaded ? FieldValue(*loaded) : FieldValue(Absent{}), now);
}

void ZezovUvirazGUI::rebuild() {
    // A load still running belongs to the form being discarded: its outcome is dropped.
    ++generation_;
    file_.reset();
    saved_flag_ = false;
    // The root window outlives the rebuild: its binding to this build's command goes first, or the
    // geometry work of the new build would call the deleted command (a background error).
    if (!root_configure_cmd_.empty()) drop_binding_of(root_, ".", "<Configure>", root_configure_cmd_);
    root_configure_cmd_.clear();
    // Widgets are destroyed while the commands and variables they refer to still exist. Only then
    // are this build's owner and the form released.
    for (const auto& w : tk::split_list(root_.call({"winfo", "children", "."}))) root_.call({"destroy", w});
    build_owner_.reset();
    form_.reset();
    _build_ui();
}

// ----- unsaved state -------------------------------------------------------------------------------

void ZezovUvirazGUI::_disable_save() {
    saved_flag_ = false;
    _update_reload_btn_style();
}

void ZezovUvirazGUI::mark_saved() {
    saved_flag_ = true;
    _update_reload_btn_style();
}

void ZezovUvirazGUI::_update_reload_btn_style() {
    auto btn = widget("_btn_reload");
    if (!btn) return;
    const Palette& p = palette();
    // The reload button is highlighted only while a file is loaded and its edits are unsaved.
    const bool prominent = has_file() && !saved_flag_;
    root_.call({*btn, "configure", "-bg", prominent ? p.ACCENT : p.PANEL_BG, "-fg",
                prominent ? std::string_view("white") : p.TEXT_DIM, "-activebackground",
                prominent ? p.ACCENT2 : p.BORDER, "-font", action_btn_font()});
}

// ----- header field sections -------------------------------------------------------------------------

void ZezovUvirazGUI::_set_marker_type_enabled(std::optional<bool> is_v3_or_later) {
    // With no version known, the field is disabled. The v2 hint shows only when the version is
    // known to be before v3.
    const bool enabled = is_v3_or_later.value_or(false);
    if (auto e = widget("_ent_marker_type")) root_.call({*e, "configure", "-state", enabled ? "normal" : "disabled"});
    if (auto h = widget("_lbl_marker_type_hint")) {
        const bool v2 = is_v3_or_later.has_value() && !*is_v3_or_later;
        root_.call({*h, "configure", "-text", v2 ? T("marker_type_hint_v2") : std::string()});
    }
}

void ZezovUvirazGUI::_validate_text_len(const tk::Var& var, int max_len, const std::string& lbl,
                                       std::string_view field_name) {
    const std::size_t n = utf8_length(var.get());
    const Palette& p = palette();
    if (n > static_cast<std::size_t>(max_len)) {
        root_.call({lbl, "configure", "-text",
                    T("err_too_long", {{"field", field_name}, {"n", max_len}, {"c", static_cast<std::int64_t>(n)}}),
                    "-fg", p.ERROR});
    } else {
        // The subtraction cannot wrap because this branch has n ≤ max_len. Example: max 20 and n
        // 16 leave 4, so the warning colour is used; n 14 leaves 6, so the dim colour is used.
        const bool near = static_cast<std::size_t>(max_len) - n <= 5;
        root_.call({lbl, "configure", "-text", fmt::format("{}/{}", n, max_len), "-fg", near ? p.WARNING : p.TEXT_DIM});
    }
}

// ----- opening files ----------------------------------------------------------------------------------

void ZezovUvirazGUI::_browse_input() {
    // Confirmation is asked only when a loaded file has unsaved edits.
    if (has_file() && !saved_flag_) {
        tk::Message m{tk::MessageIcon::question, T("new_file_confirm_title"), T("new_file_confirm_msg"),
                      tk::MessageButtons::yes_no, "."};
        if (services_.message(m) != tk::Answer::yes) return;
    }
    tk::FileDialog d;
    d.title = T("open_rinex");
    d.initial_dir = settings::LAST_INPUT_DIR.value_or("");
    d.filetypes = {{T("filetype_rinex"), "*.rnx *.obs *.RNX *.OBS *.??O *.??o"}};
    d.parent = ".";
    auto path = services_.open_file(d);
    // A cancelled dialog (nothing or an empty path) changes nothing.
    if (!path || path->empty()) return;
    // The folder is remembered and saved before loading, so it is kept even if the load fails.
    settings::LAST_INPUT_DIR = settings::folder_of(*path);
    _persist_config();
    // The path goes into the input variable first, so a later reload reads it from there.
    form_->file.input.set(*path);
    _load_file(*path);
}

void ZezovUvirazGUI::_reload_file() {
    // The path is read from the input variable, so a path typed there is what gets reloaded.
    const std::string path = form_->file.input.get();
    if (path.empty()) {
        services_.message({tk::MessageIcon::warning, T("warn_no_file"), T("warn_no_file_msg"), tk::MessageButtons::ok, "."});
        return;
    }
    if (has_file() && !saved_flag_) {
        tk::Message m{tk::MessageIcon::question, T("reload_confirm_title"), T("reload_confirm_msg"),
                      tk::MessageButtons::yes_no, "."};
        if (services_.message(m) != tk::Answer::yes) return;
    }
    _load_file(path);
}

void ZezovUvirazGUI::_load_file(const std::string& path) {
    // Taking the next number makes any earlier load's outcome stale.
    const std::uint64_t gen = ++generation_;
    const Palette& p = palette();
    root_.call({".", "configure", "-cursor", CURSOR_BUSY});
    form_->file.info.set(T("loading_file"));
    if (auto l = widget("_info_lbl")) root_.call({*l, "configure", "-fg", p.TEXT_DIM});
    auto disable = [&](std::string_view name) {
        if (auto b = widget(name)) {
            root_.call({*b, "configure", "-state", "disabled"});
            _set_btn_prominence(root_, *b, false);
        }
    };
    disable("_btn_save");
    for (auto name : POSITION_BUTTONS) disable(name);
    disable("_btn_reactivate");
    each_section([this](FormSection& s) { s.load_started(*this); });
    // The busy cursor and disabled buttons are drawn before the job starts.
    root_.call({"update", "idletasks"});
    start_load_job(path, gen, [this](LoadOutcome outcome) {
        const std::uint64_t g = outcome.generation;
        // The outcome is moved into a shared pointer so the posted lambda can be copied, as
        // std::function requires.
        auto shared = std::make_shared<LoadOutcome>(std::move(outcome));
        post_for_load(g, [this, shared] {
            if (shared->kind == LoadOutcome::Kind::ok) _load_file_done(shared->file);
            else load_failed(shared->kind == LoadOutcome::Kind::read_error, shared->message);
        });
    });
}

namespace {

// A header text for a Tk variable: each byte 0x80-0xFF of the file shows as U+FFFD.
std::string shown(const std::optional<std::string>& v) { return v ? bytes_to_display(*v) : std::string(); }

}  // namespace

void ZezovUvirazGUI::_load_file_done(std::shared_ptr<LoadedFile> file) {
    FormState& f = *form_;
    // `file_` is set before the variables are written. The traces those writes fire then compare
    // against the new header and arm no journal entries, and their cancellations drop any entries
    // pending from earlier edits.
    file_ = file;
    src_newline_ = std::string(file->file.src_newline);
    const engine::HeaderValues& hv = file->orig.header;
    const Palette& p = palette();

    // All fields are emptied first, so a field absent from the new header does not keep the
    // previous file's value.
    for (const TextField& t : f.text_fields()) t.var->set("");
    for (tk::Var* v : f.xyz()) v->set("");
    for (tk::Var* v : f.deltas()) v->set("");
    f.time.interval.set("");

    f.file.info.set(file_info_line(*file));
    if (auto l = widget("_info_lbl")) root_.call({*l, "configure", "-fg", p.WARNING});

    for (const TextField& t : f.text_fields()) {
        t.var->set(shown(*header_text(hv, t.key)));
        // The marker type is editable unless the file is RINEX 2.
        if (t.key == "marker_type") _set_marker_type_enabled(!engine::is_rinex2(file->version()));
    }
    if (hv.xyz) {
        auto vars = f.xyz();
        // Coordinates are shown with four decimals.
        for (std::size_t i = 0; i < 3; ++i) vars[i]->set(format_fixed((*hv.xyz)[i], 4));
    }
    if (hv.delta) {
        auto vars = f.deltas();
        for (std::size_t i = 0; i < 3; ++i) vars[i]->set(format_fixed((*hv.delta)[i], 4));
    }
    if (hv.interval) f.time.interval.set(interval_text(*hv.interval));
    if (auto e = widget("_lbl_xyz_err")) root_.call({*e, "configure", "-text", ""});
    if (auto e = widget("_lbl_delta_err")) root_.call({*e, "configure", "-text", ""});
    f.output.path.set(proposed_output_path(file->path, settings::_data_dir()).string());

    each_section([&](FormSection& s) { s.fill(*this, *file); });

    root_.call({".", "configure", "-cursor", ""});
    // This comes after all the writes above, undoing the unsaved mark their traces set.
    saved_flag_ = true;
    _update_reload_btn_style();
    if (auto b = widget("_btn_save")) {
        root_.call({*b, "configure", "-state", "normal"});
        _set_btn_prominence(root_, *b, true);
    }
    for (auto name : POSITION_BUTTONS) {
        if (auto b = widget(name)) {
            root_.call({*b, "configure", "-state", "normal"});
            _set_btn_prominence(root_, *b, true);
        }
    }
    if (auto b = widget("_btn_reactivate")) root_.call({*b, "configure", "-state", "normal"});
    // The journal is cleared after the fields are filled.
    journal_.clear();
    each_section([&](FormSection& s) { s.loaded(*this, *file); });
}

void ZezovUvirazGUI::load_failed(bool read_error, const std::string& message) {
    root_.call({".", "configure", "-cursor", ""});
    // A file loaded before stays loaded: the status line goes on describing it.
    form_->file.info.set(has_file() ? file_info_line(*file_) : T("no_file"));
    tk::Message m;
    m.icon = tk::MessageIcon::error;
    m.parent = ".";
    // Read errors are wrapped in the "cannot_read" text. Any other failure shows the loader's
    // message as it stands.
    if (read_error) {
        m.title = T("warn_load_error");
        m.text = T("cannot_read", {{"e", message}});
    } else {
        m.title = T("rinex_error");
        m.text = message;
    }
    services_.message(m);
}

void ZezovUvirazGUI::_on_quit() {
    // A save in flight ends first (its outcome decides whether edits are unsaved).
    each_section([this](FormSection& s) { s.before_quit(*this); });
    if (has_file() && !saved_flag_) {
        tk::Message m{tk::MessageIcon::question, T("warn_unsaved_title"), T("warn_unsaved_msg"),
                      tk::MessageButtons::yes_no, "."};
        // Answering anything but yes keeps the window open.
        if (services_.message(m) != tk::Answer::yes) return;
    }
    // The settings are saved before the root window is destroyed.
    _persist_config();
    root_.call({"destroy", "."});
}

}  // namespace kelvora::ui::mainwindow
