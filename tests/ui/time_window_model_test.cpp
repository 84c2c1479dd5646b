// The time section's rules without any window: INTERVAL, bounds, the epoch index against the engine's
// own window and thinning, the preview, the status and the reset.
#include <gtest/gtest.h>

#include "ui_test_support.hpp"

#include <fmt/format.h>

#include <filesystem>

#include "engine/empty_epochs.hpp"
#include "engine/rinex_file.hpp"
#include "engine/satellite_removal.hpp"
#include "engine/time_bounds.hpp"
#include "engine/time_filter.hpp"
#include "settings/i18n.hpp"
#include "ui/mainwindow/time_window_model.hpp"

using namespace kelvora;
using namespace kelvora::ui::mainwindow;
using kelvora::testing::LangGuard;

namespace {

// All times fall on 2021-01-01. from_fields returns an optional that is dereferenced, so the
// fields given must be valid.
DateTime at(int h, int m, int s, int us = 0) { return *DateTime::from_fields(2021, 1, 1, h, m, s, us); }

// The shared RINEX samples read by the comparisons with the engine.
const std::filesystem::path RINEX = std::filesystem::path(KELVORA_SHARED_DATA) / "rinex";

}  // namespace

TEST(IntervalRule, RefusalsAndAcceptancesFollowTheFileInterval) {
    LangGuard en("en");
    struct Case {
        std::optional<double> orig;
        const char* text;
        bool valid;
        const char* error;
    };
    // Tolerances, as traced: - Below the file interval by 5e-7 s is accepted, by 2e-6 s refused. -
    // Off a multiple by 0.002 s is accepted, by 0.004 s refused. - The message names the multiple
    // at or below the value and the next one, e.g. 45 gives 30 or 60, and 60.004 gives 60 or 90.
    const Case cases[] = {
        {30, "45", false, "⚠ Must be a multiple of 30.000 s (e.g. 30.000 or 60.000)"},
        {30, "20", false, "⚠ Must be ≥ 30.000 s (original interval)"},
        {30, "29.9999995", true, ""},
        {30, "29.999998", false, "⚠ Must be ≥ 30.000 s (original interval)"},
        {30, "60.002", true, ""},
        {30, "60.004", false, "⚠ Must be a multiple of 30.000 s (e.g. 60.000 or 90.000)"},
        {1, "2.5", false, "⚠ Must be a multiple of 1.000 s (e.g. 2.000 or 3.000)"},
        {1, "0.5", false, "⚠ Must be ≥ 1.000 s (original interval)"},
        {1, "1,5", false, "⚠ Invalid numeric value"},
        {1, "  30 ", true, ""},
        {1, "", true, ""},
        {1, "   ", true, ""},
        {0.1, "0.3", true, ""},
        {0.1, "0.15", false, "⚠ Must be a multiple of 0.100 s (e.g. 0.100 or 0.200)"},
        {30, "nan", false, "⚠ Invalid numeric value"},
        {30, "inf", false, "⚠ Invalid numeric value"},
        {30, "1e400", false, "⚠ Invalid numeric value"},
        // Without a file interval: any positive number, but never zero or less.
        {std::nullopt, "7", true, ""},
        {std::nullopt, "0", false, "⚠ Must be greater than 0 s"},
        {std::nullopt, "-3", false, "⚠ Must be greater than 0 s"},
        {std::nullopt, "abc", false, "⚠ Invalid numeric value"},
        {0.0, "-1", false, "⚠ Must be ≥ 0.000 s (original interval)"},
        {0.0, "0", false, "⚠ Must be greater than 0 s"},
        {0.0, "5", true, ""},
    };
    // A comma, NaN, infinity and an overflowing 1e400 all count as unreadable, while blank text is
    // valid. With a zero file interval the lower bound is checked first, so -1 fails that bound
    // and 0 fails only the positivity rule.
    for (const auto& c : cases) {
        auto r = interval_validity(c.text, c.orig);
        EXPECT_EQ(r.valid, c.valid) << c.text;
        EXPECT_EQ(r.error, c.error) << c.text;
        // A value comes back only for valid text that is not blank. Blank text is valid but leaves
        // the interval unset.
        EXPECT_EQ(r.value.has_value(), c.valid && std::string_view(c.text).find_first_not_of(' ') != std::string_view::npos)
            << c.text;
    }
    // The first argument wins over the second and is written with three decimals; with neither,
    // the result is empty.
    EXPECT_EQ(interval_restore_text(15.0, 30.0), "15.000");
    EXPECT_EQ(interval_restore_text(std::nullopt, 30.0), "30.000");
    EXPECT_EQ(interval_restore_text(std::nullopt, std::nullopt), "");   // never "0.000"
}

