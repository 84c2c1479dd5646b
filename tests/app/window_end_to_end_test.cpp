// The windowed mode end to end, as a surveyor uses it. `kelvora FILE` is run through its own start-up
// path (run_windowed with the real root window, fonts, main window, start file and maximised window) inside
// the test binary, with only the event loop and the desktop services replaced: the loop runs the
// surveyor's session on the window's own widgets (invoke, event generate, entry edits, Var reads, winfo),
// boxes and file dialogs are answered by ScriptedServices. The saved file is compared with what
// kelvora-cli writes for the same job.
//
// With KELVORA_SCREENSHOT_DIR set (scripts/screenshots), the session also takes its screenshots there.
#include "app/windowed_mode.hpp"

#include "settings/config.hpp"
#include "settings/i18n.hpp"
#include "settings/storage.hpp"
#include "test_support.hpp"
#include "ui/mainwindow/header_bar.hpp"
#include "ui/mainwindow/main_window.hpp"
#include "ui/theme.hpp"
#include "ui/tk/var.hpp"
#include "ui/tk_fixture.hpp"
#include "ui/ui_test_support.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>

using namespace kelvora::app;
namespace tk = kelvora::ui::tk;
namespace mw = kelvora::ui::mainwindow;
namespace fs = std::filesystem;
using kelvora::testing::pump_ms;
using kelvora::testing::pump_until;
using kelvora::testing::read_file;
using kelvora::testing::run_process;
using kelvora::testing::TempDir;

