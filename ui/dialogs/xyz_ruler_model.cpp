/*
 * The ruler geometry maps character positions to canvas x by measuring prefixes of the reference
 * line, and falls back to a fixed width per character. The editor keeps the ruler list sorted
 * after each change and finds the dragged ruler again by its new value. The text is cut at the
 * rulers into trimmed segments, and the first 50 non-blank lines go to the fixed-width table
 * parse. ruler_view emits canvas items in paint order: background, column bands, header strip,
 * ticks, column numbers, text lines, and finally the rulers on top.
 */
#include "ui/dialogs/xyz_ruler_model.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "base/unicode_text.hpp"
#include "base/utf8.hpp"
#include "geodesy/sources/separators.hpp"

namespace kelvora::ui::dialogs {

namespace src = geodesy::sources;

namespace {

// std::nearbyint in the default rounding mode rounds halves to even: 2.5 gives 2 and 3.5 gives 4.
int round_even(double v) { return static_cast<int>(std::nearbyint(v)); }

// Width of the first n code points as the measurer reports it; when it reports nothing, n × char_w
// (3 characters at 8 px give 24).
int measured(const TextMeasure& m, const std::u32string& s, std::size_t n, int char_w) {
    if (auto w = m(utf8_encode(std::u32string_view(s).substr(0, n)))) return *w;
    return round_even(static_cast<double>(n) * char_w);
}

// Characters [c0, c1) of the line that it has; empty when c0 is at or past its end.
std::u32string segment(const std::u32string& line, long long c0, long long c1) {
    const auto len = static_cast<long long>(line.size());
    // A range starting at or past the line's end yields nothing, so rulers beyond a short line
    // give empty segments. Example: for a 5-character line, [3, 10) gives characters 3 and 4.
    if (c0 >= len || c1 <= c0) return {};
    return line.substr(static_cast<std::size_t>(c0), static_cast<std::size_t>(std::min(c1, len) - c0));
}

// Takes its argument by value, so the caller's ruler order is left untouched.
std::vector<long long> sorted(std::vector<long long> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// Index of the first element equal to p, or v.size() when none is.
std::size_t first_index_of(const std::vector<long long>& v, long long p) {
    return static_cast<std::size_t>(std::find(v.begin(), v.end(), p) - v.begin());
}

}  // namespace

// Past the reference line the position is extrapolated. Example: a 4-character line measuring 30
// px, char_w 8, n = 6 gives 30 + 2 × 8 = 46.
int RulerGeometry::char_pixel_x(long long n, const std::u32string& ref_text) const {
    if (n <= 0) return 0;
    if (!measure || ref_text.empty()) return round_even(static_cast<double>(n) * char_w);
    const auto len = static_cast<long long>(ref_text.size());
    if (n <= len) return measured(measure, ref_text, static_cast<std::size_t>(n), char_w);
    return measured(measure, ref_text, ref_text.size(), char_w) + round_even(static_cast<double>(n - len) * char_w);
}

long long RulerGeometry::x_to_char(double cx) const {
    if (cx <= 0) return 0;
    // Example without a measurer: cx = 20, char_w = 8 gives 2.5, which rounds to 2.
    if (ref.empty() || !measure) return static_cast<long long>(std::nearbyint(cx / char_w));
    long long best = 0;
    // Position 0 sits at x 0, so its distance is cx itself; the strict comparison below keeps the
    // leftmost of equally near positions.
    double best_d = cx;
    const auto limit = static_cast<long long>(ref.size()) + 20;
    for (long long n = 1; n <= limit; ++n) {
        const int x = char_pixel_x(n);
        const double d = std::fabs(x - cx);
        if (d < best_d) {
            best = n;
            best_d = d;
        }
        // The scan ends once a position lies more than one character width right of cx, and never
        // goes past 20 characters beyond the line.
        if (x > cx + char_w) break;
    }
    return best;
}

std::optional<std::size_t> RulerGeometry::nearest_ruler(const std::vector<long long>& rulers, double cx,
                                                        int tol_px) const {
    std::optional<std::size_t> best;
    // Starting at tol_px + 1 with a strict comparison grabs rulers under 6 px away at the default
    // tolerance. A ruler 5.9 px away is grabbed, one 6 px away is not, and on a tie the earlier
    // index wins.
    double best_d = tol_px + 1;
    for (std::size_t i = 0; i < rulers.size(); ++i) {
        const double d = std::fabs(char_pixel_x(rulers[i]) - cx);
        if (d < best_d) {
            best = i;
            best_d = d;
        }
    }
    return best;
}

bool RulerEditor::press(const RulerGeometry& g, double cx) {
    // Grabbing an existing ruler takes precedence over adding one, and the list is unchanged,
    // hence false.
    if (auto idx = g.nearest_ruler(rulers, cx)) {
        drag = idx;
        return false;
    }
    const long long p = g.x_to_char(cx);
    rulers.push_back(p);
    std::sort(rulers.begin(), rulers.end());
    // After sorting, the new ruler's index is found again by value.
    drag = first_index_of(rulers, p);
    return true;
}

bool RulerEditor::drag_to(const RulerGeometry& g, double cx) {
    if (!drag || *drag >= rulers.size()) return false;
    // Limits come from the values just below and above the ruler's current value, so it cannot
    // cross a neighbour. Example: rulers {5, 10, 15}, dragging 10 toward 18 stops at 14. Rulers
    // equal to the current value are ignored.
    long long p = std::max<long long>(1, g.x_to_char(cx));
    const long long current = rulers[*drag];
    long long lower = 1;
    std::optional<long long> upper;
    for (std::size_t i = 0; i < rulers.size(); ++i) {
        if (i == *drag) continue;
        if (rulers[i] < current) lower = std::max(lower, rulers[i] + 1);
        if (rulers[i] > current) upper = upper ? std::min(*upper, rulers[i] - 1) : rulers[i] - 1;
    }
    p = std::max(lower, p);
    if (upper) p = std::min(*upper, p);
    rulers[*drag] = p;
    std::sort(rulers.begin(), rulers.end());
    drag = first_index_of(rulers, p);
    // Reports true even when the position did not change.
    return true;
}

bool RulerEditor::double_click(const RulerGeometry& g, double cx) {
    auto idx = g.nearest_ruler(rulers, cx);
    if (!idx) return false;
    // Only rulers within grab tolerance are removed; drag is left as it is.
    rulers.erase(rulers.begin() + static_cast<std::ptrdiff_t>(*idx));
    return true;
}

// The views point into `text`, which must outlive the result. Lines stay untrimmed so ruler
// positions count from the true line start.
std::vector<std::string_view> nonblank_lines(std::string_view text) {
    std::vector<std::string_view> out;
    for (auto l : split_unicode_lines(text))
        if (!trim_unicode(l).empty()) out.push_back(l);
    return out;
}

// Example: line "AB12" with rulers {2, 10} gives cuts 0, 2, 10, 4 and segments "AB", "12", "".
// There is always one segment per ruler plus one.
std::vector<std::string> split_by_rulers(std::string_view line, const std::vector<long long>& rulers) {
    const std::u32string cps = utf8_decode(line);
    std::vector<long long> cuts{0};
    for (long long r : sorted(rulers)) cuts.push_back(r);
    cuts.push_back(static_cast<long long>(cps.size()));
    std::vector<std::string> segs;
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i)
        segs.emplace_back(trim_unicode(utf8_encode(segment(cps, cuts[i], cuts[i + 1]))));
    return segs;
}

FixedParse ruler_reparse(std::string_view text, const std::vector<long long>& rulers) {
    FixedParse out;
    // Set before any early return, so the status line can show the column count even when no table
    // results.
    out.columns = static_cast<int>(rulers.size()) + 1;
    const auto lines = nonblank_lines(text);
    if (lines.empty()) {
        out.no_lines = true;
        return out;
    }
    std::vector<src::FieldList> rows;
    // Only the first 50 non-blank lines are cut, the same number the view shows.
    for (std::size_t i = 0; i < lines.size() && i < 50; ++i) rows.push_back(split_by_rulers(lines[i], rulers));
    try {
        out.table = src::_table_from_rows(std::move(rows), src::FIXED_MARKER, 0);
    } catch (const std::invalid_argument&) {
        // No row with three numeric segments: the caller says so.
    }
    return out;
}

// Every leading '#' is stripped. A channel whose two hex digits are missing reads as 0. Example:
// fg ffffff over bg 000000 at 0.04 gives 255 × 0.04 = 10.2, which becomes "0a".
std::string _tint_color(std::string_view fg_hex, std::string_view bg_hex, double alpha) {
    auto strip = [](std::string_view s) {
        while (!s.empty() && s.front() == '#') s.remove_prefix(1);
        return s;
    };
    fg_hex = strip(fg_hex);
    bg_hex = strip(bg_hex);
    auto channel = [](std::string_view hex, int i) {
        if (hex.size() < static_cast<std::size_t>(2 * i + 2)) return 0;
        return static_cast<int>(std::strtol(std::string(hex.substr(static_cast<std::size_t>(2 * i), 2)).c_str(),
                                            nullptr, 16));
    };
    std::string out = "#";
    for (int i = 0; i < 3; ++i) {
        const int f = channel(fg_hex, i), b = channel(bg_hex, i);
        out += fmt::format("{:02x}", round_even(b + (f - b) * alpha));
    }
    return out;
}

RulerView ruler_view(const RulerViewInput& in) {
    RulerView v;
    const auto& c = in.colours;
    RulerGeometry g;
    g.measure = in.measure;
    // A non-positive width from the caller falls back to RULER_CHAR_W.
    g.char_w = in.char_w > 0 ? in.char_w : RULER_CHAR_W;
    const int cw = g.char_w, rh = RULER_ROW_H;

    std::vector<std::u32string> lines;
    lines.reserve(in.lines.size());
    long long max_len = 0;
    for (auto l : in.lines) {
        lines.push_back(utf8_decode(l));
        max_len = std::max<long long>(max_len, static_cast<long long>(lines.back().size()));
    }
    const std::size_t shown = std::min<std::size_t>(lines.size(), 50);
    v.active_visible = in.active < shown;
    // The reference is the active line even when it lies beyond the 50 shown lines. Past the last
    // line it is empty, and positions then use the fixed width.
    g.ref = in.active < lines.size() ? lines[in.active] : std::u32string();
    v.ref_line = g.ref;
    auto px = [&](long long n) { return g.char_pixel_x(n); };

    const int cv_w = std::max(1, in.cv_w), cv_h = std::max(1, in.cv_h);
    // Example: a longest line of 40 characters at 8 px needs 380 px, unless the canvas is wider.
    v.total_w = std::max(static_cast<int>(max_len) * cw + 60, cv_w);
    // One header row plus the shown lines, 16 px each, plus 8: ten lines give 11 × 16 + 8 = 184.
    v.content_h = static_cast<int>(shown + 1) * rh + 8;
    v.total_h = std::max(v.content_h, cv_h);
    const int W = v.total_w, H = v.total_h;

    std::vector<long long> cuts{0};
    for (long long r : sorted(in.rulers)) cuts.push_back(r);
    // The last cut lies 10 characters past the longest line, so the final band covers every line's
    // end.
    cuts.push_back(max_len + 10);
    const std::size_t n_segs = cuts.size() - 1;
    v.columns = static_cast<int>(n_segs);
    std::vector<bool> numeric(n_segs, false);
    // Numeric bands are judged from the active line's segments only.
    for (std::size_t bi = 0; bi < n_segs; ++bi)
        numeric[bi] = src::is_numeric(utf8_encode(segment(g.ref, cuts[bi], cuts[bi + 1])));
    const std::string band_bg[2] = {c.entry_bg, _tint_color(c.text, c.entry_bg, 0.04)};
    const std::string band_hi[2] = {_tint_color(c.success, c.entry_bg, 0.1), _tint_color(c.success, c.entry_bg, 0.14)};

    auto rect = [&](int x0, int y0, int x1, int y1, const std::string& fill) {
        v.items.push_back({"rectangle", {x0, y0, x1, y1}, fill, 0, {}, {}, {}, {}});
    };
    auto line = [&](int x0, int y0, int x1, int y1, const std::string& fill, int width, std::string tag = {}) {
        v.items.push_back({"line", {x0, y0, x1, y1}, fill, width, {}, {}, {}, std::move(tag)});
    };
    auto text = [&](int x, int y, std::string t, const char* anchor, const tk::Font& f, const std::string& fill) {
        v.items.push_back({"text", {x, y}, fill, 0, std::move(t), anchor, f, {}});
    };

    rect(0, 0, W, H, c.entry_bg);
    for (std::size_t bi = 0; bi < n_segs; ++bi) {
        const int x0 = px(cuts[bi]);
        // The last band is stretched to the full width.
        const int x1 = bi + 1 == n_segs ? W : px(cuts[bi + 1]);
        rect(x0, 0, x1, H, numeric[bi] ? band_hi[bi % 2] : band_bg[bi % 2]);
    }
    rect(0, 0, W, rh, c.card_bg);
    const std::string frame = "#B6FF00";
    for (int x = 0; x < W; x += 10) {
        line(x, 0, std::min(x + 6, W), 0, frame, 1);
        line(x, rh - 1, std::min(x + 6, W), rh - 1, frame, 1);
    }
    line(0, 0, 0, rh, frame, 1);
    line(W - 1, 0, W - 1, rh, frame, 1);
    // Ticks every 5 characters with labels every 10 are placed at ci × cw, not at measured
    // positions.
    for (long long ci = 0; ci <= max_len; ci += 5) {
        const int x = static_cast<int>(ci) * cw;
        line(x, rh - 4, x, rh, c.border, 1);
        if (ci % 10 == 0) text(x + 1, 2, std::to_string(ci), "nw", in.tick_font, c.text_dim);
    }
    for (std::size_t bi = 0; bi < n_segs; ++bi) {
        const int x0 = px(cuts[bi]);
        // The number is centred within at most 300 px of the band's start, so a wide last band
        // keeps its number near its left edge.
        const int x1 = std::min(px(cuts[bi + 1]), x0 + 300);
        text((x0 + x1) / 2, rh / 2, std::to_string(bi + 1), "center", numeric[bi] ? in.col_font_bold : in.col_font,
             numeric[bi] ? c.success : c.text_dim);
    }
    for (std::size_t li = 0; li < shown; ++li) {
        const int y_top = rh + static_cast<int>(li) * rh + 1, y_bot = y_top + rh + 1;
        // Inactive lines are drawn whole and dim. The active line is drawn segment by segment at
        // each cut's measured x, so its text lines up with the rulers.
        if (li != in.active) {
            text(0, y_top + 4, std::string(in.lines[li]), "nw", in.mono, c.text_dim);
            continue;
        }
        rect(0, y_top, W, y_bot, _tint_color(c.accent, c.entry_bg, 0.18));
        line(0, y_top, W, y_top, c.accent, 2);
        line(0, y_bot, W, y_bot, c.accent, 2);
        line(0, y_top, 0, y_bot, c.accent, 2);
        line(W, y_top, W, y_bot, c.accent, 2);
        for (std::size_t bi = 0; bi < n_segs; ++bi) {
            const std::u32string seg = segment(lines[li], cuts[bi], cuts[bi + 1]);
            if (seg.empty()) continue;
            text(px(cuts[bi]), y_top + 4, utf8_encode(seg), "nw", in.mono, numeric[bi] ? c.success : c.text);
        }
    }
    // Drawn last, so the rulers sit above everything; the tag lets the canvas find them.
    for (long long r : in.rulers) {
        const int x = px(r);
        line(x, 0, x, H, c.warning, 2, "ruler");
    }
    return v;
}

// The result is a top-edge fraction of the content height. Example: li 20, rh 16, content 600,
// canvas 200 gives y_top 336, target 252, frac 0.63, result 0.63 × 400 / 600 = 0.42.
std::optional<double> ruler_scroll_fraction(std::size_t li, int rh, int content_h, int canvas_h) {
    if (content_h <= canvas_h) return std::nullopt;
    const int y_top = rh + static_cast<int>(li) * rh;
    const int target = std::max(0, y_top - canvas_h / 2 + rh);
    const double frac = std::clamp(static_cast<double>(target) / std::max(1, content_h - canvas_h), 0.0, 1.0);
    return frac * (content_h - canvas_h) / content_h;
}

}  // namespace kelvora::ui::dialogs
