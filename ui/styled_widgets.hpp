// The building blocks of the main window's form: captions, flat entries with a focus ring and an
// optional length limit, and titled sections (label frames) with an optional live status text.
// Colours and fonts are read from the palette and the font roles when a widget is created.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ui/tk/interp.hpp"

namespace kelvora::ui {

namespace tk {
class Owner;
class Var;
}

// Further Tk options given by a caller, as (option without the dash, value).
using Options = std::vector<std::pair<std::string, std::string>>;

// A caption label at `path`: (UI_FONT, size, bold or normal), `color` or TEXT, on the caller's "bg"
// or CARD_BG. A further option repeating text, font or fg is refused (std::invalid_argument).
std::string styled_label(tk::Interp& interp, const std::string& path, std::string_view text, int size = 10,
                         bool bold = false, std::string_view color = {}, Options options = {});

// A flat entry at `path` showing `textvariable` (may be null), `width` characters wide, with a one-pixel
// ring (BORDER, ACCENT with the focus). With `max_len`, edits that would make the text grow beyond
// `max_len` code points are refused with the bell; edits that do not lengthen it and values the
// program writes into the variable are always accepted, so an over-long loaded value shows whole and
// can still be shortened. The validation command belongs to `owner`.
std::string styled_entry(tk::Owner& owner, const std::string& path, const tk::Var* textvariable, int width = 30,
                         std::optional<int> max_len = std::nullopt);

// The style of the themed drop-down lists (ttk::combobox -style ...) in the current theme's colours,
// read-only and disabled states included; set again at each call, so a window built after a theme switch
// takes the new colours. Returns the style's name.
std::string themed_combobox_style(tk::Interp& interp);

// The decision of the length limit: accept a forced write (the variable set by the program) and any
// edit that does not lengthen the text; otherwise accept only up to `max_len` code points.
bool length_limit_accepts(std::string_view current, std::string_view proposed, std::string_view reason, int max_len);

// Code points of a text as Tcl hands it over (a character beyond U+FFFF, which Tcl 8.6 holds as two
// surrogate halves, counts once).
std::size_t tcl_code_points(std::string_view tcl_utf8);

struct Section {
    std::string path;         // the label frame
    std::string status_lbl;   // the status label, "" when the section has no status variable
};
// A titled, flat, outlined section at `path`. Without `status_var` its title is "  title  "; with one,
// a small header shows "  title" and, 8 pixels further, the variable's text in (UI_FONT, 9) and
// `status_fg` or WARNING. Further options repeating one the section sets are refused.
Section make_section(tk::Interp& interp, const std::string& path, std::string_view title,
                     const tk::Var* status_var = nullptr, std::string_view status_fg = {}, Options options = {});

}  // namespace kelvora::ui
