// Counted field rows (caption, length-limited entry, counter) and the three sections made of them:
// marker, observer and agency, receiver and antenna.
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

class MarkerSection : public FormSection {
public:
    void build(ZezovUvirazGUI& w, const std::string& path) override {
        tk::Interp& in = w.root();
        FormState& f = w.form();
        open_form_section(w, path, "sec_marker");
        const std::string grid = section_grid(in, path, "grid", {{1, 1}, {3, 1}, {5, 1}});
        const std::string hint = grid + ".hint";
        in.call({"label", hint, "-text", "", "-bg", palette().CARD_BG, "-fg", palette().TEXT_DIM, "-font", ui_font(8),
                 "-anchor", "w"});
        in.call({"grid", hint, "-row", 0, "-column", 4, "-columnspan", 2, "-sticky", "w"});
        w.set_widget("_lbl_marker_type_hint", hint);
        const std::string counters = counter_row(in, path + ".counters", 3);
        const std::string name = build_counted_field(
            w, grid, counters, 1, 0, {"marker_name", &f.marker.name, 25, 60, "_lbl_marker_name_err", "w", "w", 8, 20});
        _attach_path_tooltip(w.owner(), name, f.marker.name);
        build_counted_field(w, grid, counters, 1, 1,
                            {"marker_number", &f.marker.number, 20, 20, "_lbl_marker_number_err", "w", "w", 8, 20});
        const std::string type = build_counted_field(
            w, grid, counters, 1, 2, {"marker_type", &f.marker.type, 20, 20, "_lbl_marker_type_err", "e", "e", 8, 0});
        in.call({"pack", counters, "-fill", "x"});
        w.set_widget("_ent_marker_name", name);
        w.set_widget("_ent_marker_type", type);
        w._set_marker_type_enabled(std::nullopt);
    }
};

class ObserverSection : public FormSection {
public:
    void build(ZezovUvirazGUI& w, const std::string& path) override {
        tk::Interp& in = w.root();
        FormState& f = w.form();
        open_form_section(w, path, "sec_observer");
        const std::string grid = section_grid(in, path, "grid", {{1, 1}, {3, 1}});
        const std::string counters = counter_row(in, path + ".counters", 2);
        build_counted_field(w, grid, counters, 0, 0,
                            {"observer", &f.observer.observer, 25, 20, "_lbl_observer_err", "w", "w", 8, 20});
        build_counted_field(w, grid, counters, 0, 1,
                            {"agency", &f.observer.agency, 25, 40, "_lbl_agency_err", "e", "e", 8, 0});
        in.call({"pack", counters, "-fill", "x"});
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
        const std::string rec = section_grid(in, path, "rec", {{1, 2}, {3, 2}, {5, 1}});
        const std::string rec_cnt = counter_row(in, path + ".rec_cnt", 3);
        build_counted_field(w, rec, rec_cnt, 0, 0, {"rec_number", &r.rec_number, 16, 20, "_lbl_rec_num_err", "w", "w", 6, 10});
        build_counted_field(w, rec, rec_cnt, 0, 1, {"rec_type", &r.rec_type, 16, 20, "_lbl_rec_typ_err", "center", "ew", 6, 10});
        build_counted_field(w, rec, rec_cnt, 0, 2, {"rec_vers", &r.rec_vers, 10, 20, "_lbl_rec_ver_err", "e", "e", 6, 0});
        in.call({"pack", rec_cnt, "-fill", "x"});

        const std::string ant = section_grid(in, path, "ant", {{1, 2}, {3, 2}}, {"6", "0"});
        const std::string ant_cnt = counter_row(in, path + ".ant_cnt", 2);
        build_counted_field(w, ant, ant_cnt, 0, 0, {"ant_number", &r.ant_number, 16, 20, "_lbl_ant_num_err", "w", "w", 6, 10});
        const std::string type =
            build_counted_field(w, ant, ant_cnt, 0, 1, {"ant_type", &r.ant_type, 20, 20, "_lbl_ant_typ_err", "e", "e", 6, 0});
        in.call({"pack", ant_cnt, "-fill", "x"});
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
