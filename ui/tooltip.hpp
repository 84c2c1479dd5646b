// Delayed hover tooltips. The text is asked of a callback each time the tooltip is about to appear, so
// it follows the current language and state; an empty text shows nothing. The tooltip comes up after
// the pointer has rested over the widget for the delay, below the widget (above it when there is no
// room), kept inside the on-screen part of the widget's top-level window, and goes on leave or click.
#pragma once
#include <functional>
#include <memory>
#include <string>

namespace kelvora::ui {

namespace tk {
class Owner;
class Var;
}

inline constexpr int TOOLTIP_DELAY_MS = 450;

struct Rect {
    int x0, y0, x1, y1;   // left, top, right, bottom (exclusive) in root coordinates
};
// The part of a top-level window (root position and size) that lies on a screen of the given size.
Rect tooltip_bounds(int win_x, int win_y, int win_w, int win_h, int screen_w, int screen_h);
// The label's wrap length: 40 pixels less than the area's width, within 200..420.
int tooltip_wraplength(const Rect& bounds);
// Where a tooltip of `tip_w` x `tip_h` goes for a widget at (wx, wy) of height `wh`.
std::pair<int, int> tooltip_position(int wx, int wy, int wh, int tip_w, int tip_h, const Rect& bounds);

// Attaches a tooltip to the widget at `widget`; it lives as long as `owner` (the window's Owner).
void attach_tooltip(tk::Owner& owner, const std::string& widget, std::function<std::string()> text_fn,
                    int delay_ms = TOOLTIP_DELAY_MS);

// The variable's value when it is wider than the visible part of `entry`, else "" (also on any error).
std::string _overflow_tooltip_text(tk::Owner& owner, const std::string& entry, const tk::Var& var);
// A tooltip on `entry` that shows the variable's value only when part of it is hidden.
void _attach_path_tooltip(tk::Owner& owner, const std::string& entry, const tk::Var& var);

}  // namespace kelvora::ui
