// The widgets and small helpers that the geodetic dialogs share: widget paths, the input entry of a
// number or angle, the read-only result line, the copy button, the prominent Cancel/Close button, the
// field message label, the click-to-choose rows of the choosers, and copying a result to the
// clipboard. Colours and fonts are read from the palette and the font roles when a widget is created,
// so a dialog takes the theme and fonts current when it opens. UI thread only.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "ui/styled_widgets.hpp"
#include "ui/tk/font.hpp"
#include "ui/tk/interp.hpp"

namespace kelvora::ui {

namespace tk {
class Owner;
class Services;
class Var;
}  // namespace tk

namespace dialogs {

// What an empty computed result shows (U+2014); copying skips it.
inline constexpr std::string_view RESULT_PLACEHOLDER = "\u2014";

// The path of child `name` of `parent` ("." is the root window).
std::string child_path(const std::string& parent, std::string_view name);
// A fresh top-level path under `parent`: `stem` followed by a number never used before in this run, so
// two dialogs opened one after the other (the first one possibly not yet destroyed) never collide.
std::string new_dialog_path(const std::string& parent, std::string_view stem);

// A (before, after) padding word for -padx / -pady.
tk::Word pad(int before, int after);

// The button bar at the foot of a dialog: a frame on DARK_BG with 10 pixels above and below its
// buttons, packed to the window's width with 12-pixel margins. Returns its path.
std::string button_bar(tk::Interp& interp, const std::string& path);

// Destroys a dialog's window, when it is still there, as the dialog object goes: declared as the
// dialog's last member, it runs before the dialog's variables are unset and its commands deleted.
class WindowGuard {
public:
    WindowGuard(tk::Interp& interp, const std::string& path) : interp_(interp), path_(path) {}
    ~WindowGuard();
    WindowGuard(const WindowGuard&) = delete;
    WindowGuard& operator=(const WindowGuard&) = delete;
    bool exists() const;
    // Runs the loop until the window is destroyed (at once when it is gone).
    void wait() const;

private:
    tk::Interp& interp_;
    const std::string& path_;
};

// The input entry of a typed number or angle: `width` characters on ENTRY_BG, text and insertion cursor
// TEXT, flat, (FIX_FONT, 10), one-pixel ring BORDER. `extra` adds options (ACCENT focus colour, state).
void input_entry(tk::Interp& interp, const std::string& path, const tk::Var& var, int width, Options extra = {});

// A read-only result line: an entry in state "readonly", selectable but not editable, flat, without
// border or highlight, on ENTRY_BG, in `font`, text and insertion cursor `fg` (SUCCESS when empty).
void result_line(tk::Interp& interp, const std::string& path, const tk::Var& var, const tk::Font& font,
                 std::string_view fg = {});

// The small copy button of a result block: `text` on ENTRY_BG in TEXT_DIM, CARD_BG while pressed, flat,
// (UI_FONT, 8), hand cursor, running `command`.
void copy_button(tk::Interp& interp, const std::string& path, std::string_view text, const std::string& command);

// A prominent button (Cancel, Close): ACCENT with white text, ACCENT2 while pressed, flat, hand cursor,
// running `command` (destroy_command of the dialog for Cancel and Close). `extra` adds options (padx, pady).
void accent_button(tk::Interp& interp, const std::string& path, std::string_view text, const tk::Font& font,
                   const std::string& command, Options extra = {});

// The script that destroys `win`: the command of Cancel and Close.
std::string destroy_command(const std::string& win);

// The read-only menu of the ellipsoid names, in table order, on `var`: (UI_FONT, 9), `width` characters.
void ellipsoid_menu(tk::Interp& interp, const std::string& path, const tk::Var& var, int width);

// A field message label: empty, in ERROR on `bg`, (UI_FONT, 8), text anchored east.
void field_message(tk::Interp& interp, const std::string& path, std::string_view bg);

// Copies `text` to the clipboard when it holds a result (not empty and not the placeholder); returns
// whether it did. Otherwise the clipboard keeps its content.
bool copy_result(tk::Services& services, std::string_view text);

// One click-to-choose row (a format row, a frame card): `widgets` the row's frame first, then the
// widgets inside it. A click on any of them runs `on_click`; the pointer entering or leaving the frame
// paints every widget PANEL_BG or CARD_BG (a widget that cannot take the colour is skipped).
void bind_choice_row(tk::Owner& owner, const std::vector<std::string>& widgets, const std::string& on_click);
// Paints every widget of a row `bg`, skipping those that refuse (a destroyed widget included).
void paint_row(tk::Interp& interp, const std::vector<std::string>& widgets, std::string_view bg);

// The widget and its descendants, depth first, each before its children, children in Tk's order.
std::vector<std::string> widget_walk(tk::Interp& interp, const std::string& widget);

}  // namespace dialogs
}  // namespace kelvora::ui
