// Counted field rows (caption, length-limited entry, counter) and the three sections made of them:
// marker, observer and agency, receiver and antenna.
#include <memory>
#include <optional>

#include "settings/i18n.hpp"
#include "ui/fonts.hpp"
#include "ui/mainwindow/header_sections.hpp"
#include "ui/mainwindow/main_window.hpp"
#include "ui/styled_widgets.hpp"
#include "ui/theme.hpp"
#include "ui/tooltip.hpp"
#include "ui/window_layout.hpp"

namespace kelvora::ui::mainwindow {

using settings::T;
using Pad = std::vector<std::string>;

void open_form_section(ZezovUvirazGUI& w, const std::string& path, std::string_view title_key) {
    make_section(w.root(), path, T(title_key));
    w.root().call({"pack", path, "-fill", "x", "-padx", 8, "-pady", 4});
}

std::string build_counted_field(ZezovUvirazGUI& w, const std::string& grid, const std::string& counter_row, int row,
                                int rank, const CountedField& f) {
    tk::Interp& in = w.root();
    const Palette& p = palette();
    const std::string key(f.key);
    const std::string caption = styled_label(in, grid + ".cap_" + key, T(f.key));
    in.call({"grid", caption, "-row", row, "-column", 2 * rank, "-sticky", "w", "-padx",
             Pad{"0", std::to_string(f.caption_gap)}});
    const std::string entry = styled_entry(w.owner(), grid + ".ent_" + key, f.var, f.width, f.limit);
    in.call({"grid", entry, "-row", row, "-column", 2 * rank + 1, "-sticky", "ew", "-padx",
             Pad{"0", std::to_string(f.entry_gap)}});
    const std::string counter = counter_row + ".cnt_" + key;
    in.call({"label", counter, "-text", "", "-bg", p.CARD_BG, "-fg", p.TEXT_DIM, "-font", ui_font(8), "-anchor",
             f.anchor});
    in.call({"grid", counter, "-row", 0, "-column", rank, "-sticky", f.sticky});
    w.set_widget(f.counter, counter);
    tk::Var* var = f.var;
    const int limit = f.limit;
    // The caption is looked up when the trace fires, so the counter names the field in the language in force.
    w.owner().on_write(*var, [&w, var, limit, counter, key] { w._validate_text_len(*var, limit, counter, T(key)); });
    return entry;
}

namespace {

std::string section_grid(tk::Interp& in, const std::string& path, const std::string& name,
                         std::initializer_list<std::pair<int, int>> weights, Pad pady = {"0", "0"}) {
    const std::string grid = path + "." + name;
    in.call({"frame", grid, "-bg", palette().CARD_BG});
    in.call({"pack", grid, "-fill", "x", "-pady", pady});
    for (auto [col, weight] : weights) in.call({"grid", "columnconfigure", grid, col, "-weight", weight});
    return grid;
}

// A frame for the counters under a field grid, its `columns` sharing the width equally.
std::string counter_row(tk::Interp& in, const std::string& path, int columns) {
    in.call({"frame", path, "-bg", palette().CARD_BG});
    for (int c = 0; c < columns; ++c) in.call({"grid", "columnconfigure", path, c, "-weight", 1});
    return path;
}

// A group of counted fields that lays itself out for the width it has: side by side (each caption and
// entry with its counter under it), or one field per line with the captions as wide as the widest, so the
// entries line up, when side by side they would not fit (the left column at the window's start or minimum
// width). It decides again whenever its width changes; the choice changes only the packing, and the
// window hears of it (the right column's levelling depends on it).
struct FieldGroup {
    std::string frame;
    std::vector<std::string> cells, grids, captions, entries;
    std::vector<int> widths;          // the entries' widths in characters
    std::vector<int> side_chars;      // ... and side by side
    std::vector<int> gaps;            // pixels right of each cell side by side
    std::vector<int> caption_gaps;    // pixels right of each caption
    int side_by_side_px = 0;          // the width the cells need side by side
    std::optional<bool> lines;

