// The signal catalogue, its tooltips and the selection model of the "Observed signals" panel, driven
// without any window.
#include <gtest/gtest.h>

#include "ui_test_support.hpp"

#include <filesystem>
#include <set>

#include "engine/rinex_file.hpp"
#include "engine/signal_presence.hpp"
#include "settings/i18n.hpp"
#include "ui/mainwindow/signal_catalogue.hpp"
#include "ui/mainwindow/signal_scan_job.hpp"
#include "ui/mainwindow/signal_selection.hpp"

using namespace kelvora;
using namespace kelvora::ui::mainwindow;
using kelvora::testing::LangGuard;

namespace {

// Each pair replaces the signal set stored for one system letter.
engine::SignalPresence presence(std::initializer_list<std::pair<std::string, std::set<std::string>>> entries) {
    engine::SignalPresence p;
    for (const auto& [sys, sigs] : entries) p.entry(sys) = sigs;
    return p;
}

// Fills the per-(system, signal) epoch counts and the total epoch count that coverage percentages
// are taken against.
engine::SignalCounts counts(std::initializer_list<std::pair<engine::SignalKey, std::int64_t>> entries,
                            std::int64_t total) {
    engine::SignalCounts c;
    for (const auto& [k, n] : entries) c.counts[k] = n;
    c.total_epochs = total;
    return c;
}

// Makes an error-level issue for one satellite. The system letter is the id's first character, so
// "E11" gives "E".
engine::QualityIssue issue(std::string sat, std::string code, std::int64_t count) {
    engine::QualityIssue q;
    q.level = "error";
    q.code = std::move(code);
    q.sys = sat.substr(0, 1);
    q.sat = std::move(sat);
    q.count = count;
    return q;
}

// A loaded GPS + Galileo file: G L1C/L2W counted, E L1C counted, GPS satellites G01, G02, E11.
SignalSelection loaded_gps_galileo() {
    // Resets for a new file, scans, and loads a census of 10 epochs per satellite. It then clears
    // the last logged state, so the change journal starts empty and later calls report only
    // changes made afterwards.
    SignalSelection m;
    m.reset(true);
    m.apply_scan(presence({{"G", {"L1C", "L2W"}}, {"E", {"L1C"}}}),
                 counts({{{"G", "L1C"}, 10}, {{"G", "L2W"}, 10}, {{"E", "L1C"}, 10}}, 10),
                 {{"G", {"C1C", "L1C", "L2W"}}, {"E", {"C1C", "L1C"}}});
    m.display_qc({{'G', {{"G01", 10}, {"G02", 10}}}, {'E', {{"E11", 10}}}}, {});
    m.reset_last_logged();
    return m;
}

}  // namespace

TEST(SignalCatalogue, HoldsTheSevenConstellationsInPanelOrderAndEachBandAndAttributeIsDescribed) {
    std::string order;
    std::size_t total = 0;
    for (const auto& c : CONSTELLATION_SIGNALS) {
        order += c.system;
        total += c.codes.size();
        // Each code's second character is the band and its third the attribute, so "L1C" is looked
        // up as band '1', attribute 'C'. Every catalogue code must resolve to a non-empty name for
        // both.
        for (std::string_view code : c.codes) {
            EXPECT_FALSE(signal_band_name(c.system, code[1]).empty()) << c.system << code;
            EXPECT_FALSE(signal_attr_key(c.system, code[1], code[2]).empty()) << c.system << code;
        }
    }
    // The panel order is G, R, E, C, J, S, I. BeiDou alone holds 24 of the 101 codes.
    EXPECT_EQ(order, "GRECJSI");
    EXPECT_EQ(total, 101u);
    EXPECT_EQ(catalogue_codes('C').size(), 24u);
    EXPECT_EQ(catalogue_codes('C')[18], "L7D");   // band 7: I, Q, X before D, P, Z
    EXPECT_EQ(catalogue_codes('E')[14], "L6A");   // Galileo band 6 after 5, 7, 8
    // An unknown system letter has no catalogue codes.
    EXPECT_TRUE(catalogue_codes('X').empty());
}

