/*
 * Describes each language's flag as a list of canvas items computed from the flag's size, then
 * turns that list into Tk canvas commands. flag_items draws nothing, so the geometry can be
 * checked apart from Tk, and _make_flag_canvas turns each item into one create call.
 */
#include "ui/mainwindow/language_flags.hpp"

#include "ui/tk/interp.hpp"

namespace kelvora::ui::mainwindow {

namespace {

// A rectangle carries an empty outline, which becomes -outline "", so no border is drawn around a
// stripe.
FlagItem rect(double x0, double y0, double x1, double y1, std::string fill) {
    return {"rectangle", {x0, y0, x1, y1}, std::move(fill), "", 0};
}
FlagItem line(double x0, double y0, double x1, double y1, std::string fill, int width) {
    return {"line", {x0, y0, x1, y1}, std::move(fill), std::nullopt, width};
}

}  // namespace

std::vector<FlagItem> flag_items(std::string_view code, int w, int h) {
    if (code == "fr") {
        // Integer division sets the stripes: at 32 by 18, the edges fall at 10 and 21.
        return {rect(0, 0, w / 3, h, "#002395"), rect(w / 3, 0, 2 * w / 3, h, "#FFFFFF"),
                rect(2 * w / 3, 0, w, h, "#ED2939")};
    }
    if (code == "en") {
        // Later items draw over earlier ones, so the wide white diagonals and bands lie under the
        // narrow red ones. At 32 by 18 the white bands span rows 7 to 11 and columns 14 to 18.
        return {rect(0, 0, w, h, "#012169"),
                line(0, 0, w, h, "#FFFFFF", 3),
                line(w, 0, 0, h, "#FFFFFF", 3),
                line(0, 0, w, h, "#C8102E", 1),
                line(w, 0, 0, h, "#C8102E", 1),
                rect(0, h / 2 - 2, w, h / 2 + 2, "#FFFFFF"),
                rect(w / 2 - 2, 0, w / 2 + 2, h, "#FFFFFF"),
                rect(0, h / 2 - 1, w, h / 2 + 1, "#C8102E"),
                rect(w / 2 - 1, 0, w / 2 + 1, h, "#C8102E")};
    }
    if (code == "es") {
        const int third = h / 3;
        return {rect(0, 0, w, third, "#AA151B"), rect(0, third, w, 2 * third, "#F1BF00"),
                rect(0, 2 * third, w, h, "#AA151B")};
    }
    if (code == "pt") {
        // At 32 by 18 the split is at 12 and the radius 6, so the oval spans 6 to 18 across and 3
        // to 15 down, centred on the split.
        const int split = 2 * w / 5;
        const int r = h / 3;
        return {rect(0, 0, split, h, "#006600"), rect(split, 0, w, h, "#FF0000"),
                {"oval", {double(split - r), double(h / 2 - r), double(split + r), double(h / 2 + r)}, "#FFCC00",
                 "#002776", 0}};
    }
    if (code == "pt_br") {
        const double cx = w / 2.0, cy = h / 2.0, r = h * 0.28;
        return {rect(0, 0, w, h, "#009739"),
                {"polygon", {cx, 1, double(w - 1), cy, cx, double(h - 1), 1, cy}, "#FEDD00", "", 0},
                {"oval", {cx - r, cy - r, cx + r, cy + r}, "#012169", "", 0}};
    }
    return {};
}

std::string _make_flag_canvas(tk::Interp& interp, const std::string& path, std::string_view code, int w, int h) {
    interp.call({"canvas", path, "-width", w, "-height", h, "-highlightthickness", 0, "-bg", "#FFFFFF"});
    for (const FlagItem& item : flag_items(code, w, h)) {
        std::vector<tk::Word> words{path, "create", item.kind};
        for (double c : item.coords) words.emplace_back(c);
        words.insert(words.end(), {"-fill", item.fill});
        // A line takes its width and never an outline; other items take an outline only when one
        // is set.
        if (item.kind == "line") {
            words.insert(words.end(), {"-width", item.width});
        } else if (item.outline) {
            words.insert(words.end(), {"-outline", *item.outline});
        }
        interp.call(words);
    }
    return path;
}

}  // namespace kelvora::ui::mainwindow
