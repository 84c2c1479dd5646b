// The selection model of the "Observed signals" panel: per constellation, per signal and per satellite
// what is ticked, what can be chosen (enabled) and how each box looks (text and colour role). The panel's
// widgets mirror this model and hold nothing of their own: a click hands the new tick to the model, the
// model carries it through the three levels and the panel redraws from it.
//
// What stays ticked decides what the saved file keeps. Only an enabled box that is unticked removes its
// constellation or signal; a disabled box never counts, whatever it holds. Satellites have no box in the
// panel: they are chosen in the satellite dialog, and a satellite the model has never seen is never
// removed. Declared constellations without data are removed only through the purge option.
//
// The model knows the load's signal scan (counts per signal), the quality scan (satellite census and
// aberrant-record issues) and the aberrant-line option, and from them decides availability: a
// constellation is available when one of its satellites keeps at least one usable epoch.
#pragma once
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/quality_scan.hpp"
#include "engine/satellite_census.hpp"
#include "engine/signal_presence.hpp"
#include "engine/signal_scan.hpp"

namespace kelvora::ui::mainwindow {

// Palette roles the model gives its boxes; the panel turns them into the current theme's colours.
enum class Colour { TEXT, TEXT_DIM, ACCENT, ACCENT2, SUCCESS, WARNING, ERROR };

// The coverage colour of a truncated percentage: SUCCESS from 90, WARNING from 20, ERROR below.
Colour coverage_colour(std::int64_t pct) noexcept;
// 100 * count / base truncated toward zero (exact integer division); 0 when base is 0.
std::int64_t coverage_pct(std::int64_t count, std::int64_t base) noexcept;

// Texts of the expand button.
inline constexpr std::string_view EXPAND_AFTER_LOAD = "\xEF\xBC\x8B";  // U+FF0B full-width plus
inline constexpr std::string_view EXPAND_CLOSED = "+";
inline constexpr std::string_view EXPAND_OPEN = "-";
// The satellite-list link's text, the same in every language.
inline constexpr std::string_view LINK_TEXT = "Liste";

struct SignalBox {
    char system = 0;
    std::string code;            // "L1C"
    bool ticked = false;
    bool enabled = false;
    std::string text;            // the code, or "L1C 179/200" once counted
    Colour fg = Colour::TEXT_DIM;
    Colour disabled_fg = Colour::TEXT_DIM;
};

enum class LinkText { liste, not_available };

struct SatLink {
    LinkText text = LinkText::liste;
    Colour fg = Colour::TEXT_DIM;
    bool underline = true;
    bool clickable = false;   // a press opens the satellite dialog
    bool hover = false;       // the pointer over it shows ACCENT2
};

struct ConstellationRow {
    char system = 0;
    bool ticked = false;
    bool enabled = false;
    Colour fg = Colour::TEXT_DIM;
    Colour name_fg = Colour::TEXT_DIM;
    std::string expand_text;
    bool expand_enabled = false;
    Colour expand_fg = Colour::TEXT_DIM;
    bool expanded = false;
    SatLink link;
};

struct SatTick {
    char system = 0;
    std::string id;   // "G05"
    bool ticked = true;
};

enum class ChangedBy { sys, sig, sat, other };

// One change of a removal set for the journal: the field key, its label key and both sets as text.
struct SelectionChange {
    std::string field_key;   // "phase_disabled_sys", "phase_disabled_sigs", "phase_disabled_sats"
    std::string label_key;   // "fld_disabled_constellations", ...
    std::string old_text;
    std::string new_text;
    bool operator==(const SelectionChange&) const = default;
};

// The sets a save removes.
struct RemovalSets {
    std::set<std::string> systems;
    std::set<engine::SignalKey> signals;
    std::set<std::string> satellites;
    bool operator==(const RemovalSets&) const = default;
};

// The journal text of a removal set: "None" (translated) when empty, else ascending, ", "-joined,
// a signal written "G:L2W".
std::string format_removal_set(const std::set<std::string>& set);
std::string format_removal_set(const std::set<engine::SignalKey>& set);

// One row of the satellite dialog.
struct SatDialogRow {
    std::string id;
    std::int64_t count = 0;
    std::int64_t pct = 0;
    Colour colour = Colour::ERROR;
    std::string text;   // "G05   123ep  98%"
};

class SignalSelection {
public:
    // The build state: every catalogue row and box unticked and disabled, collapsed, links inert,
    // options unticked, no satellites, an empty census.
    SignalSelection();

    const std::vector<ConstellationRow>& systems() const { return systems_; }
    const std::vector<SignalBox>& signals() const { return signals_; }
    const std::vector<SatTick>& satellites() const { return sats_; }
    const ConstellationRow* system(char letter) const;
    const SignalBox* signal(char letter, std::string_view code) const;
    const SatTick* satellite(char letter, std::string_view id) const;

