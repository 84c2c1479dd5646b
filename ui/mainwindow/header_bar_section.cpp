/*
 * Builds the main window's header bar and carries out what its controls ask for: theme and
 * language switches, the About box, the channel-priority dialog and the donation reminder. Each
 * build redraws the whole bar and replaces the logo image, the two selector variables and the
 * selection gate held by the section object. The language and theme switches ask for a Yes when a
 * file is loaded, then call w.rebuild(), set the window title and save the configuration. Language
 * picks are dropped for LANG_SELECT_GATE_MS after each build. Each counted success goes through
 * donation_step, and when that step calls for a reminder the label is packed and a journal line is
 * written.
 */
#include "settings/app_identity.hpp"
#include "settings/i18n.hpp"
#include "ui/fonts.hpp"
#include "ui/dialogs/about_dialog.hpp"
#include "ui/dialogs/channel_priority_dialog.hpp"
#include "ui/mainwindow/header_bar.hpp"
#include "ui/mainwindow/language_flags.hpp"
#include "ui/mainwindow/main_window.hpp"
#include "ui/styled_widgets.hpp"
#include "ui/theme.hpp"
#include "ui/tk/var.hpp"

#include <limits>

namespace kelvora::ui::mainwindow {

namespace {

using settings::T;
using Pad = std::vector<std::string>;

// The header logo, a 28 x 28 RGBA PNG.
constexpr const char* LOGO_B64_HEADER =
    "iVBORw0KGgoAAAANSUhEUgAAABwAAAAcCAYAAAByDd+UAAACYklEQVR42u2Wu4tTQRTG8x+kt0llJXJLC0urrazEwiKIiMUiV9hCxSKkE5soWlgYRGUbZb2iglhpY2G1sOAbifsimDWMqxgRV47zG+ZcJrP3JmtQ1mIPfGTmzpn5Zs4zlcqObIfU0pdVi7Rx/1tmYSzEg3HGGjp/i6hhYQ5d6crZua9y4PyiHLy46sCYb6yh43Wrk5IlFvMWsuf0G/eifY33HJwTMuYba+gwZ0/r0nRdHlQ6FuJ/k00EIpJYtCyegIWlgbnz3EjrUU+a9/pyrN3TA4cIwZGrHx10vnx7l3gyRScmS8XL+mBDlAgw7qxtuLUXK9+lebcr0zd7Q4S8DtPqPCJziAlVrns/5Jsx2clZ48aHL3+Q9tO+LPd/yLO3Azl+bSnXQ0dNvpUXOnk4v55455eaT79h5scLXxz5zOzqkN7UubmQdLMPLVcG4albK1l4MDjaXstvXnSJ/c13zuyLn366S8T7SZmigKlByMZ4w4kbfdk980rGvRpzdz//cmfsPfM6XMsK08Dy1SEN/QLCYBhFqLrq46kLuVVMae7hC6I0UHY5tlVC1eXSnMN5zEcluyipvnQSQhc49tJKOorQqDJmwTx/atJwzqW91MsI8yjF8QQAgUBAjCMksAiw+BKc4aVWRJjGGwh1Qp6NpEAZIalDCsX7STVPmJV1h8LExxeYmWTnEkXFoMDMhmKiTywza2lpU79Q1tTHau6wtAVoUC7HEVa1LYXBELQf9xIKOIWcgo5Q4OOiT5QGko7rhaas/cTmo3VhZiWitWmb8y0v+acNmL3//1+MbfkTtSOTyG9aA+Z0wFA4uAAAAABJRU5ErkJggg==";

// Holds, between calls, the logo image name, the theme and language variables, the gate flag and
// the open About box.
class HeaderBarSection : public FormSection {
public:
    // The frame path passed in is ignored; the bar always lives at HDR_BAR.
    void build(ZezovUvirazGUI& w, const std::string& /*sf*/) override { _build_header_bar(w); }
    // A save or a KML/KMZ export succeeded: one more for the donation reminder.
    void operation_succeeded(ZezovUvirazGUI& w) override { _maybe_prompt_donation(w); }

private:
    void _build_header_bar(ZezovUvirazGUI& w) {
        tk::Interp& in = w.root();
        tk::Owner& o = w.owner();
        const Palette& p = palette();
        const std::string bar = HDR_BAR;
        in.call({"frame", bar, "-bg", p.PANEL_BG, "-pady", 10});
        // A two-element pad list gives 0 pixels above the bar and 4 below.
        in.call({"pack", bar, "-fill", "x", "-pady", Pad{"0", "4"}});

        // The image is named by the window so it lives as long as the label showing it; a rebuild
        // replaces it.
        if (!logo_.empty()) in.try_call({"image", "delete", logo_});
        // The image is created without a name, so Tk picks one and returns it; it is kept for
        // deletion at the next build.
        logo_ = in.call({"image", "create", "photo", "-data", LOGO_B64_HEADER, "-format", "png"});
        in.call({"label", HDR_LOGO, "-image", logo_, "-bg", p.PANEL_BG});
        in.call({"pack", HDR_LOGO, "-side", "left", "-padx", Pad{"16", "8"}});
        in.call({"label", HDR_NAME, "-text", settings::APP_NAME, "-font", ui_font(15, {"bold"}), "-fg", p.TEXT,
                 "-bg", p.PANEL_BG});
        in.call({"pack", HDR_NAME, "-side", "left"});
        // The version is joined to "v" by literal concatenation, so KELVORA_APP_VERSION must
        // expand to a string literal.
        in.call({"label", HDR_VERSION, "-text", "v" KELVORA_APP_VERSION, "-font", ui_font(10),
                 "-fg", p.TEXT_DIM, "-bg", p.PANEL_BG});
        in.call({"pack", HDR_VERSION, "-side", "left", "-padx", 8});
        // The donation reminder: built hidden; shown (packed) only when a reminder is due.
        in.call({"label", HDR_DONATION_ALERT, "-text", T("about_donate"), "-font", ui_font(11, {"bold"}), "-fg",
                 p.ERROR, "-bg", p.PANEL_BG, "-cursor", "hand2"});
        // The label is created but not packed; a click opens the donation page and unpacks it
        // again, so it only shows after the next due reminder.
        in.call({"bind", HDR_DONATION_ALERT, "<Button-1>", tk::make_list({o.command([this, &w] { on_donation_alert_click(w); })})});

        // Widgets packed on the right stack from the edge inward, so on screen the order runs,
        // left to right, Donate, Options, Display, Help, About, then the language frame.
        in.call({"frame", HDR_LANG_FRAME, "-bg", p.PANEL_BG});
        in.call({"pack", HDR_LANG_FRAME, "-side", "right", "-padx", 16});

        header_button(in, HDR_ABOUT, T("about_btn"), o.command([this, &w] { show_about(w); }));
        in.call({"pack", HDR_ABOUT, "-side", "right", "-padx", Pad{"0", "4"}});
        header_button(in, HDR_HELP, T("help_btn"), o.command([&w] { w._show_help(); }));
        in.call({"pack", HDR_HELP, "-side", "right", "-padx", 0});

        // Starts at the theme in force, so the matching radiobutton shows as checked; a new
        // variable is made on each build.
        var_theme_ = std::make_unique<tk::Var>(in, current_theme());
        header_menubutton(in, HDR_DISPLAY, HDR_DISPLAY_MENU, T("display_menu"));
        // Each entry's label comes from the key "theme_dark" or "theme_light", and its value is
        // the theme name, which is also passed to _switch_theme.
        for (const char* name : {"dark", "light"}) {
            in.call({HDR_DISPLAY_MENU, "add", "radiobutton", "-label", T(std::string("theme_") + name), "-value", name,
                     "-variable", var_theme_->name(), "-command",
                     o.command([this, &w, theme = std::string(name)] { _switch_theme(w, theme); })});
        }
        in.call({"pack", HDR_DISPLAY, "-side", "right", "-padx", Pad{"0", "4"}});

        header_menubutton(in, HDR_OPTIONS, HDR_OPTIONS_MENU, T("options_menu"));
        in.call({HDR_OPTIONS_MENU, "add", "command", "-label", T("chan_prio_menu"), "-command",
                 o.command([&w] { _show_channel_priority(w); })});
        in.call({"pack", HDR_OPTIONS, "-side", "right", "-padx", Pad{"0", "4"}});

        header_button(in, HDR_DONATE, T("about_donate"), o.command([this, &w] { open_donation_link(w); }));
        in.call({"pack", HDR_DONATE, "-side", "right", "-padx", Pad{"0", "4"}});

        const std::string lang = settings::current_lang();
        _make_flag_canvas(in, HDR_FLAG, lang);
        // The flag is packed on the left inside the language frame, before the selector.
        in.call({"pack", HDR_FLAG, "-side", "left", "-padx", Pad{"0", "4"}});

        std::vector<std::string> opts;
        // Stays -1 when the current language has no display name; then no entry is selected and
        // the box shows the code itself.
        int current = -1;
        for (const auto& [code, name] : lang_names()) {
            if (code == lang) current = static_cast<int>(opts.size());
            opts.push_back(name);
        }
        lang_var_ = std::make_unique<tk::Var>(in, lang_display_name(lang));
        // Read-only, so a pick can only be one of the listed names, whose positions match
        // lang_names().
        in.call({"ttk::combobox", HDR_LANG_SELECTOR, "-textvariable", lang_var_->name(), "-values", opts, "-state",
                 "readonly", "-width", 14, "-font", ui_font(9), "-style", themed_combobox_style(in)});
        if (current >= 0) in.call({HDR_LANG_SELECTOR, "current", current});
        in.call({"pack", HDR_LANG_SELECTOR, "-side", "left"});

        lang_cb_ready_ = false;
        // Any selection event in the 300 ms after a build finds the flag false and is ignored.
        o.after(LANG_SELECT_GATE_MS, [this] { lang_cb_ready_ = true; });
        in.call({"bind", HDR_LANG_SELECTOR, "<<ComboboxSelected>>", tk::make_list({o.command([this, &w] { _on_lang_select(w); })})});
    }

