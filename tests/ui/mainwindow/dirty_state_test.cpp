// The unsaved-changes flag and the looks of the action buttons in the real main window under Xvfb: what
// each kind of edit does to the flag and to Reload, Reset (time section) and Re-enable all (selection),
// what Reset, Re-enable all, a save and a new load give back, and the Save and position buttons around a
// load.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "settings/i18n.hpp"
#include "test_support.hpp"
#include "ui/mainwindow/main_window.hpp"
#include "ui/mainwindow/selection_sections.hpp"
#include "ui/theme.hpp"
#include "ui/tk_fixture.hpp"

using namespace kelvora;
using namespace kelvora::ui::mainwindow;
namespace tk = kelvora::ui::tk;
namespace fs = std::filesystem;
using kelvora::testing::pump_until;
using kelvora::testing::TkTest;

namespace {

enum class Look { prominent, subtle, other };

std::ostream& operator<<(std::ostream& os, Look l) {
    return os << (l == Look::prominent ? "prominent" : l == Look::subtle ? "subtle" : "other");
}

constexpr const char* FAA = "FAA100PYF_R_20161700100_15M_01S_MO";   // RINEX 3.02, INTERVAL 1.000

constexpr const char* IMPORT_BUTTONS[] = {"_btn_import_xyz", "_btn_xyz_geo", "_btn_xyz_proj"};
constexpr const char* CONVERT_BUTTONS[] = {"_btn_convert_xyz", "_btn_convert_xyz_llh", "_btn_locate_xyz",
                                           "_btn_export_kml"};

class DirtyStateTest : public TkTest {
protected:
    void make() {
        settings::set_lang("en");
        kelvora::testing::settings_with_disclaimer_accepted();
        Sections s = program_sections();
        signals = dynamic_cast<SignalsSection*>(s[static_cast<std::size_t>(Slot::signals)].get());
        time = dynamic_cast<TimeSection*>(s[static_cast<std::size_t>(Slot::time)].get());
        ASSERT_TRUE(signals && time);
        w = std::make_unique<ZezovUvirazGUI>(in(), services, std::move(s));
    }
    void TearDown() override {
        w.reset();
        TkTest::TearDown();
    }
    // Starts the load of a real file as Browse does; `wait` waits for it and for its two scans.
    void load(const std::string& name, bool wait = true) {
        const std::string path = kelvora::testing::shared_data("rinex/" + name).string();
        w->form().file.input.set(path);
        w->_load_file(path);
        if (!wait) return;
        const std::uint64_t gen = w->load_generation();
        ASSERT_TRUE(pump_until(in(), [&] { return w->has_file() && w->loaded()->generation == gen; }, 20000)) << name;
        ASSERT_TRUE(pump_until(in(), [&] { return signals->model().populated(); }, 20000)) << name;
        ASSERT_TRUE(pump_until(in(), [&] { return !signals->model().census().empty(); }, 20000)) << name;
    }
    Look look(const std::string& button) {
        const ui::Palette& p = ui::palette();
        const std::string bg = call({button, "cget", "-bg"}), fg = call({button, "cget", "-fg"}),
                          abg = call({button, "cget", "-activebackground"});
        if (bg == p.ACCENT && fg == "white" && abg == p.ACCENT2) return Look::prominent;
        if (bg == p.PANEL_BG && fg == p.TEXT_DIM && abg == p.BORDER) return Look::subtle;
        return Look::other;
    }
    // "normal" or "disabled" (X11 shows a button under the pointer "active": it is enabled).
    std::string state(const std::string& button) {
        const std::string s = call({button, "cget", "-state"});
        return s == "active" ? "normal" : s;
    }
    std::string btn(std::string_view name) {
        auto b = w->widget(name);
        EXPECT_TRUE(b) << name;
        return b.value_or("");
    }
    Look reload() { return look(btn("_btn_reload")); }
    Look reset() { return look(time->reset_button()); }
    Look reactivate() { return look(signals->reactivate_button()); }
    void click(const std::string& widget) { kelvora::testing::click_over(in(), widget); }
    // Opens the calendar of a bound and closes it with OK, on the date it shows.
    void pick_shown_date(bool is_first) {
        tk::Owner owner(in());
        owner.after(100, [&] {
            for (const auto& c : tk::split_list(call({"winfo", "children", "."})))
                if (c.find("kelvora_picker") != std::string::npos) call({c + ".btns.ok", "invoke"});
        });
        time->open_calendar(*w, is_first);
    }

