// Tooltips, display offsets and the date display: the arithmetic by tables, the widgets driven with
// generated events on the test display.
#include "ui/date_display.hpp"
#include "ui/theme.hpp"
#include "ui/tooltip.hpp"
#include "ui/tk/var.hpp"
#include "ui/utc_offset.hpp"

#include "ui_test_support.hpp"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace kelvora::ui;
using kelvora::DateTime;
using kelvora::testing::pump_for;
namespace tk = kelvora::ui::tk;

namespace {
// U+2212, the minus sign the offset texts use instead of an ASCII hyphen.
const std::string MINUS = "\u2212";
// Dereferences from_fields' optional; the tests pass only valid fields.
DateTime dt(int y, int mo, int d, int h, int mi, int s, int us = 0) { return *DateTime::from_fields(y, mo, d, h, mi, s, us); }
}  // namespace

TEST(Tooltip, WrapLengthAndPlacement) {
    // The table fits the width minus 40 held between 200 and 420: 300 gives 260, 100 gives 200,
    // 600 gives 420.
    for (auto [width, wrap] : std::vector<std::pair<int, int>>{{600, 420}, {460, 420}, {300, 260}, {240, 200}, {100, 200}}) {
        EXPECT_EQ(tooltip_wraplength({0, 0, width, 500}), wrap) << width;
    }
    const Rect area = tooltip_bounds(100, 50, 800, 600, 1920, 1080);   // 100..900 x 50..650
    struct Case {
        int wx, wy, wh, tw, th;
        std::pair<int, int> expected;
    };
    // Traced: 200 + 12 = 212 and 100 + 20 + 6 = 126; 862 + 150 passes 900, so 900 − 4 − 150 = 746;
    // 600 − 6 − 40 = 554; above would give 80 − 6 − 100 = −26, under 50, so 650 − 4 − 100 = 546.
    const Case cases[] = {
        {200, 100, 20, 150, 40, {212, 126}},   // below the widget, 12 right, 6 under
        {850, 100, 20, 150, 40, {746, 126}},   // near the right edge: 4 inside it
        {200, 100, 20, 900, 40, {104, 126}},   // wider than the area: 4 inside the left edge
        {200, 600, 20, 150, 40, {212, 554}},   // near the bottom: 6 above the widget
        {200, 80, 560, 150, 100, {212, 546}},  // no room above either: 4 above the area's bottom
    };
    for (const auto& c : cases) EXPECT_EQ(tooltip_position(c.wx, c.wy, c.wh, c.tw, c.th, area), c.expected) << c.wy;
    // The window spans −200..600 × −100..500 on a 500 × 400 screen, so the area is the visible
    // part only.
    const Rect off = tooltip_bounds(-200, -100, 800, 600, 500, 400);   // a window partly off the screen
    EXPECT_EQ(off.x0, 0);
    EXPECT_EQ(off.y0, 0);
    EXPECT_EQ(off.x1, 500);
    EXPECT_EQ(off.y1, 400);
    // A tooltip larger than the area both ways sits 4 inside its top-left corner.
    EXPECT_EQ(tooltip_position(0, 0, 10, 2000, 1000, off), (std::pair<int, int>{4, 4}));
}

TEST(Tooltip, ShowsAfterItsDelayAndGoesOnLeaveOrClick) {
    KELVORA_REQUIRE_DISPLAY(in);
    tk::Owner owner(*in);
    in->call({"button", ".b", "-text", "hover me"});
    in->call({"pack", ".b"});
    in->call({"update"});
    int asked = 0;
    std::string text = "first";
    // The text function is asked only when the 100 ms delay expires, never on enter.
    attach_tooltip(owner, ".b", [&] {
        ++asked;
        return text;
    }, 100);
    // The tooltip is a child toplevel of the widget, so its existence is the test of being shown.
    auto tips = [&] { return in->call({"winfo", "exists", ".b.kelvora_tip"}) == "1"; };

    in->call({"event", "generate", ".b", "<Enter>"});
    pump_for(*in, 50);
    EXPECT_FALSE(tips());
    in->call({"event", "generate", ".b", "<Leave>"});   // left before the delay: nothing
    // The leave cancelled the pending delay: 170 ms in all passed, yet nothing was shown nor
    // asked.
    pump_for(*in, 120);
    EXPECT_FALSE(tips());
    EXPECT_EQ(asked, 0);

    in->call({"event", "generate", ".b", "<Enter>"});
    pump_for(*in, 150);
    ASSERT_TRUE(tips());
    EXPECT_EQ(in->call({".b.kelvora_tip.l", "cget", "-text"}), "first");
    // The tip has no window-manager decorations.
    EXPECT_EQ(in->call({"wm", "overrideredirect", ".b.kelvora_tip"}), "1");
    in->call({"event", "generate", ".b", "<Enter>"});   // entering again while shown: still one window
    pump_for(*in, 150);
    // Entering while shown neither makes a second window nor asks for the text again.
    EXPECT_EQ(asked, 1);
    // A generated leave and enter (a list changing rows) hides it and starts the delay again.
    text = "second";
    in->call({"event", "generate", ".b", "<Leave>"});
    // The leave hides the tip at once, without running the loop.
    EXPECT_FALSE(tips());
    in->call({"event", "generate", ".b", "<Enter>"});
    pump_for(*in, 150);
    ASSERT_TRUE(tips());
    EXPECT_EQ(in->call({".b.kelvora_tip.l", "cget", "-text"}), "second");
    in->call({"event", "generate", ".b", "<Button-1>"});   // a click removes it
    EXPECT_FALSE(tips());
    pump_for(*in, 150);
    // The click does not restart the delay: nothing comes back once it passes.
    EXPECT_FALSE(tips());

    text = "";   // nothing to say: nothing shown
    in->call({"event", "generate", ".b", "<Enter>"});
    pump_for(*in, 150);
    // An empty text shows no window.
    EXPECT_FALSE(tips());
    in->call({"event", "generate", ".b", "<Leave>"});
    text = "hidden widget";
    in->call({"event", "generate", ".b", "<Enter>"});
    in->call({"pack", "forget", ".b"});   // unmapped when the delay expires
    pump_for(*in, 150);
    EXPECT_FALSE(tips());
}