TEST(TimeBounds, ValidationAgainstTheDataRangeAndTheOtherBound) {
    LangGuard en("en");
    LoadedTimes loaded;
    loaded.data_first = at(10, 0, 0);
    loaded.data_last = at(11, 0, 0);
    // validate_time_bound takes the time, whether it is the first bound, the loaded times and the
    // other bound. The range comes from the body's first and last epochs.
    EXPECT_EQ(validate_time_bound(at(9, 59, 59), true, loaded, {}), "⚠ Before file start (2021-01-01 10:00:00)");
    EXPECT_EQ(validate_time_bound(at(11, 0, 0), false, loaded, {}), "");
    // Half a second after the last epoch is already refused. The message shows the end without
    // fractional seconds.
    EXPECT_EQ(validate_time_bound(at(11, 0, 0, 500000), false, loaded, {}), "⚠ After file end (2021-01-01 11:00:00)");
    EXPECT_EQ(validate_time_bound(at(10, 30, 0), true, loaded, at(10, 30, 0)), "");
    // A bound may equal the other one but may not cross it, even by 10 ms.
    EXPECT_EQ(validate_time_bound(at(10, 30, 0, 10000), true, loaded, at(10, 30, 0)),
              "⚠ TIME FIRST OBS > TIME LAST OBS");
    EXPECT_EQ(validate_time_bound(at(10, 20, 0), false, loaded, at(10, 30, 0)), "⚠ TIME LAST OBS < TIME FIRST OBS");
    // The header's lines stand in for a body without epochs; with neither only the crossing checks apply.
    LoadedTimes header_only;
    header_only.time_first = at(10, 0, 0, 900000);
    // The header start of 10:00:00.9 is printed to the whole second.
    EXPECT_EQ(validate_time_bound(at(9, 0, 0), true, header_only, {}), "⚠ Before file start (2021-01-01 10:00:00)");
    EXPECT_EQ(validate_time_bound(at(1, 0, 0), true, LoadedTimes{}, {}), "");
}

TEST(EpochIndex, KeepsWhatTheEngineKeepsOnRealFiles) {
    for (const char* name : {"GRAS00FRA_R_20223151700_15M_01S_MO.rnx", "mixed211.05o", "07590920.05o",
                             "BadEpochFlag.06o", "GEOP092I.24o", "rovn0010.21o", "14601736.18o"}) {
        auto file = engine::load_rinex_file(RINEX / name);
        // EpochIndex is built once from the body and answers keep(interval, first, last) with the
        // epoch count and the first and last kept epochs. Each query must match filtering the
        // lines with the engine and counting the result, on seven files of both RINEX generations.
        auto index = EpochIndex::build(file.data_lines, file.version);
        auto bounds = engine::compute_time_bounds(file.data_lines, file.version);
        ASSERT_TRUE(bounds.first && bounds.last) << name;
        EXPECT_EQ(index.total_epochs(), engine::count_epochs(file.data_lines, file.version)) << name;
        const double span = bounds.last->seconds_since(*bounds.first);
        // The thirds are shifted by 0.3 s and 0.7 s so the bounds need not fall on an epoch.
        const auto mid1 = bounds.first->plus_seconds(span / 3.0 + 0.3);
        const auto mid2 = bounds.first->plus_seconds(2.0 * span / 3.0 + 0.7);
        struct Q {
            std::optional<double> interval;
            std::optional<DateTime> t1, t2;
        };
        // The queries cover no filter, thinning alone, each open side, a huge interval, crossed
        // bounds and an interval finer than the file's own.
        const Q queries[] = {
            {std::nullopt, std::nullopt, std::nullopt}, {30.0, std::nullopt, std::nullopt},
            {2.0, mid1, std::nullopt},                   {std::nullopt, std::nullopt, mid2},
            {60.0, mid1, mid2},                          {1e300, std::nullopt, std::nullopt},
            {std::nullopt, mid2, mid1},                  {0.5, bounds.first, bounds.last},
        };
        for (const auto& q : queries) {
            auto kept = engine::filter_data(file.data_lines, file.version, q.interval, q.t1, q.t2);
            auto tb = engine::compute_time_bounds(kept, file.version);
            EpochIndex::Kept expected{engine::count_epochs(kept, file.version), tb.first, tb.last};
            // An absent interval is printed as -1 in the failure message.
            EXPECT_EQ(index.keep(q.interval, q.t1, q.t2), expected) << name << " interval " << q.interval.value_or(-1);
        }
    }
}