namespace {

// A private home for the session: settings, Documents, lock and runtime folder live in a temporary
// folder, with the disclaimer already accepted, so nothing of the person running the tests takes part.
class SessionHome {
public:
    SessionHome() {
        fs::create_directories(dir_ / "home");
        env_.set("HOME", (dir_ / "home").string());
        env_.set("XDG_CONFIG_HOME", (dir_ / "home" / ".config").string());
        env_.set("XDG_RUNTIME_DIR", dir_.path().string());
        kelvora::settings::reset_default_browse_dir_cache();
        kelvora::settings::set_lang("en");
        kelvora::settings::SettingsUpdate u;
        u.language = "en";
        u.theme = "light";
        u.disclaimer_accepted = true;
        u.donation_prompt_shown = true;
        EXPECT_TRUE(kelvora::settings::_save_config(u));
    }
    ~SessionHome() { kelvora::settings::reset_default_browse_dir_cache(); }
    fs::path operator/(const std::string& name) const { return dir_ / name; }
    // The environment of a process started for the same job.
    std::map<std::string, std::string> env() const {
        return {{"HOME", (dir_ / "home").string()}, {"XDG_CONFIG_HOME", (dir_ / "home" / ".config").string()},
                {"XDG_RUNTIME_DIR", dir_.path().string()}, {"LANG", "en_US.UTF-8"}, {"LC_ALL", ""},
                {"LC_MESSAGES", ""}, {"LANGUAGE", ""}};
    }

private:
    TempDir dir_;
    kelvora::testing::ScopedEnv env_;
};

// The services the window is given: the test's ScriptedServices behind the owning pointer start-up wants.
class Forward : public tk::Services {
public:
    explicit Forward(tk::ScriptedServices& s) : s_(s) {}
    tk::Answer message(const tk::Message& m) override { return s_.message(m); }
    std::optional<std::string> open_file(const tk::FileDialog& d) override { return s_.open_file(d); }
    std::optional<std::string> save_file(const tk::FileDialog& d) override { return s_.save_file(d); }
    std::optional<std::string> choose_directory(const tk::FileDialog& d) override { return s_.choose_directory(d); }
    void clipboard_set(std::string_view text) override { s_.clipboard_set(text); }
    std::string clipboard_get() override { return s_.clipboard_get(); }
    bool launch(const std::vector<std::string>& argv) override { return s_.launch(argv); }
    bool open_with_system(std::string_view target) override { return s_.open_with_system(target); }
    std::optional<std::string> start_program(const std::vector<std::string>& argv, bool share) override {
        return s_.start_program(argv, share);
    }
    std::optional<std::string> open_with_system_why(std::string_view target) override {
        return s_.open_with_system_why(target);
    }

private:
    tk::ScriptedServices& s_;
};

// The main window as start-up makes it, kept reachable by the session.
class SessionWindow : public StartWindow {
public:
    SessionWindow(tk::Interp& in, tk::Services& s) : w(in, s) {}
    void set_input(const std::string& p) override { w.form().file.input.set(p); }
    void _load_file(const std::string& p) override { w._load_file(p); }
    mw::ZezovUvirazGUI w;
};

// True once the root window is destroyed (the application's commands then refuse to run).
bool root_gone(tk::Interp& in) {
    try {
        return in.call({"winfo", "exists", "."}) != "1";
    } catch (const std::exception&) {
        return true;
    }
}

// Runs `kelvora FILE` with `session` in place of the event loop; the loop then runs until the window is
// destroyed (the session ends by quitting). Returns run_windowed's status.
int run_session(const std::string& file, tk::ScriptedServices& services,
                const std::function<void(tk::Interp&, mw::ZezovUvirazGUI&)>& session) {
    mw::ZezovUvirazGUI* gui = nullptr;
    WindowedDeps deps = WindowedDeps::real();
    deps.make_services = [&](tk::Interp&) -> std::unique_ptr<tk::Services> { return std::make_unique<Forward>(services); };
    deps.make_main_window = [&](tk::Interp& in, tk::Services& s) -> std::unique_ptr<StartWindow> {
        auto p = std::make_unique<SessionWindow>(in, s);
        gui = &p->w;
        return p;
    };
    deps.run_loop = [&](tk::Interp& in) {
        session(in, *gui);
        // Whatever the session left, the window goes now.
        if (!root_gone(in)) in.try_call({"destroy", "."});
    };
    return run_windowed(file, deps);
}

std::vector<std::string> toplevels(tk::Interp& in) {
    std::vector<std::string> out;
    for (const auto& c : tk::split_list(in.call({"winfo", "children", "."}))) {
        if (in.call({"winfo", "class", c}) != "Menu" && in.call({"winfo", "toplevel", c}) == c) out.push_back(c);
    }
    return out;
}

// A screenshot of top-level `win` into KELVORA_SCREENSHOT_DIR/<name>.png, when that folder is set.
void screenshot(tk::Interp& in, const std::string& win, const std::string& name) {
    const char* dir = std::getenv("KELVORA_SCREENSHOT_DIR");
    if (!dir || !*dir) return;
    if (win == ".") in.call({mw::ZezovUvirazGUI::LEFT_CANVAS, "yview", "moveto", 0});
    in.call({"update"});
    pump_ms(in, 400);
    const std::string id = in.call({"winfo", "id", win});
    run_process({"import", "-window", id, (fs::path(dir) / (name + ".png")).string()});
}

// What a dialog opened from a button showed: its title, or the desktop service it asked for instead.
struct Opened {
    std::string title;
    std::string service;
};

// Runs `open` (a button's invoke, which returns only once a modal dialog is closed) and closes the first
// new top-level as the window manager's close button does (its WM_DELETE_WINDOW handler, else destroy).
std::optional<Opened> open_and_close(tk::Interp& in, tk::ScriptedServices& services, const std::function<void()>& open,
                                     const std::string& shot = {}) {
    const auto before = toplevels(in);
    const std::size_t requests = services.requests.size();
    std::optional<Opened> seen;
    tk::Owner o(in);
    std::function<void()> poll = [&] {
        for (const auto& t : toplevels(in)) {
            if (std::find(before.begin(), before.end(), t) != before.end()) continue;
            if (in.call({"winfo", "ismapped", t}) != "1") break;
            seen = Opened{in.call({"wm", "title", t}), ""};
            if (!shot.empty()) screenshot(in, t, shot);
            const std::string handler = in.call({"wm", "protocol", t, "WM_DELETE_WINDOW"});
            if (!handler.empty()) in.call({"uplevel", "#0", handler});
            if (in.call({"winfo", "exists", t}) == "1") in.call({"destroy", t});
            return;
        }
        o.after(20, poll);
    };
    o.after(20, poll);
    open();
    // A dialog that is not modal is still open: wait for the poll to close it.
    pump_until(in, [&] { return seen.has_value(); }, 5000);
    if (!seen && services.requests.size() > requests) seen = Opened{"", services.requests.back().kind};
    return seen;
}

// Scrolls the form's left column, as the wheel would, so that `widget` in it is on screen (the column's
// canvas unmaps what lies outside its view).
void scroll_into_view(tk::Interp& in, const std::string& widget) {
    const std::string form = mw::ZezovUvirazGUI::LEFT_FRAME;
    if (widget.rfind(form + ".", 0) != 0) return;
    in.call({"update", "idletasks"});
    int y = 0;
    for (std::string w = widget; w != form; w = in.call({"winfo", "parent", w})) y += std::stoi(in.call({"winfo", "y", w}));
    const double height = std::stod(in.call({"winfo", "height", form}));
    in.call({mw::ZezovUvirazGUI::LEFT_CANVAS, "yview", "moveto", std::to_string(std::max(0, y - 40) / height)});
    in.call({"update"});
}

// Sets an entry's text as typing it would (the widget's own insertion), then leaves the field. The
// display's keyboard focus is not taken: other window tests on the same display may need it.
void type_into(tk::Interp& in, const std::string& entry, const std::string& text) {
    scroll_into_view(in, entry);
    in.call({entry, "delete", 0, "end"});
    in.call({entry, "insert", 0, text});
    in.call({"event", "generate", entry, "<FocusOut>"});
    in.call({"focus", "."});
}

std::string two(int v) {
    std::string t = std::to_string(v);
    if (t.size() < 2) t.insert(t.begin(), '0');
    return t;
}

// The picker of a time bound: its clock set to hh:mm:ss on the day shown, then OK.
void pick_time(tk::Interp& in, const std::string& calendar_button, int h, int m, int s) {
    tk::Owner o(in);
    bool done = false;
    const auto before = toplevels(in);
    std::function<void()> poll = [&] {
        for (const auto& t : toplevels(in)) {
            if (std::find(before.begin(), before.end(), t) != before.end()) continue;
            if (in.call({"winfo", "ismapped", t}) != "1") break;
            in.call({t + ".time.h", "set", two(h)});
            in.call({t + ".time.m", "set", two(m)});
            in.call({t + ".time.s", "set", two(s)});
            in.call({t + ".btns.ok", "invoke"});
            done = true;
            return;
        }
        o.after(20, poll);
    };
    o.after(20, poll);
    in.call({calendar_button, "invoke"});
    EXPECT_TRUE(done) << "no picker opened from " << calendar_button;
}

}  // namespace

