// The fixed-width rulers of the text-table import dialog, as plain C++: the geometry that turns a
// character position into a canvas x and back (measured on a reference line with an injected font
// measurer, since Tk rounds every glyph advance to whole pixels), the editing of the ruler list by
// press, drag, release, double-click and reset, the split of the text at the rulers into a table, and
// the ruler view as a list of canvas items.
//
// A ruler is a cut position n in characters (code points): the cut before the character of index n.
#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "geodesy/sources/xyz_table.hpp"
#include "ui/tk/font.hpp"

namespace kelvora::ui::dialogs {

// The width in whole pixels of a UTF-8 text in the ruler font; nothing when it cannot be measured.
using TextMeasure = std::function<std::optional<int>(std::string_view)>;

inline constexpr int RULER_CHAR_W = 8;   // assumed character width until the font is measured
inline constexpr int RULER_ROW_H = 16;   // pixels per text line of the ruler view
inline constexpr int RULER_GRAB_PX = 5;  // a ruler less than 6 pixels from the pointer is grabbed

struct RulerGeometry {
    std::u32string ref;    // the reference line: the active line of the view, untrimmed
    TextMeasure measure;   // empty when there is no ruler font
    int char_w = RULER_CHAR_W;

    // Canvas x of the start of character n of `ref_text` (of `ref` without it): measured on the line,
    // continued at char_w per character past its end; n x char_w (half to even) without a font or line.
    int char_pixel_x(long long n) const { return char_pixel_x(n, ref); }
    int char_pixel_x(long long n, const std::u32string& ref_text) const;
    // The character position nearest to canvas x `cx`; of two as near, the left one. Searched at most
    // 20 characters past the end of the reference line; without one, cx / char_w rounded half to even.
    long long x_to_char(double cx) const;
    // The index of the ruler nearest to `cx` within `tol_px` (strictly less than tol_px + 1 pixels);
    // of two as near, the first.
    std::optional<std::size_t> nearest_ruler(const std::vector<long long>& rulers, double cx,
                                             int tol_px = RULER_GRAB_PX) const;
};

// The ruler list and the ruler being dragged. Each operation answers whether the list may have changed,
// in which case the view is redrawn and the text cut again.
struct RulerEditor {
    std::vector<long long> rulers;     // ascending
    std::optional<std::size_t> drag;   // index of the ruler being dragged

    // Grabs the ruler near `cx` (false: nothing changed), else adds one at the nearest position and
    // grabs it (true).
    bool press(const RulerGeometry& g, double cx);
    // Moves the grabbed ruler to the position under `cx`, at 1 or more and strictly between its
    // neighbours (true), or does nothing without a grabbed ruler (false).
    bool drag_to(const RulerGeometry& g, double cx);
    void release() { drag.reset(); }
    // Removes the ruler near `cx` (true), or does nothing.
    bool double_click(const RulerGeometry& g, double cx);
    void reset() { rulers.clear(); }
};

// The non-blank lines of a text, untrimmed, in order (line breaks as the table parse knows them).
std::vector<std::string_view> nonblank_lines(std::string_view text);

// The trimmed segments of `line` between 0, the rulers and the line's end: one more than the rulers.
std::vector<std::string> split_by_rulers(std::string_view line, const std::vector<long long>& rulers);

// The text cut at the rulers. `table` set: the new table (separator FIXED_MARKER); else, when the text
// has non-blank lines, none of them has three numeric segments and `columns` is the rulers + 1.
struct FixedParse {
    std::optional<geodesy::sources::XyzTable> table;
    bool no_lines = false;   // nothing to cut: nothing changes, nothing is said
    int columns = 1;
};
FixedParse ruler_reparse(std::string_view text, const std::vector<long long>& rulers);

// "#rrggbb" of `alpha` of fg blended into bg, each channel rounded half to even; a leading "#" optional.
std::string _tint_color(std::string_view fg_hex, std::string_view bg_hex, double alpha);

// One canvas item of the ruler view: "rectangle" (x0 y0 x1 y1, fill, no outline), "line" (x0 y0 x1 y1,
// fill, width, tag) or "text" (x y, text, anchor, font, fill).
struct CanvasItem {
    std::string kind;
    std::vector<int> coords;
    std::string fill;
    int width = 0;
    std::string text;
    std::string anchor;
    tk::Font font;
    std::string tag;
    bool operator==(const CanvasItem&) const = default;
};

struct RulerViewColours {
    std::string entry_bg, card_bg, text, text_dim, success, accent, border, warning;
};

struct RulerViewInput {
    std::vector<std::string_view> lines;   // the non-blank lines of the text
    std::size_t active = 0;                // index of the active line among them
    std::vector<long long> rulers;
    TextMeasure measure;                   // the ruler font's measurer, empty when it failed
    int char_w = RULER_CHAR_W;             // the ruler font's width of "M" (or RULER_CHAR_W)
    int cv_w = 1, cv_h = 1;                // the canvas's size
    RulerViewColours colours;
    tk::Font mono, tick_font, col_font_bold, col_font;
};

struct RulerView {
    std::vector<CanvasItem> items;
    int total_w = 0, total_h = 0, content_h = 0;
    int columns = 1;                   // rulers + 1, for the status line
    bool active_visible = false;       // the active line is among the 50 shown
    std::u32string ref_line;           // the active line (empty past the last line)
};
// The view of `in.lines` (at least one line).
RulerView ruler_view(const RulerViewInput& in);

// The move-to fraction that centres the ruler view on shown line `li`, or nothing when all fits.
std::optional<double> ruler_scroll_fraction(std::size_t li, int rh, int content_h, int canvas_h);

}  // namespace kelvora::ui::dialogs