TEST(EpochIndex, SnapMovesBoundsOntoKeptEpochs) {
    auto file = engine::load_rinex_file(RINEX / "GRAS00FRA_R_20223151700_15M_01S_MO.rnx");
    auto index = EpochIndex::build(file.data_lines, file.version);
    auto bounds = engine::compute_time_bounds(file.data_lines, file.version);
    auto t1 = bounds.first->plus_seconds(10.5);
    auto t2 = bounds.last->plus_seconds(-100.2);
    // snap_bounds parses the interval text and moves each bound onto a kept epoch. On this file, a
    // first bound 10.5 s after the first epoch becomes 11 s after it, the first epoch at or after
    // the bound.
    auto snapped = snap_bounds(index, "30", t1, t2);
    ASSERT_TRUE(snapped);
    EXPECT_EQ(*snapped->first, *bounds.first->plus_seconds(11));
    // Every 30th epoch from the first one kept, at or before the former last bound.
    auto kept = engine::filter_data(file.data_lines, file.version, 30.0, t1, t2);
    EXPECT_EQ(snapped->last, engine::compute_time_bounds(kept, file.version).last);
    EXPECT_LE(*snapped->last, *t2);
    // Unreadable interval text gives no result at all.
    EXPECT_FALSE(snap_bounds(index, "abc", t1, t2));
    // An open side stays open; a window without epochs leaves both as they are.
    auto open = snap_bounds(index, "", std::nullopt, t2);
    EXPECT_FALSE(open->first);
    // Both bounds lie past the last epoch, so no epoch lies between them and they come back
    // unchanged.
    auto empty = snap_bounds(index, "", bounds.last->plus_seconds(5), bounds.last->plus_seconds(9));
    EXPECT_EQ(empty->first, bounds.last->plus_seconds(5));
}

