// The date and time picker: month grid, day looks against the bounds, paging across years, the
// confirmation and its messages, and the dialog driven through its buttons on the test display.
#include "ui/date_picker.hpp"
#include "ui/theme.hpp"

#include "settings/i18n.hpp"
#include "ui_test_support.hpp"

#include <gtest/gtest.h>

using namespace kelvora::ui;
using kelvora::DateTime;
using kelvora::testing::pump_for;
namespace tk = kelvora::ui::tk;

namespace {
// Unwraps the optional from from_fields without checking it, so every set of fields passed here
// must form a real date and time.
DateTime dt(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int us = 0) {
    return *DateTime::from_fields(y, mo, d, h, mi, s, us);
}
// Offsets are given in seconds: 2 * H is UTC+02:00, and -(3 * H + 1800) is UTC-03:30.
constexpr std::int64_t H = 3600;
// Puts the language back to English when the test ends, even when an assertion stops the test
// early.
struct LangReset {
    ~LangReset() { kelvora::settings::set_lang("en"); }
};
}  // namespace

TEST(DatePickerModel, MonthGridsStartOnMonday) {
    // The grid starts on Monday. February 2021 begins on a Monday and has 28 days, so it fills
    // exactly four rows with nothing left over.
    auto feb = month_matrix(2021, 2);
    ASSERT_EQ(feb.size(), 4u);
    EXPECT_EQ(feb[0][0], 1);
    EXPECT_EQ(feb[3][6], 28);
    // March 2026 begins on a Sunday, in column 6, so its 31 days need six rows and leave two
    // columns of row 5 after the 31st.
    auto mar = month_matrix(2026, 3);
    ASSERT_EQ(mar.size(), 6u);
    EXPECT_EQ(mar[0][5], 0);
    EXPECT_EQ(mar[0][6], 1);
    EXPECT_EQ(mar[5][0], 30);
    EXPECT_EQ(mar[5][1], 31);
    EXPECT_EQ(mar[5][2], 0);
    // The grid has 42 cells, six rows of seven, and every cell after February 2021's 28th is
    // empty.
    auto cells = calendar_cells(2021, 2, 1, std::nullopt, std::nullopt);
    for (int i = 28; i < 42; ++i) EXPECT_EQ(cells[static_cast<std::size_t>(i)].look, DayLook::empty) << i;
}

TEST(DatePickerModel, DayLooksFollowBoundsBeforeSelection) {
    const auto min = dt(2026, 3, 27, 8, 0, 0), max = dt(2026, 3, 29, 23, 0, 0);
    auto cells = calendar_cells(2026, 3, 28, min, max);   // 1 March 2026 is a Sunday: cell 6
    // Day 1 sits in cell 6, so day d is in cell d + 5.
    auto at = [&](int day) { return cells[static_cast<std::size_t>(day + 5)]; };
    EXPECT_EQ(at(26).look, DayLook::out_of_bounds);
    EXPECT_EQ(at(27).look, DayLook::normal);     // a Friday on the bound's own day
    EXPECT_EQ(at(28).look, DayLook::selected);   // a selected Saturday
    EXPECT_EQ(at(29).look, DayLook::weekend);
    EXPECT_EQ(at(30).look, DayLook::out_of_bounds);
    // A selected day outside the bounds shows as out of bounds: the bounds are checked before the
    // selection.
    EXPECT_EQ(calendar_cells(2026, 3, 26, min, max)[26 + 5].look, DayLook::out_of_bounds);   // selected but outside
    // Year 10000 produces only empty cells.
    EXPECT_EQ(calendar_cells(10000, 1, 1, std::nullopt, std::nullopt)[3].look, DayLook::empty);
}