TEST(SignalCatalogue, TooltipTextFallsBackWithoutFailing) {
    LangGuard en("en");
    struct Case {
        std::string_view sys, sig, expected;
    };
    const Case cases[] = {
        {"G", "L1C", "L1 (1575.42 MHz)\nCivil C/A code"},
        {"R", "L4A", "G1a (1600.995 MHz, CDMA)\nNavigation data"},
        {"E", "L1A", "E1 (1575.42 MHz)\nEncrypted military PRS"},
        {"G", "L9X", "Bande 9\nL9X"},
        {"X", "L1C", "Bande 1\nL1C"},
        {"G", "L1Q", "L1 (1575.42 MHz)\nL1Q"},
        {"G", "C1C", "L1 (1575.42 MHz)\nCivil C/A code"},
        {"G", "L1CZ", "L1 (1575.42 MHz)\nCivil C/A code"},
        {"G", "L1", "L1"},
        {"G", "", ""},
    };
    // The fallbacks, as traced by the cases: - An unknown band gives "Bande" and the digit, and so
    // does an unknown system. - An unknown attribute shows the code itself on the second line. -
    // The leading letter is ignored, so C1C reads like L1C. - Characters past the third are
    // ignored. - A two-character code is shown as it stands. - An empty code gives an empty text.
    for (const auto& c : cases) EXPECT_EQ(_signal_tooltip_text(c.sys, c.sig), c.expected) << c.sys << c.sig;
    // Switching to French changes the attribute line, while the band line with its frequency stays
    // the same.
    LangGuard fr("fr");
    EXPECT_EQ(_signal_tooltip_text("G", "L1C"), "L1 (1575.42 MHz)\nCode civil C/A");
}

// A freshly built model, before any reset or scan, already has all 7 rows and 101 boxes. Every one
// is unticked and disabled, there are no satellites, and nothing is to be removed.
TEST(SignalSelection, BuildStateIsUntickedDisabledAndEmpty) {
    SignalSelection m;
    ASSERT_EQ(m.systems().size(), 7u);
    ASSERT_EQ(m.signals().size(), 101u);
    for (const auto& r : m.systems()) {
        EXPECT_FALSE(r.ticked || r.enabled || r.expanded || r.expand_enabled || r.link.clickable);
        EXPECT_EQ(r.expand_text, "");
    }
    for (const auto& b : m.signals()) EXPECT_FALSE(b.ticked || b.enabled);
    EXPECT_FALSE(m.purge_enabled() || m.purge_ticked() || m.remove_aberrant());
    EXPECT_TRUE(m.satellites().empty());
    EXPECT_TRUE(m.disabled_sys().empty() && m.disabled_sigs().empty() && m.disabled_sats().empty());
    EXPECT_FALSE(m.is_dirty(false));
}

TEST(SignalSelection, ScanResultEnablesCountsAndColoursByTruncatedCoverage) {
    SignalSelection m;
    m.reset(true);
    // "X" has no row and "C1C" no box: both skipped without harm.
    m.apply_scan(presence({{"G", {"L1C", "L2W", "L5Q", "C1C"}}, {"X", {"L1C"}}, {"R", {}}}),
                 counts({{{"G", "L1C"}, 179}, {{"G", "L2W"}, 180}, {{"G", "L5Q"}, 39}, {{"G", "L1P"}, 40},
                         {{"X", "L1C"}, 5}},
                        200),
                 {{"G", {"C1C", "L1C"}}, {"R", {"C1C"}}, {"E", {"C1C"}}, {"X", {"C1C"}}});
    const SignalBox* l1c = m.signal('G', "L1C");
    // The box text appends count/total to the code once the scan has counted it.
    EXPECT_EQ(l1c->text, "L1C 179/200");
    // Coverage is truncated to a whole percent before the colour is chosen: - 180/200 is 90 %, a
    // success. - 179/200 is 89.5 %, truncated to 89, a warning. - 40/200 is 20 %, a warning. -
    // 39/200 is 19.5 %, truncated to 19, an error.
    EXPECT_EQ(l1c->fg, Colour::WARNING);
    EXPECT_EQ(m.signal('G', "L2W")->fg, Colour::SUCCESS);
    EXPECT_EQ(m.signal('G', "L5Q")->fg, Colour::ERROR);
    EXPECT_EQ(m.signal('G', "L1P")->fg, Colour::WARNING);   // counted though not in the presence
    EXPECT_TRUE(m.signal('G', "L1P")->ticked && m.signal('G', "L1P")->enabled);
    // Neither present nor counted, so the box stays disabled.
    EXPECT_FALSE(m.signal('G', "L1W")->enabled);
    const ConstellationRow* g = m.system('G');
    EXPECT_TRUE(g->ticked && g->enabled && g->expand_enabled);
    EXPECT_EQ(g->expand_text, EXPAND_AFTER_LOAD);
    EXPECT_FALSE(m.system('R')->enabled);   // empty set: stays disabled
    // R and E are declared without data: purge-eligible, the option available and ticked; X has data.
    EXPECT_EQ(m.purge_eligible(), (std::set<char>{'E', 'R'}));
    EXPECT_TRUE(m.purge_enabled() && m.purge_ticked());
    // A zero total gives 0 % instead of dividing by zero, hence the error colour.
    EXPECT_EQ(coverage_pct(5, 0), 0);
    EXPECT_EQ(coverage_colour(coverage_pct(5, 0)), Colour::ERROR);
}