    void lay_out(ZezovUvirazGUI& w) {
        tk::Interp& in = w.root();
        const auto px = [&](std::initializer_list<tk::Word> words) { return std::stoi(in.call(words)); };
        // Side by side while every entry keeps its side-by-side characters beside its caption. The widths
        // are those measured at the build, so the answer for a given width never depends on the layout
        // chosen before.
        const bool want_lines = side_by_side_px > px({"winfo", "width", frame});
        if (lines == want_lines) return;
        lines = want_lines;
        int caption_px = 0;   // the widest caption with the space right of it
        for (std::size_t i = 0; i < captions.size(); ++i)
            caption_px = std::max(caption_px, px({"winfo", "reqwidth", captions[i]}) + caption_gaps[i]);
        for (std::size_t i = 0; i < cells.size(); ++i) {
            in.call({"pack", "forget", cells[i]});
            if (want_lines)
                in.call({"pack", cells[i], "-side", "top", "-fill", "x", "-pady", Pad{i == 0 ? "0" : "2", "0"}});
            else
                in.call({"pack", cells[i], "-side", "left", "-fill", "x", "-expand", 1, "-padx",
                         Pad{"0", std::to_string(gaps[i])}});
            in.call({"grid", "columnconfigure", grids[i], 0, "-minsize", want_lines ? caption_px : 0});
            // Side by side the cells ask for what fits and share the rest (pack gives a cell only what is
            // left after the cells before it).
            in.call({entries[i], "configure", "-width", want_lines ? widths[i] : side_chars[i]});
        }
        w.set_fields_stacked(frame, want_lines);
    }
};

// Builds the group `name` of `fields` in the section `path`, packed under what the section holds. Returns
// the entries' paths in the order of `fields`.
std::vector<std::string> field_group(ZezovUvirazGUI& w, const std::string& path, const std::string& name,
                                     const std::vector<CountedField>& fields, Pad pady = {"0", "0"}) {
    tk::Interp& in = w.root();
    auto group = std::make_shared<FieldGroup>();
    group->frame = path + "." + name;
    in.call({"frame", group->frame, "-bg", palette().CARD_BG});
    in.call({"pack", group->frame, "-fill", "x", "-pady", pady});
    std::vector<std::string> entries;
    for (const CountedField& f : fields) {
        const std::string key(f.key);
        const std::string cell = group->frame + ".f_" + key;
        in.call({"frame", cell, "-bg", palette().CARD_BG});
        const std::string grid = section_grid(in, cell, "g", {{1, 1}});
        const std::string counters = counter_row(in, cell + ".c", 1);
        CountedField own = f;
        own.entry_gap = 0;   // the cell's packing keeps the gap
        entries.push_back(build_counted_field(w, grid, counters, 0, 0, own));
        group->entries.push_back(entries.back());
        group->widths.push_back(f.width);
        group->side_chars.push_back(std::min(f.width, f.side_by_side_chars));
        in.call({"pack", counters, "-fill", "x"});
        group->cells.push_back(cell);
        group->grids.push_back(grid);
        group->captions.push_back(grid + ".cap_" + key);
        group->gaps.push_back(f.entry_gap);
        group->caption_gaps.push_back(f.caption_gap);
    }
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const auto px = [&](const std::string& widget) { return std::stoi(in.call({"winfo", "reqwidth", widget})); };
        const int width = std::max(1, group->widths[i]);
        group->side_by_side_px += px(group->captions[i]) + group->caption_gaps[i] + group->gaps[i] +
                                  px(group->entries[i]) * group->side_chars[i] / width;
    }
    group->lay_out(w);
    in.call({"bind", group->frame, "<Configure>", w.owner().command([group, &w] { group->lay_out(w); })});
    return entries;
}

class MarkerSection : public FormSection {
public:
    void build(ZezovUvirazGUI& w, const std::string& path) override {
        tk::Interp& in = w.root();
        FormState& f = w.form();
        open_form_section(w, path, "sec_marker");
        const auto entries = field_group(
            w, path, "fields",
            {{"marker_name", &f.marker.name, 25, 60, "_lbl_marker_name_err", "w", "w", 8, 20},
             {"marker_number", &f.marker.number, 20, 20, "_lbl_marker_number_err", "w", "w", 8, 20},
             {"marker_type", &f.marker.type, 20, 20, "_lbl_marker_type_err", "w", "w", 8, 0}});
        const std::string& name = entries[0];
        const std::string& type = entries[2];
        _attach_path_tooltip(w.owner(), name, f.marker.name);
        // The hint of MARKER TYPE stands on its counter's line, on the right.
        const std::string type_counters = path + ".fields.f_marker_type.c";
        const std::string hint = type_counters + ".hint";
        in.call({"label", hint, "-text", "", "-bg", palette().CARD_BG, "-fg", palette().TEXT_DIM, "-font", ui_font(8),
                 "-anchor", "e"});
        in.call({"grid", hint, "-row", 0, "-column", 1, "-sticky", "e"});
        w.set_widget("_lbl_marker_type_hint", hint);
        w.set_widget("_ent_marker_name", name);
        w.set_widget("_ent_marker_type", type);
        w._set_marker_type_enabled(std::nullopt);
    }
};

class ObserverSection : public FormSection {
public:
    void build(ZezovUvirazGUI& w, const std::string& path) override {
        FormState& f = w.form();
        open_form_section(w, path, "sec_observer");
        field_group(w, path, "fields",
                    {{"observer", &f.observer.observer, 25, 20, "_lbl_observer_err", "w", "w", 8, 20, 20},
                     {"agency", &f.observer.agency, 25, 40, "_lbl_agency_err", "w", "w", 8, 0, 20}});
    }
};

// The antenna-type warning: a small dialog of its own (not a standard box), shown on the first click in
// the antenna type entry after each load.
void show_ant_type_warning_dialog(tk::Interp& in) {
    const Palette& p = palette();
    const std::string dlg = ".ant_type_warning";
    if (in.call({"winfo", "exists", dlg}) == "1") in.call({"destroy", dlg});
    in.call({"toplevel", dlg});
    prepare_dialog(in, dlg, ".", T("warn_ant_type_title"));
    const std::string body = dlg + ".body";
    in.call({"frame", body, "-bg", p.DARK_BG, "-padx", 20, "-pady", 18});
    in.call({"pack", body, "-fill", "both", "-expand", 1});
    in.call({"grid", "columnconfigure", body, 1, "-weight", 1});
    in.call({"label", body + ".icon", "-text", "\u26A0", "-font", ui_font(30), "-fg", p.WARNING, "-bg", p.DARK_BG});
    in.call({"grid", body + ".icon", "-row", 0, "-column", 0, "-sticky", "n", "-padx", Pad{"0", "16"}});
    in.call({"label", body + ".msg", "-text", T("warn_ant_type_msg"), "-font", ui_font(11), "-fg", p.TEXT, "-bg",
             p.DARK_BG, "-justify", "left", "-wraplength", 440});
    in.call({"grid", body + ".msg", "-row", 0, "-column", 1, "-sticky", "w"});
    const std::string btns = dlg + ".btns";
    in.call({"frame", btns, "-bg", p.DARK_BG, "-pady", 10});
    in.call({"pack", btns, "-fill", "x"});
    in.call({"frame", btns + ".sep", "-bg", p.BORDER, "-height", 1});
    in.call({"pack", btns + ".sep", "-fill", "x"});
    in.call({"button", btns + ".ok", "-text", "OK", "-command", tk::make_list({"destroy", dlg}), "-bg", p.ACCENT, "-fg",
             "white", "-activebackground", p.ACCENT2, "-font", ui_font(10, {"bold"}), "-relief", "flat", "-padx", 24,
             "-pady", 4, "-cursor", "hand2"});
    in.call({"pack", btns + ".ok", "-side", "right", "-padx", Pad{"0", "16"}, "-pady", Pad{"10", "0"}});
    show_modal(in, dlg, ".");
    wait_window(in, dlg);
}

class RecAntSection : public FormSection {
public:
    void build(ZezovUvirazGUI& w, const std::string& path) override {
        tk::Interp& in = w.root();
        FormState& f = w.form();
        auto& r = f.rec_ant;
        open_form_section(w, path, "sec_rec_ant");
        field_group(w, path, "rec",
                    {{"rec_number", &r.rec_number, 16, 20, "_lbl_rec_num_err", "w", "w", 6, 10},
                     {"rec_type", &r.rec_type, 16, 20, "_lbl_rec_typ_err", "w", "w", 6, 10, 16},
                     {"rec_vers", &r.rec_vers, 20, 20, "_lbl_rec_ver_err", "w", "w", 6, 0, 20}});
        const auto entries =
            field_group(w, path, "ant",
                        {{"ant_number", &r.ant_number, 16, 20, "_lbl_ant_num_err", "w", "w", 6, 10},
                         {"ant_type", &r.ant_type, 20, 20, "_lbl_ant_typ_err", "w", "w", 6, 0, 20}},
                        {"6", "0"});
        const std::string& type = entries[1];
        // The press is not cancelled: once the warning is closed the entry takes the focus and the cursor.
        in.call({"bind", type, "<Button-1>", tk::make_list({w.owner().command([this, &in] {
                     if (warning_shown_) return;
                     warning_shown_ = true;
                     show_ant_type_warning_dialog(in);
                 })})});
        w.set_widget("_ent_ant_type", type);
    }
    // Every completed load arms the warning again.
    void fill(ZezovUvirazGUI&, const LoadedFile&) override { warning_shown_ = false; }

private:
    bool warning_shown_ = false;   // kept across rebuilds of the form
};

}  // namespace

std::unique_ptr<FormSection> make_marker_section() { return std::make_unique<MarkerSection>(); }
std::unique_ptr<FormSection> make_observer_section() { return std::make_unique<ObserverSection>(); }
std::unique_ptr<FormSection> make_rec_ant_section() { return std::make_unique<RecAntSection>(); }

}  // namespace kelvora::ui::mainwindow
