/*
 * Carries one command's edits out in memory through a fixed sequence of steps that share a
 * Pipeline: the command, the source, the report lines and the EditedFile being built. The body
 * stays the source's own line list until a step calls set_data. Each later step reads data_out(),
 * which is always the latest body. The window and interval run first, so every later census sees
 * only the kept epochs. Constellation promotion and the --wip purge grow c.disabled_sys before the
 * header rewrite reads it, and the recount can throw before the header times are touched.
 * keeps_body and header_for_kept_body serve commands that skip the pipeline.
 */
#include "cli/pipeline.hpp"

#include <map>

#include "base/numbers.hpp"
#include "base/text.hpp"
#include "cli/cli_error.hpp"
#include "cli/execute.hpp"
#include "engine/constellation_names.hpp"
#include "engine/empty_epochs.hpp"
#include "engine/header_editor.hpp"
#include "engine/header_format.hpp"
#include "engine/satellite_census.hpp"
#include "engine/satellite_removal.hpp"
#include "engine/time_bounds.hpp"
#include "engine/time_filter.hpp"

namespace kelvora::cli {

namespace {

// "['E', 'R']"
template <class Set>
std::string quoted_list(const Set& items) {
    std::string s = "[";
    bool first = true;
    for (const auto& it : items) {
        // The first item gets no leading separator; each item goes through std::string, so the
        // element type must convert to one.
        s += (first ? "'" : ", '") + std::string(it) + "'";
        first = false;
    }
    return s + "]";
}

// Null means "no observation": the letter is not exactly one character, the constellation is
// missing from the census, or its per-satellite map is empty. Callers use it both as a presence
// test and to reach the satellite counts.
const std::map<std::string, std::int64_t>* census_of(const engine::SatCounts& census, std::string_view letter) {
    if (letter.size() != 1) return nullptr;
    auto it = census.find(letter[0]);
    return it == census.end() || it->second.empty() ? nullptr : &it->second;
}

}  // namespace

// Only a one-character letter is looked up. An empty name (an unknown letter) or any longer string
// falls back to the input itself, so "X" gives "X".
std::string constellation_name(std::string_view letter) {
    const std::string_view name = letter.size() == 1 ? engine::constellation_name(letter[0]) : std::string_view{};
    return std::string(name.empty() ? letter : name);
}

// The offsets come from `delta` (already completed from the file's values), not from cfg's
// separate delta fields. phase_disabled_sys copies c.disabled_sys as it is at call time, so the
// call must follow the steps that grow that set.
engine::EditSettings cli_edit_settings(const CliCommand& c, const std::optional<engine::Triple>& delta) {
    const CliEdits& e = c.cfg;
    engine::EditSettings s;
    s.marker_name = e.marker_name;
    s.marker_number = e.marker_number;
    s.marker_type = e.marker_type;
    s.observer = e.observer;
    s.agency = e.agency;
    s.rec_number = e.rec_number;
    s.rec_type = e.rec_type;
    s.rec_vers = e.rec_vers;
    s.ant_number = e.ant_number;
    s.ant_type = e.ant_type;
    s.xyz = e.xyz;
    s.delta = delta;
    s.interval = e.interval;
    s.time_first = e.time_first;
    s.time_last = e.time_last;
    s.phase_disabled_sys = c.disabled_sys;
    return s;
}

namespace {

// What the steps of the pipeline share.
struct Pipeline {
    // Non-const because the steps add to disabled_sys and report warnings through cli_warn.
    CliCommand& c;
    const CliSource& src;
    std::vector<std::string>& log_lines;
    EditedFile r;