TEST(SignalSelection, PurgeOptionFollowsScanAndWindow) {
    SignalSelection m;
    m.reset(true);
    // A RINEX 2 map: nothing declared by letter, nothing eligible, the window refresh does nothing.
    m.apply_scan(presence({{"G", {"L1C"}}}), counts({{{"G", "L1C"}, 3}}, 3), {{"*", {"C1", "L1"}}});
    EXPECT_FALSE(m.purge_enabled() || m.purge_ticked());
    // With no letter-keyed declarations, even an empty window makes nothing eligible, and the call
    // reports false.
    EXPECT_FALSE(m.refresh_purge_eligible({}));

    m.reset(true);
    m.apply_scan(presence({{"G", {"L1C"}}, {"E", {"L1C"}}}), counts({{{"G", "L1C"}, 3}, {{"E", "L1C"}, 3}}, 3),
                 {{"G", {"L1C"}}, {"E", {"L1C"}}});
    // Both declared systems have data, so nothing is eligible and the option stays unavailable.
    EXPECT_FALSE(m.purge_enabled());
    // A window without Galileo: eligible, available and ticked; the E box stays enabled and ticked.
    EXPECT_TRUE(m.refresh_purge_eligible({'G'}));
    EXPECT_TRUE(m.purge_enabled() && m.purge_ticked());
    EXPECT_TRUE(m.system('E')->enabled && m.system('E')->ticked);
    m.set_purge_ticked(false);
    m.refresh_purge_eligible({'G'});
    EXPECT_FALSE(m.purge_ticked());   // the user's choice holds while the option stays available
    // With Galileo back in the window, the option becomes unavailable and loses its tick. When it
    // becomes available again it is ticked afresh, so the earlier untick is not remembered.
    m.refresh_purge_eligible({'G', 'E'});
    EXPECT_FALSE(m.purge_enabled() || m.purge_ticked());
    m.refresh_purge_eligible({'G'});
    EXPECT_TRUE(m.purge_ticked());
    // With the option ticked, the eligible system is removed at save even though no constellation
    // box was unticked.
    EXPECT_EQ(m.removal_sets_for_save().systems, (std::set<std::string>{"E"}));
}