namespace {

const char* const SOURCE = "rinex/KMS300DNK_R_20221591000_01H_30S_MO.rnx";   // RINEX 4.00, G R E C J S I

// The left column's paths, as the sections build them.
const std::string FORM = mw::ZezovUvirazGUI::LEFT_FRAME;
const std::string ENT_MARKER_NAME = FORM + ".marker.fields.f_marker_name.g.ent_marker_name";
const std::string ENT_OBSERVER = FORM + ".observer.fields.f_observer.g.ent_observer";
const std::string ENT_AGENCY = FORM + ".observer.fields.f_agency.g.ent_agency";
const std::string ENT_DELTA_H = FORM + ".delta.entries.ent_h";
const std::string SIGNALS = FORM + ".phase.body";
const std::string TIME = std::string(mw::ZezovUvirazGUI::RIGHT_FRAME) + ".time";

// The file is loaded and its signal scan has filled the selection panel.
bool ready(tk::Interp& in, mw::ZezovUvirazGUI& w) {
    return w.has_file() && in.call({"winfo", "exists", SIGNALS + ".rowR.cb"}) == "1" &&
           in.call({SIGNALS + ".rowR.cb", "cget", "-state"}) == "normal";
}

std::string var_of(tk::Interp& in, const std::string& widget, const char* option = "-variable") {
    return in.call({"set", in.call({widget, "cget", option})});
}

// Lines of a RINEX text, the program stamp's date-time blanked (it tells when each program ran).
std::vector<std::string> stamped_lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream is(text);
    for (std::string line; std::getline(is, line);) {
        if (line.rfind("File modified by Kelvora ", 0) == 0) line = line.substr(0, 25) + "<date-time>" + line.substr(44);
        out.push_back(line);
    }
    return out;
}

