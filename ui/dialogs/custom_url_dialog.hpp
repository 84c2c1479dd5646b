// The custom map link dialog: the user types or edits the URL template of a web map of their own, in
// which "{lat}" and "{lon}" stand for the position. The stored template is shown completed with the
// current point, two example links can be copied into the field with a click, and the point's
// coordinates are offered in read-only boxes; Open turns the point's coordinate texts back into the
// markers, so the template serves for every later point. The dialog stores nothing and opens nothing:
// the viewer chooser does that with its result.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/tk/owner.hpp"
#include "ui/tk/var.hpp"

namespace kelvora::ui::dialogs {

// Used for the examples when the caller has no point.
inline constexpr std::string_view EXAMPLE_LAT = "48.8444737";
inline constexpr std::string_view EXAMPLE_LON = "2.4250338";

// `url` with every occurrence of the latitude's link text replaced by "{lat}", then every occurrence of
// the longitude's by "{lon}"; unchanged when either coordinate is missing.
std::string generalise_url(std::string_view url, std::optional<double> lat, std::optional<double> lon);

// The example lines of the current language with the coordinate texts filled in, and for each the link
// a click copies (from the first "http" to the end of the line; empty for a line without a link).
struct ExampleLine {
    std::string text;
    std::string link;
};
std::vector<ExampleLine> url_example_lines(std::string_view lat_text, std::string_view lon_text);

class CustomUrlDialog {
public:
    // Builds the dialog as a child of `parent`, shows it and takes the input grab, then returns.
    CustomUrlDialog(tk::Interp& interp, const std::string& parent, std::string_view current = {},
                    std::optional<double> lat = std::nullopt, std::optional<double> lon = std::nullopt);
    CustomUrlDialog(const CustomUrlDialog&) = delete;
    CustomUrlDialog& operator=(const CustomUrlDialog&) = delete;
    ~CustomUrlDialog();

    const std::string& path() const { return path_; }
    std::string field() const { return path_ + ".body.entry"; }
    // The entered template (empty: clear the stored link); nothing after a cancel or while open.
    const std::optional<std::string>& result() const { return result_; }
    void wait();

    std::string _generalise(std::string_view url) const { return generalise_url(url, lat_, lon_); }
    void _ok();
    void _cancel();

private:
    void build(std::string_view current);
    void coord_box(const std::string& block, int column, std::string_view header, const std::string& value);
    tk::Interp& interp_;
    tk::Owner owner_;
    std::string path_;
    std::optional<double> lat_, lon_;
    tk::Var var_;
    std::optional<std::string> result_;
};

}  // namespace kelvora::ui::dialogs
