// The approximate position section (X, Y, Z, the row of position tools, a message line) and the antenna
// offset section (H, E, N and a message line). They build the fields; checking, importing and converting
// belong to the position tools (position_tools.hpp), which find the entries, the button row and the
// message lines by name.
#include "base/text.hpp"
#include "settings/i18n.hpp"
#include "ui/fonts.hpp"
#include "ui/mainwindow/header_sections.hpp"
#include "ui/mainwindow/main_window.hpp"
#include "ui/mainwindow/map_export_actions.hpp"
#include "ui/mainwindow/position_tools.hpp"
#include "ui/styled_widgets.hpp"
#include "ui/theme.hpp"

namespace kelvora::ui::mainwindow {

using settings::T;
using Pad = std::vector<std::string>;

std::string position_button_row(const std::string& section_path) { return section_path + ".btns"; }

namespace {

struct AxisField {
    std::string_view caption;    // "X", "H": not translated
    tk::Var* var;
    std::string_view name;       // the entry's attribute name
    int gap;                     // pixels right of the entry
};

// One row of three captioned number entries (no length limit), columns 1, 3 and 5 sharing the width.
void build_axis_row(ZezovUvirazGUI& w, const std::string& row, const AxisField (&fields)[3], int width, int caption_gap) {
    tk::Interp& in = w.root();
    in.call({"frame", row, "-bg", palette().CARD_BG});
    in.call({"pack", row, "-fill", "x"});
    for (int c : {1, 3, 5}) in.call({"grid", "columnconfigure", row, c, "-weight", 1});
    for (int i = 0; i < 3; ++i) {
        const AxisField& f = fields[i];
        const std::string lower = ascii_lower(f.caption);
        const std::string cap = styled_label(in, row + ".cap_" + lower, f.caption);
        in.call({"grid", cap, "-row", 0, "-column", 2 * i, "-sticky", "w", "-padx", Pad{"0", std::to_string(caption_gap)}});
        const std::string ent = styled_entry(w.owner(), row + ".ent_" + lower, f.var, width);
        in.call({"grid", ent, "-row", 0, "-column", 2 * i + 1, "-sticky", "ew", "-padx", Pad{"0", std::to_string(f.gap)}});
        w.set_widget(f.name, ent);
    }
}

std::string message_line(ZezovUvirazGUI& w, const std::string& path) {
    w.root().call({"label", path, "-text", "", "-bg", palette().CARD_BG, "-fg", palette().ERROR, "-font", ui_font(9),
                   "-anchor", "w"});
    w.root().call({"pack", path, "-fill", "x", "-pady", Pad{"2", "0"}});
    return path;
}

class PositionSection : public FormSection {
public:
    void build(ZezovUvirazGUI& w, const std::string& path) override {
        tk::Interp& in = w.root();
        auto& pos = w.form().position;
        open_form_section(w, path, "sec_xyz");
        const AxisField fields[3] = {{"X", &pos.x, "_ent_x", 8}, {"Y", &pos.y, "_ent_y", 8}, {"Z", &pos.z, "_ent_z", 0}};
        build_axis_row(w, path + ".entries", fields, 14, 4);
        const std::string btns = position_button_row(path);
        in.call({"frame", btns, "-bg", palette().CARD_BG});
        in.call({"pack", btns, "-fill", "x", "-pady", Pad{"4", "0"}});
        w.set_widget("_xyz_btn_row", btns);
        w.set_widget("_lbl_xyz_err", message_line(w, path + ".err"));
        build_position_tools(w, path);
        // A line of their own under the conversions: the column is too narrow for four of these buttons.
        const std::string map_line = btns + ".map";
        in.call({"frame", map_line, "-bg", palette().CARD_BG});
        in.call({"pack", map_line, "-fill", "x", "-pady", Pad{"0", "2"}});
        build_map_export_buttons(w, map_line);
    }
    void loaded(ZezovUvirazGUI& w, const LoadedFile&) override { _update_xyz_convert_btns_state(w); }
};

class DeltaSection : public FormSection {
public:
    void build(ZezovUvirazGUI& w, const std::string& path) override {
        auto& d = w.form().delta;
        open_form_section(w, path, "sec_delta");
        const AxisField fields[3] = {{"H", &d.dh, "_ent_dh", 16}, {"E", &d.de, "_ent_de", 16}, {"N", &d.dn, "_ent_dn", 0}};
        build_axis_row(w, path + ".entries", fields, 18, 6);
        w.set_widget("_lbl_delta_err", message_line(w, path + ".err"));
        bind_delta_checks(w);
    }
};

}  // namespace

std::unique_ptr<FormSection> make_position_section() { return std::make_unique<PositionSection>(); }
std::unique_ptr<FormSection> make_delta_section() { return std::make_unique<DeltaSection>(); }

}  // namespace kelvora::ui::mainwindow