    static void header_button(tk::Interp& in, const char* path, const std::string& text, const std::string& cmd) {
        const Palette& p = palette();
        in.call({"button", path, "-text", text, "-command", cmd, "-bg", p.PANEL_BG, "-fg", p.TEXT_DIM,
                 "-activebackground", p.CARD_BG, "-activeforeground", p.TEXT, "-font", ui_font(9), "-relief", "flat",
                 "-padx", 8, "-cursor", "hand2", "-bd", 0, "-highlightthickness", 0});
    }
    // The menu has no tear-off entry and is attached to the menubutton, so clicking the button
    // drops it down.
    static void header_menubutton(tk::Interp& in, const char* path, const char* menu, const std::string& text) {
        const Palette& p = palette();
        in.call({"menubutton", path, "-text", text, "-bg", p.PANEL_BG, "-fg", p.TEXT_DIM, "-activebackground",
                 p.CARD_BG, "-activeforeground", p.TEXT, "-font", ui_font(9), "-relief", "flat", "-padx", 8,
                 "-cursor", "hand2", "-bd", 0, "-highlightthickness", 0});
        in.call({"menu", menu, "-tearoff", 0, "-bg", p.CARD_BG, "-fg", p.TEXT, "-activebackground", p.ACCENT,
                 "-activeforeground", "white", "-selectcolor", p.ACCENT});
        in.call({path, "configure", "-menu", menu});
    }

