// The main window under Xvfb: its construction in both themes and every language, the order and titles
// of the form's sections, the scrolled left column, the header field sections and their counters, and
// the change tracking.
#include "base/numbers.hpp"
#include "engine/header_values.hpp"
#include "settings/i18n.hpp"
#include "ui/mainwindow/main_window.hpp"
#include "ui/theme.hpp"
#include "ui/tk/var.hpp"

#include "test_support.hpp"
#include "ui/tk_fixture.hpp"

#include <gtest/gtest.h>

using namespace kelvora::ui::mainwindow;
namespace tk = kelvora::ui::tk;
using kelvora::testing::pump_until;
using kelvora::testing::TkTest;

namespace {

class MainWindowTest : public TkTest {
protected:
    std::unique_ptr<ZezovUvirazGUI> make(std::string_view lang = "en") {
        kelvora::settings::set_lang(lang);
        kelvora::testing::settings_with_disclaimer_accepted();
        return std::make_unique<ZezovUvirazGUI>(in(), services);
    }
    std::vector<std::string> slaves(const std::string& w) { return tk::split_list(call({"pack", "slaves", w})); }
    std::string cget(const std::string& w, const std::string& opt) { return call({w, "cget", opt}); }
};

}  // namespace

TEST(MainWindowRules, MinimumWidthAndWheelUnits) {
    EXPECT_EQ(min_window_width(400), 960);
    EXPECT_EQ(min_window_width(600), 1080);
    EXPECT_EQ(min_window_width(std::nullopt), 960);
    for (auto [delta, units] : std::vector<std::pair<int, int>>{{120, -1}, {-120, 1}, {360, -3}, {-240, 2}, {60, 0}, {-60, 0}}) {
        EXPECT_EQ(wheel_units(delta), units) << delta;
    }
}

TEST_F(MainWindowTest, SectionsStandInTheirOrderWithTheirTitles) {
    auto w = make("en");
    EXPECT_EQ(call({"wm", "title", "."}), "Kelvora  v1.10");
    std::vector<std::string> left;
    for (Slot s : {Slot::file, Slot::marker, Slot::observer, Slot::rec_ant, Slot::position, Slot::delta, Slot::signals})
        left.push_back(ZezovUvirazGUI::section_path(s));
    EXPECT_EQ(slaves(ZezovUvirazGUI::LEFT_FRAME), left);
    // The action bar stands at the foot, below the journal, packed ahead of it (a short window shrinks the
    // journal, not the bar).
    std::vector<std::string> right{ZezovUvirazGUI::section_path(Slot::output), ZezovUvirazGUI::SPACER_BEFORE_TIME,
                                   ZezovUvirazGUI::section_path(Slot::time), ZezovUvirazGUI::SPACER_BEFORE_LOG,
                                   ZezovUvirazGUI::section_path(Slot::action_bar), ZezovUvirazGUI::section_path(Slot::log)};
    EXPECT_EQ(slaves(ZezovUvirazGUI::RIGHT_FRAME), right);
    EXPECT_EQ(call({"dict", "get", call({"pack", "info", ZezovUvirazGUI::section_path(Slot::action_bar)}), "-side"}),
              "bottom");
    EXPECT_EQ(slaves("."), (std::vector<std::string>{".strip", ".hdr", ".body"}));
    const std::pair<Slot, std::string> titles[] = {
        {Slot::file, "  \U0001F4C2  Source file  "},      {Slot::marker, "  \U0001F4CD  Marker  "},
        {Slot::observer, "  \U0001F464  Observer / Agency  "}, {Slot::rec_ant, "  \U0001F4E1  Receiver / Antenna  "},
        {Slot::position, "  \U0001F310  APPROX POSITION XYZ  (metres, ECEF)  "},
        {Slot::delta, "  \U0001F4E1  ANTENNA DELTA H/E/N  (metres)  "}};
    for (const auto& [slot, title] : titles) EXPECT_EQ(cget(ZezovUvirazGUI::section_path(slot), "-text"), title);
    EXPECT_EQ(cget(*w->widget("_btn_browse"), "-text"), "Browse\u2026");
    EXPECT_EQ(cget(*w->widget("_btn_reload"), "-text"), "\U0001F504 Reload");
    EXPECT_EQ(w->form().file.info.get(), "No file loaded");
}

TEST_F(MainWindowTest, ALoadedFileFillsTheHeaderFieldsWithItsValues) {
    auto w = make("en");
    const auto path = kelvora::testing::shared_data("rinex/07590920.05o").string();
    w->form().file.input.set(path);
    w->_load_file(path);
    ASSERT_TRUE(pump_until(in(), [&] { return w->has_file(); }));
    const auto hv = kelvora::engine::read_header_values(w->loaded()->file.content());
    EXPECT_EQ(w->form().marker.name.get(), hv.marker_name.value_or(""));
    EXPECT_EQ(w->form().observer.agency.get(), hv.agency.value_or(""));
    EXPECT_EQ(w->form().rec_ant.ant_type.get(), hv.ant_type.value_or(""));
    EXPECT_EQ(w->form().position.x.get(), kelvora::format_fixed((*hv.xyz)[0], 4));
    // The status line says that signals are being scanned until the signal scan of the load is back.
    const std::string scanning = kelvora::settings::T("scan_running");
    EXPECT_TRUE(pump_until(in(), [&] { return w->form().file.info.get() != scanning; }));
    EXPECT_EQ(w->form().file.info.get(), "RINEX 2.10 \u00B7 120 epochs  \u00B7  17 header lines");
    EXPECT_EQ(cget(*w->widget("_ent_marker_type"), "-state"), "disabled");
    EXPECT_EQ(cget(*w->widget("_lbl_marker_type_hint"), "-text"), "RINEX 2: field not applicable");
    EXPECT_TRUE(w->saved_flag());
    // The first edit marks the form unsaved and makes Reload prominent.
    w->form().observer.observer.set("X");
    EXPECT_FALSE(w->saved_flag());
    EXPECT_EQ(cget(*w->widget("_btn_reload"), "-bg"), std::string(kelvora::ui::palette().ACCENT));
}
