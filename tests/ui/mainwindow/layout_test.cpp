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
#include "ui/mainwindow/header_bar.hpp"
#include "ui/mainwindow/main_window.hpp"
#include "ui/styled_widgets.hpp"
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
        // The window keeps its minimum size.
        const std::string min = call({"wm", "minsize", "."});
        const int shown = std::max(width, std::stoi(min.substr(0, min.find(' '))));
        pump_until(in(), [&] { return call({"winfo", "width", "."}) == std::to_string(shown); }, 5000);
        kelvora::testing::pump_ms(in(), 100);
    }
    // Resizes and waits until the field groups have laid themselves out for the new width (all side by
    // side, or some one field per line) and the right column has been aligned after it. The groups hear
    // of their width from the display's configure events, which a loaded display can be slow to deliver.
    void resize_until(int width, int height, bool stacked) {
        resize(width, height);
        pump_until(in(), [&] { return w->any_fields_stacked() == stacked; }, 5000);
        kelvora::testing::pump_ms(in(), ALIGN_DELAY_MS + 100);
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
    resize_until(1900, 1000, false);
    for (const char* key : {"marker_name", "marker_number", "marker_type"}) EXPECT_EQ(side(marker_cell(key)), "left") << key;
    resize_until(1000, 600, true);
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
    // The right column follows on without the empty band that levelling it on the taller left column
    // would open above the time section.
    const auto num = [&](std::initializer_list<tk::Word> words) { return std::stoi(call(words)); };
    const auto bottom = [&](const std::string& p) { return num({"winfo", "rooty", p}) + num({"winfo", "height", p}); };
    const std::string output = ZezovUvirazGUI::section_path(Slot::output);
    const std::string time = ZezovUvirazGUI::section_path(Slot::time);
    const std::string log = ZezovUvirazGUI::section_path(Slot::log);
    EXPECT_LE(num({"winfo", "rooty", time}) - bottom(output), 12);
    EXPECT_LE(num({"winfo", "rooty", log}) - bottom(time), 12);
    // Browse stays whole at the right end of the path's row; the path gives way.
    const std::string browse = *w->widget("_btn_browse");
    const std::string file = ZezovUvirazGUI::section_path(Slot::file);
    EXPECT_EQ(call({"winfo", "ismapped", browse}), "1");
    EXPECT_EQ(call({"winfo", "width", browse}), call({"winfo", "reqwidth", browse}));
    EXPECT_LE(x_of(browse) + num({"winfo", "width", browse}), x_of(file) + num({"winfo", "width", file}));

    // The signal options stay whole inside their section, one under the other if need be.
    const std::string signals = ZezovUvirazGUI::section_path(Slot::signals);
    for (const char* box : {".options.purge", ".options.aberrant"}) {
        const std::string b = signals + box;
        EXPECT_EQ(call({"winfo", "width", b}), call({"winfo", "reqwidth", b})) << box;
        EXPECT_GE(x_of(b), x_of(signals)) << box;
        EXPECT_LE(x_of(b) + num({"winfo", "width", b}), x_of(signals) + num({"winfo", "width", signals})) << box;
    }

    // At the minimum height the journal gives way and Save and Quit stay whole at the foot.
    resize_until(1000, 300, true);
    for (const char* button : {"_btn_save", "_btn_quit"}) {
        const std::string b = *w->widget(button);
        EXPECT_EQ(call({"winfo", "height", b}), call({"winfo", "reqheight", b})) << button;
        EXPECT_LE(bottom(b), bottom(".")) << button;
    }

    resize_until(1900, 1000, false);
    EXPECT_EQ(side(marker_cell("marker_type")), "left");
}

TEST_F(LayoutTest, TheDropDownListsAreInTheThemesColours) {
    make_loaded("en", "delf0010.21o", "dark");
    for (const std::string& list : {std::string(HDR_LANG_SELECTOR), *w->widget("_cb_rnx_target"),
                                    ZezovUvirazGUI::section_path(Slot::time) + ".mode.offset"}) {
        EXPECT_EQ(call({list, "cget", "-style"}), ui::themed_combobox_style(in())) << list;
    }
}