    double version() const { return src.file.version; }
    const CliEdits& cfg() const { return c.cfg; }
    // True as soon as any one of the three is set, even if filtering ends up keeping every epoch.
    bool window_or_interval() const { return cfg().interval || cfg().time_first || cfg().time_last; }
};

// The source's pages before the first kept line and after the last are not read again: they leave the
// process's memory (a source that is a mapping of its file, see engine::FileOrigin::release).
void release_outside_window(const engine::RinexFile& file, const engine::Lines& kept) {
    // Without an origin there is no mapping whose pages could be released.
    if (!file.origin) return;
    const std::string_view body = file.origin->stretch_of(file.data_lines.views());
    const std::string_view window = file.origin->stretch_of(kept.views());
    // Nothing is released unless the kept stretch is non-empty and lies wholly inside the body's
    // stretch.
    if (window.empty() || window.data() < body.data() || window.data() + window.size() > body.data() + body.size())
        return;
    // Byte offset of the window inside the body. The part before it and the part after its end are
    // released, and the window itself is kept.
    const std::size_t before = static_cast<std::size_t>(window.data() - body.data());
    file.origin->release(body.substr(0, before));
    file.origin->release(body.substr(before + window.size()));
}

// 4-5. Time window and interval, before anything else.
void window_and_interval(Pipeline& p) {
    const CliEdits& cfg = p.cfg();
    // Pointing at the source's lines avoids a copy while no filter has run.
    p.r.source_data = &p.src.file.data_lines;
    // Counted once on the unfiltered body. new_count starts equal, so a command without a window
    // or interval reports no change here.
    p.r.orig_count = engine::count_epochs(p.src.file.data_lines, p.version());
    p.r.new_count = p.r.orig_count;
    if (p.window_or_interval()) {
        p.r.set_data(engine::filter_data(p.src.file.data_lines, p.version(), cfg.interval, cfg.time_first, cfg.time_last));
        // Runs after filtering, because only the filtered result tells which stretch is still
        // needed.
        release_outside_window(p.src.file, p.r.data_out());
        p.r.new_count = engine::count_epochs(p.r.data_out(), p.version());
    }
    // Reported only on a change, e.g. 1440 kept of 2880 gives "Époques conservées : 1440/2880".
    if (p.r.new_count != p.r.orig_count)
        p.log_lines.push_back("Époques conservées : " + std::to_string(p.r.new_count) + "/" +
                              std::to_string(p.r.orig_count));
}

// 6. A constellation whose satellites present in the window are all removed one by one is removed whole.
void promote_emptied_constellations(Pipeline& p) {
    CliCommand& c = p.c;
    if (c.disabled_sats.empty()) return;
    // The census covers the windowed body, so a satellite seen only outside the window does not
    // prevent promotion.
    const engine::SatCounts presence = engine::collect_satellites_by_constellation(p.r.data_out(), p.version());
    std::set<std::string> letters;
    // The first character of the id is its constellation, e.g. "G05" gives "G".
    for (const auto& id : c.disabled_sats) letters.insert(id.substr(0, 1));
    for (const auto& letter : letters) {
        if (c.disabled_sys.count(letter)) continue;
        const auto* real = census_of(presence, letter);
        // A constellation absent from the window is not promoted; the removal step later warns
        // about its satellites.
        if (!real) continue;
        bool all = true;
        // True only when every satellite present in the window is listed for removal. With G01 and
        // G02 present, removing both promotes G, but removing only G01 does not.
        for (const auto& [id, n] : *real) all = all && c.disabled_sats.count(id);
        if (!all) continue;
        c.disabled_sys.insert(letter);
        p.log_lines.push_back("Constellation " + letter + " (" + constellation_name(letter) +
                              ") : tous ses satellites ont été supprimés individuellement — en-tête nettoyé "
                              "comme pour --del -" + letter);
    }
}

// 7. --wip: the constellations the header declares without a single observation left.
void wipe_declared_empty(Pipeline& p) {
    CliCommand& c = p.c;
    if (!c.force_wipe) return;
    std::set<std::string> declared;
    // Declared letters are read only from RINEX 3 headers. For older versions the set stays empty,
    // and the command ends with the "nothing to purge" warning.
    if (p.version() >= 3.0)
        for (std::string_view line : p.src.file.header_lines) {
            if (engine::header_label(line) != "SYS / # / OBS TYPES") continue;
            // Column 1 holds the letter. Trimming leaves continuation lines, whose first column is
            // blank, out of the set.
            const std::string_view first = trim(line.substr(0, 1));
            if (!first.empty()) declared.insert(std::string(first));
        }
    const engine::SatCounts presence = engine::collect_satellites_by_constellation(p.r.data_out(), p.version());
    std::set<std::string> empty;
    for (const auto& letter : declared)
        if (!census_of(presence, letter)) empty.insert(letter);
    if (empty.empty()) {
        // Finding nothing to purge is a warning, not a refusal.
        cli_warn(c, "--wip — aucune constellation déclarée sans données, rien à purger");
        return;
    }
    for (const auto& letter : empty) {
        c.disabled_sys.insert(letter);
        p.log_lines.push_back("Constellation purgée (déclarée mais vide) : " + letter + " (" + constellation_name(letter) +
                              ")");
    }
}

// 11-12. Removal of constellations, then of satellites, against one census taken before them, each
// followed by the removal of emptied epochs.
void remove_constellations_and_satellites(Pipeline& p) {
    CliCommand& c = p.c;
    if (c.disabled_sys.empty() && c.disabled_sats.empty()) return;
    const double version = p.version();
    // A single census taken before both removals: a satellite is judged present by the body as it
    // was before the constellation removal ran.
    const engine::SatCounts sat_presence = engine::collect_satellites_by_constellation(p.r.data_out(), version);
    // The record length is read from the source header and passed to both filters.
    const int record_length = engine::rinex2_record_length(p.src.file.header_lines.views());
    if (!c.disabled_sys.empty()) {
        std::set<std::string> present;
        for (const auto& letter : c.disabled_sys) {
            // An absent constellation gets a warning only; it is not passed to the filter.
            if (census_of(sat_presence, letter)) present.insert(letter);
            else
                cli_warn(c, "constellation " + letter + " (" + constellation_name(letter) +
                                ") absente du fichier — rien à supprimer");
        }
        if (!present.empty()) {
            // The present letters go to the constellation filter, and epochs left without records
            // are then dropped, so the count below reflects them.
            p.r.set_data(engine::_drop_empty_epochs(
                engine::filter_data_by_constellation(p.r.data_out(), version, engine::SystemSelection::of(present),
                                                     record_length),
                version));
            for (const auto& letter : present)
                p.log_lines.push_back("Constellation supprimée : " + letter + " (" + constellation_name(letter) + ")");
        }
    }
    if (!c.disabled_sats.empty()) {
        std::set<std::string> present;
        for (const auto& id : c.disabled_sats) {
            const auto* sats = census_of(sat_presence, id.substr(0, 1));
            // A satellite is present only if the census of its own constellation lists it.
            if (sats && sats->count(id)) present.insert(id);
            else cli_warn(c, "satellite " + id + " absent du fichier — rien à supprimer");
        }
        if (!present.empty()) {
            p.r.set_data(engine::_drop_empty_epochs(
                engine::filter_data_by_satellite(p.r.data_out(), version, engine::SatSelection::of(present),
                                                 record_length),
                version));
            for (const auto& id : present) p.log_lines.push_back("Satellite supprimé : " + id);
        }
    }
}

// 13. The recount, refused when no observation epoch is left.
void recount(Pipeline& p) {
    const CliCommand& c = p.c;
    const CliEdits& cfg = p.cfg();
    // Recounted only when some step replaced the body; otherwise the count from the window step
    // stands.
    if (p.r.changed_data) p.r.new_count = engine::count_epochs(p.r.data_out(), p.version());
    if (p.r.new_count != 0) return;
    std::vector<std::string> causes;
    // Causes are listed in a fixed order, e.g. removing E and R gives "constellations
    // supprimées=['E', 'R']".
    if (cfg.interval) causes.push_back("INT=" + format_shortest(*cfg.interval));
    if (cfg.time_first) causes.push_back("TFO=" + cfg.time_first->to_string());
    if (cfg.time_last) causes.push_back("TLO=" + cfg.time_last->to_string());
    if (!c.disabled_sys.empty()) causes.push_back("constellations supprimées=" + quoted_list(c.disabled_sys));
    if (!c.disabled_sats.empty()) causes.push_back("satellites supprimés=" + quoted_list(c.disabled_sats));
    std::string cause_str;
    for (const auto& s : causes) cause_str += (cause_str.empty() ? "" : ", ") + s;
    // Reached e.g. when the source itself counts no epoch and no filter was asked for.
    if (cause_str.empty()) cause_str = "cause indéterminée";
    std::string msg(1, '[');
    msg.append(c.in_path.value_or("")).append("] Aucune époque restante après filtrage (");
    msg.append(std::to_string(p.r.orig_count)).append(" au départ) — ").append(cause_str);
    // Throwing means no EditedFile is returned, so nothing reaches a writer.
    throw CliError(msg + ". Fichier de sortie NON écrit.");
}

// 14-15. The header's observation times follow the epochs actually kept whenever the body changed (a
// window, an interval, a removal) or a window or interval was asked for; the epoch count always; and the
// satellite count lines, which no longer hold once the body lost epochs or records, go.
void update_header_times_and_counts(Pipeline& p) {
    const CliCommand& c = p.c;
    const CliEdits& cfg = p.cfg();
    // Only a replacement body with a different line count counts as changed; a filter that kept
    // every line does not.
    const bool body_changed = p.r.changed_data && p.r.data_out().size() != p.src.file.data_lines.size();
    if (body_changed || p.window_or_interval()) {
        const engine::TimeBounds b = engine::compute_time_bounds(p.r.data_out(), p.version());
        // A requested bound outside the kept epochs is only warned about; the header takes the
        // real bounds from `b`.
        if (cfg.time_first && b.first && *cfg.time_first < *b.first)
            cli_warn(c, "TFO demandé (" + cfg.time_first->to_string() + ") — décalé à la première époque disponible (" +
                            b.first->to_string() + ")");
        if (cfg.time_last && b.last && *cfg.time_last > *b.last)
            cli_warn(c, "TLO demandé (" + cfg.time_last->to_string() + ") — décalé à la dernière époque disponible (" +
                            b.last->to_string() + ")");
        p.r.header_out = engine::update_time_obs_in_header(p.r.header_out, b, p.version());
    }
    // The epoch count is rewritten on every run, even when it is unchanged.
    p.r.header_out = engine::update_epoch_count_in_header(p.r.header_out, p.r.new_count);
    // The satellite count lines are dropped only for a changed body; a run with only a header edit
    // keeps them.
    if (body_changed) p.r.header_out = engine::drop_satellite_count_lines(p.r.header_out);
}

}  // namespace

bool keeps_body(const CliCommand& c) {
    const CliEdits& e = c.cfg;
    // The whole-day forms, --tfo+/--tlo+ and --wip count as body changes, since each can set a
    // bound or a removal.
    return !e.interval && !e.time_first && !e.time_last && !e.tfo_date_only && !e.tlo_date_only && !c.force_add_tfo &&
           !c.force_add_tlo && !c.force_wipe && c.disabled_sys.empty() && c.disabled_sats.empty() &&
           !c.rnx_target_version;
}

engine::Lines header_for_kept_body(const CliCommand& c, const CliSource& src) {
    // Same header edit as the pipeline, with offsets completed from the source's values and the
    // epoch count written as 0. disabled_sys is used as it stands, because keeps_body rules out
    // the steps that grow it.
    return engine::update_epoch_count_in_header(
        engine::edit_header(src.file.header_lines, cli_edit_settings(c, antenna_offsets(c.cfg, src.orig)),
                            src.file.version),
        0);
}

EditedFile run_edit_pipeline(CliCommand& c, const CliSource& src, const std::optional<engine::Triple>& delta,
                             std::vector<std::string>& log_lines) {
    // Starts from an empty EditedFile; window_and_interval sets its body pointer and counts.
    Pipeline p{c, src, log_lines, {}};
    window_and_interval(p);
    promote_emptied_constellations(p);
    wipe_declared_empty(p);
    // 8-9. Header rewrite, with the header lines of the removed constellations left out.
    p.r.header_out = engine::edit_header(src.file.header_lines, cli_edit_settings(c, delta), p.version());
    remove_constellations_and_satellites(p);
    // Runs before the header updates, so a refusal throws first and new_count is final when it is
    // written.
    recount(p);
    update_header_times_and_counts(p);
    // source_data may still point into src.file, so the result must not outlive the source.
    return std::move(p.r);
}

}  // namespace kelvora::cli
