// The small flag shown next to the language selector: each interface language's flag drawn on a canvas
// from a few rectangles, lines, ovals and a polygon, in fixed colours (the same in both themes).
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora::ui::tk {
class Interp;
}

namespace kelvora::ui::mainwindow {

inline constexpr int FLAG_WIDTH = 32;
inline constexpr int FLAG_HEIGHT = 18;

// One canvas item of a flag: its kind ("rectangle", "line", "oval", "polygon"), its coordinates, its
// fill colour, and either its outline ("" for none; unset for the default) or, for a line, its width.
struct FlagItem {
    std::string kind;
    std::vector<double> coords;
    std::string fill;
    std::optional<std::string> outline;
    int width = 0;   // lines only

    bool operator==(const FlagItem&) const = default;
};

// The items of the flag of `code` ("fr", "en", "es", "pt", "pt_br", exact spelling) for a w by h flag,
// in drawing order; none for any other code.
std::vector<FlagItem> flag_items(std::string_view code, int w = FLAG_WIDTH, int h = FLAG_HEIGHT);

// Creates the canvas `path` (not placed: the caller packs it) of w by h pixels, white, with no
// highlight ring, and draws the flag of `code` on it. Returns `path`.
std::string _make_flag_canvas(tk::Interp& interp, const std::string& path, std::string_view code,
                              int w = FLAG_WIDTH, int h = FLAG_HEIGHT);

}  // namespace kelvora::ui::mainwindow