TEST(EpochPreview, CountsLikeTheSavePipeline) {
    LangGuard en("en");
    auto file = engine::load_rinex_file(RINEX / "FAA100PYF_R_20161700100_15M_01S_MO");
    auto tb = engine::compute_time_bounds(file.data_lines, file.version);
    LoadedTimes loaded;
    loaded.interval = 1.0;
    loaded.data_first = tb.first;
    loaded.data_last = tb.last;
    const std::int64_t o = engine::count_epochs(file.data_lines, file.version);
    auto index = EpochIndex::build(file.data_lines, file.version);

    // Nothing changed (the interval written back with three decimals counts as unchanged): blank.
    auto plan = preview_plan("1.000", tb.first, tb.last, loaded, {}, {});
    ASSERT_TRUE(plan);
    EXPECT_FALSE(plan->something_set());
    // When nothing is set, the preview text is blank whatever the count.
    EXPECT_EQ(preview_text(index.keep(plan->interval, plan->t1, plan->t2).epochs, o, plan->something_set()), "");
    // Thinning by two.
    plan = preview_plan("2", tb.first, tb.last, loaded, {}, {});
    auto n = index.keep(plan->interval, plan->t1, plan->t2).epochs;
    EXPECT_EQ(n, count_kept_epochs(file.data_lines, file.version, 1, *plan));
    // The text gives the kept count over the total and, in brackets, the number dropped.
    EXPECT_EQ(preview_text(n, o, true), fmt::format("→ {} epochs kept / {}  (−{})", n, o, o - n));
    // A constellation removed that empties no epoch: the count stays, without a bracket.
    plan = preview_plan("", tb.first, tb.last, loaded, {"R"}, {});
    // needs_body is set once a constellation is removed, and the kept count then comes from
    // walking the lines.
    EXPECT_TRUE(plan->needs_body());
    EXPECT_EQ(count_kept_epochs(file.data_lines, file.version, 1, *plan), o);
    EXPECT_EQ(preview_text(o, o, plan->something_set()), fmt::format("→ {} epochs kept / {}", o, o));
    // Every constellation removed: every epoch emptied and dropped.
    plan = preview_plan("", tb.first, tb.last, loaded, {"C", "E", "G", "J", "R", "S"}, {});
    EXPECT_EQ(count_kept_epochs(file.data_lines, file.version, 1, *plan), 0);
    EXPECT_FALSE(preview_plan("1,5", tb.first, tb.last, loaded, {}, {}));

    // RINEX 2: satellite removal with the file's record length, equal to the engine's pipeline.
    auto v2 = engine::load_rinex_file(RINEX / "delf0010.21o");
    // The RINEX 2 record length is read from the header and passed on to the satellite filter.
    int rl = engine::rinex2_record_length(v2.header_lines);
    PreviewPlan sats;
    sats.disabled_sats = {"G05", "R01"};
    // The reference is the engine's own chain: filter the satellites, drop the epochs they empty,
    // then count.
    auto direct = engine::count_epochs(
        engine::_drop_empty_epochs(engine::filter_data_by_satellite(v2.data_lines, v2.version,
                                                                    engine::SatSelection::of(sats.disabled_sats), rl),
                                   v2.version),
        v2.version);
    EXPECT_EQ(count_kept_epochs(v2.data_lines, v2.version, rl, sats), direct);
}

TEST(TimeStatus, ModifiedWinsOverComputedAndToleranceDiffers) {
    LangGuard en("en");
    LoadedTimes loaded;
    loaded.interval = 30.0;
    loaded.data_first = at(10, 0, 0);
    loaded.data_last = at(11, 0, 0);
    // The status is blank with no file, when nothing has moved, or when the interval text is
    // unreadable.
    EXPECT_EQ(time_status_text(nullptr, "5", {}, {}), "");
    EXPECT_EQ(time_status_text(&loaded, "30", at(10, 0, 0), at(11, 0, 0)), "");
    EXPECT_EQ(time_status_text(&loaded, "abc", at(10, 0, 0), at(11, 0, 0)), "");
    // 30.0000005 leaves the status blank but still marks the section dirty, and the reset puts
    // back 30.000.
    EXPECT_EQ(time_status_text(&loaded, "30.0000005", at(10, 0, 0), at(11, 0, 0)), "");
    EXPECT_TRUE(time_section_data_dirty(&loaded, "30.0000005", at(10, 0, 0), at(11, 0, 0)));
    EXPECT_EQ(reset_interval_text(loaded, "30.0000005"), "30.000");
    EXPECT_FALSE(time_section_data_dirty(&loaded, "", at(10, 0, 0), at(11, 0, 0)));
    EXPECT_EQ(reset_interval_text(loaded, ""), "30.000");
    // reset_interval_text gives no text when the field already reads the loaded interval, and none
    // when no interval was loaded.
    EXPECT_EQ(reset_interval_text(loaded, " 30 "), std::nullopt);
    EXPECT_TRUE(time_section_data_dirty(&loaded, "abc", at(10, 0, 0), at(11, 0, 0)));
    loaded.time_first_computed = true;
    EXPECT_EQ(time_status_text(&loaded, "30", at(10, 0, 0), at(11, 0, 0)), "(computed by reading the source file)");
    // A moved bound replaces the computed note with the export note.
    EXPECT_EQ(time_status_text(&loaded, "30", at(10, 0, 30), at(11, 0, 0)), "(selected for export)");
    EXPECT_TRUE(time_section_data_dirty(&loaded, "30", at(10, 0, 30), at(11, 0, 0)));
    LoadedTimes no_interval;
    EXPECT_TRUE(time_section_data_dirty(&no_interval, "5", {}, {}));
    EXPECT_EQ(reset_interval_text(no_interval, "5"), std::nullopt);
    // With no file loaded, nothing is dirty.
    EXPECT_FALSE(time_section_data_dirty(nullptr, "5", {}, {}));
}