// The command line's output as the window writes it with the GPS L5Q phase blanked: the window's header
// comment after the observation types, and in each record (eight observations, five per line) the
// second line cut before its third field, L5, its trailing blanks dropped as the writer drops them.
std::vector<std::string> with_l5_blanked(std::vector<std::string> lines) {
    std::size_t i = 0;
    while (i < lines.size() && lines[i].find("# / TYPES OF OBSERV") == std::string::npos) ++i;
    if (i == lines.size()) return lines;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(i + 1),
                 "G-L5Q Signal zeroed by Kelvora                              COMMENT             ");
    while (i < lines.size() && lines[i].find("END OF HEADER") == std::string::npos) ++i;
    for (++i; i < lines.size();) {
        const int sats = std::stoi(lines[i].substr(29, 3));   // at most 12 here: one epoch line
        ++i;
        for (int s = 0; s < sats && i + 1 < lines.size(); ++s, i += 2) {
            std::string& second = lines[i + 1];
            if (second.size() > 32) second.resize(32);
            while (!second.empty() && second.back() == ' ') second.pop_back();
        }
    }
    return lines;
}

std::vector<std::string> box_titles(const tk::ScriptedServices& s, std::size_t from = 0) {
    std::vector<std::string> out;
    for (std::size_t i = from; i < s.requests.size(); ++i) {
        if (s.requests[i].kind == "message") out.push_back(s.requests[i].message.title + ": " + s.requests[i].message.text);
    }
    return out;
}

}  // namespace

