/*
 * Shows hover tooltips on Tk widgets. attach_tooltip creates a shared Tooltip and appends enter
 * and leave handlers to the widget's bindings. Enter arms a timer, whose callback builds an
 * undecorated toplevel holding a label. Leave or a click cancels the timer and destroys that
 * window. Placement comes from the pure helpers tooltip_bounds, tooltip_wraplength and
 * tooltip_position, fed with winfo values. The path variant supplies text only when an entry's
 * value is wider than the entry itself.
 */
#include "ui/tooltip.hpp"

#include <fmt/format.h>

#include "base/numbers.hpp"
#include "ui/fonts.hpp"
#include "ui/theme.hpp"
#include "ui/tk/owner.hpp"
#include "ui/tk/var.hpp"

#include <algorithm>
#include <optional>

namespace kelvora::ui {

namespace {

// Text that parse_int rejects is thrown as a TclError that quotes it.
int to_int(const std::string& s) {
    auto v = parse_int(s);
    if (!v) throw tk::TclError("Tk gave no integer: " + s, {});
    return static_cast<int>(*v);
}

// One tooltip: the states idle (no timer, no window), pending (timer) and shown (window).
class Tooltip {
public:
    Tooltip(tk::Owner& owner, std::string widget, std::function<std::string()> text_fn, int delay)
        : owner_(owner), widget_(std::move(widget)), text_fn_(std::move(text_fn)), delay_(delay) {}

    // The old timer is cancelled first, so repeated Enter events leave only one pending timer.
    void _on_enter() {
        _cancel();
        after_id_ = owner_.after(delay_, [this] { _show(); });
    }
    void _on_leave() {
        _cancel();
        _hide();
    }

private:
    // after_id_ is reset in every case, so a later cancel never sees an id that has already been
    // used.
    void _cancel() {
        if (after_id_) owner_.cancel(*after_id_);
        after_id_.reset();
    }
    void _hide() {
        if (!tip_.empty()) {
            owner_.interp().try_call({"destroy", tip_});
            // tip_ is cleared whatever destroy reports, so the next _show builds a new window.
            tip_.clear();
        }
    }
    int winfo(const char* what, const std::string& w) { return to_int(owner_.interp().call({"winfo", what, w})); }

    void _show() {
        // The timer has fired, so its id is dropped before anything here can return early.
        after_id_.reset();
        tk::Interp& in = owner_.interp();
        if (!tip_.empty()) return;
        // A widget that is gone or not viewable, such as one on a hidden tab, gets no tooltip.
        if (in.call({"winfo", "exists", widget_}) != "1" || in.call({"winfo", "viewable", widget_}) != "1") return;
        std::string text = text_fn_ ? text_fn_() : std::string();
        if (text.empty()) return;
        std::string win = in.call({"winfo", "toplevel", widget_});
        Rect bounds = tooltip_bounds(winfo("rootx", win), winfo("rooty", win), winfo("width", win),
                                     winfo("height", win), winfo("screenwidth", widget_),
                                     winfo("screenheight", widget_));
        // The tip is made a child of the widget, so destroying the widget also destroys the tip.
        // For the root ".", the name is ".kelvora_tip" rather than "..kelvora_tip".
        tip_ = (widget_ == "." ? std::string() : widget_) + ".kelvora_tip";
        in.call({"toplevel", tip_});
        in.call({"wm", "overrideredirect", tip_, 1});
        in.try_call({"wm", "attributes", tip_, "-topmost", 1});
        const Palette& p = palette();
        in.call({"label", tip_ + ".l", "-text", text, "-justify", "left", "-wraplength", tooltip_wraplength(bounds),
                 "-bg", p.CARD_BG, "-fg", p.TEXT, "-font", ui_font(8, {"normal", "roman"}), "-relief", "solid",
                 "-borderwidth", 1, "-highlightbackground", p.BORDER, "-highlightthickness", 1, "-padx", 8,
                 "-pady", 5});
        in.call({"pack", tip_ + ".l"});
        // Brings the label's requested size up to date so that reqwidth and reqheight are correct
        // before positioning.
        in.call({"update", "idletasks"});
        auto [x, y] = tooltip_position(winfo("rootx", widget_), winfo("rooty", widget_), winfo("height", widget_),
                                       winfo("reqwidth", tip_), winfo("reqheight", tip_), bounds);
        in.call({"wm", "geometry", tip_, fmt::format("+{}+{}", x, y)});
    }

