/*
 * Creates the widgets that the dialogs share, reading colours from palette() and fonts from the
 * font functions at call time. Each dialog gets a distinct path from a counter that lasts the
 * whole run. WindowGuard and widget_walk query Tk through winfo, so they see the window's live
 * state. bind_choice_row installs one Tcl command per row, which repaints all of the row's widgets
 * on enter and leave.
 */
#include "ui/dialogs/dialog_common.hpp"

#include "geodesy/ellipsoid.hpp"
#include "ui/fonts.hpp"
#include "ui/theme.hpp"
#include "ui/tk/owner.hpp"
#include "ui/tk/services.hpp"
#include "ui/tk/var.hpp"
#include "ui/window_layout.hpp"

#include <atomic>

namespace kelvora::ui::dialogs {

namespace {

// The counter is atomic, starts at 1 and only grows, so a path number is never handed out twice in
// a run.
std::atomic<unsigned> next_dialog{1};

void append(std::vector<tk::Word>& words, const Options& extra) {
    for (const auto& [name, value] : extra) {
        // Each option name gets its dash here, so Options holds bare names such as padx.
        words.emplace_back("-" + name);
        words.emplace_back(value);
    }
}

}  // namespace

std::string child_path(const std::string& parent, std::string_view name) {
    // The root "." would otherwise give "..name". For example, child_path(".", "x") is ".x" and
    // child_path(".a", "x") is ".a.x".
    return (parent == "." ? std::string() : parent) + "." + std::string(name);
}

std::string new_dialog_path(const std::string& parent, std::string_view stem) {
    // The stem "geo" under "." gives ".geo1", then ".geo2" on the next call.
    return child_path(parent, std::string(stem) + std::to_string(next_dialog++));
}

tk::Word pad(int before, int after) {
    // Built as a two-element list word, so Tk receives one padding value; pad(4, 10) reaches Tk as
    // "4 10".
    return tk::Word(std::vector<std::string>{std::to_string(before), std::to_string(after)});
}

std::string button_bar(tk::Interp& interp, const std::string& path) {
    interp.call({"frame", path, "-bg", palette().DARK_BG, "-pady", 10});
    interp.call({"pack", path, "-fill", "x", "-padx", 12});
    return path;
}

WindowGuard::~WindowGuard() {
    // try_call, because destroying can still fail while the object goes away.
    if (exists()) interp_.try_call({"destroy", path_});
}

bool WindowGuard::exists() const { return interp_.call({"winfo", "exists", path_}) == "1"; }

void WindowGuard::wait() const { wait_window(interp_, path_); }

void ellipsoid_menu(tk::Interp& interp, const std::string& path, const tk::Var& var, int width) {
    std::vector<std::string> names;
    // The names follow the order of ELLIPSOIDS, and the readonly state limits the choice to those
    // names.
    for (const auto& e : geodesy::ELLIPSOIDS) names.emplace_back(e.name);
    interp.call({"ttk::combobox", path, "-textvariable", var.name(), "-state", "readonly", "-values", names,
                 "-width", width, "-font", ui_font(9)});
}

std::string destroy_command(const std::string& win) { return tk::make_list({"destroy", win}); }

void input_entry(tk::Interp& interp, const std::string& path, const tk::Var& var, int width, Options extra) {
    const Palette& p = palette();
    std::vector<tk::Word> w{"entry", path, "-textvariable", var.name(), "-width", width, "-bg", p.ENTRY_BG,
                            "-fg", p.TEXT, "-insertbackground", p.TEXT, "-relief", "flat", "-font", fix_font(10),
                            "-highlightthickness", 1, "-highlightbackground", p.BORDER};
    append(w, extra);
    interp.call(w);
}

void result_line(tk::Interp& interp, const std::string& path, const tk::Var& var, const tk::Font& font,
                 std::string_view fg) {
    const Palette& p = palette();
    // An empty fg selects SUCCESS; the insertion cursor takes the same colour as the text.
    const std::string_view colour = fg.empty() ? p.SUCCESS : fg;
    interp.call({"entry", path, "-textvariable", var.name(), "-state", "readonly", "-bg", p.ENTRY_BG,
                 "-readonlybackground", p.ENTRY_BG, "-fg", colour, "-insertbackground", colour, "-relief", "flat",
                 "-borderwidth", 0, "-highlightthickness", 0, "-font", font});
}

void copy_button(tk::Interp& interp, const std::string& path, std::string_view text, const std::string& command) {
    const Palette& p = palette();
    interp.call({"button", path, "-text", text, "-command", command, "-bg", p.ENTRY_BG, "-fg", p.TEXT_DIM,
                 "-activebackground", p.CARD_BG, "-activeforeground", p.TEXT_DIM, "-relief", "flat", "-font",
                 ui_font(8), "-cursor", "hand2", "-highlightthickness", 0, "-borderwidth", 0});
}

void accent_button(tk::Interp& interp, const std::string& path, std::string_view text, const tk::Font& font,
                   const std::string& command, Options extra) {
    const Palette& p = palette();
    std::vector<tk::Word> w{"button", path, "-text", text, "-command", command, "-bg", p.ACCENT, "-fg", "white",
                            "-activebackground", p.ACCENT2, "-activeforeground", "white", "-relief", "flat",
                            "-font", font, "-cursor", "hand2", "-highlightthickness", 0};
    append(w, extra);
    interp.call(w);
}

void field_message(tk::Interp& interp, const std::string& path, std::string_view bg) {
    interp.call({"label", path, "-text", "", "-bg", bg, "-fg", palette().ERROR, "-font", ui_font(8), "-anchor", "e"});
}

bool copy_result(tk::Services& services, std::string_view text) {
    // Nothing is copied for an empty text or the placeholder dash, so the clipboard keeps its
    // content.
    if (text.empty() || text == RESULT_PLACEHOLDER) return false;
    services.clipboard_set(text);
    return true;
}

void paint_row(tk::Interp& interp, const std::vector<std::string>& widgets, std::string_view bg) {
    // try_call lets a destroyed widget, or one without a background option, be skipped without
    // stopping the rest of the row.
    for (const auto& w : widgets) interp.try_call({w, "configure", "-bg", bg});
}

void bind_choice_row(tk::Owner& owner, const std::vector<std::string>& widgets, const std::string& on_click) {
    if (widgets.empty()) return;
    tk::Interp& interp = owner.interp();
    for (const auto& w : widgets) interp.call({"bind", w, "<Button-1>", on_click});
    // Moving from the frame onto one of its own labels is no leaving of the row (detail NotifyInferior).
    const std::string over(palette().PANEL_BG), rest(palette().CARD_BG);
    // The command captures the widgets and colours by value and interp by reference, since it runs
    // on later events, after this function has returned.
    const std::string hover = owner.command([&interp, widgets, over, rest](const tk::Args& a) {
        // The command expects the event kind and Tk's %d detail; any other argument count is
        // ignored.
        if (a.size() != 2) return;
        if (a[0] == "leave" && a[1] == "NotifyInferior") return;
        paint_row(interp, widgets, a[0] == "enter" ? over : rest);
    });
    // Only the frame, the first widget, gets Enter and Leave. Entering one of its labels sends a
    // Leave with detail NotifyInferior, which is ignored, so the row stays highlighted.
    interp.call({"bind", widgets.front(), "<Enter>", tk::make_list({hover, "enter", "%d"})});
    interp.call({"bind", widgets.front(), "<Leave>", tk::make_list({hover, "leave", "%d"})});
}

std::vector<std::string> widget_walk(tk::Interp& interp, const std::string& widget) {
    std::vector<std::string> out{widget};
    for (const auto& c : tk::split_list(interp.call({"winfo", "children", widget}))) {
        // The walk is depth first: each child is followed by its whole subtree before its next
        // sibling.
        auto sub = widget_walk(interp, c);
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

}  // namespace kelvora::ui::dialogs
