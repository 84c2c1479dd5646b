/*
 * Computes and applies dialog geometry through Tk. The pure functions centred_position and
 * clamped_minsize do the arithmetic. The other helpers query winfo and wm and apply the results.
 * show_modal expects a window that prepare_dialog has withdrawn: it updates idle tasks so
 * requested sizes are current, centres the window, and then deiconifies, raises, focuses and grabs
 * it.
 */
#include "ui/window_layout.hpp"

#include <fmt/format.h>

#include "base/numbers.hpp"
#include "ui/theme.hpp"
#include "ui/tk/interp.hpp"

#include <algorithm>

namespace kelvora::ui {

namespace {

int int_of(tk::Interp& interp, std::initializer_list<tk::Word> words) {
    auto v = parse_int(interp.call(words));
    if (!v) throw tk::TclError("Tk gave no integer", {});
    return static_cast<int>(*v);
}

}  // namespace

int centred_position(int parent_root, int parent_size, int win_size, int screen_size) {
    // floor_div rounds negative differences down. With root 100, parent width 800 and window width
    // 400, the position is 100 + 200 = 300. A parent 300 wide with a window 401 wide gives an
    // offset of floor(-101 / 2) = -51.
    int pos = parent_root + static_cast<int>(floor_div(parent_size - win_size, 2));
    // A window larger than the screen ends up at 0.
    return std::max(0, std::min(pos, std::max(0, screen_size - win_size)));
}

std::pair<int, int> clamped_minsize(int min_w, int min_h, int screen_w, int screen_h, int margin) {
    // On a 1920-pixel screen with margin 40, a min_w of 2000 gives 1880 and a min_w of 100 gives
    // 200.
    return {std::max(200, std::min(min_w, screen_w - margin)), std::max(150, std::min(min_h, screen_h - margin))};
}

std::pair<int, int> screen_size(tk::Interp& interp, const std::string& win) {
    try {
        // Any failure, not only a non-integer answer, falls back to 1920 x 1080.
        return {int_of(interp, {"winfo", "screenwidth", win}), int_of(interp, {"winfo", "screenheight", win})};
    } catch (const std::exception&) {
        return {FALLBACK_SCREEN_W, FALLBACK_SCREEN_H};
    }
}

void _center_on_parent(tk::Interp& interp, const std::string& win, const std::string& parent) {
    const bool mapped = interp.call({"winfo", "ismapped", win}) == "1";
    int ww = int_of(interp, {"winfo", mapped ? "width" : "reqwidth", win});
    int wh = int_of(interp, {"winfo", mapped ? "height" : "reqheight", win});
    if (!mapped) {
        // Once shown, the window takes at least its minimum size: centre that.
        const auto min = tk::split_list(interp.call({"wm", "minsize", win}));
        // Only a two-element answer from wm minsize is used. Elements that are not integers leave
        // the size as it was.
        if (min.size() == 2) {
            if (auto mw = parse_int(min[0])) ww = std::max(ww, static_cast<int>(*mw));
            if (auto mh = parse_int(min[1])) wh = std::max(wh, static_cast<int>(*mh));
        }
    }
    auto [sw, sh] = screen_size(interp, win);
    int px = centred_position(int_of(interp, {"winfo", "rootx", parent}), int_of(interp, {"winfo", "width", parent}),
                              ww, sw);
    int py = centred_position(int_of(interp, {"winfo", "rooty", parent}), int_of(interp, {"winfo", "height", parent}),
                              wh, sh);
    interp.call({"wm", "geometry", win, fmt::format("+{}+{}", px, py)});
}

std::pair<int, int> _clamp_minsize(tk::Interp& interp, const std::string& win, int min_w, int min_h, int margin) {
    auto [sw, sh] = screen_size(interp, win);
    auto size = clamped_minsize(min_w, min_h, sw, sh, margin);
    // Returns the size it applied, which may differ from the one requested.
    interp.call({"wm", "minsize", win, size.first, size.second});
    return size;
}

void _set_btn_prominence(tk::Interp& interp, const std::string& btn, bool active) {
    const Palette& p = palette();
    if (active) {
        interp.call({btn, "configure", "-bg", p.ACCENT, "-fg", "white", "-activebackground", p.ACCENT2,
                     "-disabledforeground", p.BTN_DISABLED_FG});
    } else {
        interp.call({btn, "configure", "-bg", p.PANEL_BG, "-fg", p.TEXT_DIM, "-activebackground", p.BORDER,
                     "-disabledforeground", p.TEXT_DIM});
    }
}

void prepare_dialog(tk::Interp& interp, const std::string& win, const std::string& parent, std::string_view title,
                    bool resizable) {
    // Withdrawing first keeps the window from being seen while it is built.
    interp.call({"wm", "withdraw", win});
    interp.call({"wm", "title", win, title});
    interp.call({"wm", "resizable", win, resizable ? 1 : 0, resizable ? 1 : 0});
    interp.call({win, "configure", "-background", palette().DARK_BG});
    interp.call({"wm", "transient", win, parent});
}

void show_modal(tk::Interp& interp, const std::string& win, const std::string& parent) {
    // Updating idle tasks first makes the requested size reflect the finished content before
    // centring.
    interp.call({"update", "idletasks"});
    _center_on_parent(interp, win, parent);
    interp.call({"wm", "deiconify", win});
    interp.call({"raise", win});
    interp.call({"focus", "-force", win});
    // The grab comes last because Tk refuses a grab on a window that is not viewable.
    interp.call({"grab", "set", win});
}

bool window_exists(tk::Interp& interp, const std::string& win) noexcept {
    try {
        // Every exception is caught, so this never throws.
        return interp.call({"winfo", "exists", win}) == "1";
    } catch (...) {
        return false;
    }
}

void wait_window(tk::Interp& interp, const std::string& win) {
    // The existence check comes first because tkwait raises an error for a window that does not
    // exist.
    if (interp.call({"winfo", "exists", win}) == "1") interp.call({"tkwait", "window", win});
}

}  // namespace kelvora::ui