TEST(SignalSelection, SyncCarriesAChangeToTheOtherLevels) {
    {   // unticking a constellation: enabled signals and satellites follow, a disabled box keeps its tick
        SignalSelection m = loaded_gps_galileo();
        m.click_system('G', false);
        EXPECT_FALSE(m.signal('G', "L1C")->ticked || m.signal('G', "L2W")->ticked);
        EXPECT_FALSE(m.satellite('G', "G01")->ticked || m.satellite('G', "G02")->ticked);
        EXPECT_TRUE(m.satellite('E', "E11")->ticked);
        // An enabled constellation left unticked is drawn in the warning colour. Ticked again, it
        // returns to the normal text colour.
        EXPECT_EQ(m.system('G')->fg, Colour::WARNING);
        m.click_system('G', true);
        EXPECT_TRUE(m.signal('G', "L1C")->ticked && m.satellite('G', "G01")->ticked);
        EXPECT_EQ(m.system('G')->fg, Colour::TEXT);
    }
    {   // the last ticked signal unticked: the constellation stays ticked, its satellites untick
        SignalSelection m = loaded_gps_galileo();
        m.click_signal('G', "L1C", false);
        EXPECT_TRUE(m.satellite('G', "G01")->ticked);
        m.click_signal('G', "L2W", false);
        EXPECT_TRUE(m.system('G')->ticked);
        EXPECT_FALSE(m.satellite('G', "G01")->ticked || m.satellite('G', "G02")->ticked);
        // one signal ticked again: the constellation and all its satellites come back
        m.click_signal('G', "L2W", true);
        EXPECT_TRUE(m.satellite('G', "G01")->ticked && m.satellite('G', "G02")->ticked);
    }
    {   // satellites: none -> constellation and its enabled signals off; mixed -> constellation on
        SignalSelection m = loaded_gps_galileo();
        m.set_sat_ticked('G', "G01", false);
        m.set_sat_ticked('G', "G02", false);
        m.sync_selection('G', ChangedBy::sat);
        EXPECT_FALSE(m.system('G')->ticked || m.signal('G', "L1C")->ticked);
        EXPECT_EQ(m.system('G')->fg, Colour::WARNING);
        m.set_sat_ticked('G', "G01", true);
        m.sync_selection('G', ChangedBy::sat);
        EXPECT_TRUE(m.system('G')->ticked);
        EXPECT_FALSE(m.signal('G', "L1C")->ticked);   // mixed: signals keep their values
        m.set_sat_ticked('G', "G02", true);
        m.sync_selection('G', ChangedBy::sat);
        EXPECT_TRUE(m.signal('G', "L1C")->ticked && m.signal('G', "L2W")->ticked);
    }
    {   // "sat" for a constellation without satellites writes nothing, not even the colour
        SignalSelection m = loaded_gps_galileo();
        m.click_system('E', false);
        m.restore_sats({{'E', "E11", true}});
        m.sync_selection('R', ChangedBy::sat);
        // R was never enabled, so the sync leaves its dim colour as it was.
        EXPECT_EQ(m.system('R')->fg, Colour::TEXT_DIM);
        // A change of any other kind recolours G from its tick.
        m.sync_selection('G', ChangedBy::other);
        EXPECT_EQ(m.system('G')->fg, Colour::TEXT);
    }
}

TEST(SignalSelection, RemovalSetsCountOnlyEnabledBoxesUnderTickedConstellations) {
    SignalSelection m = loaded_gps_galileo();
    m.click_signal('G', "L2W", false);
    m.set_sat_ticked('G', "G02", false);
    // While G stays ticked, an unticked signal or satellite under it is listed on its own.
    EXPECT_EQ(m.disabled_sys(), std::set<std::string>{});
    EXPECT_EQ(m.disabled_sigs(), (std::set<engine::SignalKey>{{"G", "L2W"}}));
    EXPECT_EQ(m.disabled_sats(), std::set<std::string>{"G02"});
    // A satellite nobody has seen is never removed; a disabled box never counts.
    EXPECT_EQ(m.satellite('R', "R01"), nullptr);
    EXPECT_FALSE(m.signal('G', "L5Q")->enabled);
    m.click_system('G', false);
    // Once the constellation is unticked, only the constellation is listed, and its boxes are
    // covered by it.
    EXPECT_EQ(m.disabled_sys(), std::set<std::string>{"G"});
    EXPECT_TRUE(m.disabled_sigs().empty() && m.disabled_sats().empty());

    // Every census satellite of a constellation removed removes the constellation for the save.
    SignalSelection s = loaded_gps_galileo();
    s.set_sat_ticked('E', "E11", false);
    EXPECT_EQ(s.disabled_sys(), std::set<std::string>{});
    // E11 is E's only census satellite. The live set stays empty, while the save set gains E.
    EXPECT_EQ(s.removal_sets_for_save().systems, std::set<std::string>{"E"});
}