TEST(DatePickerModel, StartValueBoundsAndOffset) {
    // With a +02:00 offset, 31 March 23:30 is shown as 1 April 01:30, so the model opens on April
    // with the 1st selected. The lower bound, 1 March 00:00, is shifted to 02:00 the same way.
    DatePickerModel m(dt(2024, 3, 31, 23, 30, 0), dt(2024, 3, 1), std::nullopt, 1.0, 2 * H);
    EXPECT_EQ(m.year(), 2024);
    EXPECT_EQ(m.month(), 4);
    EXPECT_EQ(m.sel_day(), 1);
    EXPECT_EQ(m.start_fields(), (std::array<std::string, 4>{"01", "30", "00", "00"}));
    EXPECT_EQ(m.min_dt(), dt(2024, 3, 1, 2, 0, 0));
    EXPECT_EQ(m.max_dt(), std::nullopt);
    // A negative offset of 3 h 30 moves the 12:00 bound back to 08:30.
    DatePickerModel neg(dt(2026, 1, 1), dt(2026, 1, 1, 12), dt(2026, 1, 2), 1.0, -(3 * H + 1800));
    EXPECT_EQ(neg.min_dt(), dt(2026, 1, 1, 8, 30));
    // A missing offset and a zero offset behave alike. The centisecond field is cut from the
    // microseconds: 123456 us gives "12".
    for (std::optional<std::int64_t> none : {std::optional<std::int64_t>{}, std::optional<std::int64_t>{0}}) {
        DatePickerModel plain(dt(2026, 3, 27, 8, 1, 2, 123456), dt(2026, 3, 1), std::nullopt, 1.0, none);
        EXPECT_FALSE(plain.has_offset());
        EXPECT_EQ(plain.min_dt(), dt(2026, 3, 1));
        EXPECT_EQ(plain.start_fields(), (std::array<std::string, 4>{"08", "01", "02", "12"}));
    }
    // 999999 us gives "99". The value is cut, not rounded, so it never carries into the seconds.
    EXPECT_EQ(DatePickerModel(dt(2026, 1, 1, 0, 0, 0, 999999), {}, {}, 1.0, {}).start_fields()[3], "99");
    DatePickerModel now({}, {}, {}, 1.0, {});
    // With no start value the model opens on the current local date.
    EXPECT_EQ(now.year(), kelvora::local_now().year());
}

TEST(DatePickerModel, PagingAcrossMonthsAndYears) {
    DatePickerModel m(dt(2024, 3, 31), {}, {}, 1.0, {});
    // Paging from 31 March 2024 to February clamps the day to 29, the last day of that leap-year
    // month. Paging back keeps 29 rather than returning to 31.
    m.prev_month();
    EXPECT_EQ(std::tuple(m.year(), m.month(), m.sel_day()), std::tuple(2024, 2, 29));
    m.next_month();
    EXPECT_EQ(std::tuple(m.year(), m.month(), m.sel_day()), std::tuple(2024, 3, 29));
    DatePickerModel jan(dt(2026, 1, 15), {}, {}, 1.0, {});
    jan.prev_month();
    EXPECT_EQ(std::tuple(jan.year(), jan.month()), std::tuple(2025, 12));
    DatePickerModel dec(dt(2026, 12, 15), {}, {}, 1.0, {});
    dec.next_month();
    EXPECT_EQ(std::tuple(dec.year(), dec.month()), std::tuple(2027, 1));
    // Paging past December 9999 reaches a month with no days shown, and any confirmation there is
    // invalid.
    DatePickerModel end(dt(9999, 12, 31), {}, {}, 1.0, {});
    end.next_month();
    EXPECT_EQ(end.cells()[0].look, DayLook::empty);
    EXPECT_EQ(end.confirm("00", "00", "00", "00").kind, PickerOutcome::invalid);
}

