// The action bar, the last row of the form's right column: Quit and, just left of it, Save, and the
// Control-Shift-P shortcut to the projection-to-ECEF dialog. The section owns the save job for the
// window's whole life (across rebuilds), so quitting can wait for a save in flight.
#include "ui/mainwindow/action_bar_section.hpp"

#include "base/numbers.hpp"
#include "settings/i18n.hpp"
#include "ui/dialogs/proj_to_ecef_dialog.hpp"
#include "ui/fonts.hpp"
#include "ui/mainwindow/main_window.hpp"
#include "ui/mainwindow/save_job.hpp"
#include "ui/theme.hpp"
#include "ui/window_layout.hpp"

namespace kelvora::ui::mainwindow {

using settings::T;

namespace {

class ActionBarSection : public FormSection {
public:
    void build(ZezovUvirazGUI& w, const std::string& path) override {
        tk::Interp& in = w.root();
        const Palette& p = palette();
        tk::Owner& own = w.owner();
        in.call({"frame", path, "-bg", p.PANEL_BG, "-pady", 6});
        // At the foot of the column, packed ahead of the journal above it: a short window shrinks the
        // journal and never cuts off Save and Quit.
        std::vector<tk::Word> place{"pack", path, "-side", "bottom", "-fill", "x", "-pady", std::vector<std::string>{"2", "0"}};
        const std::string log = ZezovUvirazGUI::section_path(Slot::log);
        if (in.call({"winfo", "exists", log}) == "1") {
            place.emplace_back("-before");
            place.emplace_back(log);
        }
        in.call(place);
        const std::string quit = path + ".quit";
        const std::string save = path + ".save";
        auto button = [&](const std::string& b, std::string_view key, const std::string& command, bool accent) {
            in.call({"button", b, "-text", T(key), "-command", command, "-bg", accent ? p.ACCENT : p.PANEL_BG, "-fg",
                     accent ? std::string_view("white") : p.TEXT_DIM, "-activebackground", accent ? p.ACCENT2 : p.BORDER,
                     "-disabledforeground", p.TEXT_DIM, "-font", action_btn_font(), "-relief", "flat", "-width",
                     ACTION_BTN_WIDTH, "-padx", ACTION_BTN_PADX, "-pady", ACTION_BTN_PADY, "-cursor", "hand2"});
        };
        button(quit, "btn_quit", own.command([&w] { w._on_quit(); }), true);
        in.call({"pack", quit, "-side", "right", "-padx", std::vector<std::string>{"4", "16"}});
        button(save, "btn_save", own.command([this, &w] { job_._save(w); }), false);
        in.call({save, "configure", "-state", job_.running() ? "disabled" : (w.has_file() ? "normal" : "disabled")});
        if (job_.running()) in.call({save, "configure", "-text", T("btn_processing")});
        else if (w.has_file()) _set_btn_prominence(in, save, true);
        in.call({"pack", save, "-side", "right", "-padx", 4});
        w.set_widget("_btn_quit", quit);
        w.set_widget("_btn_save", save);
        in.call({"bind", ".", "<Control-Shift-P>", own.command([&w] { _open_proj_standalone(w); })});
    }

    // The shortcut: the dialog on its own; its X, Y, Z go into the approximate position.
    static void _open_proj_standalone(ZezovUvirazGUI& w) {
        const auto r = dialogs::open_proj_to_ecef_dialog(w.root(), w.services(), ".");
        if (!r) return;
        FormState::Position& pos = w.form().position;
        pos.x.set(format_fixed(r->x, 4));
        pos.y.set(format_fixed(r->y, 4));
        pos.z.set(format_fixed(r->z, 4));
        if (auto e = w.widget("_lbl_xyz_err")) w.root().call({*e, "configure", "-text", ""});
        if (w.has_file()) w.journal().write(T("xyz_proj_imported", {{"sys", r->system_word}}) + "\n", "info");
    }

    void before_quit(ZezovUvirazGUI& w) override { job_.wait(w); }

private:
    SaveJob job_;
};

}  // namespace

std::unique_ptr<FormSection> make_action_bar_section() { return std::make_unique<ActionBarSection>(); }

}  // namespace kelvora::ui::mainwindow
