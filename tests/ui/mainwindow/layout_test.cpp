// The left column's field sections lay themselves out for their width: side by side in a wide window, one
// field per line, entries aligned, in the narrow column of the window's start or minimum size. With
// KELVORA_SHOT_DIR set, screenshots of the whole window with a real file loaded, at both sizes, in both
// themes and the five languages, for a person to look at.
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "settings/i18n.hpp"
#include "test_support.hpp"
#include "ui/mainwindow/main_window.hpp"
#include "ui/theme.hpp"
#include "ui/tk_fixture.hpp"

using namespace kelvora;
using namespace kelvora::ui::mainwindow;
namespace tk = kelvora::ui::tk;
using kelvora::testing::pump_until;
using kelvora::testing::TkTest;

namespace {

class LayoutTest : public TkTest {
protected:
    void TearDown() override {
        w.reset();
        TkTest::TearDown();
        settings::set_lang("en");
        ui::_apply_theme("light");
    }
    void make_loaded(std::string_view lang, const std::string& file, std::string_view theme = "light") {
        kelvora::testing::settings_with_disclaimer_accepted();
        settings::set_lang(lang);
        w = std::make_unique<ZezovUvirazGUI>(in(), services);
        if (ui::current_theme() != theme) {   // as the Display switch does
            ui::_apply_theme(theme);
            w->rebuild();
        }
        const std::string path = kelvora::testing::shared_data("rinex/" + file).string();
        w->form().file.input.set(path);
        w->_load_file(path);
        ASSERT_TRUE(pump_until(in(), [&] { return w->has_file(); }, 20000));
    }
    void resize(int width, int height) {
        call({"wm", "geometry", ".", fmt::format("{}x{}", width, height)});
        pump_until(in(), [&] { return call({"winfo", "width", "."}) == std::to_string(width); }, 5000);
        kelvora::testing::pump_ms(in(), 100);
    }
    std::string side(const std::string& cell) { return call({"dict", "get", call({"pack", "info", cell}), "-side"}); }
    int x_of(const std::string& widget) { return std::stoi(call({"winfo", "rootx", widget})); }
    std::string marker_cell(const char* key) {
        return ZezovUvirazGUI::section_path(Slot::marker) + ".fields.f_" + key;
    }

    std::unique_ptr<ZezovUvirazGUI> w;
};

}  // namespace

TEST_F(LayoutTest, FieldsSideBySideWhenWideOneALineWhenNarrow) {
    make_loaded("en", "delf0010.21o");
    resize(1900, 1000);
    for (const char* key : {"marker_name", "marker_number", "marker_type"}) EXPECT_EQ(side(marker_cell(key)), "left") << key;
    resize(1000, 600);
    for (const char* key : {"marker_name", "marker_number", "marker_type"}) EXPECT_EQ(side(marker_cell(key)), "top") << key;
    // One under the other, the entries start at one x, each at least as wide as its value.
    const std::string name = *w->widget("_ent_marker_name");
    const std::string number = marker_cell("marker_number") + ".g.ent_marker_number";
    EXPECT_EQ(x_of(name), x_of(number));
    for (const std::string& e : {name, number, *w->widget("_ent_ant_type")}) {
        const std::string text = call({e, "get"});
        const int needed = std::stoi(call({"font", "measure", call({e, "cget", "-font"}), text}));
        EXPECT_GE(std::stoi(call({"winfo", "width", e})), needed) << e << " '" << text << "'";
    }
    resize(1900, 1000);
    EXPECT_EQ(side(marker_cell("marker_type")), "left");
}

TEST_F(LayoutTest, Screenshots) {
    const char* out = std::getenv("KELVORA_SHOT_DIR");
    if (!out || !*out) GTEST_SKIP() << "KELVORA_SHOT_DIR is not set";
    for (const char* theme : {"light", "dark"}) {
        for (const char* lang : {"fr", "en", "es", "pt", "pt_br"}) {
            make_loaded(lang, "delf0010.21o", theme);
            for (auto [width, height] : {std::pair{1214, 640}, std::pair{1900, 1040}}) {
                resize(width, height);
                kelvora::testing::pump_ms(in(), 1500);   // the quality scan and the alignment
                const std::string file = fmt::format("{}/main-{}-{}-{}.png", out, theme, lang, width);
                kelvora::testing::run_process({"import", "-window", "root", "-crop",
                                               fmt::format("{}x{}+0+0", width, height), file});
            }
            w.reset();
            TkTest::TearDown();
        }
    }
}