    void _on_lang_select(ZezovUvirazGUI& w) {
        if (!lang_cb_ready_) return;
        int idx = -1;
        try {
            // An answer that does not parse leaves idx at -1, which lang_code_at turns into "fr".
            idx = std::stoi(w.root().call({HDR_LANG_SELECTOR, "current"}));
        } catch (const std::exception&) {
        }
        const std::string code = lang_code_at(idx);
        // Picking the language already in force does nothing.
        if (code == settings::current_lang()) return;
        _switch_lang(w, code);
    }

    // Changes the interface language and rebuilds the window; with a file loaded, only after a Yes to a
    // question worded in the new language.
    void _switch_lang(ZezovUvirazGUI& w, const std::string& code) {
        const std::string previous = settings::current_lang();
        // The new language is set before the question; a No puts the previous one back and
        // restores the selector's text, so the form keeps its language and its file.
        settings::set_lang(code);
        if (w.has_file()) {
            tk::Message m;
            m.icon = tk::MessageIcon::question;
            m.buttons = tk::MessageButtons::yes_no;
            m.parent = ".";
            m.title = settings::T_lang(code, "new_file_confirm_title");
            m.text = settings::T_lang(code, "lang_change_msg");
            if (w.services().message(m) != tk::Answer::yes) {
                settings::set_lang(previous);
                if (lang_var_) lang_var_->set(lang_display_name(previous));
                return;
            }
        }
        rebuild_after_switch(w);
    }

    // Changes the colour theme and rebuilds the window; nothing for the theme in force; with a file
    // loaded, only after a Yes.
    void _switch_theme(ZezovUvirazGUI& w, const std::string& name) {
        // The radiobutton has already set var_theme_; a No sets it back to the current theme so
        // the check mark returns to the theme in force.
        if (name == current_theme()) return;
        if (w.has_file()) {
            tk::Message m;
            m.icon = tk::MessageIcon::question;
            m.buttons = tk::MessageButtons::yes_no;
            m.parent = ".";
            m.title = T("new_file_confirm_title");
            m.text = T("theme_change_msg");
            if (w.services().message(m) != tk::Answer::yes) {
                if (var_theme_) var_theme_->set(current_theme());
                return;
            }
        }
        // The theme is applied before the rebuild, whose build reads palette() for every colour.
        _apply_theme(name);
        rebuild_after_switch(w);
    }

    // The title is set after the rebuild so that it uses the language now in force; the
    // configuration is saved after every switch.
    static void rebuild_after_switch(ZezovUvirazGUI& w) {
        w.rebuild();
        w.root().call({"wm", "title", ".", T("window_title")});
        w._persist_config();
    }

    static void _show_channel_priority(ZezovUvirazGUI& w) {
        dialogs::edit_channel_priority(w.root(), ".", w.config());
    }