TEST(Tooltip, PathTooltipOnlyWhenTheValueOverflows) {
    KELVORA_REQUIRE_DISPLAY(in);
    tk::Owner owner(*in);
    tk::Var v(*in, "short");
    in->call({"entry", ".e", "-textvariable", v.name(), "-width", 10});
    in->call({"pack", ".e"});
    in->call({"update"});
    // "short" fits ten characters, so no tooltip text.
    EXPECT_EQ(_overflow_tooltip_text(owner, ".e", v), "");
    v.set("/a/very/long/path/to/a/rinex/file/that/does/not/fit.rnx");
    // An overflowing value is offered whole as the tooltip.
    EXPECT_EQ(_overflow_tooltip_text(owner, ".e", v), v.get());
    v.set("");
    EXPECT_EQ(_overflow_tooltip_text(owner, ".e", v), "");
    EXPECT_EQ(_overflow_tooltip_text(owner, ".gone", tk::Var(*in, "x")), "");   // errors give nothing
}

TEST(UtcOffset, FormattingChoicesAndParsing) {
    struct F {
        std::int64_t s;
        std::string text;
    };
    // Minutes round half to even: 30 s and −30 s give 00:00 with a plus sign, 90 s gives 00:02,
    // 150 s also 00:02; hours are not capped at 24.
    const F fmt[] = {{0, "UTC+00:00"},         {(5 * 60 + 45) * 60, "UTC+05:45"}, {-(3 * 60 + 30) * 60, "UTC" + MINUS + "03:30"},
                     {30, "UTC+00:00"},        {-30, "UTC+00:00"},              {90, "UTC+00:02"},
                     {-90, "UTC" + MINUS + "00:02"}, {150, "UTC+00:02"},        {100 * 3600, "UTC+100:00"}};
    for (const auto& f : fmt) EXPECT_EQ(_format_utc_offset(f.s), f.text) << f.s;

    auto choices = _utc_offset_choices();
    // −12:00 to +14:00 in 15-minute steps: 26 hours × 4 + 1 = 105 choices, with index 48 at 12
    // hours above the first, UTC+00:00.
    ASSERT_EQ(choices.size(), 105u);
    EXPECT_EQ(choices.front(), "UTC" + MINUS + "12:00");
    EXPECT_EQ(choices[1], "UTC" + MINUS + "11:45");
    EXPECT_EQ(choices[48], "UTC+00:00");
    EXPECT_EQ(choices.back(), "UTC+14:00");
    // Each choice parses and formats back to the same text.
    for (const auto& c : choices) EXPECT_EQ(_format_utc_offset(_parse_utc_offset_str(c)), c);

    const std::int64_t m330 = -(3 * 3600 + 1800);
    // Accepted: U+2212 or hyphen, optional "UTC" and "+", surrounding spaces; minutes over 59
    // carry, so 01:90 is 2 h 30 min.
    const std::pair<std::string, std::int64_t> parsed[] = {
        {"UTC" + MINUS + "03:30", m330}, {"UTC-03:30", m330}, {MINUS + "03:30", m330}, {"-03:30", m330},
        {"05:45", 5 * 3600 + 2700},       {"+05:45", 5 * 3600 + 2700}, {"UTC+00:00", 0}, {" UTC+02:00 ", 7200},
        {"UTC+01:90", 2 * 3600 + 1800},
    };
    for (const auto& [text, s] : parsed) EXPECT_EQ(_parse_utc_offset_str(text), s) << text;
    // Missing minutes, a seconds field, empty text, lower-case "utc" and non-digits are rejected
    // with invalid_argument.
    for (const char* bad : {"UTC+02", "UTC+02:00:00", "", "abc", "utc+02:00", "UTC+aa:00"}) {
        EXPECT_THROW(_parse_utc_offset_str(bad), std::invalid_argument) << bad;
    }
}