TEST(TimeSectionDirty, DataAgainstTheLoadedValues) {
    LoadedTimes loaded;
    loaded.interval = 30.0;
    loaded.time_first = at(9, 59, 30);   // the header's TIME OF FIRST OBS, before the first epoch of the body
    loaded.data_first = at(10, 0, 0);
    loaded.time_last = at(11, 0, 0);     // no last epoch of the body: the header's value stands
    const struct {
        std::string_view interval;
        std::optional<DateTime> first, last;
        bool dirty;
    } cases[] = {
        {"30", at(10, 0, 0), at(11, 0, 0), false},
        {"30.000", at(10, 0, 0), at(11, 0, 0), false},
        {" 30.0 ", at(10, 0, 0), at(11, 0, 0), false},
        {"", at(10, 0, 0), at(11, 0, 0), false},           // empty INTERVAL is no change of it
        {"30,0", at(10, 0, 0), at(11, 0, 0), true},        // a decimal comma cannot be read
        {"nan", at(10, 0, 0), at(11, 0, 0), true},
        {"60", at(10, 0, 0), at(11, 0, 0), true},
        {"30", at(10, 0, 0, 1), at(11, 0, 0), true},       // one microsecond away
        {"30", at(10, 0, 0), at(10, 59, 59, 999999), true},
        {"30", at(9, 59, 30), at(11, 0, 0), true},         // the header value, not the first data epoch
        {"30", std::nullopt, at(11, 0, 0), true},
    };
    // The data check compares the first bound with the body's first epoch when there is one, not
    // with the header's TIME OF FIRST OBS. The last bound is compared with the header's time when
    // the body has none. A microsecond either way is a change.
    for (const auto& c : cases)
        EXPECT_EQ(time_section_data_dirty(&loaded, c.interval, c.first, c.last), c.dirty)
            << "'" << c.interval << "' " << (c.first ? c.first->microsecond() : -1);

    // With nothing loaded, only blank fields are clean; any interval or any bound is a change.
    LoadedTimes bare;   // no interval, no times at all
    EXPECT_FALSE(time_section_data_dirty(&bare, "", std::nullopt, std::nullopt));
    EXPECT_TRUE(time_section_data_dirty(&bare, "30", std::nullopt, std::nullopt));
    EXPECT_TRUE(time_section_data_dirty(&bare, "", at(10, 0, 0), std::nullopt));
}

TEST(TimeSectionDirty, DisplayAddsTheModeAndTheCustomOffset) {
    const struct {
        bool data;
        std::string_view mode, offset;
        bool dirty;
    } cases[] = {
        {false, "gps", "UTC+00:00", false},
        {true, "gps", "UTC+00:00", true},
        {false, "local", "UTC+00:00", true},
        {false, "custom", "UTC+00:00", true},
        {false, "gps", "UTC+01:00", true},   // whatever the mode
        {false, "gps", "UTC-00:00", true},
        {false, "GPS", "UTC+00:00", true},   // compared exactly
    };
    // The display is dirty when the data are, when the mode is not exactly "gps", or when the
    // offset is not exactly "UTC+00:00". So "GPS" and "UTC-00:00" both count as changes.
    for (const auto& c : cases)
        EXPECT_EQ(time_section_display_dirty(c.data, c.mode, c.offset), c.dirty) << c.mode << " " << c.offset;
}