    std::unique_ptr<ZezovUvirazGUI> w;
    SignalsSection* signals = nullptr;
    TimeSection* time = nullptr;
};

}  // namespace

TEST_F(DirtyStateTest, EachKindOfEditAndTheLooksItGives) {
    make();
    struct Case {
        const char* edit;
        std::function<void()> act;
        bool unsaved;
        Look reset, reactivate;
    };
    const Case cases[] = {
        {"MARKER NAME typed and deleted again",
         [&] {
             const std::string e = btn("_ent_marker_name");
             call({e, "insert", "end", "x"});
             call({e, "delete", std::stoi(call({e, "index", "end"})) - 1});
         },
         true, Look::subtle, Look::subtle},
        // Saved with the rest of the header, so quitting asks before losing it.
        {"MARKER TYPE", [&] { w->form().marker.type.set("GEODETIC"); }, true, Look::subtle, Look::subtle},
        {"X", [&] { w->form().position.x.set("4000000.0000"); }, true, Look::subtle, Look::subtle},
        {"antenna height", [&] { w->form().delta.dh.set("1.5000"); }, true, Look::subtle, Look::subtle},
        {"INTERVAL rewritten with its loaded value", [&] { w->form().time.interval.set("1"); }, true, Look::subtle,
         Look::subtle},
        {"INTERVAL changed", [&] { w->form().time.interval.set("2"); }, true, Look::prominent, Look::subtle},
        {"INTERVAL with a decimal comma", [&] { w->form().time.interval.set("1,0"); }, true, Look::prominent,
         Look::subtle},
        {"constellation box", [&] { click(signals->sys_box('R')); }, true, Look::subtle, Look::prominent},
        {"signal box", [&] { call({signals->sig_box('E', "L1C"), "invoke"}); }, true, Look::subtle, Look::prominent},
        {"first bound picked in the calendar, the date shown", [&] { pick_shown_date(true); }, true, Look::subtle,
         Look::subtle},
        {"local time display", [&] { call({time->mode_button("local"), "invoke"}); }, false, Look::prominent,
         Look::subtle},
        {"custom offset picked",
         [&] {
             call({time->offset_combo(), "set", "UTC+02:00"});
             call({"event", "generate", time->offset_combo(), "<<ComboboxSelected>>"});
         },
         false, Look::prominent, Look::subtle},
        {"Re-enable all with nothing to re-enable", [&] { call({signals->reactivate_button(), "invoke"}); }, false,
         Look::subtle, Look::subtle},
        {"aberrant-line option ticked", [&] { call({signals->aberrant_box(), "invoke"}); }, false, Look::subtle,
         Look::subtle},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        load(FAA);
        ASSERT_TRUE(w->saved_flag());
        ASSERT_EQ(reload(), Look::subtle);
        c.act();
        EXPECT_EQ(!w->saved_flag(), c.unsaved);
        EXPECT_EQ(reload(), c.unsaved ? Look::prominent : Look::subtle);
        EXPECT_EQ(reset(), c.reset);
        EXPECT_EQ(reactivate(), c.reactivate);
        EXPECT_EQ(state(signals->reactivate_button()), "normal");   // a look never disables it
        // The Save button's look follows the load alone.
        EXPECT_EQ(look(btn("_btn_save")), Look::prominent);
        EXPECT_EQ(state(btn("_btn_save")), "normal");
    }
}

TEST_F(DirtyStateTest, ResetAndReEnableAllUndoAndMarkUnsavedOnlyWhenTheyChangeData) {
    make();
    load(FAA);
    // The display mode alone: Reset returns the button to subtle and leaves the flag as it was.
    call({time->mode_button("local"), "invoke"});
    ASSERT_EQ(reset(), Look::prominent);
    call({time->reset_button(), "invoke"});
    EXPECT_EQ(reset(), Look::subtle);
    EXPECT_TRUE(w->saved_flag());
    EXPECT_EQ(w->form().time.interval.get(), "1.000");

    // A changed INTERVAL, a removed constellation: saved, then undone. A save leaves Reset's look alone.
    kelvora::testing::TempDir tmp;
    w->form().time.interval.set("2");
    click(signals->sys_box('R'));
    ASSERT_EQ(reset(), Look::prominent);
    ASSERT_EQ(reactivate(), Look::prominent);
    w->form().output.path.set((tmp / "thinned.rnx").string());
    call({btn("_btn_save"), "invoke"});
    ASSERT_TRUE(pump_until(in(), [&] { return w->saved_flag() && state(btn("_btn_save")) == "normal"; }, 20000));
    ASSERT_TRUE(fs::exists(tmp / "thinned.rnx"));
    EXPECT_EQ(reload(), Look::subtle);
    EXPECT_EQ(reset(), Look::prominent);
    EXPECT_EQ(reactivate(), Look::prominent);

    call({signals->reactivate_button(), "invoke"});
    EXPECT_FALSE(w->saved_flag());
    EXPECT_EQ(reactivate(), Look::subtle);
    EXPECT_EQ(reload(), Look::prominent);

    w->mark_saved();   // as a save would
    call({time->reset_button(), "invoke"});
    EXPECT_FALSE(w->saved_flag());
    EXPECT_EQ(w->form().time.interval.get(), "1.000");
    EXPECT_EQ(reset(), Look::subtle);
    EXPECT_EQ(reload(), Look::prominent);
}