TEST(DatePickerModel, ConfirmationChecksFieldsAndBounds) {
    const auto min = dt(2026, 3, 27, 8, 0, 0);
    struct Case {
        double interval;
        std::string h, m, s, cs;
        PickerOutcome::Kind kind;
        int result_us;
    };
    // Every case opens on 27 March 09:00 with the bounds 08:00 to 23:00 on that day. An interval
    // of 1 s or more ignores the centisecond field. At 0.5 s "57" gives 570000 us and "100" is
    // refused. Spaces and a leading plus sign are accepted; decimals, empty fields and letters are
    // not.
    const Case cases[] = {
        {1.0, "07", "59", "59", "00", PickerOutcome::below_min, 0},
        {1.0, "08", "00", "00", "00", PickerOutcome::ok, 0},
        {1.0, "08", "00", "00", "57", PickerOutcome::ok, 0},        // centiseconds ignored at 1 s and more
        {0.5, "08", "00", "00", "57", PickerOutcome::ok, 570000},
        {0.5, "08", "00", "00", "100", PickerOutcome::invalid, 0},
        {1.0, "24", "00", "00", "00", PickerOutcome::invalid, 0},
        {1.0, "08", "60", "00", "00", PickerOutcome::invalid, 0},
        {1.0, "08", "00", "7.5", "00", PickerOutcome::invalid, 0},
        {1.0, "08", "00", "", "00", PickerOutcome::invalid, 0},
        {1.0, "ab", "00", "00", "00", PickerOutcome::invalid, 0},
        {1.0, " +9 ", "00", "00", "00", PickerOutcome::ok, 0},
        {1.0, "23", "59", "59", "00", PickerOutcome::above_max, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.h + ":" + c.m + ":" + c.s + "." + c.cs);
        DatePickerModel m(dt(2026, 3, 27, 9), min, dt(2026, 3, 27, 23), c.interval, {});
        PickerOutcome o = m.confirm(c.h, c.m, c.s, c.cs);
        EXPECT_EQ(o.kind, c.kind) << o.detail;
        if (o.kind == PickerOutcome::ok) {
            EXPECT_EQ(o.result->microsecond(), c.result_us);
        }
        if (o.kind == PickerOutcome::invalid) {
            EXPECT_FALSE(o.detail.empty());
        }
    }
    // The first unreadable text is told before any range.
    DatePickerModel m(dt(2026, 3, 27), {}, {}, 1.0, {});
    // Both the hour "24" and the seconds "x" are wrong, yet the detail quotes "x": text that
    // cannot be read is reported before any value out of range.
    EXPECT_NE(m.confirm("24", "00", "x", "00").detail.find("\"x\""), std::string::npos);
    // At +02:00 a displayed 10:00 is 08:00 in file time.
    DatePickerModel shifted_m(dt(2026, 3, 27, 8), {}, {}, 1.0, 2 * H);
    EXPECT_EQ(shifted_m.confirm("10", "00", "00", "00").result, dt(2026, 3, 27, 8));
}

TEST(DatePicker, DialogNavigatesConfirmsAndReportsBounds) {
    KELVORA_REQUIRE_DISPLAY(in);
    kelvora::settings::set_lang("en");
    tk::ScriptedServices services;
    // Start 28 March 10:00, bounds 27 March 08:00 to 30 April, a 1 s interval and a +02:00 offset.
    DateTimePickerDialog d(*in, services, ".", "TIME OF FIRST OBS", dt(2026, 3, 28, 10, 0, 0),
                           dt(2026, 3, 27, 8, 0, 0), dt(2026, 4, 30), 1.0, 2 * H);
    const std::string p = d.path();
    EXPECT_EQ(in->call({"wm", "title", p}), "TIME OF FIRST OBS");
    EXPECT_EQ(in->call({"wm", "state", p}), "normal");
    // The dialog holds the grab, so it is modal.
    EXPECT_EQ(in->call({"grab", "current"}), p);
    const std::string banner = in->call({p + ".banner", "cget", "-text"});
    EXPECT_EQ(banner.substr(banner.size() - 9), "UTC+02:00");
    EXPECT_EQ(in->call({p + ".nav.month", "cget", "-text"}), "March 2026");
    // At a 1 s interval the centisecond field is disabled and a hint explains why.
    EXPECT_EQ(in->call({p + ".time.cs", "cget", "-state"}), "disabled");
    EXPECT_EQ(in->call({p + ".time.hint", "cget", "-text"}), "(cs: interval \u2265 1 s)");
    EXPECT_EQ(in->call({p + ".time.h", "get"}), "12");   // 10:00 file time shown at +02:00
    // 27 March (row 4, col 4) is the bound's own day; 26 March is out of bounds.
    EXPECT_EQ(in->call({d.day_button(4, 3), "cget", "-state"}), "disabled");
    EXPECT_EQ(in->call({d.day_button(4, 4), "cget", "-state"}), "normal");
    // The ACCENT background marks the selected 28 March, row 4, column 5.
    EXPECT_EQ(in->call({d.day_button(4, 5), "cget", "-bg"}), palette().ACCENT);   // the selected 28th

    // Twelve pages back reach March 2025. Cell (0, 5) is Saturday 1 March 2025, a whole year below
    // the bound, so it is disabled.
    for (int i = 0; i < 12; ++i) in->call({p + ".nav.prev", "invoke"});
    EXPECT_EQ(in->call({p + ".nav.month", "cget", "-text"}), "March 2025");
    EXPECT_EQ(in->call({d.day_button(0, 5), "cget", "-state"}), "disabled");   // a whole month below the bound
    for (int i = 0; i < 12; ++i) in->call({p + ".nav.next", "invoke"});
    in->call({d.day_button(4, 4), "invoke"});   // pick 27 March
    EXPECT_EQ(d.model().sel_day(), 27);
    in->call({p + ".time.h", "delete", 0, "end"});
    in->call({p + ".time.h", "insert", 0, "09"});   // 09:00 displayed = 07:00 file time, below the bound
    in->call({p + ".btns.ok", "invoke"});
    // ScriptedServices records the warning instead of showing it, and the dialog stays open with
    // the values entered.
    ASSERT_EQ(services.requests.size(), 1u);
    EXPECT_EQ(services.requests[0].message.icon, tk::MessageIcon::warning);
    EXPECT_EQ(services.requests[0].message.title, "Out of range");
    // The bound is given in displayed time: 08:00 file time plus two hours is 10:00.
    EXPECT_EQ(services.requests[0].message.text, "Date/time must be \u2265\n2026-03-27 10:00:00");
    EXPECT_EQ(services.requests[0].message.parent, p);
    EXPECT_EQ(in->call({"winfo", "exists", p}), "1");   // still open with its values

    in->call({p + ".time.h", "set", "23"});
    // The hour spin box goes from 23 up to 00.
    in->call({p + ".time.h", "invoke", "buttonup"});   // wraps
    EXPECT_EQ(in->call({p + ".time.h", "get"}), "00");
    in->call({p + ".time.h", "set", "11"});
    tk::Owner later(*in);
    // wait() runs the event loop until the dialog closes, so OK is pressed from a timer. A
    // displayed 11:00 is within the bounds and gives 09:00 file time.
    later.after(20, [&] { in->call({p + ".btns.ok", "invoke"}); });
    d.wait();
    EXPECT_EQ(in->call({"winfo", "exists", p}), "0");
    EXPECT_EQ(d.result(), dt(2026, 3, 27, 9, 0, 0));   // back in file time
}