TEST(SignalSelection, ChangeJournalWritesOneEntryPerChangedSetInOrder) {
    LangGuard en("en");
    SignalSelection m = loaded_gps_galileo();
    EXPECT_TRUE(m.log_state_if_changed().empty());
    m.click_system('E', false);   // its satellites follow but are covered by the constellation
    // Each entry holds the field key, a label key, the old text and the new text, with "None" for
    // an empty set. There is one entry per set changed since the last call, in the order systems,
    // signals, satellites.
    auto entries = m.log_state_if_changed();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0], (SelectionChange{"phase_disabled_sys", "fld_disabled_constellations", "None", "E"}));
    m.click_system('E', true);
    m.click_signal('G', "L2W", false);
    m.set_sat_ticked('G', "G02", false);
    entries = m.log_state_if_changed();
    ASSERT_EQ(entries.size(), 3u);
    // The first entry is E leaving the removed constellations, so its new text is None.
    EXPECT_EQ(entries[0].new_text, "None");
    EXPECT_EQ(entries[1], (SelectionChange{"phase_disabled_sigs", "fld_disabled_signals", "None", "G:L2W"}));
    EXPECT_EQ(entries[2].field_key, "phase_disabled_sats");
    EXPECT_EQ(entries[2].new_text, "G02");
    // Keys are printed as system:signal, sorted by system and then by signal, and joined by a
    // comma and a space.
    EXPECT_EQ(format_removal_set(std::set<engine::SignalKey>{{"G", "L2W"}, {"E", "L5Q"}, {"G", "L1C"}}),
              "E:L5Q, G:L1C, G:L2W");
}

TEST(SignalSelection, AvailabilityWeighsTheLargestAberrantCountAgainstTheEpochs) {
    struct Case {
        const char* name;
        engine::SatCounts census;
        std::vector<engine::QualityIssue> issues;
        bool option;
        bool available;
    };
    // When the option is on, a constellation is unavailable once its largest single aberrant count
    // reaches the census epochs. The cases show: - 70 and 50 are not added together, so 120 epochs
    // stay usable. - PR_ZERO and SNR_LOW do not count. - An issue of another constellation does
    // not count. - With no census entry, or an empty one, the constellation is unavailable
    // whatever the option says.
    const Case cases[] = {
        {"no census entry", {}, {}, false, false},
        {"empty entry", {{'G', {}}}, {}, true, false},
        {"option off", {{'G', {{"G01", 120}}}}, {issue("G01", "FIELD_OVERFLOW", 120)}, false, true},
        {"all epochs aberrant", {{'G', {{"G01", 120}}}}, {issue("G01", "FIELD_OVERFLOW", 120)}, true, false},
        {"largest count only", {{'G', {{"G01", 120}}}},
         {issue("G01", "FIELD_OVERFLOW", 70), issue("G01", "PR_NEGATIVE", 50)}, true, true},
        {"one clean epoch", {{'G', {{"G01", 1}}}}, {}, true, true},
        {"other codes", {{'G', {{"G01", 5}}}}, {issue("G01", "PR_ZERO", 5), issue("G01", "SNR_LOW", 5)}, true, true},
        {"other constellation", {{'G', {{"G01", 5}}}}, {issue("E01", "PR_NEGATIVE", 5)}, true, true},
    };
    for (const auto& c : cases) {
        SignalSelection m;
        m.reset(true);
        // The scan is the same for every case; only the census, the issues and the option differ.
        m.apply_scan(presence({{"G", {"L1C"}}}), counts({{{"G", "L1C"}, 1}}, 1), {{"G", {"L1C"}}});
        m.display_qc(c.census, c.issues);
        m.set_remove_aberrant(c.option);
        EXPECT_EQ(m.constellation_available('G'), c.available) << c.name;
        // The link text and the row's enabled state both follow availability.
        EXPECT_EQ(m.system('G')->link.text, c.available ? LinkText::liste : LinkText::not_available) << c.name;
        EXPECT_EQ(m.system('G')->enabled, c.available) << c.name;
    }
}