TEST_F(DirtyStateTest, ANewLoadStartsSubtleAndEndsSaved) {
    make();
    load(FAA);
    w->form().time.interval.set("2");
    click(signals->sys_box('R'));
    call({time->mode_button("custom"), "invoke"});
    ASSERT_EQ(reload(), Look::prominent);
    ASSERT_EQ(reset(), Look::prominent);
    ASSERT_EQ(reactivate(), Look::prominent);

    // While the next file loads: Save, the seven position buttons and Re-enable all disabled and subtle.
    // Its position is 0 0 0, which no conversion accepts.
    load("rinex_obs_mixed_types.20o", false);
    std::vector<std::string> busy = {btn("_btn_save"), signals->reactivate_button()};
    for (const char* b : IMPORT_BUTTONS) busy.push_back(btn(b));
    for (const char* b : CONVERT_BUTTONS) busy.push_back(btn(b));
    for (const std::string& b : busy) {
        EXPECT_EQ(state(b), "disabled") << b;
        EXPECT_EQ(look(b), Look::subtle) << b;
    }
    ASSERT_TRUE(pump_until(in(), [&] { return w->has_file() && w->loaded()->path.ends_with("mixed_types.20o"); },
                           20000));
    ASSERT_TRUE(pump_until(in(), [&] { return signals->model().populated(); }, 20000));
    EXPECT_TRUE(w->saved_flag());
    EXPECT_EQ(reload(), Look::subtle);
    EXPECT_EQ(reset(), Look::subtle);
    EXPECT_EQ(reactivate(), Look::subtle);
    EXPECT_EQ(state(signals->reactivate_button()), "normal");
    EXPECT_EQ(state(btn("_btn_save")), "normal");
    EXPECT_EQ(look(btn("_btn_save")), Look::prominent);
    for (const char* b : IMPORT_BUTTONS) {
        EXPECT_EQ(state(btn(b)), "normal") << b;
        EXPECT_EQ(look(btn(b)), Look::prominent) << b;
    }
    for (const char* b : CONVERT_BUTTONS) {
        EXPECT_EQ(state(btn(b)), "disabled") << b;
        EXPECT_EQ(look(btn(b)), Look::subtle) << b;
    }
    // The first file's position passes the check: its four conversion buttons stand out.
    load(FAA);
    for (const char* b : CONVERT_BUTTONS) {
        EXPECT_EQ(state(btn(b)), "normal") << b;
        EXPECT_EQ(look(btn(b)), Look::prominent) << b;
    }
}

TEST_F(DirtyStateTest, WithoutAFileOnlyTheDisplayLightsReset) {
    make();
    w->form().marker.name.set("TYPED");
    w->form().time.interval.set("5");
    click(signals->sys_box('G'));   // disabled: nothing happens
    EXPECT_FALSE(w->saved_flag());
    EXPECT_EQ(reload(), Look::subtle);
    EXPECT_EQ(reset(), Look::subtle);
    EXPECT_EQ(reactivate(), Look::subtle);
    call({time->mode_button("local"), "invoke"});
    EXPECT_EQ(reset(), Look::prominent);

    // A rebuild (language or theme switch) drops the file: everything as built.
    load(FAA);
    w->form().marker.name.set("EDITED");
    ASSERT_EQ(reload(), Look::prominent);
    w->rebuild();
    EXPECT_FALSE(w->has_file());
    EXPECT_FALSE(w->saved_flag());
    EXPECT_EQ(reload(), Look::subtle);
    EXPECT_EQ(reset(), Look::subtle);
    EXPECT_EQ(state(btn("_btn_save")), "disabled");
}
