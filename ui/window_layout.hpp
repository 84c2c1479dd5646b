// Sizing, placing and opening of dialogs, and the two looks of action buttons. Every dialog follows
// one pattern: built hidden (prepare_dialog), laid out, centred over its parent and kept on the screen,
// then shown, raised, focused and grabbed (show_modal); the caller waits for the window to be destroyed
// (wait_window) and reads the dialog's result.
#pragma once
#include <string>
#include <string_view>
#include <utility>

#include "base/platform.hpp"

namespace kelvora::ui {

namespace tk {
class Interp;
}

inline constexpr int ACTION_BTN_WIDTH = 15;   // characters of the button font
inline constexpr int ACTION_BTN_PADX = 10;
inline constexpr int ACTION_BTN_PADY = 2;
inline constexpr std::string_view CURSOR_BUSY = IS_WINDOWS ? "wait" : "watch";

inline constexpr int FALLBACK_SCREEN_W = 1920;
inline constexpr int FALLBACK_SCREEN_H = 1080;

// One coordinate of a window centred over its parent (floor of half the difference), then pulled back
// so that its far edge and then its near edge stay on the screen.
int centred_position(int parent_root, int parent_size, int win_size, int screen_size);
// The minimum size applied for a request: capped at the screen less `margin`, floored at 200 x 150.
std::pair<int, int> clamped_minsize(int min_w, int min_h, int screen_w, int screen_h, int margin = 40);

// The screen size of `win`, 1920 x 1080 when Tk cannot tell.
std::pair<int, int> screen_size(tk::Interp& interp, const std::string& win);

// Places `win` centred over `parent`, kept on the screen; sets only its position. A window that has
// never been mapped reports 1 x 1 as its size, so its requested size is used until it is mapped.
void _center_on_parent(tk::Interp& interp, const std::string& win, const std::string& parent);
// Applies and returns the clamped minimum size of top-level `win`.
std::pair<int, int> _clamp_minsize(tk::Interp& interp, const std::string& win, int min_w, int min_h, int margin = 40);
// The prominent look (the thing to do next) or the subtle one; changes only the four colours.
void _set_btn_prominence(tk::Interp& interp, const std::string& btn, bool active);

// Steps of the modal dialog pattern on top-level `win`, created by the caller as a child of `parent`:
// hidden, titled, fixed in size unless `resizable`, on the dialog background, tied to its parent.
void prepare_dialog(tk::Interp& interp, const std::string& win, const std::string& parent, std::string_view title,
                    bool resizable = false);
// Once built: laid out, centred over `parent`, shown, raised, focused and grabbed.
void show_modal(tk::Interp& interp, const std::string& win, const std::string& parent);
// Runs the loop until `win` is destroyed (returns at once when it does not exist).
void wait_window(tk::Interp& interp, const std::string& win);
// Whether `win` exists; false also once the root window is gone, when Tk's commands fail.
bool window_exists(tk::Interp& interp, const std::string& win) noexcept;

}  // namespace kelvora::ui