TEST(SignalSelection, AberrantOptionGreysAndRestoresRows) {
    SignalSelection m = loaded_gps_galileo();
    m.display_qc({{'G', {{"G01", 10}, {"G02", 10}}}, {'E', {{"E11", 10}}}}, {issue("E11", "PR_OUT_OF_RANGE", 10)});
    m.toggle_expanded('E');
    m.click_signal('E', "L1C", false);   // its only signal: its satellites untick too
    ASSERT_FALSE(m.satellite('E', "E11")->ticked);
    // E's single satellite has all 10 of its epochs aberrant, so the option greys E: disabled,
    // unticked, collapsed and link off. The model then reports unsaved changes.
    m.set_remove_aberrant(true);
    const ConstellationRow* e = m.system('E');
    EXPECT_FALSE(e->enabled || e->ticked || e->expanded || e->link.clickable);
    EXPECT_EQ(e->link.text, LinkText::not_available);
    EXPECT_TRUE(m.is_dirty(true));
    EXPECT_TRUE(m.system('G')->ticked);   // untouched
    m.set_remove_aberrant(false);
    // Unticking the option brings the row back collapsed, with the closed arrow text and the
    // normal name colour.
    EXPECT_TRUE(e->enabled && e->ticked && !e->expanded);
    EXPECT_EQ(e->expand_text, EXPAND_CLOSED);
    EXPECT_EQ(e->name_fg, Colour::TEXT);
    // The whole row comes back, the signal unticked before included; every catalogue signal enabled.
    EXPECT_TRUE(m.signal('E', "L1C")->ticked && m.signal('E', "L8X")->enabled);
    EXPECT_FALSE(m.satellite('E', "E11")->ticked);   // greying and restoring leave satellites alone
}

TEST(SignalSelection, QualityResultBeforeTheScanOnlySetsLinksUntilTheScanComes) {
    SignalSelection m;
    m.reset(true);
    m.display_qc({{'G', {{"G01", 4}}}}, {});
    EXPECT_TRUE(m.system('G')->link.clickable);
    EXPECT_FALSE(m.system('G')->enabled);
    EXPECT_FALSE(m.signal('G', "L5X")->enabled);
    // A census that arrives before the scan only makes links clickable. The scan then enables G.
    // E, present in the scan but missing from the census, is greyed with the not-available link.
    m.apply_scan(presence({{"G", {"L1C"}}, {"E", {"L1C"}}}), counts({{{"G", "L1C"}, 4}}, 4), {{"G", {"L1C"}}});
    EXPECT_TRUE(m.system('G')->enabled);
    EXPECT_FALSE(m.signal('G', "L5X")->enabled);   // not restored wholesale: the row was enabled by the scan
    EXPECT_FALSE(m.system('E')->enabled);          // no census entry: greyed
    EXPECT_EQ(m.system('E')->link.text, LinkText::not_available);
}

TEST(SignalSelection, ReactivateAllReticksSelectableBoxesAndReportsAPriorChange) {
    SignalSelection m = loaded_gps_galileo();
    // On a clean load there is nothing to re-tick, so the call reports false.
    EXPECT_FALSE(m.reactivate_all());   // nothing to re-enable
    m.click_signal('G', "L2W", false);
    m.set_sat_ticked('E', "E11", false);
    // The signal and the satellite are ticked again and the change is reported. Afterwards no
    // unsaved change remains.
    EXPECT_TRUE(m.reactivate_all());
    EXPECT_TRUE(m.signal('G', "L2W")->ticked && m.satellite('E', "E11")->ticked);
    EXPECT_FALSE(m.is_dirty(true));

    // The option ticked without making anything unavailable is no change, but it is unticked.
    m.set_remove_aberrant(true);
    // Unticking an option that greyed nothing is not reported as a change.
    EXPECT_FALSE(m.reactivate_all());
    EXPECT_FALSE(m.remove_aberrant());

    // The option alone greying a constellation is a change; the greyed row's satellites are reticked.
    m.display_qc({{'G', {{"G01", 10}, {"G02", 10}}}, {'E', {{"E11", 10}}}}, {issue("E11", "FIELD_OVERFLOW", 10)});
    m.set_remove_aberrant(true);
    m.set_sat_ticked('E', "E11", false);
    EXPECT_TRUE(m.reactivate_all());
    EXPECT_TRUE(m.system('E')->enabled && m.system('E')->ticked);
    EXPECT_TRUE(m.satellite('E', "E11")->ticked);
}

