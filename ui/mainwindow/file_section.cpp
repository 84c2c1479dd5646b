// The source file section: the input path (shown, never typed), Browse and Reload, and the one-line
// status of the loaded file.
#include "settings/i18n.hpp"
#include "ui/fonts.hpp"
#include "ui/mainwindow/header_sections.hpp"
#include "ui/mainwindow/main_window.hpp"
#include "ui/styled_widgets.hpp"
#include "ui/theme.hpp"
#include "ui/tooltip.hpp"
#include "ui/window_layout.hpp"

namespace kelvora::ui::mainwindow {

namespace {

using settings::T;
using Pad = std::vector<std::string>;

// The section holds no state of its own. Each build recreates its widgets under `path` and
// registers their paths with the window under fixed names.
class FileSection : public FormSection {
public:
    // The card is packed with a smaller vertical pad (2) than the open_form_section sections,
    // which use 4.
    void build(ZezovUvirazGUI& w, const std::string& path) override {
        tk::Interp& in = w.root();
        tk::Owner& o = w.owner();
        FormState& f = w.form();
        const Palette& p = palette();
        make_section(in, path, T("sec_source"));
        in.call({"pack", path, "-fill", "x", "-padx", 8, "-pady", 2});

        const std::string row1 = path + ".row1";
        in.call({"frame", row1, "-bg", p.CARD_BG});
        in.call({"pack", row1, "-fill", "x"});
        const std::string entry = row1 + ".input";
        // The entry is tied to the form's input variable through -textvariable, so a path stored
        // there appears here with no further call.
        in.call({"entry", entry, "-textvariable", f.file.input.name(), "-width", 55, "-bg", p.PANEL_BG, "-fg",
                 p.TEXT_DIM, "-insertbackground", p.TEXT, "-relief", "flat", "-font", ui_font(10),
                 "-highlightthickness", 1, "-highlightbackground", p.BORDER, "-highlightcolor", p.BORDER, "-cursor",
                 "arrow"});
        // Shown, never typed: key presses and the context menu stop here; selecting with the mouse works.
        in.call({"bind", entry, "<Key>", "break"});
        in.call({"bind", entry, "<Button-3>", "break"});
        _attach_path_tooltip(o, entry, f.file.input);

        const std::string browse = row1 + ".browse";
        // The command captures the window by reference, so the window must outlive the button.
        // Browse is the only button built as prominent.
        action_button(w, browse, T("browse"), o.command([&w] { w._browse_input(); }), true);
        // Browse is packed first, at the right end, so a narrow column shortens the path and never hides
        // the button.
        in.call({"pack", browse, "-side", "right"});
        in.call({"pack", entry, "-side", "left", "-fill", "x", "-expand", 1, "-padx", Pad{"0", "8"}});

        const std::string row2 = path + ".row2";
        in.call({"frame", row2, "-bg", p.CARD_BG});
        in.call({"pack", row2, "-fill", "x", "-pady", Pad{"4", "0"}});
        const std::string reload = row2 + ".reload";
        // Reload sits alone on a second row at the right and uses the plain, non-accent style.
        action_button(w, reload, "\U0001F504 " + T("btn_reload"), o.command([&w] { w._reload_file(); }), false);
        in.call({"pack", reload, "-side", "right"});

        const std::string info = path + ".info";
        // The status line follows the form's info variable, so writing that variable updates the
        // text without reaching the widget.
        in.call({"label", info, "-textvariable", f.file.info.name(), "-font", ui_font(9), "-fg", p.TEXT_DIM, "-bg",
                 p.CARD_BG, "-anchor", "w"});
        in.call({"pack", info, "-fill", "x", "-pady", Pad{"6", "0"}});

        // These names are how other code finds the widgets, for example to enable or disable the
        // buttons around a load.
        w.set_widget("_ent_input", entry);
        w.set_widget("_btn_browse", browse);
        w.set_widget("_btn_reload", reload);
        w.set_widget("_info_lbl", info);
    }

private:
    // Prominent buttons get the accent background, white text and ACCENT2 when pressed. Others get
    // the panel background, dim text and BORDER when pressed. Width, padding and font are shared,
    // so both buttons come out the same size.
    static void action_button(ZezovUvirazGUI& w, const std::string& path, const std::string& text,
                              const std::string& command, bool prominent) {
        const Palette& p = palette();
        w.root().call({"button", path, "-text", text, "-command", command, "-bg", prominent ? p.ACCENT : p.PANEL_BG,
                       "-fg", prominent ? std::string_view("white") : p.TEXT_DIM, "-activebackground",
                       prominent ? p.ACCENT2 : p.BORDER, "-font", action_btn_font(), "-relief", "flat", "-width",
                       ACTION_BTN_WIDTH, "-padx", ACTION_BTN_PADX, "-pady", ACTION_BTN_PADY, "-cursor", "hand2"});
    }
};

}  // namespace

// Each call returns a new, separate section object.
std::unique_ptr<FormSection> make_file_section() { return std::make_unique<FileSection>(); }

}  // namespace kelvora::ui::mainwindow
