// The interface foundation: theme palette, font roles and scaling, dialog placement and minimum sizes,
// button looks, styled labels, entries with their length limit, and sections.
#include "ui/fonts.hpp"
#include "ui/styled_widgets.hpp"
#include "ui/theme.hpp"
#include "ui/tk/var.hpp"
#include "ui/window_layout.hpp"

#include "ui_test_support.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace kelvora::ui;
namespace tk = kelvora::ui::tk;

namespace {
// Puts the dark theme back when the scope ends, so a failed assertion cannot leave the light
// palette behind for later tests.
struct ThemeReset {
    ~ThemeReset() { _apply_theme("dark"); }
};
}  // namespace

TEST(Theme, ApplyingAThemeSetsThePaletteAndKeepsTheName) {
    ThemeReset reset;
    // Until a theme is applied, the palette is the dark one.
    EXPECT_EQ(palette(), DARK_PALETTE);
    _apply_theme("light");
    EXPECT_EQ(palette().TEXT, "#20223a");
    EXPECT_EQ(palette().CARD_BG, "#ffffff");
    EXPECT_EQ(palette().ENTRY_BG, "#ffffff");
    EXPECT_EQ(current_theme(), "light");
    _apply_theme("dark");
    EXPECT_EQ(palette(), DARK_PALETTE);
    _apply_theme("light");
    _apply_theme("Dark");   // not a theme name: dark colours, the name kept as given
    EXPECT_EQ(palette(), DARK_PALETTE);
    EXPECT_EQ(current_theme(), "Dark");
}

