/*
 * Keeps the selection panel's state as plain data: one row per constellation, one box per
 * catalogue signal, and tick entries for the satellites the quality scan saw, each with the texts
 * and colours the widgets should show. A load calls reset; apply_scan and display_qc may then
 * arrive in either order, and populated_ and qc_displayed_ let whichever comes second finish the
 * rows. User clicks go through sync_selection, which keeps a constellation's own tick, its signals
 * and its satellites consistent. The removal sets for the save and for the journal are derived
 * from entries that are enabled but unticked.
 */
#include "ui/mainwindow/signal_selection.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <map>

#include "settings/i18n.hpp"
#include "ui/mainwindow/signal_catalogue.hpp"

namespace kelvora::ui::mainwindow {

namespace {

// Issue codes whose records the aberrant-line option drops.
constexpr std::array<std::string_view, 3> ABERRANT_CODES{"FIELD_OVERFLOW", "PR_NEGATIVE", "PR_OUT_OF_RANGE"};

// This is an exact, case-sensitive match against the three listed codes.
bool is_aberrant(std::string_view code) {
    return std::find(ABERRANT_CODES.begin(), ABERRANT_CODES.end(), code) != ABERRANT_CODES.end();
}

// A one-letter key of a map holding texts; 0 for any other text.
char letter_of(std::string_view key) { return key.size() == 1 ? key[0] : '\0'; }

template <class Set>
std::string join_or_none(const Set& set, auto&& text_of) {
    // An empty set shows the translated "none" text rather than an empty string, so a journal line
    // always has a word on each side.
    if (set.empty()) return settings::T("lbl_none_disabled");
    std::string out;
    for (const auto& e : set) {
        // The separator goes only between items: {"G","R"} gives "G, R".
        if (!out.empty()) out += ", ";
        out += text_of(e);
    }
    return out;
}

}  // namespace

Colour coverage_colour(std::int64_t pct) noexcept {
    // The thresholds are inclusive: 90 gives SUCCESS, 89 down to 20 give WARNING, and 19 or less
    // gives ERROR.
    if (pct >= 90) return Colour::SUCCESS;
    if (pct >= 20) return Colour::WARNING;
    return Colour::ERROR;
}

std::int64_t coverage_pct(std::int64_t count, std::int64_t base) noexcept {
    // A zero base means no epochs, and it gives 0% instead of a division by zero. Example: 7 of 9
    // gives 700 / 9 = 77.
    if (base == 0) return 0;
    return (100 * count) / base;   // both non-negative: integer division truncates toward zero
}

std::string format_removal_set(const std::set<std::string>& set) {
    return join_or_none(set, [](const std::string& s) { return s; });
}

std::string format_removal_set(const std::set<engine::SignalKey>& set) {
    // A signal key prints as system:code, for example "G:L2W".
    return join_or_none(set, [](const engine::SignalKey& k) { return k.first + ":" + k.second; });
}

// Rows and boxes are built only here, in catalogue order. Later calls change their state but never
// their number or order, so pointers from system() and signal() stay valid.
SignalSelection::SignalSelection() {
    for (const auto& c : CONSTELLATION_SIGNALS) {
        ConstellationRow r;
        r.system = c.system;
        systems_.push_back(r);
        for (std::string_view code : c.codes) {
            SignalBox b;
            b.system = c.system;
            b.code = std::string(code);
            // Before a scan, the box shows only its code; apply_signal_counts later adds the epoch
            // counts to this text.
            b.text = b.code;
            signals_.push_back(std::move(b));
        }
    }
}

const ConstellationRow* SignalSelection::system(char letter) const {
    for (const auto& r : systems_)
        if (r.system == letter) return &r;
    return nullptr;
}
// The non-const lookups reuse the const searches and cast the const away, which a non-const member
// may do on its own data.
ConstellationRow* SignalSelection::row(char letter) { return const_cast<ConstellationRow*>(system(letter)); }

const SignalBox* SignalSelection::signal(char letter, std::string_view code) const {
    for (const auto& b : signals_)
        if (b.system == letter && b.code == code) return &b;
    return nullptr;
}
SignalBox* SignalSelection::box(char letter, std::string_view code) {
    return const_cast<SignalBox*>(signal(letter, code));
}

const SatTick* SignalSelection::satellite(char letter, std::string_view id) const {
    for (const auto& s : sats_)
        if (s.system == letter && s.id == id) return &s;
    return nullptr;
}
SatTick* SignalSelection::sat(char letter, std::string_view id) { return const_cast<SatTick*>(satellite(letter, id)); }

SatTick& SignalSelection::ensure_sat(char letter, std::string_view id) {
    if (SatTick* s = sat(letter, id)) return *s;
    // A satellite not seen before is added ticked. push_back may move the existing entries, so a
    // SatTick pointer taken earlier must not be kept across this call.
    sats_.push_back(SatTick{letter, std::string(id), true});
    return sats_.back();
}

bool SignalSelection::sys_ticked(char letter) const {
    const ConstellationRow* r = system(letter);
    // This returns false for an unknown letter as well as for an unticked row.
    return r && r->ticked;
}

// ---------------------------------------------------------------------------------------------- a load

void SignalSelection::reset(bool file_loaded) {
    // Every box goes back to disabled and unticked, in dim colours, and shows its bare code again.
    for (auto& b : signals_) {
        b.ticked = false;
        b.enabled = false;
        b.fg = b.disabled_fg = Colour::TEXT_DIM;
        b.text = b.code;
    }
    for (auto& r : systems_) {
        r.ticked = false;
        r.enabled = false;
        r.fg = Colour::TEXT_DIM;
        r.expand_text.clear();
        r.expand_enabled = false;
        r.expanded = false;
        // The link keeps its text, font and hover look; only its colour and its click go.
        r.link.fg = Colour::TEXT_DIM;
        r.link.clickable = false;
    }
    // Satellites and the census are dropped entirely. Clearing populated_ and qc_displayed_ makes
    // the next scan and quality results of this load start from nothing.
    sats_.clear();
    census_.clear();
    // With file_loaded false, refresh_sat_filter_buttons lets the rows follow a quality result at
    // once, without waiting for a scan.
    file_loaded_ = file_loaded;
    populated_ = false;
    qc_displayed_ = false;
}

void SignalSelection::enable_present(const engine::SignalPresence& presence) {
    for (const auto& entry : presence.systems) {
        // A system listed with no signals gets no row enabled.
        if (entry.signals.empty()) continue;
        // A system name longer than one letter maps to 0 and finds no row.
        ConstellationRow* r = row(letter_of(entry.system));
        if (!r) continue;   // a system the panel has no row for is skipped, as unknown signals are
        r->ticked = true;
        r->enabled = true;
        r->fg = Colour::TEXT;
        r->expand_text = std::string(EXPAND_AFTER_LOAD);
        r->expand_enabled = true;
        r->expand_fg = Colour::ACCENT;
        for (const auto& code : entry.signals) {
            SignalBox* b = box(r->system, code);
            if (!b) continue;   // not a phase signal of the catalogue ("C1C")
            b->ticked = true;
            b->enabled = true;
            b->fg = Colour::TEXT;
            b->text = code;
        }
    }
    populated_ = true;
}

void SignalSelection::apply_signal_counts(const engine::SignalCounts& counts, const engine::ObsTypeMap& obs_type_map) {
    std::set<char> with_data;
    // Each counted signal that has a catalogue box is enabled and ticked, even at zero epochs, and
    // takes its colour from its coverage. Example: 45 of 50 epochs is 90%, giving SUCCESS and the
    // text "L1C 45/50".
    for (const auto& [key, n] : counts.counts) {
        char letter = letter_of(key.first);
        // Only a signal with at least one epoch marks its constellation as having data, and letter
        // 0, from a multi-letter key, is left out.
        if (n > 0 && letter) with_data.insert(letter);
        SignalBox* b = box(letter, key.second);
        // A signal outside the catalogue still counts toward with_data above, but changes no box
        // or row.
        if (!b) continue;
        Colour c = coverage_colour(coverage_pct(n, counts.total_epochs));
        b->ticked = true;
        b->enabled = true;
        b->text = fmt::format("{} {}/{}", b->code, n, counts.total_epochs);
        b->fg = b->disabled_fg = c;
        ConstellationRow* r = row(letter);
        if (!r) continue;
        r->ticked = true;
        // A row the presence pass already enabled keeps its look; only a row reached through
        // counts alone is brought up here.
        if (!r->enabled) {
            r->enabled = true;
            r->fg = Colour::TEXT;
        }
        if (!r->expand_enabled) {
            r->expand_text = std::string(EXPAND_AFTER_LOAD);
            r->expand_enabled = true;
            r->expand_fg = Colour::ACCENT;
        }
    }
    std::set<char> declared;
    for (const auto& [key, codes] : obs_type_map)
        if (char letter = letter_of(key); letter && letter != '*') declared.insert(letter);
    declared_ = declared;
    // A constellation is eligible for purge when it is declared but has no epoch of data: declared
    // {G,R,E} with data in {G,E} gives {R}.
    purge_eligible_.clear();
    for (char d : declared)
        if (!with_data.contains(d)) purge_eligible_.insert(d);
    for (char e : purge_eligible_) {
        ConstellationRow* r = row(e);
        // Such a row is disabled and unticked, even if presence had enabled it. disabled_sys then
        // skips it, and it is removed only through the purge option.
        if (r && r->enabled) {
            r->enabled = false;
            r->fg = Colour::TEXT_DIM;
            r->ticked = false;
        }
    }
    // Whenever any constellation qualifies, the purge option is offered and pre-ticked, which
    // replaces any earlier choice.
    purge_enabled_ = purge_ticked_ = !purge_eligible_.empty();
}

void SignalSelection::apply_scan(const engine::SignalPresence& presence, const engine::SignalCounts& counts,
                                 const engine::ObsTypeMap& obs_type_map) {
    // The order matters: counts overwrite the texts and colours that presence set, and may disable
    // rows that presence enabled.
    enable_present(presence);
    apply_signal_counts(counts, obs_type_map);
    // A quality result that arrived first only set the links; now the rows can follow it.
    if (qc_displayed_) refresh_sat_filter_buttons();
}

bool SignalSelection::refresh_purge_eligible(const std::set<char>& with_data) {
    // This gives no answer without a loaded file and a non-empty declared set. declared_ is set
    // only by apply_signal_counts, so nothing happens before the scan has been applied.
    if (!file_loaded_ || !declared_ || declared_->empty()) return false;
    bool was_available = purge_enabled_;
    purge_eligible_.clear();
    for (char d : *declared_)
        if (!with_data.contains(d)) purge_eligible_.insert(d);
    if (!purge_eligible_.empty()) {
        purge_enabled_ = true;
        // The tick is set only when the option becomes available, so a user who unticked it keeps
        // that choice across refreshes that still find something eligible.
        if (!was_available) purge_ticked_ = true;
    } else {
        purge_enabled_ = purge_ticked_ = false;
    }
    return true;
}

void SignalSelection::display_qc(const engine::SatCounts& census, std::vector<engine::QualityIssue> issues) {
    census_ = census;
    issues_ = std::move(issues);
    // Every census satellite gets a tick entry. New entries start ticked, and existing entries
    // keep their tick.
    for (const auto& [letter, sats] : census_)
        for (const auto& [id, n] : sats) ensure_sat(letter, id);
    // The flag is set before the refresh, so a later apply_scan knows it must run the refresh
    // again for the rows.
    qc_displayed_ = true;
    refresh_sat_filter_buttons();
}

// ------------------------------------------------------------------------------------------ commands

void SignalSelection::toggle_expanded(char letter) {
    ConstellationRow* r = row(letter);
    if (!r) return;
    r->expanded = !r->expanded;
    r->expand_text = std::string(r->expanded ? EXPAND_OPEN : EXPAND_CLOSED);
}

void SignalSelection::click_system(char letter, bool ticked) {
    ConstellationRow* r = row(letter);
    if (!r) return;
    r->ticked = ticked;
    sync_selection(letter, ChangedBy::sys);
}

void SignalSelection::click_signal(char letter, std::string_view code, bool ticked) {
    SignalBox* b = box(letter, code);
    if (!b || !row(letter)) return;
    b->ticked = ticked;
    sync_selection(letter, ChangedBy::sig);
}

// While the option is unavailable, ticking it leaves it false.
void SignalSelection::set_purge_ticked(bool ticked) { purge_ticked_ = ticked && purge_enabled_; }

void SignalSelection::set_remove_aberrant(bool ticked) {
    remove_aberrant_ = ticked;
    // The aberrant option changes which constellations count as available, so the rows and links
    // are worked out again.
    refresh_sat_filter_buttons();
}

bool SignalSelection::reactivate_all() {
    // Dirtiness is read before anything changes, so the return value tells whether there was
    // anything to undo.
    bool was_dirty = is_dirty(file_loaded_);
    // Clearing the option first lets refresh_sat_filter_buttons ungrey the rows the option had
    // greyed out, before the loops below tick them.
    if (remove_aberrant_) set_remove_aberrant(false);
    for (auto& r : systems_)
        if (r.enabled) {
            r.ticked = true;
            r.fg = Colour::TEXT;
        }
    // Disabled rows and boxes stay unticked. Satellites have no enabled flag, so every satellite
    // is ticked.
    for (auto& b : signals_)
        if (b.enabled) b.ticked = true;
    for (auto& s : sats_) s.ticked = true;
    return was_dirty;
}

// ------------------------------------------------------------------------- consistency, availability

void SignalSelection::sync_selection(char letter, ChangedBy changed_by) {
    ConstellationRow* r = row(letter);
    if (!r) return;
    const bool sys_checked = r->ticked;
    auto set_enabled_signals = [&](bool v) {
        for (auto& b : signals_)
            if (b.system == letter && b.enabled) b.ticked = v;
    };
    auto set_sats = [&](bool v) {
        for (auto& s : sats_)
            if (s.system == letter) s.ticked = v;
    };
    switch (changed_by) {
    case ChangedBy::sys:
        // A constellation's tick is copied to its enabled signals and to all of its satellites.
        set_enabled_signals(sys_checked);
        set_sats(sys_checked);
        break;
    case ChangedBy::sig: {
        bool any_enabled = false, any_on = false;
        for (const auto& b : signals_)
            if (b.system == letter && b.enabled) {
                any_enabled = true;
                any_on = any_on || b.ticked;
            }
        // The row turns on when any enabled signal is on, or when it has no enabled signals at
        // all. Unticking its last signal leaves the row's tick as it was, but unticks its
        // satellites.
        bool on = any_on || !any_enabled;
        if (on) r->ticked = true;
        set_sats(on);
        break;
    }
    case ChangedBy::sat: {
        bool any = false, all_on = true, none_on = true;
        for (const auto& s : sats_)
            if (s.system == letter) {
                any = true;
                all_on = all_on && s.ticked;
                none_on = none_on && !s.ticked;
            }
        if (!any) return;   // no satellites: nothing written, not even the colour
        // With no satellite ticked, the row and its enabled signals are unticked. With some
        // ticked, the row is ticked, but the signals change only when all satellites are ticked,
        // so a partial satellite choice keeps the signal ticks.
        if (none_on) {
            r->ticked = false;
            set_enabled_signals(false);
        } else {
            r->ticked = true;
            if (all_on) set_enabled_signals(true);
        }
        break;
    }
    // A change from elsewhere only recolours the row.
    case ChangedBy::other:
        break;
    }
    // A row unticked by choice shows WARNING, while greyed rows use TEXT_DIM.
    r->fg = r->ticked ? Colour::TEXT : Colour::WARNING;
}

bool SignalSelection::constellation_available(char letter) const {
    auto it = census_.find(letter);
    // Availability first needs at least one census satellite for the letter.
    if (it == census_.end() || it->second.empty()) return false;
    if (!remove_aberrant_) return true;
    // With the aberrant option, each satellite's bound is the largest count among its aberrant
    // issues, not their sum. The satellite keeps data only if its epoch count exceeds that bound.
    // Example: 100 epochs with issues of 40 and 100 gives a bound of 100, so nothing is left.
    std::map<std::string, std::int64_t> aberrant_max;
    for (const auto& issue : issues_) {
        if (letter_of(issue.sys) != letter || !is_aberrant(issue.code)) continue;
        auto& m = aberrant_max[issue.sat];
        m = std::max(m, issue.count);
    }
    for (const auto& [id, n] : it->second) {
        auto a = aberrant_max.find(id);
        if (n > (a == aberrant_max.end() ? 0 : a->second)) return true;
    }
    return false;
}

void SignalSelection::refresh_sat_filter_buttons() {
    // Before the scan of a load is applied the rows are not yet the file's: only the links follow,
    // the rows follow when the scan result comes (apply_scan).
    bool rows_follow = !file_loaded_ || populated_;
    for (auto& r : systems_) {
        if (constellation_available(r.system)) {
            // An available row gets the clickable list link. A disabled row is ungreyed, which
            // ticks it and its boxes; an enabled row keeps its ticks.
            r.link = SatLink{LinkText::liste, Colour::ACCENT, true, true, true};
            if (rows_follow && !r.enabled) ungrey(r.system);
        } else {
            r.link = SatLink{LinkText::not_available, Colour::TEXT_DIM, false, false, false};
            // Unavailable rows are greyed again on every refresh, so any ticks on them are
            // cleared.
            if (rows_follow) grey_out(r.system);
        }
    }
}

void SignalSelection::grey_out(char letter) {
    ConstellationRow* r = row(letter);
    if (!r) return;
    r->ticked = false;
    r->enabled = false;
    r->fg = Colour::TEXT_DIM;
    r->name_fg = Colour::TEXT_DIM;
    r->expand_text.clear();
    r->expand_enabled = false;
    r->expanded = false;
    // Every box of the letter is disabled, not only the enabled ones, while satellite ticks are
    // left as they are.
    for (auto& b : signals_)
        if (b.system == letter) {
            b.ticked = false;
            b.enabled = false;
            b.fg = b.disabled_fg = Colour::TEXT_DIM;
        }
}

void SignalSelection::ungrey(char letter) {
    ConstellationRow* r = row(letter);
    if (!r) return;
    r->ticked = true;
    r->enabled = true;
    r->fg = Colour::TEXT;
    r->name_fg = Colour::TEXT;
    // The expand control comes back with the closed text; grey_out had already set expanded to
    // false.
    r->expand_text = std::string(EXPAND_CLOSED);
    r->expand_enabled = true;
    for (auto& b : signals_)
        if (b.system == letter) {
            b.ticked = true;
            b.enabled = true;
            b.fg = Colour::TEXT;
        }
}

// --------------------------------------------------------------------------------- removal sets

std::set<std::string> SignalSelection::disabled_sys() const {
    std::set<std::string> out;
    for (const auto& r : systems_)
        if (r.enabled && !r.ticked) out.insert(std::string(1, r.system));
    return out;
}

std::set<engine::SignalKey> SignalSelection::disabled_sigs() const {
    std::set<engine::SignalKey> out;
    for (const auto& b : signals_)
        if (b.enabled && !b.ticked && sys_ticked(b.system)) out.emplace(std::string(1, b.system), b.code);
    return out;
}

std::set<std::string> SignalSelection::disabled_sats() const {
    std::set<std::string> out;
    // As with signals, satellites of an unticked constellation are left to the constellation's own
    // entry.
    for (const auto& s : sats_)
        if (!s.ticked && sys_ticked(s.system)) out.insert(s.id);
    return out;
}

RemovalSets SignalSelection::removal_sets_for_save() const {
    RemovalSets out{disabled_sys(), disabled_sigs(), disabled_sats()};
    // A constellation whose census satellites are all unticked is removed as a whole: G with
    // satellites G01 and G02, both removed, adds "G".
    for (const auto& [letter, sats] : census_) {
        if (sats.empty()) continue;
        bool all_removed = std::all_of(sats.begin(), sats.end(),
                                       [&](const auto& e) { return out.satellites.contains(e.first); });
        if (all_removed) out.systems.insert(std::string(1, letter));
    }
    // Purge-eligible letters are added only when the option is both ticked and available.
    if (purge_ticked_ && purge_enabled_)
        for (char e : purge_eligible_) out.systems.insert(std::string(1, e));
    return out;
}

bool SignalSelection::is_dirty(bool file_loaded) const {
    if (!file_loaded) return false;
    // With the aberrant option on, a constellation it makes unavailable counts as a change even if
    // every tick is on.
    if (remove_aberrant_)
        for (const auto& [letter, sats] : census_)
            if (!sats.empty() && !constellation_available(letter)) return true;
    for (const auto& r : systems_)
        if (r.enabled && !r.ticked) return true;
    for (const auto& b : signals_)
        if (b.enabled && !b.ticked) return true;
    // Any unticked satellite counts, including one of an unticked constellation.
    for (const auto& s : sats_)
        if (!s.ticked) return true;
    return false;
}

// ------------------------------------------------------------------------------------- journal

std::vector<SelectionChange> SignalSelection::log_state_if_changed() {
    // Compares the current removal sets with those from the previous call. It returns one entry
    // per set that differs, holding the translation keys and the old and new texts, and the
    // current sets then become the new baseline.
    auto sys = disabled_sys();
    auto sigs = disabled_sigs();
    auto sats = disabled_sats();
    static const std::set<std::string> no_texts;
    static const std::set<engine::SignalKey> no_keys;
    // Before the first call, or before reset_last_logged, the previous sets count as empty, so the
    // first call reports every non-empty set.
    const auto& old_sys = last_sys_ ? *last_sys_ : no_texts;
    const auto& old_sigs = last_sigs_ ? *last_sigs_ : no_keys;
    const auto& old_sats = last_sats_ ? *last_sats_ : no_texts;
    std::vector<SelectionChange> out;
    if (sys != old_sys)
        out.push_back({"phase_disabled_sys", "fld_disabled_constellations", format_removal_set(old_sys),
                       format_removal_set(sys)});
    if (sigs != old_sigs)
        out.push_back({"phase_disabled_sigs", "fld_disabled_signals", format_removal_set(old_sigs),
                       format_removal_set(sigs)});
    if (sats != old_sats)
        out.push_back({"phase_disabled_sats", "fld_disabled_satellites", format_removal_set(old_sats),
                       format_removal_set(sats)});
    last_sys_ = std::move(sys);
    last_sigs_ = std::move(sigs);
    last_sats_ = std::move(sats);
    return out;
}

void SignalSelection::reset_last_logged() {
    // The baseline becomes three empty sets without writing any entry, so the next call compares
    // against "nothing removed".
    last_sys_.emplace();
    last_sigs_.emplace();
    last_sats_.emplace();
}

// ---------------------------------------------------------------------------- satellite dialog

std::vector<SatDialogRow> SignalSelection::sat_dialog_rows(char letter, std::int64_t orig_epoch_count) {
    std::vector<SatDialogRow> rows;
    auto it = census_.find(letter);
    if (it == census_.end()) return rows;
    // Example: 90 of 120 epochs gives 75%, WARNING and the text "G05    90ep  75%".
    std::int64_t base = orig_epoch_count == 0 ? 1 : orig_epoch_count;
    for (const auto& [id, n] : it->second) {   // std::map: ascending ids
        // Listing a letter's rows registers each census satellite as a tick entry, and new entries
        // start ticked.
        ensure_sat(letter, id);
        SatDialogRow row;
        row.id = id;
        row.count = n;
        row.pct = coverage_pct(n, base);
        row.colour = coverage_colour(row.pct);
        row.text = fmt::format("{} {:>5}ep {:>3}%", id, n, row.pct);
        rows.push_back(std::move(row));
    }
    return rows;
}

// The entry is created if needed. sync_selection is not called here, so the row's tick and colour
// stay as they are.
void SignalSelection::set_sat_ticked(char letter, std::string_view id, bool ticked) { ensure_sat(letter, id).ticked = ticked; }

std::vector<SatTick> SignalSelection::sat_snapshot(char letter) const {
    // This copies the letter's tick entries, for restore_sats to put back later.
    std::vector<SatTick> out;
    for (const auto& s : sats_)
        if (s.system == letter) out.push_back(s);
    return out;
}

void SignalSelection::restore_sats(const std::vector<SatTick>& snapshot) {
    // Entries the snapshot lacks, such as satellites added after it was taken, keep their current
    // ticks.
    for (const auto& s : snapshot) ensure_sat(s.system, s.id).ticked = s.ticked;
}

}  // namespace kelvora::ui::mainwindow