    // Counts one success in the settings (written every time); gives the reminder when it is due.
    void _maybe_prompt_donation(ZezovUvirazGUI& w) {
        settings::AppSettings& c = w.config();
        // The updated count and flag are written back to the configuration and saved even when no
        // reminder is due.
        const DonationStep step = donation_step(c.n_successful_ops, c.donation_prompt_shown);
        c.n_successful_ops = step.n_successful_ops;
        c.donation_prompt_shown = step.donation_prompt_shown;
        if (step.remind) {
            // The journal line carries the configured donation link under the key "url".
            w._log_write(T("donation_prompt", {{"url", c.donation_url}}) + "\n", "info");
            _show_donation_alert(w);
        }
        w._persist_config();
    }
    // The reminder takes its place right after the version label (a shown one stays where it is).
    static void _show_donation_alert(ZezovUvirazGUI& w) {
        w.root().try_call({"pack", HDR_DONATION_ALERT, "-side", "left", "-padx", Pad{"0", "8"}});
    }
    void on_donation_alert_click(ZezovUvirazGUI& w) {
        open_donation_link(w);
        // The label is unpacked, not destroyed; a later reminder packs it again.
        w.root().try_call({"pack", "forget", HDR_DONATION_ALERT});
    }
    // Whether the page could be opened is not told: the reminder is a courtesy.
    static void open_donation_link(ZezovUvirazGUI& w) {
        try {
            // Any exception from opening the page is swallowed.
            w.services().open_with_system(w.config().donation_url);
        } catch (const std::exception&) {
        }
    }
    // Modal through its grab; not waited for. The box of an earlier opening goes with its logo.
    void show_about(ZezovUvirazGUI& w) {
        // The earlier box is destroyed before the new one is constructed, not after.
        about_.reset();
        about_ = std::make_unique<dialogs::AboutDialog>(w.root(), ".", w.services(), w.config().donation_url,
                                                        [&w] { w._show_licence(); });
    }

    // Recreated at each build and bound to the Display menu's radiobuttons.
    std::unique_ptr<tk::Var> var_theme_;
    // The language selector's text variable; _switch_lang resets it when the change is refused.
    std::unique_ptr<tk::Var> lang_var_;
    // False from each build until LANG_SELECT_GATE_MS has passed; _on_lang_select ignores picks
    // while it is false.
    bool lang_cb_ready_ = false;
    // Name of the logo image, empty before the first build.
    std::string logo_;
    std::unique_ptr<dialogs::AboutDialog> about_;
};

}  // namespace

const std::vector<std::pair<std::string, std::string>>& lang_names() {
    // Built once, on the first call; supported codes missing from the table are left out, and so
    // are table entries that are not supported.
    static const std::vector<std::pair<std::string, std::string>> names = [] {
        const std::vector<std::pair<std::string, std::string>> table{{"fr", "Français"},
                                                                     {"en", "English"},
                                                                     {"es", "Español"},
                                                                     {"pt", "Português"},
                                                                     {"pt_br", "Português (BR)"}};
        // In the order of the supported languages, those that have a display name.
        std::vector<std::pair<std::string, std::string>> out;
        for (const std::string& code : settings::supported_langs()) {
            for (const auto& entry : table) {
                if (entry.first == code) out.push_back(entry);
            }
        }
        return out;
    }();
    return names;
}

std::string lang_display_name(std::string_view code) {
    for (const auto& [c, name] : lang_names()) {
        if (c == code) return name;
    }
    return std::string(code);
}

std::string lang_code_at(int index) {
    const auto& names = lang_names();
    // Indices outside the list, including -1 for no selection, fall back to "fr".
    if (index >= 0 && static_cast<std::size_t>(index) < names.size()) return names[static_cast<std::size_t>(index)].first;
    return "fr";
}

DonationStep donation_step(std::int64_t n_before, bool shown_before) {
    DonationStep s;
    // The count stops at the largest int64 instead of overflowing.
    s.n_successful_ops = n_before < std::numeric_limits<std::int64_t>::max() ? n_before + 1 : n_before;
    s.donation_prompt_shown = shown_before;
    // Each multiple of 250 starts a new period by clearing the flag. For example, 249 with the
    // flag set gives 250, the flag is cleared and a reminder is due again.
    if (s.n_successful_ops % DONATION_PROMPT_RESET_EVERY == 0) s.donation_prompt_shown = false;
    // From 49 with no flag, the count reaches 50 and a reminder is due; from 100 with the flag
    // set, nothing happens.
    if (!s.donation_prompt_shown && s.n_successful_ops >= DONATION_PROMPT_THRESHOLD) {
        s.donation_prompt_shown = true;
        s.remind = true;
    }
    return s;
}

std::unique_ptr<FormSection> make_header_bar_section() { return std::make_unique<HeaderBarSection>(); }

}  // namespace kelvora::ui::mainwindow