TEST(DatePicker, CancelLeavesNoResultAndLanguagesNameTheDays) {
    KELVORA_REQUIRE_DISPLAY(in);
    LangReset reset;
    kelvora::settings::set_lang("fr");
    tk::ScriptedServices services;
    // A 0.5 s interval enables the centisecond field and leaves out the hint. The -03:30 offset is
    // written with the Unicode minus sign.
    DateTimePickerDialog d(*in, services, ".", "T", dt(2026, 3, 27), {}, {}, 0.5, -(3 * H + 1800));
    const std::string p = d.path();
    EXPECT_EQ(in->call({p + ".nav.month", "cget", "-text"}), "Mars 2026");
    EXPECT_EQ(in->call({p + ".cal.h0", "cget", "-text"}), "Lu");
    EXPECT_EQ(in->call({p + ".cal.h6", "cget", "-text"}), "Di");
    // The Sunday header is in ACCENT and weekday headers such as Friday are in TEXT_DIM.
    EXPECT_EQ(in->call({p + ".cal.h6", "cget", "-fg"}), palette().ACCENT);
    EXPECT_EQ(in->call({p + ".cal.h4", "cget", "-fg"}), palette().TEXT_DIM);
    const std::string banner = in->call({p + ".banner", "cget", "-text"});
    EXPECT_EQ(banner.substr(banner.size() - 11), "UTC\u221203:30");
    EXPECT_EQ(in->call({p + ".time.cs", "cget", "-state"}), "normal");
    EXPECT_EQ(in->call({"winfo", "exists", p + ".time.hint"}), "0");
    in->call({p + ".btns.cancel", "invoke"});
    d.wait();
    EXPECT_EQ(d.result(), std::nullopt);
    // An unknown language falls back to English day names. Without an offset the dialog has no
    // banner.
    kelvora::settings::set_lang("xx");
    DateTimePickerDialog other(*in, services, ".", "T", dt(2026, 3, 27));
    EXPECT_EQ(in->call({other.path() + ".cal.h0", "cget", "-text"}), "Mo");
    EXPECT_EQ(in->call({"winfo", "exists", other.path() + ".banner"}), "0");
}