TEST(Fonts, PickingAFamilyAmongTheInstalledOnes) {
    struct Case {
        std::vector<std::string> available;
        std::string expected;
    };
    // The candidate list decides the order, and the match ignores case. The installed spelling is
    // returned, the later of two case variants wins, and the fallback is used when nothing
    // matches.
    const Case cases[] = {
        {{"Ubuntu", "Cantarell", "DejaVu Sans"}, "Cantarell"},          // list order wins, not install order
        {{"dejavu sans", "Fixed"}, "dejavu sans"},                      // matched without case, given as installed
        {{"DEJAVU SANS", "DejaVu Sans"}, "DejaVu Sans"},                // the later of two case variants
        {{"Fixed", "Terminal"}, "TkDefaultFont"},                       // none installed
        {{}, "TkDefaultFont"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(_pick_font(UI_FONT_CANDIDATES, c.available, "TkDefaultFont"), c.expected);
    }
}

TEST(Fonts, ScalingChangesOnlyWhenMoreThanTenPercentOff) {
    struct Case {
        double ppi, current;
        bool change;
    };
    // The gap is measured against the current factor. 96 ppi gives 1.333 against 1.0, which
    // changes. 100 ppi gives 1.389 against 1.333, only 4%, which stays. 144 ppi gives 2.0, which
    // is 5% from 1.9 but 11% from 1.8. A target of 0 stays and a current of 0 changes.
    const Case cases[] = {{96, 1.0, true}, {72, 1.0, false}, {100, 96.0 / 72, false}, {0, 1.0, false},
                          {144, 1.9, false}, {144, 1.8, true}, {96, 0.0, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(scaling_should_change(c.ppi / 72.0, c.current), c.change) << c.ppi << " " << c.current;
    }
}

TEST(Fonts, RolesStartAsPlatformDefaultsAndFollowTheDisplay) {
    // These roles hold before any display is read. The action-button font is the UI role at 8
    // points, bold.
    EXPECT_EQ(default_font_roles(), (FontRoles{"DejaVu Sans", "DejaVu Sans Mono", "Liberation Mono"}));
    EXPECT_EQ(action_btn_font(), (tk::Font{font_roles().UI_FONT, 8, {"bold"}}));
    KELVORA_REQUIRE_DISPLAY(in);
    // Once resolved, each role is the pick from its candidate list among the families the display
    // has installed.
    _resolve_fonts(*in);
    auto families = tk::split_list(in->call({"font", "families"}));
    EXPECT_EQ(font_roles().UI_FONT, _pick_font(UI_FONT_CANDIDATES, families, "TkDefaultFont"));
    EXPECT_EQ(font_roles().FIX_FONT, _pick_font(FIX_FONT_CANDIDATES, families, "TkFixedFont"));
    EXPECT_EQ(action_btn_font().family, font_roles().UI_FONT);
    EXPECT_EQ(xyz_mono_font(), (tk::Font{font_roles().FIX_FONT, 10, {}}));
    _apply_hidpi_scaling(*in);
    double ppi = std::stod(in->call({"winfo", "fpixels", ".", "1i"}));
    // After the scaling is applied, Tk's factor lies within 10% of the display's ppi/72, so a
    // second pass would not change it.
    EXPECT_FALSE(scaling_should_change(ppi / 72.0, std::stod(in->call({"tk", "scaling"}))));
}

TEST(WindowLayout, CentringAndClampingArithmetic) {
    struct Pos {
        int parent_root, parent_size, win, screen, expected;
    };
    // Start at parent_root + (parent_size - win) / 2, floored, then clamp into [0, screen - win].
    // For example, 100 + 400 = 500, and 1700 - 50 = 1650 is pulled back to 1920 - 500 = 1420.
    const Pos pos[] = {
        {100, 1200, 400, 1920, 500}, {50, 800, 300, 1080, 300},   // centred
        {0, 100, 101, 1920, 0},                                  // -1 from the floor, clamped to 0
        {1700, 400, 500, 1920, 1420},                            // pulled back onto the screen
        {0, 1000, 2000, 1920, 0},                                // wider than the screen
        {-300, 200, 100, -1, 0},                                 // parent off the left edge
    };
    for (const auto& p : pos) {
        EXPECT_EQ(centred_position(p.parent_root, p.parent_size, p.win, p.screen), p.expected) << p.parent_root;
    }
    struct Min {
        int w, h, sw, sh, margin;
        std::pair<int, int> expected;
    };
    // The size is capped at the screen minus the margin (640 - 40 = 600, 480 - 40 = 440). Floors
    // of 200 wide and 150 high are kept even when the screen is smaller, as the 220 × 160 case
    // shows.
    const Min mins[] = {
        {560, 0, 1920, 1080, 40, {560, 150}}, {740, 560, 800, 600, 40, {740, 560}},
        {740, 560, 640, 480, 40, {600, 440}}, {560, 0, 220, 160, 40, {200, 150}},
        {900, 700, 800, 600, 0, {800, 600}},
    };
    for (const auto& m : mins) EXPECT_EQ(clamped_minsize(m.w, m.h, m.sw, m.sh, m.margin), m.expected);
}

TEST(WindowLayout, AHiddenDialogIsCentredByItsRequestedSize) {
    KELVORA_REQUIRE_DISPLAY(in);
    in->call({"wm", "geometry", ".", "1200x800+100+50"});
    in->call({"update"});
    in->call({"toplevel", ".dlg"});
    in->call({"frame", ".dlg.body", "-width", 400, "-height", 300});
    in->call({"pack", ".dlg.body"});
    prepare_dialog(*in, ".dlg", ".", "Dialog [x] $y");
    EXPECT_EQ(in->call({"wm", "title", ".dlg"}), "Dialog [x] $y");
    EXPECT_EQ(in->call({"wm", "state", ".dlg"}), "withdrawn");
    in->call({"update", "idletasks"});
    const int rx = std::stoi(in->call({"winfo", "rootx", "."})), ry = std::stoi(in->call({"winfo", "rooty", "."}));
    // Centring the requested 400 × 300 inside the 1200 × 800 parent gives offsets of 800 / 2 = 400
    // and 500 / 2 = 250.
    _center_on_parent(*in, ".dlg", ".");
    // Never mapped, the dialog reports 1 x 1; its requested 400 x 300 gives the centre.
    EXPECT_EQ(in->call({"wm", "geometry", ".dlg"}).substr(in->call({"wm", "geometry", ".dlg"}).find('+')),
              "+" + std::to_string(rx + 400) + "+" + std::to_string(ry + 250));
    // The height 0 is raised to the floor of 150, and Tk's minsize is set to the returned pair.
    EXPECT_EQ(_clamp_minsize(*in, ".dlg", 560, 0), (std::pair<int, int>{560, 150}));
    EXPECT_EQ(in->call({"wm", "minsize", ".dlg"}), "560 150");
    // A minimum size wider than the request is what the window will show: that is centred.
    _center_on_parent(*in, ".dlg", ".");
    // The width used is now 560, so the x offset is (1200 - 560) / 2 = 320. The height is
    // unchanged.
    EXPECT_EQ(in->call({"wm", "geometry", ".dlg"}).substr(in->call({"wm", "geometry", ".dlg"}).find('+')),
              "+" + std::to_string(rx + 320) + "+" + std::to_string(ry + 250));
}

TEST(WindowLayout, ButtonLooksChangeOnlyTheirColours) {
    KELVORA_REQUIRE_DISPLAY(in);
    ThemeReset reset;
    // The button starts disabled and flat so the test can check that the look calls leave state
    // and relief alone.
    in->call({"button", ".b", "-state", "disabled", "-relief", "flat"});
    for (const char* theme : {"dark", "light"}) {
        _apply_theme(theme);
        _set_btn_prominence(*in, ".b", true);
        EXPECT_EQ(in->call({".b", "cget", "-bg"}), palette().ACCENT);
        EXPECT_EQ(in->call({".b", "cget", "-fg"}), "white");
        EXPECT_EQ(in->call({".b", "cget", "-activebackground"}), palette().ACCENT2);
        EXPECT_EQ(in->call({".b", "cget", "-disabledforeground"}), palette().BTN_DISABLED_FG);
        _set_btn_prominence(*in, ".b", false);
        EXPECT_EQ(in->call({".b", "cget", "-bg"}), palette().PANEL_BG);
        EXPECT_EQ(in->call({".b", "cget", "-fg"}), palette().TEXT_DIM);
        EXPECT_EQ(in->call({".b", "cget", "-activebackground"}), palette().BORDER);
        EXPECT_EQ(in->call({".b", "cget", "-disabledforeground"}), palette().TEXT_DIM);
        EXPECT_EQ(in->call({".b", "cget", "-state"}), "disabled");
        EXPECT_EQ(in->call({".b", "cget", "-relief"}), "flat");
    }
    EXPECT_EQ(CURSOR_BUSY, "watch");
}

TEST(StyledWidgets, LabelsTakeTheirLookFromThePaletteAndFontRole) {
    KELVORA_REQUIRE_DISPLAY(in);
    const std::string family = font_roles().UI_FONT;
    // By default the label uses the UI font at 10 points, normal weight, with text on the card
    // background.
    styled_label(*in, ".a", "Marker");
    EXPECT_EQ(tk::split_list(in->call({".a", "cget", "-font"})), (std::vector<std::string>{family, "10", "normal"}));
    EXPECT_EQ(in->call({".a", "cget", "-fg"}), palette().TEXT);
    EXPECT_EQ(in->call({".a", "cget", "-bg"}), palette().CARD_BG);
    // Size 9 and bold set the font. The extra options replace the background and add an anchor.
    styled_label(*in, ".b", "Time", 9, true, "", {{"bg", "#123456"}, {"anchor", "w"}});
    EXPECT_EQ(tk::split_list(in->call({".b", "cget", "-font"})), (std::vector<std::string>{family, "9", "bold"}));
    EXPECT_EQ(in->call({".b", "cget", "-fg"}), palette().TEXT);
    EXPECT_EQ(in->call({".b", "cget", "-bg"}), "#123456");
    EXPECT_EQ(in->call({".b", "cget", "-anchor"}), "w");
    // An fg in the extra options is refused with invalid_argument.
    EXPECT_THROW(styled_label(*in, ".c", "x", 10, false, "", {{"fg", "red"}}), std::invalid_argument);
}

TEST(StyledWidgets, TheLengthLimitRefusesOnlyGrowthBeyondIt) {
    struct Case {
        std::string current, proposed, reason;
        bool accepted;
    };
    const std::string twenty(20, 'a'), seventy(70, 'b');
    // Edits may not grow the value past 20 characters. Shortening is allowed even above the limit,
    // and a forced write is accepted even at 70.
    const Case cases[] = {
        {std::string(19, 'a'), twenty, "key", true},
        {twenty, twenty + "a", "key", false},
        {std::string(15, 'a'), std::string(25, 'a'), "key", false},   // a paste that overflows, refused whole
        {"", "é", "key", true},
        {seventy, seventy.substr(1), "key", true},                    // shortening an over-long value
        {seventy, seventy + "x", "key", false},
        {"", seventy, "forced", true},                                // the program writes the variable
    };
    for (const auto& c : cases) {
        EXPECT_EQ(length_limit_accepts(c.current, c.proposed, c.reason, 20), c.accepted)
            << c.current.size() << " -> " << c.proposed.size() << " " << c.reason;
    }
    std::string accented;
    for (int i = 0; i < 20; ++i) accented += "é";
    // Characters are counted as code points: each two-byte "é" counts as 1, and so does each
    // four-byte sequence.
    EXPECT_EQ(tcl_code_points(accented), 20u);
    EXPECT_EQ(tcl_code_points("\xED\xA0\xBD\xED\xB8\x80"), 1u);   // one emoji as Tcl 8.6 holds it
    EXPECT_EQ(tcl_code_points("a\xF0\x9F\x98\x80"), 2u);
}

TEST(StyledWidgets, EntriesApplyTheLimitToEditsButShowProgramValuesWhole) {
    KELVORA_REQUIRE_DISPLAY(in);
    tk::Owner owner(*in);
    tk::Var v(*in);
    // The inserts below show that the limit for this entry is 20 characters.
    styled_entry(owner, ".e", &v, 30, 20);
    EXPECT_EQ(in->call({".e", "cget", "-relief"}), "flat");
    EXPECT_EQ(in->call({".e", "cget", "-highlightcolor"}), palette().ACCENT);
    // Disabled in the theme's colours, not Tk's own light grey.
    EXPECT_EQ(in->call({".e", "cget", "-disabledbackground"}), palette().PANEL_BG);
    EXPECT_EQ(in->call({".e", "cget", "-disabledforeground"}), palette().TEXT_DIM);
    // 19 + 1 reaches exactly 20.
    in->call({".e", "insert", "end", std::string(19, 'a')});
    in->call({".e", "insert", "end", "b"});
    EXPECT_EQ(v.get().size(), 20u);
    in->call({".e", "insert", "end", "c"});              // the 21st character is refused
    EXPECT_EQ(v.get(), std::string(19, 'a') + "b");
    const std::string seventy(70, 'x');
    // Setting the variable is a forced write, so the 70 characters are shown even though they
    // exceed the limit.
    v.set(seventy);                                       // a loaded value longer than the limit
    EXPECT_EQ(in->call({".e", "get"}), seventy);
    EXPECT_EQ(in->call({".e", "cget", "-validate"}), "key");   // the limit is still on
    in->call({".e", "delete", 69});                      // it can be shortened
    EXPECT_EQ(v.get().size(), 69u);
    in->call({".e", "insert", "end", "y"});              // but not lengthened
    EXPECT_EQ(v.get().size(), 69u);
    v.set("");
    std::string accented;
    for (int i = 0; i < 20; ++i) accented += "é";
    // Twenty "é" are 40 bytes but only 20 characters, so they fit.
    in->call({".e", "insert", "0", accented});
    EXPECT_EQ(v.get(), accented);
    // With no variable, validation is off and the entry has no limit.
    styled_entry(owner, ".free", nullptr);
    EXPECT_EQ(in->call({".free", "cget", "-validate"}), "none");
    in->call({".free", "insert", "0", seventy});
    EXPECT_EQ(in->call({".free", "get"}), seventy);
}

TEST(StyledWidgets, DropDownListsTakeTheThemesColoursInEveryState) {
    KELVORA_REQUIRE_DISPLAY(in);
    const std::string before = current_theme();
    for (const char* theme : {"dark", "light"}) {
        _apply_theme(theme);
        const Palette& p = palette();
        // Colours are looked up per state on the style name the call returns.
        const std::string style = themed_combobox_style(*in);
        const auto look = [&](const char* option, const char* state) {
            return in->call({"ttk::style", "lookup", style, option, state});
        };
        EXPECT_EQ(look("-fieldbackground", "readonly"), p.ENTRY_BG) << theme;
        EXPECT_EQ(look("-fieldbackground", "disabled"), p.PANEL_BG) << theme;
        EXPECT_EQ(look("-foreground", "readonly"), p.TEXT) << theme;
        EXPECT_EQ(look("-foreground", "disabled"), p.TEXT_DIM) << theme;
    }
    _apply_theme(before);
}

TEST(StyledWidgets, SectionsWithAndWithoutStatus) {
    KELVORA_REQUIRE_DISPLAY(in);
    Section plain = make_section(*in, ".s1", "Marker");
    // The plain title is padded with two spaces on each side, drawn in the accent colour, and has
    // no status label.
    EXPECT_EQ(in->call({".s1", "cget", "-text"}), "  Marker  ");
    EXPECT_EQ(in->call({".s1", "cget", "-fg"}), palette().ACCENT);
    EXPECT_EQ(plain.status_lbl, "");
    tk::Var status(*in, "");
    // With a status variable, a header widget holds the title and a status label that follows the
    // variable, drawn in the warning colour.
    Section timed = make_section(*in, ".s2", "Time window", &status);
    EXPECT_EQ(in->call({".s2", "cget", "-labelwidget"}), ".s2_hdr");
    EXPECT_EQ(in->call({".s2_hdr.title", "cget", "-text"}), "  Time window");
    EXPECT_EQ(in->call({timed.status_lbl, "cget", "-text"}), "");
    status.set("3 epochs");
    EXPECT_EQ(in->call({timed.status_lbl, "cget", "-text"}), "3 epochs");
    EXPECT_EQ(in->call({timed.status_lbl, "cget", "-fg"}), palette().WARNING);
    // An explicit colour replaces the warning colour.
    Section coloured = make_section(*in, ".s3", "T", &status, "#00ff00", {{"width", "50"}});
    EXPECT_EQ(in->call({coloured.status_lbl, "cget", "-fg"}), "#00ff00");
    // A text option is refused, and so is a labelwidget option when a status variable is given.
    EXPECT_THROW(make_section(*in, ".s4", "T", nullptr, "", {{"text", "x"}}), std::invalid_argument);
    EXPECT_THROW(make_section(*in, ".s5", "T", &status, "", {{"labelwidget", ".x"}}), std::invalid_argument);
}