TEST(SignalSelection, SatelliteDialogRowsAndCancelRestore) {
    SignalSelection m;
    m.reset(true);
    m.display_qc({{'G', {{"G10", 123}, {"G02", 90}, {"G05", 20}, {"G07", 199}}}}, {});
    // Rows are sorted by id (G02, G05, G07, G10) whatever the census order. The percentage is
    // epochs over the base passed in, truncated: 123 of 125 is 98.4, giving 98, and 199 of 1000 is
    // 19.9, giving 19. As for the signal boxes, 90 % is a success and 20 % a warning.
    auto rows = m.sat_dialog_rows('G', 125);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].id, "G02");
    EXPECT_EQ(rows[3].text, "G10   123ep  98%");
    EXPECT_EQ(m.sat_dialog_rows('G', 100)[0].colour, Colour::SUCCESS);   // 90 %
    EXPECT_EQ(m.sat_dialog_rows('G', 100)[1].colour, Colour::WARNING);   // 20 %
    EXPECT_EQ(m.sat_dialog_rows('G', 1000)[2].pct, 19);                  // 199 of 1000
    EXPECT_EQ(m.sat_dialog_rows('G', 0)[1].text, "G05    20ep 2000%");   // base 0 taken as 1
    // With no census for Galileo there are no rows.
    EXPECT_TRUE(m.sat_dialog_rows('E', 100).empty());

    // The snapshot records G's ticks. Restoring it undoes the later untick, as the dialog's Cancel
    // does.
    auto snapshot = m.sat_snapshot('G');
    m.set_sat_ticked('G', "G05", false);
    m.restore_sats(snapshot);
    EXPECT_TRUE(m.satellite('G', "G05")->ticked);
}

TEST(SignalSelection, ResetClearsAnEarlierFile) {
    SignalSelection m = loaded_gps_galileo();
    // toggle_expanded alternates the arrow text between open and closed. The third toggle leaves G
    // open, so the reset has to collapse it, return the box texts to the bare code and drop the
    // census.
    m.toggle_expanded('G');
    EXPECT_EQ(m.system('G')->expand_text, EXPAND_OPEN);
    m.toggle_expanded('G');
    EXPECT_EQ(m.system('G')->expand_text, EXPAND_CLOSED);
    m.toggle_expanded('G');
    m.reset(true);
    const ConstellationRow* g = m.system('G');
    EXPECT_FALSE(g->expanded || g->enabled || g->ticked || g->link.clickable);
    EXPECT_EQ(g->expand_text, "");
    EXPECT_EQ(m.signal('G', "L1C")->text, "L1C");
    EXPECT_TRUE(m.satellites().empty() && m.census().empty());
}

// Compares the background scan with the three engine calls it has to agree with, on four shared
// RINEX files. The positive epoch total keeps two empty results from matching trivially.
TEST(SignalScanJob, AgreesWithTheEngineOnRealFiles) {
    const std::filesystem::path dir = std::filesystem::path(KELVORA_SHARED_DATA) / "rinex";
    for (const char* name : {"FAA100PYF_R_20161700100_15M_01S_MO", "delf0010.21o", "GEOP092I.24o", "INS_1581.19O"}) {
        auto file = engine::load_rinex_file(dir / name);
        auto result = run_signal_scan(file.header_lines, file.data_lines, file.version);
        EXPECT_EQ(result.presence, engine::parse_phase_shifts(file.header_lines, file.data_lines)) << name;
        auto declared = engine::declared_obs_type_map(file.header_lines, file.version);
        EXPECT_EQ(result.counts, engine::detect_signals_from_body(file.data_lines, file.version, declared)) << name;
        EXPECT_EQ(result.obs_type_map, declared) << name;
        EXPECT_GT(result.counts.total_epochs, 0) << name;
    }
}