// An observer section of its own, taller than the output section and the time section together.
class TallObserver : public FormSection {
public:
    void build(ZezovUvirazGUI& w, const std::string& path) override {
        w.root().call({"frame", path, "-height", 500});
        w.root().call({"pack", path, "-fill", "x"});
    }
};

TEST_F(LayoutTest, TheRightColumnIsLevelledOnTheLeftOneOnlyWhileItsFieldsStandSideBySide) {
    Sections sections = program_sections();
    sections[static_cast<std::size_t>(Slot::observer)] = std::make_unique<TallObserver>();
    kelvora::testing::settings_with_disclaimer_accepted();
    w = std::make_unique<ZezovUvirazGUI>(in(), services, std::move(sections));
    const auto num = [&](std::initializer_list<tk::Word> words) { return std::stoi(call(words)); };
    const auto top = [&](Slot slot) { return num({"winfo", "rooty", ZezovUvirazGUI::section_path(slot)}); };
    const auto bottom = [&](Slot slot) { return top(slot) + num({"winfo", "height", ZezovUvirazGUI::section_path(slot)}); };
    for (auto [width, stacked] : {std::pair{1990, false}, std::pair{1150, true}, std::pair{1960, false}}) {
        resize_until(width, 1000, stacked);
        ASSERT_EQ(w->any_fields_stacked(), stacked) << width;
        if (stacked) {
            // Levelled, the time section would stand far below the output section.
            EXPECT_LE(top(Slot::time) - bottom(Slot::output), 12) << width;
            EXPECT_LE(top(Slot::log) - bottom(Slot::time), 12) << width;
        } else {
            EXPECT_EQ(bottom(Slot::time), bottom(Slot::observer)) << width;
            EXPECT_EQ(top(Slot::log), top(Slot::rec_ant)) << width;
        }
    }
}

TEST_F(LayoutTest, Screenshots) {
    const char* out = std::getenv("KELVORA_SHOT_DIR");
    if (!out || !*out) GTEST_SKIP() << "KELVORA_SHOT_DIR is not set";
    for (const char* theme : {"light", "dark"}) {
        for (const char* lang : {"fr", "en", "es", "pt", "pt_br"}) {
            call({"wm", "geometry", ".", ""});   // the root window's own size, not the last test's
            make_loaded(lang, "delf0010.21o", theme);
            kelvora::testing::pump_ms(in(), 300);   // the minimum size is applied at the first idle moment
            // The size the window starts with when nothing maximises it, its minimum size and the whole
            // screen (maximised).
            const auto number = [&](std::initializer_list<tk::Word> words) { return std::stoi(call(words)); };
            const std::string min = call({"wm", "minsize", "."});
            const int min_w = std::stoi(min.substr(0, min.find(' ')));
            const int min_h = std::stoi(min.substr(min.find(' ') + 1));
            const std::pair<const char*, std::pair<int, int>> sizes[] = {
                {"start", {number({"winfo", "width", "."}), number({"winfo", "height", "."})}},
                {"min", {min_w, min_h}},
                {"max", {number({"winfo", "screenwidth", "."}), number({"winfo", "screenheight", "."})}}};
            for (const auto& [name, size] : sizes) {
                const auto [width, height] = size;
                resize(width, height);
                kelvora::testing::pump_ms(in(), 1500);   // the quality scan and the alignment
                const auto shoot = [&](std::string_view suffix) {
                    const std::string file = fmt::format("{}/main-{}-{}-{}{}.png", out, theme, lang, name, suffix);
                    kelvora::testing::run_process({"import", "-window", "root", "-crop",
                                                   fmt::format("{}x{}+0+0", width, height), file});
                };
                shoot("");
                if (std::string_view(name) == "min") {   // the rest of the form, scrolled to its end
                    call({ZezovUvirazGUI::LEFT_CANVAS, "yview", "moveto", 1});
                    kelvora::testing::pump_ms(in(), 300);
                    shoot("-end");
                    call({ZezovUvirazGUI::LEFT_CANVAS, "yview", "moveto", 0});
                }
            }
            w.reset();
            TkTest::TearDown();
        }
    }
}