TEST(DateDisplay, TextsOfTheStoredValueShiftedForDisplay) {
    struct Case {
        std::optional<DateTime> value;
        std::optional<std::int64_t> offset;
        DateTexts expected;
    };
    // No value gives all three texts empty, separator included; no offset shows the stored time
    // unshifted; 999999 µs shows as .99, cut to hundredths; shifts cross days and years.
    const Case cases[] = {
        {std::nullopt, 7200, {}},
        {dt(2026, 3, 27, 8, 0, 0, 999999), std::nullopt, {"2026-03-27", "T", "08:00:00.99"}},
        {dt(2026, 3, 27, 23, 30, 0), 7200, {"2026-03-28", "T", "01:30:00.00"}},
        {dt(2026, 1, 1, 1, 0, 0), -(3 * 3600 + 1800), {"2025-12-31", "T", "21:30:00.00"}},
        {dt(2026, 1, 1, 1, 0, 0), 0, {"2026-01-01", "T", "01:00:00.00"}},
        {dt(9999, 12, 31, 23, 0, 0), 7200, {"9999-12-31", "T", "23:00:00.00"}},   // cannot move past year 9999
    };
    for (const auto& c : cases) EXPECT_EQ(date_display_texts(c.value, c.offset), c.expected);
}

TEST(DateDisplay, WidgetRendersDebouncesClicksAndLocks) {
    KELVORA_REQUIRE_DISPLAY(in);
    int calls = 0;
    DateDisplayWidget w(*in, ".d", [&] { ++calls; });
    in->call({"pack", ".d"});
    in->call({"update"});
    auto texts = [&] {
        return DateTexts{in->call({".d.date", "cget", "-text"}), in->call({".d.t", "cget", "-text"}),
                         in->call({".d.time", "cget", "-text"})};
    };
    // Before any value the separator is shown; once set_dt(nullopt) is called all three go empty,
    // and an offset alone keeps them so.
    EXPECT_EQ(texts(), (DateTexts{"", "T", ""}));
    w.set_dt(std::nullopt);
    EXPECT_EQ(texts(), DateTexts{});
    w.set_local_offset(3600);
    EXPECT_EQ(texts(), DateTexts{});
    w.set_dt(dt(2026, 3, 27, 23, 30, 0, 120000));
    w.set_local_offset(7200);
    // A later set_local_offset re-renders the stored value: 23:30 + 2 h gives 01:30 on the 28th,
    // and 120000 µs gives .12.
    EXPECT_EQ(texts(), (DateTexts{"2026-03-28", "T", "01:30:00.12"}));
    EXPECT_EQ(w.get_dt(), dt(2026, 3, 27, 23, 30, 0, 120000));
    // get_dt and get_str give the stored value, unshifted by the display offset.
    EXPECT_EQ(w.get_str(), "2026-03-27T23:30:00.12");

    in->call({"event", "generate", ".d.date", "<Button-1>"});
    pump_for(*in, 100);
    // The second press comes 100 ms after the first; no call has run yet.
    in->call({"event", "generate", ".d.time", "<Button-1>"});   // a second press within 200 ms
    EXPECT_EQ(calls, 0);
    pump_for(*in, 150);
    EXPECT_EQ(calls, 1);
    pump_for(*in, 250);
    // The two presses produced a single call, and nothing more follows.
    EXPECT_EQ(calls, 1);

    in->call({"event", "generate", ".d", "<Button-1>"});
    w.set_enabled(false);   // a click accepted before the lock still runs
    in->call({"event", "generate", ".d", "<Button-1>"});
    pump_for(*in, 250);
    // The click before the lock ran; the one after it was refused, so the count rises only to 2.
    EXPECT_EQ(calls, 2);
    // Locked: the X_cursor and border-coloured date and separator; unlocking restores hand2 and
    // the normal colours.
    EXPECT_EQ(in->call({".d", "cget", "-cursor"}), "X_cursor");
    EXPECT_EQ(in->call({".d.t", "cget", "-fg"}), palette().BORDER);
    EXPECT_EQ(in->call({".d.date", "cget", "-fg"}), palette().BORDER);
    w.set_enabled(true);
    EXPECT_EQ(in->call({".d", "cget", "-cursor"}), "hand2");
    EXPECT_EQ(in->call({".d.t", "cget", "-fg"}), palette().T_SEP_COL);
    EXPECT_EQ(in->call({".d.time", "cget", "-fg"}), palette().TEXT);
}