    const engine::SatCounts& census() const { return census_; }
    bool remove_aberrant() const { return remove_aberrant_; }
    bool purge_enabled() const { return purge_enabled_; }
    bool purge_ticked() const { return purge_ticked_; }
    const std::set<char>& purge_eligible() const { return purge_eligible_; }
    const std::optional<std::set<char>>& declared() const { return declared_; }
    // True once the signal scan of the current load has been applied.
    bool populated() const { return populated_; }

    // --- a load ---
    // Everything unticked and disabled, collapsed, links dimmed and inert, satellites and census emptied.
    // `file_loaded` tells whether a file follows (its scan result then comes later).
    void reset(bool file_loaded);
    // The signal scan of the load: first the constellations and signals present (ticked and enabled;
    // letters without a row and codes without a box are skipped), then the counts: every counted box
    // shows "code n/total" in its coverage colour, the declared constellations without data become
    // purge-eligible (their boxes greyed and unticked, the purge option available and ticked).
    // When the quality result of the load came first, availability is brought in line afterwards.
    void apply_scan(const engine::SignalPresence& presence, const engine::SignalCounts& counts,
                    const engine::ObsTypeMap& obs_type_map);
    // The two halves of apply_scan, for callers that have them apart.
    void enable_present(const engine::SignalPresence& presence);
    void apply_signal_counts(const engine::SignalCounts& counts, const engine::ObsTypeMap& obs_type_map);
    // Purge eligibility for the displayed window: `with_data` are the constellations that keep a
    // satellite in it. Returns false (nothing changed) while no declared constellation is known.
    bool refresh_purge_eligible(const std::set<char>& with_data);
    // The quality result: census and issues stored, a ticked satellite for every census satellite that
    // has none, availability refreshed.
    void display_qc(const engine::SatCounts& census, std::vector<engine::QualityIssue> issues);

    // --- user commands (the new tick as the click left it) ---
    void toggle_expanded(char letter);
    void click_system(char letter, bool ticked);
    void click_signal(char letter, std::string_view code, bool ticked);
    void set_purge_ticked(bool ticked);
    // The aberrant-line option: every write refreshes availability.
    void set_remove_aberrant(bool ticked);
    // "Re-enable all"; returns whether the selection was modified before (the file then counts as changed).
    bool reactivate_all();

    // --- consistency and availability ---
    void sync_selection(char letter, ChangedBy changed_by);
    bool constellation_available(char letter) const;
    void refresh_sat_filter_buttons();
    void grey_out(char letter);
    void ungrey(char letter);

    // --- what is removed ---
    std::set<std::string> disabled_sys() const;
    std::set<engine::SignalKey> disabled_sigs() const;
    std::set<std::string> disabled_sats() const;
    // The sets a save removes: the three sets, plus the constellations whose census satellites are all
    // removed, plus the purge-eligible ones when the purge option is ticked.
    RemovalSets removal_sets_for_save() const;
    // Whether the selection holds a change (lights "Re-enable all").
    bool is_dirty(bool file_loaded) const;

    // --- change journal ---
    // The changes of the three sets since the last call, in the order constellations, signals,
    // satellites; the current sets become the last logged ones.
    std::vector<SelectionChange> log_state_if_changed();
    void reset_last_logged();

    // --- satellite dialog ---
    // The rows of `letter`'s census, sorted; creates a ticked satellite for each one that has none.
    // Empty when the census has none. Percentages are taken of `orig_epoch_count` (1 when it is 0).
    std::vector<SatDialogRow> sat_dialog_rows(char letter, std::int64_t orig_epoch_count);
    void set_sat_ticked(char letter, std::string_view id, bool ticked);
    // The ticks of `letter`'s satellites, to put back when the dialog is cancelled.
    std::vector<SatTick> sat_snapshot(char letter) const;
    void restore_sats(const std::vector<SatTick>& snapshot);

private:
    ConstellationRow* row(char letter);
    SignalBox* box(char letter, std::string_view code);
    SatTick* sat(char letter, std::string_view id);
    SatTick& ensure_sat(char letter, std::string_view id);
    bool sys_ticked(char letter) const;

    std::vector<ConstellationRow> systems_;
    std::vector<SignalBox> signals_;
    std::vector<SatTick> sats_;
    engine::SatCounts census_;
    std::vector<engine::QualityIssue> issues_;
    bool remove_aberrant_ = false;
    bool purge_enabled_ = false;
    bool purge_ticked_ = false;
    std::set<char> purge_eligible_;
    std::optional<std::set<char>> declared_;
    bool file_loaded_ = false;
    bool populated_ = false;
    bool qc_displayed_ = false;
    std::optional<std::set<std::string>> last_sys_;
    std::optional<std::set<engine::SignalKey>> last_sigs_;
    std::optional<std::set<std::string>> last_sats_;
};

}  // namespace kelvora::ui::mainwindow