TEST(WindowEndToEnd, ASurveyorsSessionWritesWhatTheCommandLineWrites) {
    KELVORA_REQUIRE_DISPLAY(display);
    display.reset();   // the session's root window is the only Tk interpreter from here on
    SessionHome home;
    const fs::path source = kelvora::testing::shared_data(SOURCE);
    fs::create_directories(home / "win");
    fs::create_directories(home / "cli");
    const fs::path out = home / "win" / "kms91590.22o";
    tk::ScriptedServices services;

    const int status = run_session(source.string(), services, [&](tk::Interp& in, mw::ZezovUvirazGUI& w) {
        // `kelvora FILE`: the path is in the file field at once, the file loads 100 ms later.
        EXPECT_EQ(w.form().file.input.get(), source.string());
        ASSERT_TRUE(pump_until(in, [&] { return ready(in, w); }, 60000)) << "the start file never loaded";
        // The test display has no window manager to honour the maximised state: the size of a maximised
        // window on a common screen is given by hand.
        in.call({"wm", "geometry", ".", "1600x960+0+0"});
        pump_ms(in, 300);
        EXPECT_EQ(in.call({"wm", "title", "."}), kelvora::settings::T("window_title"));
        EXPECT_EQ(w.form().marker.name.get(), "KMS3");
        screenshot(in, ".", "window-loaded");

        // An edit, then a language switch: the question comes in the new language; No keeps everything.
        type_into(in, ENT_OBSERVER, "Dupont");
        services.answers = {tk::Answer::no};
        std::size_t asked = services.requests.size();
        in.call({mw::HDR_LANG_SELECTOR, "current", 0});   // Français
        in.call({"event", "generate", mw::HDR_LANG_SELECTOR, "<<ComboboxSelected>>"});
        ASSERT_EQ(box_titles(services, asked).size(), 1u);
        EXPECT_EQ(services.requests.back().message.text, kelvora::settings::T_lang("fr", "lang_change_msg"));
        EXPECT_EQ(kelvora::settings::current_lang(), "en");
        EXPECT_TRUE(w.has_file());
        EXPECT_EQ(w.form().observer.observer.get(), "Dupont");
        EXPECT_EQ(in.call({mw::HDR_LANG_SELECTOR, "get"}), "English");

        // Yes: the window is built again in French and the file unloaded, leaving an empty form.
        services.answers = {tk::Answer::yes};
        in.call({mw::HDR_LANG_SELECTOR, "current", 0});
        in.call({"event", "generate", mw::HDR_LANG_SELECTOR, "<<ComboboxSelected>>"});
        EXPECT_EQ(kelvora::settings::current_lang(), "fr");
        EXPECT_FALSE(w.has_file());
        EXPECT_EQ(w.form().file.input.get(), "");
        EXPECT_EQ(w.form().observer.observer.get(), "");
        EXPECT_EQ(w.form().marker.name.get(), "");
        EXPECT_EQ(in.call({mw::HDR_ABOUT, "cget", "-text"}), kelvora::settings::T_lang("fr", "about_btn"));
        EXPECT_EQ(in.call({"wm", "title", "."}), kelvora::settings::T_lang("fr", "window_title"));
        EXPECT_EQ(in.call({*w.widget("_btn_save"), "cget", "-state"}), "disabled");

        // The theme, with no file loaded: no question, the window is built again in the dark colours.
        asked = services.requests.size();
        in.call({mw::HDR_DISPLAY_MENU, "invoke", 0});   // dark
        EXPECT_EQ(box_titles(services, asked), std::vector<std::string>{});
        EXPECT_EQ(kelvora::ui::current_theme(), "dark");
        EXPECT_EQ(in.call({mw::HDR_BAR, "cget", "-bg"}), std::string(kelvora::ui::palette().PANEL_BG));

        // The file again, through Browse and its file dialog.
        services.paths = {source.string()};
        in.call({*w.widget("_btn_browse"), "invoke"});
        ASSERT_TRUE(pump_until(in, [&] { return ready(in, w); }, 60000)) << "the browsed file never loaded";
        EXPECT_EQ(w.form().file.input.get(), source.string());
        EXPECT_EQ(w.form().observer.observer.get(), "Unknown");

        // Each dialog from its button, closed as the window manager's close button does; the save
        // dialog of Export KML/KMZ is the desktop's own (answered by the services, here cancelled).
        {
            namespace S = kelvora::settings;
            const std::string xyz = FORM + ".xyz.btns";
            auto invoke = [&](std::string b) { return [&in, b] { in.call({b, "invoke"}); }; };
            auto click = [&](std::string wdg) {
                return [&in, wdg] {
                    in.call({"event", "generate", wdg, "<ButtonPress-1>", "-x", 2, "-y", 2});
                    in.call({"event", "generate", wdg, "<ButtonRelease-1>", "-x", 2, "-y", 2});
                };
            };
            struct Trigger {
                std::string what;
                std::function<void()> open;
                std::string title;     // the dialog's title
                std::string service;   // or the desktop service it asks for
            };
            const std::vector<Trigger> triggers{
                {"Options", [&] { in.call({mw::HDR_OPTIONS_MENU, "invoke", 0}); }, S::T("chan_prio_title"), ""},
                {"Help", invoke(mw::HDR_HELP), "", "open"},
                {"About", invoke(mw::HDR_ABOUT), S::T("about_title"), ""},
                {"Donate", invoke(mw::HDR_DONATE), "", "open"},
                {"LLH", invoke(xyz + ".imp.geo"), S::T("xyz_geo_title"), ""},
                {"NEH", invoke(xyz + ".imp.proj"), S::T("xyz_proj_title"), ""},
                {"Import", invoke(xyz + ".imp.import"), S::T("xyz_fmt_title"), ""},
                {"Convert LLH", invoke(xyz + ".read.conv_llh"), S::T("xyz_ecef_geo_title"), ""},
                {"Convert NEH", invoke(xyz + ".read.conv"), S::T("xyz_ecef_proj_title"), ""},
                {"Export KML/KMZ", invoke(xyz + ".map.export_kml"), "", "save_file"},
                {"Locate", invoke(xyz + ".map.locate"), S::T("kml_chooser_title"), ""},
                {"first bound", invoke(TIME + ".first.cal"), S::T("cal_title_first"), ""},
                {"last bound", invoke(TIME + ".last.cal"), S::T("cal_title_last"), ""},
                {"GPS satellites", click(SIGNALS + ".rowG.link"), "", ""},
                {"antenna type", click(FORM + ".recant.ant.f_ant_type.g.ent_ant_type"), S::T("warn_ant_type_title"), ""},
            };
            for (const auto& t : triggers) {
                SCOPED_TRACE(t.what);
                const std::size_t before = services.requests.size();
                auto o = open_and_close(in, services, t.open, t.what == "LLH" ? "dialog-geo-to-ecef" : "");
                ASSERT_TRUE(o.has_value()) << "nothing opened";
                if (!t.title.empty()) {
                    EXPECT_EQ(o->title, t.title);
                } else if (t.service.empty()) {
                    EXPECT_NE(o->title, "");
                }
                EXPECT_EQ(o->service, t.service);
                if (t.what == "Help") {
                    // The help page, from the window's own loopback server, in the interface language.
                    const std::string url = services.requests.back().argv.at(0);
                    EXPECT_EQ(url.rfind("http://127.0.0.1:", 0), 0u) << url;
                    EXPECT_NE(url.find("lang=fr"), std::string::npos) << url;
                }
                // Only a dialog: no box, and the form is still there with its file.
                EXPECT_EQ(box_titles(services, before), std::vector<std::string>{});
                EXPECT_TRUE(w.has_file());
                EXPECT_EQ(toplevels(in), std::vector<std::string>{});
            }
        }

        // The surveyor's job: header fields, GLONASS and the GPS L5Q signal off, 10:02 to 10:07 every
        // 60 s, converted to RINEX 2.11, saved where the save dialog says.
        type_into(in, ENT_MARKER_NAME, "KMS9");
        type_into(in, ENT_OBSERVER, "Dupont");
        type_into(in, ENT_AGENCY, "IGN");
        type_into(in, ENT_DELTA_H, "1.2345");
        in.call({SIGNALS + ".rowR.cb", "invoke"});
        EXPECT_EQ(var_of(in, SIGNALS + ".rowR.cb"), "0");
        in.call({SIGNALS + ".rowG.expand", "invoke"});
        in.call({SIGNALS + ".sigG.l1.sL5Q", "invoke"});
        EXPECT_EQ(var_of(in, SIGNALS + ".sigG.l1.sL5Q"), "0");
        type_into(in, TIME + ".iv.entry", "60");
        pick_time(in, TIME + ".first.cal", 10, 2, 0);
        pick_time(in, TIME + ".last.cal", 10, 7, 0);
        in.call({*w.widget("_chk_rnx_convert"), "invoke"});
        const std::string target = *w.widget("_cb_rnx_target");
        const auto targets = tk::split_list(in.call({target, "cget", "-values"}));
        const auto at = std::find(targets.begin(), targets.end(), "2.11");
        ASSERT_NE(at, targets.end()) << in.call({target, "cget", "-values"});
        in.call({target, "current", static_cast<int>(at - targets.begin())});
        in.call({"event", "generate", target, "<<ComboboxSelected>>"});
        services.paths = {out.string()};
        in.call({*w.widget("_btn_choose_output"), "invoke"});
        EXPECT_EQ(w.form().output.path.get(), out.string());
        screenshot(in, ".", "window-fr-dark");

        // A surveyor who pauses before saving: the field edits reach the journal (1500 ms after each).
        ASSERT_TRUE(pump_until(in, [&] { return w.pending_field_entries() == 0; }, 10000));
        asked = services.requests.size();
        in.call({*w.widget("_btn_save"), "invoke"});
        ASSERT_TRUE(pump_until(in, [&] { return w.saved_flag() && fs::exists(home / "win" / "kms91590.log"); }, 60000))
            << ::testing::PrintToString(box_titles(services, asked));
        // The save's only box says where the file went.
        EXPECT_EQ(box_titles(services, asked).back(),
                  kelvora::settings::T("success_title") + ": " + kelvora::settings::T("success_msg", {{"p", out.string()}}));

        // Saved: Quit closes the window without a question.
        asked = services.requests.size();
        in.call({*w.widget("_btn_quit"), "invoke"});
        EXPECT_TRUE(root_gone(in));
        EXPECT_EQ(box_titles(services, asked), std::vector<std::string>{});
    });
    EXPECT_EQ(status, 0);

    // The same job on the command line.
    const auto cli = run_process({kelvora::testing::bin_path("kelvora-cli").string(), "--in", "-" + source.string(),
                                  "--mna", "-KMS9", "--obs", "-Dupont", "--age", "-IGN", "--adh", "-1.2345", "--del",
                                  "-R", "--int", "-60", "--tfo", "-2022-06-08T10:02:00", "--tlo",
                                  "-2022-06-08T10:07:00", "--rnx", "-2.11", "--out",
                                  "-" + (home / "cli" / "kms91590.22o").string()},
                                 home.env());
    ASSERT_EQ(cli.exit_code, 0) << cli.err;
    // Byte for byte, but for what the command line has no switch for: the window blanks the unticked
    // phase signal (GPS L5Q, the L5 column of RINEX 2.11) and says so in a header comment; the command
    // line keeps every signal. The program stamp's date-time tells when each ran.
    const auto win_lines = stamped_lines(read_file(out));
    const auto cli_lines = stamped_lines(read_file(home / "cli" / "kms91590.22o"));
    EXPECT_EQ(win_lines, with_l5_blanked(cli_lines))
        << run_process({"diff", (home / "cli" / "kms91590.22o").string(), out.string()}).out;
    EXPECT_NE(win_lines, cli_lines);

    // The side log next to the output: the file as loaded, the quality pane, then the journal with the
    // surveyor's edits and the save's steps; its warnings are the command line's, word for word.
    const std::string log = read_file(home / "win" / "kms91590.log");
    for (const std::string& part :
         {"Fichier chargé : " + source.string() + "\n", std::string("RINEX 4.00 · 19 époques\n"),
          std::string("== CONTRÔLE QUALITÉ ==\n"), std::string("19 époques analysées"), std::string("== JOURNAL ==\n"),
          std::string("MARKER NAME\n        KMS3  →  KMS9\n"), std::string("Aucune  →  R\n"),
          std::string("Aucune  →  G:L5Q\n"), std::string("Époques : 6 conservées / 19 (−13)\n"),
          std::string("  Converti en RINEX 2.11\n")}) {
        EXPECT_NE(log.find(part), std::string::npos) << part << "\n--- side log:\n" << log;
    }
    EXPECT_NE(cli.out.find("Époques conservées : 6/19\n"), std::string::npos) << cli.out;
    EXPECT_NE(cli.out.find("Converti en RINEX 2.11\n"), std::string::npos) << cli.out;
    const std::string warning_prefix = "Avertissement [" + source.string() + "] : ";
    std::istringstream err(cli.err);
    int warnings = 0;
    for (std::string line; std::getline(err, line);) {
        ASSERT_EQ(line.rfind(warning_prefix, 0), 0u) << line;
        EXPECT_NE(log.find("  ⚠ " + line.substr(warning_prefix.size()) + "\n"), std::string::npos) << line;
        ++warnings;
    }
    EXPECT_EQ(warnings, 4);
}
