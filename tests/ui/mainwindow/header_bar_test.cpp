// The header bar under Xvfb: the flags as canvas items, the bar's widgets and their order, the language
// selector's start-up gate, and the language and theme switches with the settings file read back.
#include "settings/config.hpp"
#include "settings/i18n.hpp"
#include "settings/storage.hpp"
#include "ui/mainwindow/header_bar.hpp"
#include "ui/mainwindow/language_flags.hpp"
#include "ui/mainwindow/main_window.hpp"
#include "ui/theme.hpp"

#include "test_support.hpp"
#include "ui/tk_fixture.hpp"

#include <gtest/gtest.h>

#include <filesystem>

using namespace kelvora::ui::mainwindow;
namespace tk = kelvora::ui::tk;
namespace settings = kelvora::settings;
using kelvora::testing::pump_ms;
using kelvora::testing::pump_until;
using kelvora::testing::TkTest;

namespace {

// Turns a braced list into a vector of doubles, so the item coordinates can be compared through
// EXPECT_EQ, whose macro arguments cannot be bare braced lists.
std::vector<double> nums(std::initializer_list<double> v) { return v; }

// With no size given the flag is 32 by 18. The French bands are 10, 11 and 11 wide, so the two
// later bands take the leftover pixels of 32 / 3.
TEST(LanguageFlags, ItemsFollowTheSize) {
    auto fr = flag_items("fr");
    ASSERT_EQ(fr.size(), 3u);
    EXPECT_EQ(fr[0].coords, nums({0, 0, 10, 18}));
    EXPECT_EQ(fr[1].coords, nums({10, 0, 21, 18}));
    EXPECT_EQ(fr[2].coords, nums({21, 0, 32, 18}));
    EXPECT_EQ(fr[0].fill, "#002395");
    EXPECT_EQ(fr[0].outline, std::optional<std::string>(""));

    auto es = flag_items("es", 32, 20);   // a height not a multiple of 3: the bottom band takes the rest
    ASSERT_EQ(es.size(), 3u);
    // At height 20 the first two bands are 6 high (20 / 3 rounded down), and the last one runs
    // from 12 to 20.
    EXPECT_EQ(es[0].coords, nums({0, 0, 32, 6}));
    EXPECT_EQ(es[1].coords, nums({0, 6, 32, 12}));
    EXPECT_EQ(es[2].coords, nums({0, 12, 32, 20}));

    auto en = flag_items("en");
    ASSERT_EQ(en.size(), 9u);
    EXPECT_EQ(en[1].kind, "line");
    EXPECT_EQ(en[1].width, 3);
    EXPECT_EQ(en[5].coords, nums({0, 7, 32, 11}));
    EXPECT_EQ(en[8].coords, nums({15, 0, 17, 18}));

    auto pt = flag_items("pt");
    ASSERT_EQ(pt.size(), 3u);
    EXPECT_EQ(pt[2].kind, "oval");
    // A 12 by 12 circle inside the 32 by 18 flag, with a drawn outline, unlike the French bands
    // whose outline is empty.
    EXPECT_EQ(pt[2].coords, nums({6, 3, 18, 15}));
    EXPECT_EQ(pt[2].outline, std::optional<std::string>("#002776"));

    auto br = flag_items("pt_br");
    ASSERT_EQ(br.size(), 3u);
    // Eight numbers make four points, (16,1), (31,9), (16,17) and (1,9): a diamond about the
    // centre.
    EXPECT_EQ(br[1].coords, nums({16, 1, 31, 9, 16, 17, 1, 9}));
    // The circle's left edge is centred at x 16 with a radius of 0.28 of the height: 16 − 5.04 =
    // 10.96.
    EXPECT_DOUBLE_EQ(br[2].coords[0], 16 - 18 * 0.28);
    EXPECT_EQ(br[2].fill, flag_items("en")[0].fill);

    // Codes are matched exactly. Upper case, a hyphen instead of an underscore, an empty code or
    // an unlisted language all give no items.
    for (const char* other : {"FR", "de", "", "pt-br"}) EXPECT_TRUE(flag_items(other).empty()) << other;
}

TEST(LanguageFlags, SelectorTables) {
    std::vector<std::string> codes;
    for (const auto& [code, name] : lang_names()) codes.push_back(code);
    // The selector lists languages in this order, so an index picked in the combobox maps to a
    // code through lang_code_at.
    EXPECT_EQ(codes, (std::vector<std::string>{"fr", "en", "es", "pt", "pt_br"}));
    EXPECT_EQ(lang_display_name("pt_br"), "Português (BR)");
    EXPECT_EQ(lang_code_at(1), "en");
    // Any index outside 0 to 4, negative or one past the end, falls back to French.
    for (int idx : {-1, 5, 99}) EXPECT_EQ(lang_code_at(idx), "fr") << idx;
}

class HeaderBarTest : public TkTest {
protected:
    // The settings file is removed first, so each test starts from the settings that make() writes
    // and from nothing left by an earlier test.
    void SetUp() override {
        TkTest::SetUp();
        std::filesystem::remove(settings::_config_path());
    }
    void TearDown() override {
        // The window goes before the Tk fixture tears down. Theme and language are process-wide
        // and the tests change them, so both are put back for the next test.
        w_.reset();
        TkTest::TearDown();
        std::filesystem::remove(settings::_config_path());
        kelvora::ui::_apply_theme("light");
        settings::set_lang("en");
    }
    ZezovUvirazGUI& make(std::string_view lang, std::string_view theme = "light") {
        settings::AppSettings s;
        s.language = std::string(lang);
        s.theme = std::string(theme);
        s.disclaimer_accepted = true;
        // The settings are saved before the window is built, so its constructor reads this
        // language and theme. The accepted disclaimer keeps a start-up dialog from waiting for an
        // answer.
        settings::_save_config(settings::as_update(s));
        w_ = std::make_unique<ZezovUvirazGUI>(in(), services);
        return *w_;
    }
    void load() {
        const auto path = kelvora::testing::shared_data("rinex/07590920.05o").string();
        w_->_load_file(path);
        // Loading finishes through the event loop, so the loop is pumped until the window reports
        // a file.
        ASSERT_TRUE(pump_until(in(), [&] { return w_->has_file(); }));
    }
    // Past the selector's gate. The loop pump ends on the clock, which a loaded machine can reach inside
    // one long event (the first layout of the form) before the gate's timer had its turn: the timers
    // that are due run afterwards.
    void pass_gate() {
        // 50 ms of margin past the gate's own delay.
        pump_ms(in(), LANG_SELECT_GATE_MS + 50);
        call({"update"});
    }
    void pick_lang(int index) {
        call({HDR_LANG_SELECTOR, "current", index});
        // Setting the current index alone does not raise the selection event, so the event is
        // generated by hand to run the bar's handler.
        call({"event", "generate", HDR_LANG_SELECTOR, "<<ComboboxSelected>>"});
    }
    // The settings are read back from disk, so a test sees what was actually written rather than
    // what the window holds in memory.
    settings::AppSettings stored() { return settings::load_config_file(settings::_config_path(), ""); }
    // Gives one "type coords fill" string per canvas item, in the order Tk returns them.
    std::vector<std::string> canvas_items(const std::string& cv) {
        std::vector<std::string> out;
        for (const auto& id : tk::split_list(call({cv, "find", "all"}))) {
            out.push_back(call({cv, "type", id}) + " " + call({cv, "coords", id}) + " " +
                          call({cv, "itemcget", id, "-fill"}));
        }
        return out;
    }
    std::unique_ptr<ZezovUvirazGUI> w_;
};

TEST_F(HeaderBarTest, BarReadsLeftToRightWithTheReminderHidden) {
    make("fr", "dark");
    EXPECT_EQ(call({HDR_NAME, "cget", "-text"}), "Kelvora");
    EXPECT_EQ(call({HDR_VERSION, "cget", "-text"}), "v1.10");
    EXPECT_EQ(call({"winfo", "exists", HDR_DONATION_ALERT}), "1");
    // An empty manager means the reminder widget exists but is not packed, so it does not show.
    EXPECT_EQ(call({"winfo", "manager", HDR_DONATION_ALERT}), "");
    EXPECT_EQ(tk::split_list(call({"pack", "slaves", HDR_BAR})),
              (std::vector<std::string>{HDR_LOGO, HDR_NAME, HDR_VERSION, HDR_LANG_FRAME, HDR_ABOUT, HDR_HELP,
                                        HDR_DISPLAY, HDR_OPTIONS, HDR_DONATE}));
    EXPECT_EQ(call({HDR_ABOUT, "cget", "-text"}), "À propos");
    EXPECT_EQ(call({HDR_DONATE, "cget", "-text"}), "☕ Soutenir ce projet");
    EXPECT_EQ(call({HDR_LANG_SELECTOR, "get"}), "Français");
    EXPECT_EQ(call({HDR_LANG_SELECTOR, "cget", "-state"}), "readonly");
    // The Display menu marks the theme in force.
    const std::string var = call({HDR_DISPLAY_MENU, "entrycget", 0, "-variable"});
    EXPECT_EQ(call({"set", var}), "dark");
    EXPECT_EQ(call({HDR_OPTIONS_MENU, "entrycget", 0, "-label"}), "Priorité des canaux RINEX 2…");
    // The flag: exactly 32 x 18, no highlight ring, the French bands.
    call({"update", "idletasks"});
    // The requested size equals the flag's, which holds only with a zero highlight thickness
    // adding no border.
    EXPECT_EQ(call({"winfo", "reqwidth", HDR_FLAG}), "32");
    EXPECT_EQ(call({"winfo", "reqheight", HDR_FLAG}), "18");
    EXPECT_EQ(canvas_items(HDR_FLAG),
              (std::vector<std::string>{"rectangle 0.0 0.0 10.0 18.0 #002395", "rectangle 10.0 0.0 21.0 18.0 #FFFFFF",
                                        "rectangle 21.0 0.0 32.0 18.0 #ED2939"}));
}

TEST_F(HeaderBarTest, UnknownCodeGivesAPlainWhiteCanvas) {
    _make_flag_canvas(in(), ".flag", "FR");
    EXPECT_EQ(call({".flag", "find", "all"}), "");
    EXPECT_EQ(call({".flag", "cget", "-bg"}), "#FFFFFF");
    EXPECT_EQ(call({".flag", "cget", "-highlightthickness"}), "0");
}

TEST_F(HeaderBarTest, LanguagePickIsGatedThenSwitchesAndIsStored) {
    auto& w = make("fr");
    pick_lang(1);   // within the first 300 ms: ignored
    EXPECT_EQ(settings::current_lang(), "fr");
    // The pick made inside the gate leaves the stored language as French.
    EXPECT_FALSE(stored().language != std::optional<std::string>("fr"));
    pass_gate();
    pick_lang(1);
    EXPECT_EQ(settings::current_lang(), "en");
    // With no file loaded the switch goes through without a confirmation prompt.
    EXPECT_TRUE(services.requests.empty());   // no file loaded: nothing asked
    EXPECT_EQ(call({HDR_LANG_SELECTOR, "get"}), "English");
    EXPECT_EQ(call({HDR_ABOUT, "cget", "-text"}), "About");
    // Nine items means the English flag is now drawn.
    EXPECT_EQ(canvas_items(HDR_FLAG).size(), 9u);
    EXPECT_EQ(call({"wm", "title", "."}), settings::T("window_title"));
    EXPECT_EQ(stored().language, std::optional<std::string>("en"));
    EXPECT_EQ(w.config().language, std::optional<std::string>("en"));
    // The new bar is gated again; after it, picking the language in force does nothing.
    pass_gate();
    pick_lang(1);
    EXPECT_EQ(settings::current_lang(), "en");
}

TEST_F(HeaderBarTest, LanguageSwitchWithAFileAsksInTheNewLanguage) {
    auto& w = make("fr");
    load();
    pass_gate();
    const auto before = std::filesystem::last_write_time(settings::_config_path());
    services.answers = {tk::Answer::no};
    pick_lang(1);
    ASSERT_EQ(services.requests.size(), 1u);
    // Although French is still in force, the prompt is already worded in English, the language
    // being picked.
    EXPECT_EQ(services.requests[0].message.title, "New file");
    EXPECT_EQ(services.requests[0].message.text, "Changing language will unload the current file.\nContinue?");
    EXPECT_EQ(settings::current_lang(), "fr");
    EXPECT_TRUE(w.has_file());
    EXPECT_EQ(call({HDR_LANG_SELECTOR, "get"}), "Français");
    EXPECT_EQ(call({HDR_ABOUT, "cget", "-text"}), "À propos");
    // A refused switch leaves the settings file untouched: its write time is unchanged.
    EXPECT_EQ(std::filesystem::last_write_time(settings::_config_path()), before);

    services.answers = {tk::Answer::yes};
    pick_lang(2);
    EXPECT_EQ(services.requests.size(), 2u);
    EXPECT_EQ(settings::current_lang(), "es");
    EXPECT_FALSE(w.has_file());
    // Accepting unloads the file, and the form shows the translated text for no file.
    EXPECT_EQ(w.form().file.info.get(), settings::T("no_file"));
    EXPECT_EQ(stored().language, std::optional<std::string>("es"));
}

TEST_F(HeaderBarTest, ThemeSwitch) {
    auto& w = make("en", "light");
    const std::string var = call({HDR_DISPLAY_MENU, "entrycget", 0, "-variable"});
    // Entry 1 is the light theme and entry 0 the dark one. Invoking the theme already in force
    // asks nothing and changes nothing.
    call({HDR_DISPLAY_MENU, "invoke", 1});   // the theme in force: nothing at all
    EXPECT_EQ(kelvora::ui::current_theme(), "light");
    EXPECT_EQ(stored().theme, "light");

    load();
    services.answers = {tk::Answer::no};
    call({HDR_DISPLAY_MENU, "invoke", 0});
    ASSERT_EQ(services.requests.size(), 1u);
    EXPECT_EQ(services.requests[0].message.text, "Changing theme will unload the current file.\nContinue?");
    EXPECT_EQ(kelvora::ui::current_theme(), "light");
    // After a refusal the menu's variable is set back to the theme still in force.
    EXPECT_EQ(call({"set", var}), "light");
    EXPECT_TRUE(w.has_file());

    services.answers = {tk::Answer::yes};
    call({HDR_DISPLAY_MENU, "invoke", 0});
    EXPECT_EQ(kelvora::ui::current_theme(), "dark");
    EXPECT_FALSE(w.has_file());
    // The bar is coloured from the dark palette now in force.
    EXPECT_EQ(call({HDR_BAR, "cget", "-bg"}), std::string(kelvora::ui::palette().PANEL_BG));
    // The variable is asked for again after the switch rather than reusing the earlier name.
    const std::string var2 = call({HDR_DISPLAY_MENU, "entrycget", 0, "-variable"});
    EXPECT_EQ(call({"set", var2}), "dark");
    EXPECT_EQ(stored().theme, "dark");
}

}  // namespace
