/*
 * Builds the custom map link dialog and the two helpers it rests on: generalise_url turns a
 * completed link back into a template, and url_example_lines splits the translated example text
 * into clickable lines. The constructor creates the toplevel, builds the widgets, shows the window
 * modally and focuses the entry. The caller then calls wait and reads result. _ok and _cancel each
 * set the result and destroy the window, which ends wait; the destructor destroys the window only
 * when it still exists.
 */
#include "ui/dialogs/custom_url_dialog.hpp"

#include <vector>

#include "base/text.hpp"
#include "base/unicode_text.hpp"
#include "mapexport/web_map.hpp"
#include "settings/i18n.hpp"
#include "ui/dialogs/dialog_common.hpp"
#include "ui/dialogs/viewer_dialog_parts.hpp"
#include "ui/fonts.hpp"
#include "ui/theme.hpp"
#include "ui/tooltip.hpp"
#include "ui/window_layout.hpp"

namespace kelvora::ui::dialogs {

namespace {

void replace_all(std::string& s, std::string_view from, std::string_view to) {
    // An empty pattern would match at every position and never advance, so it is refused.
    if (from.empty()) return;
    // The search resumes after the inserted text, so a replacement that contains the pattern is
    // not matched again. For example, replacing "1" by "{lat}" in "x1y1" resumes at 6 and gives
    // "x{lat}y{lat}".
    for (std::size_t pos = s.find(from); pos != std::string::npos; pos = s.find(from, pos + to.size()))
        s.replace(pos, from.size(), to);
}

}  // namespace

std::string generalise_url(std::string_view url, std::optional<double> lat, std::optional<double> lon) {
    std::string out(url);
    // Without both coordinates there is no text to look for, so the URL stays as typed.
    if (!lat || !lon) return out;
    // The latitude is replaced first, so if both coordinates format to the same text, every
    // occurrence becomes {lat} and none becomes {lon}.
    replace_all(out, mapexport::link_coordinate(*lat), "{lat}");
    replace_all(out, mapexport::link_coordinate(*lon), "{lon}");
    return out;
}

std::vector<ExampleLine> url_example_lines(std::string_view lat_text, std::string_view lon_text) {
    const std::string text = settings::T("kml_url_example", {{"lat", lat_text}, {"lon", lon_text}});
    std::vector<ExampleLine> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t end = text.find('\n', start);
        // On the last line end is npos, and substr with npos takes the rest of the text. A text
        // without a newline gives one line, and a trailing newline gives a final empty line.
        ExampleLine line{text.substr(start, end == std::string::npos ? std::string::npos : end - start), {}};
        // The link runs from the first "http" to the end of the line, so any text that follows the
        // URL on that line is copied too.
        if (const std::size_t h = line.text.find("http"); h != std::string::npos) line.link = line.text.substr(h);
        out.push_back(std::move(line));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return out;
}

CustomUrlDialog::CustomUrlDialog(tk::Interp& interp, const std::string& parent, std::string_view current,
                                 std::optional<double> lat, std::optional<double> lon)
    : interp_(interp), owner_(interp), path_(child_path(parent, "custom_url")), lat_(lat), lon_(lon), var_(interp) {
    interp_.call({"toplevel", path_});
    prepare_dialog(interp_, path_, parent, settings::T("kml_url_title"));
    _clamp_minsize(interp_, path_, 520, 0);
    // The window manager's close box goes through _cancel, so it leaves result empty, just as
    // Cancel does.
    interp_.call({"wm", "protocol", path_, "WM_DELETE_WINDOW", owner_.command([this] { _cancel(); })});
    build(current);
    // Focus and the caret are set after show_modal, once the window is shown. icursor end puts the
    // caret after a prefilled template.
    show_modal(interp_, path_, parent);
    const std::string entry = field();
    interp_.call({"focus", "-force", entry});
    interp_.call({entry, "icursor", "end"});
}

CustomUrlDialog::~CustomUrlDialog() {
    // The window may already be gone after _ok or _cancel, so existence is checked first, and
    // try_call absorbs a failed destroy.
    if (interp_.call({"winfo", "exists", path_}) == "1") interp_.try_call({"destroy", path_});
}

void CustomUrlDialog::wait() { wait_window(interp_, path_); }

void CustomUrlDialog::build(std::string_view current) {
    tk::Interp& in = interp_;
    const Palette& p = palette();
    const std::string body = path_ + ".body";
    in.call({"frame", body, "-bg", p.DARK_BG, "-padx", 16, "-pady", 14});
    in.call({"pack", body, "-fill", "both", "-expand", 1});

    // The entry is created here but packed only after the label and the examples, so it sits below
    // them; the example click handlers can already refer to it.
    const std::string entry = field();
    in.call({"entry", entry, "-textvariable", var_.name(), "-bg", p.ENTRY_BG, "-fg", p.TEXT, "-insertbackground",
             p.TEXT, "-relief", "flat", "-font", mono_font(10), "-highlightthickness", 1, "-highlightbackground",
             p.BORDER, "-highlightcolor", p.ACCENT});

    in.call({"label", body + ".label", "-text", settings::T("kml_url_label"), "-bg", p.DARK_BG, "-fg", p.TEXT,
             "-font", ui_font(9), "-anchor", "w", "-justify", "left", "-wraplength", 480});
    in.call({"pack", body + ".label", "-fill", "x"});

    // Without a point, the fixed example coordinates fill in the examples, so the examples still
    // show complete links.
    const std::string lat_text = lat_ ? mapexport::link_coordinate(*lat_) : std::string(EXAMPLE_LAT);
    const std::string lon_text = lon_ ? mapexport::link_coordinate(*lon_) : std::string(EXAMPLE_LON);
    const std::string examples = body + ".examples";
    in.call({"frame", examples, "-bg", p.DARK_BG});
    in.call({"pack", examples, "-fill", "x", "-pady", pad(4, 10)});
    int n = 0;
    for (const ExampleLine& line : url_example_lines(lat_text, lon_text)) {
        const std::string lbl = examples + ".ex" + std::to_string(n++);
        in.call({"label", lbl, "-text", line.text, "-bg", p.DARK_BG, "-fg", p.TEXT_DIM, "-font", mono_font(8),
                 "-anchor", "w", "-justify", "left", "-cursor", "hand2"});
        in.call({"pack", lbl, "-fill", "x"});
        if (line.link.empty()) continue;
        // A click copies the example link into the field and focuses the field. The link is
        // captured by value because `line` goes away when the loop moves on.
        in.call({"bind", lbl, "<Button-1>", owner_.command([this, link = line.link] {
                     var_.set(link);
                     interp_.call({"focus", field()});
                 })});
        // The Enter and Leave scripts are plain Tcl lists with the colours fixed at build time, so
        // the hover colours are those of the theme when the dialog opened.
        in.call({"bind", lbl, "<Enter>", tk::make_list({lbl, "configure", "-fg", std::string(p.ACCENT)})});
        in.call({"bind", lbl, "<Leave>", tk::make_list({lbl, "configure", "-fg", std::string(p.TEXT_DIM)})});
        attach_tooltip(owner_, lbl, [] { return settings::T("kml_url_use_example"); });
    }

    // A stored template is completed with the current point through _custom_map_url. Without a
    // point, the template is shown as stored, markers included.
    if (!current.empty() && lat_ && lon_)
        var_.set(mapexport::_custom_map_url(current, *lat_, *lon_));
    else
        var_.set(current);
    in.call({"pack", entry, "-fill", "x", "-ipady", 5});
    in.call({"bind", entry, "<Return>", owner_.command([this] { _ok(); })});
    in.call({"bind", entry, "<Escape>", owner_.command([this] { _cancel(); })});

    const std::string bar = path_ + ".bar";
    in.call({"frame", bar, "-bg", p.DARK_BG, "-pady", 12});
    in.call({"pack", bar, "-fill", "x", "-padx", 16});
    subtle_button(in, bar + ".cancel", settings::T("kml_url_cancel"), owner_.command([this] { _cancel(); }));
    prominent_open_button(in, bar + ".ok", settings::T("kml_url_ok"), owner_.command([this] { _ok(); }));
    in.call({"pack", bar + ".cancel", "-side", "left"});
    in.call({"pack", bar + ".ok", "-side", "right"});
    // The coordinate boxes and their caption appear only when both coordinates are known.
    if (lat_ && lon_) {
        const std::string block = bar + ".coords";
        in.call({"frame", block, "-bg", p.DARK_BG});
        in.call({"label", block + ".caption", "-text", settings::T("kml_url_coords"), "-bg", p.DARK_BG, "-fg",
                 p.TEXT_DIM, "-font", ui_font(8)});
        in.call({"grid", block + ".caption", "-row", 1, "-column", 0, "-padx", pad(0, 8)});
        coord_box(block, 1, settings::T("kml_url_lat"), lat_text);
        coord_box(block, 2, settings::T("kml_url_lon"), lon_text);
        in.call({"pack", block, "-side", "left", "-expand", 1});
    }
}

void CustomUrlDialog::coord_box(const std::string& block, int column, std::string_view header,
                                const std::string& value) {
    tk::Interp& in = interp_;
    const Palette& p = palette();
    // Column 1 is the latitude and any other column is the longitude. The name keeps the header
    // and box paths distinct within the block.
    const std::string name = column == 1 ? "lat" : "lon";
    in.call({"label", block + ".h" + name, "-text", header, "-bg", p.DARK_BG, "-fg", p.TEXT_DIM, "-font",
             ui_font(8)});
    in.call({"grid", block + ".h" + name, "-row", 0, "-column", column, "-sticky", "w", "-pady", pad(0, 2)});
    const std::string box = block + "." + name;
    in.call({"entry", box, "-readonlybackground", p.ENTRY_BG, "-fg", p.TEXT, "-relief", "flat", "-font",
             mono_font(9), "-width", static_cast<int>(value.size()) + 1, "-justify", "center",
             "-highlightthickness", 1, "-highlightbackground", p.BORDER, "-highlightcolor", p.ACCENT});
    in.call({box, "insert", 0, value});
    // The value is inserted before the state becomes readonly, because a readonly entry refuses
    // insert.
    in.call({box, "configure", "-state", "readonly"});
    in.call({"grid", box, "-row", 1, "-column", column, "-padx", pad(0, 8), "-ipady", 3});
    // Select the whole value at once and stop Tk's own click handling, which would clear the selection.
    in.call({"bind", box, "<Button-1>", "%W selection range 0 end; focus %W; break"});
}

void CustomUrlDialog::_ok() {
    // The typed text is trimmed and then generalised, so a link completed for the current point is
    // stored with {lat} and {lon} in place of its coordinates. An empty text yields an empty
    // result.
    result_ = _generalise(trim_unicode(var_.get()));
    interp_.try_call({"destroy", path_});
}

void CustomUrlDialog::_cancel() {
    // Resetting makes sure a cancel leaves no result, even one set before.
    result_.reset();
    interp_.try_call({"destroy", path_});
}

}  // namespace kelvora::ui::dialogs