    tk::Owner& owner_;
    std::string widget_;
    std::function<std::string()> text_fn_;
    int delay_;
    std::optional<tk::Owner::TimerId> after_id_;
    std::string tip_;
};

}  // namespace

// Clips the window rectangle to the screen. A window at (-100, 50) of size 800 x 600 on a 1920 x
// 1080 screen gives {0, 50, 700, 650}.
Rect tooltip_bounds(int win_x, int win_y, int win_w, int win_h, int screen_w, int screen_h) {
    return {std::max(win_x, 0), std::max(win_y, 0), std::min(win_x + win_w, screen_w), std::min(win_y + win_h, screen_h)};
}

// A bounds width of 300 gives 260, a width of 1000 gives 420, and a width of 150 gives 200.
int tooltip_wraplength(const Rect& b) { return std::max(200, std::min(420, b.x1 - b.x0 - 40)); }

// The tip starts 12 px right of the widget's left edge and 6 px below its bottom. With wx=100,
// wy=500, wh=20, a 150 x 40 tip and bounds y1=540: x=112, y=526. Since 566 > 540, above = 454 ≥
// y0, so y=454.
std::pair<int, int> tooltip_position(int wx, int wy, int wh, int tip_w, int tip_h, const Rect& b) {
    int x = wx + 12;
    int y = wy + wh + 6;
    if (x + tip_w > b.x1) x = b.x1 - tip_w - 4;
    // The left clamp comes after the right shift, so a tip wider than the bounds sticks to the
    // left edge.
    x = std::max(x, b.x0 + 4);
    if (y + tip_h > b.y1) {
        int above = wy - tip_h - 6;
        y = above >= b.y0 ? above : b.y1 - tip_h - 4;
    }
    y = std::max(y, b.y0 + 4);
    return {x, y};
}

// The "+" prefix appends to existing bindings instead of replacing them. A Button-1 click runs the
// leave handler, so clicking hides the tip.
void attach_tooltip(tk::Owner& owner, const std::string& widget, std::function<std::string()> text_fn, int delay_ms) {
    auto tip = std::make_shared<Tooltip>(owner, widget, std::move(text_fn), delay_ms);
    // The commands hold the tooltip; they live as long as the window's Owner.
    std::string enter = owner.command([tip] { tip->_on_enter(); });
    std::string leave = owner.command([tip] { tip->_on_leave(); });
    tk::Interp& in = owner.interp();
    in.call({"bind", widget, "<Enter>", "+" + enter});
    in.call({"bind", widget, "<Leave>", "+" + leave});
    in.call({"bind", widget, "<Button-1>", "+" + leave});
}

// The 6-pixel allowance means that in an entry 300 px wide, text measuring 296 px shows. Any Tk
// error, such as a destroyed entry, gives "".
std::string _overflow_tooltip_text(tk::Owner& owner, const std::string& entry, const tk::Var& var) {
    std::string text = var.get();
    if (text.empty()) return {};
    try {
        tk::Interp& in = owner.interp();
        std::string font = in.call({entry, "cget", "-font"});
        int width = to_int(in.call({"font", "measure", font, "-displayof", entry, text}));
        int shown = to_int(in.call({"winfo", "width", entry}));
        return width > shown - 6 ? text : std::string();
    } catch (const std::exception&) {
        return {};
    }
}

void _attach_path_tooltip(tk::Owner& owner, const std::string& entry, const tk::Var& var) {
    // owner and var are captured by reference, so both must outlive the binding.
    attach_tooltip(owner, entry, [&owner, entry, &var] { return _overflow_tooltip_text(owner, entry, var); });
}

}  // namespace kelvora::ui
