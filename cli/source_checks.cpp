#include "cli/source_checks.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <string>
#include <tuple>

#include "base/numbers.hpp"
#include "base/text.hpp"
#include "cli/cli_error.hpp"
#include "cli/execute.hpp"
#include "cli/value_readers.hpp"
#include "engine/downgrade.hpp"
#include "engine/epoch_consistency.hpp"
#include "engine/epoch_lines.hpp"
#include "engine/satellite_removal.hpp"
#include "engine/time_bounds.hpp"
#include "settings/i18n.hpp"

namespace kelvora::cli {

namespace {

std::string in_tag(const CliCommand& c) {
    std::string s(1, '[');
    s.append(c.in_path.value_or("")).append("] ");
    return s;
}

std::string date_text(const DateTime& d) { return d.to_string().substr(0, 10); }

bool same_day(const DateTime& a, const DateTime& b) {
    return a.year() == b.year() && a.month() == b.month() && a.day() == b.day();
}

}  // namespace

CliSource read_cli_source(const CliCommand& c) {
    CliSource src;
    try {
        src.file = engine::load_rinex_file_mapped(std::filesystem::path(c.in_path.value_or("")));
    } catch (const std::exception& e) {
        throw CliError(std::string("Lecture RINEX impossible : ") + e.what());
    }
    src.orig = engine::read_header_values(src.file.content());
    return src;
}

std::optional<double> rounded_target(const std::optional<double>& target) {
    if (!target || !std::isfinite(*target)) return target;
    return round_to(*target, 2);
}

void check_conversion_target(const CliCommand& c, double source_version) {
    if (!c.rnx_target_version) return;
    const double t = *c.rnx_target_version;
    const std::string head = in_tag(c) + "--rnx" + (c.rnx_force ? "X" : "") + " -" + format_shortest(t);
    if (t >= source_version)
        throw CliError(head + " : la version cible doit être strictement inférieure à la version source (" +
                       format_shortest(source_version) + ")");
    if (!engine::is_valid_rnx_target(t))
        throw CliError(head + " : version cible non gérée par ce moteur de conversion. Versions acceptées : " +
                       _cli_targets_str(engine::RNX_VALID_TARGETS));
}

namespace {

// What the checks against the file share: the command, the source and the epoch readers of its layout.
struct FileChecks {
    CliCommand& c;
    const CliSource& src;
    engine::EpochReaders readers = engine::epoch_readers_for(src.file.version);

    CliEdits& cfg() { return c.cfg; }
    const engine::Lines& data() const { return src.file.data_lines; }
    // The epoch time of an observation epoch line, else nothing.
    std::optional<DateTime> obs_time(std::string_view line) const {
        auto fn = readers.flag_n(line);
        if (!fn || !fn->is_observation()) return std::nullopt;
        return readers.time(line);
    }
};

// 1. Native interval: the header's, else the gap between the first two observation epochs.
std::optional<double> native_interval(const FileChecks& k) {
    if (k.src.orig.interval) return k.src.orig.interval;
    std::optional<DateTime> first;
    for (std::string_view line : k.data()) {
        auto t = k.obs_time(line);
        if (!t) continue;
        if (first) return t->seconds_since(*first);
        first = t;
    }
    return std::nullopt;
}

// 2. Whole-day bounds: the earliest observation epoch of the --tfo day, the latest of the --tlo day.
void resolve_whole_day_bounds(FileChecks& k) {
    CliEdits& cfg = k.cfg();
    if (!cfg.tfo_date_only && !cfg.tlo_date_only) return;
    std::optional<DateTime> tfo_match, tlo_match;
    for (std::string_view line : k.data()) {
        auto t = k.obs_time(line);
        if (!t) continue;
        if (cfg.tfo_date_only && same_day(*t, *cfg.tfo_date_only) && (!tfo_match || *t < *tfo_match)) tfo_match = t;
        if (cfg.tlo_date_only && same_day(*t, *cfg.tlo_date_only) && (!tlo_match || *t > *tlo_match)) tlo_match = t;
    }
    if (cfg.tfo_date_only) {
        if (!tfo_match)
            throw CliError(in_tag(k.c) + "--tfo -" + date_text(*cfg.tfo_date_only) +
                           " : aucune epoch trouvée ce jour-là dans le fichier");
        cfg.time_first = tfo_match;
    }
    if (cfg.tlo_date_only) {
        if (!tlo_match)
            throw CliError(in_tag(k.c) + "--tlo -" + date_text(*cfg.tlo_date_only) +
                           " : aucune epoch trouvée ce jour-là dans le fichier");
        cfg.time_last = tlo_match;
    }
    if (cfg.time_first && cfg.time_last && *cfg.time_first > *cfg.time_last)
        throw CliError(in_tag(k.c) + "--tfo (" + cfg.time_first->to_string() + ") postérieur à --tlo (" +
                       cfg.time_last->to_string() + ") : plage temporelle vide");
}

// 3. The interval against the native one: not below it (one microsecond of slack), a whole multiple of it
// (0.0001 of slack on the ratio).
void check_interval(FileChecks& k, const std::optional<double>& orig_iv) {
    const CliEdits& cfg = k.cfg();
    if (!cfg.interval || !orig_iv || !(*orig_iv > 0)) return;
    const double v = *cfg.interval, o = *orig_iv;
    if (v < o - 0.000001) throw CliError(in_tag(k.c) + settings::T("iv_lt_orig", {{"v", v}, {"o", o}}));
    const double q = v / o;
    if (std::fabs(q - std::nearbyint(q)) > 0.0001)
        throw CliError(in_tag(k.c) + settings::T("iv_not_mult", {{"v", v}, {"o", o}}));
}

// Whether every observation epoch falls on a whole second (stops at the first that does not).
bool epochs_on_whole_seconds(const FileChecks& k) {
    for (std::string_view line : k.data())
        if (auto t = k.obs_time(line); t && t->microsecond() != 0) return false;
    return true;
}

// 4. A fraction of a second cannot match an epoch of a file sampled on whole seconds: refused only when
// the native interval is a whole number of seconds and the epochs fall on whole seconds. A bound resolved
// from a whole-day form is a real epoch and is never refused.
void check_fractions_of_second(FileChecks& k, const std::optional<double>& orig_iv) {
    const CliEdits& cfg = k.cfg();
    if (!orig_iv || !(*orig_iv >= 1.0) || std::fabs(*orig_iv - std::nearbyint(*orig_iv)) > 1e-6) return;
    const std::tuple<const std::optional<DateTime>*, bool, const char*> bounds[] = {
        {&cfg.time_first, cfg.tfo_date_only.has_value(), "--tfo"}, {&cfg.time_last, cfg.tlo_date_only.has_value(), "--tlo"}};
    std::optional<bool> whole_epochs;  // looked at only when a typed bound has a fraction
    for (const auto& [bound, from_day, sw] : bounds) {
        if (!*bound || from_day || (*bound)->microsecond() == 0) continue;
        if (!whole_epochs) whole_epochs = epochs_on_whole_seconds(k);
        if (*whole_epochs)
            throw CliError(in_tag(k.c) + sw + " : fraction de seconde sans effet — l'intervalle natif du fichier (" +
                           format_fixed(*orig_iv, 3) +
                           " s) est entier, aucune epoch ne peut tomber sur une fraction de seconde");
    }
}

// 5. A new antenna type given with --tya (not --tyax) is announced; 6. a negative antenna height is most
// likely a sign error.
void warn_antenna(FileChecks& k) {
    const CliEdits& cfg = k.cfg();
    if (cfg.ant_type && !cfg.ant_type->empty() && k.c.tya_forced == false) {
        const std::string old_type(trim(k.src.orig.ant_type.value_or("")));
        if (std::string(trim(*cfg.ant_type)) != old_type)
            cli_warn(k.c, "--tya : changement de type d'antenne détecté (« " + (old_type.empty() ? "(vide)" : old_type) +
                              " » → « " + *cfg.ant_type + " »)");
    }
    if (cfg.delta_h && *cfg.delta_h < 0)
        cli_warn(k.c, "--adh négatif (" + format_fixed(*cfg.delta_h, 4) +
                          " m) — hauteur d'antenne inhabituelle, vérifiez qu'il ne s'agit pas d'une erreur de signe");
}

}  // namespace

// 7. The offsets not given keep the file's values (0 when the file has none).
std::optional<engine::Triple> antenna_offsets(const CliEdits& cfg, const engine::HeaderValues& orig) {
    if (!cfg.delta_h && !cfg.delta_e && !cfg.delta_n) return std::nullopt;
    const engine::Triple o = orig.delta.value_or(engine::Triple{0.0, 0.0, 0.0});
    return engine::Triple{cfg.delta_h.value_or(o[0]), cfg.delta_e.value_or(o[1]), cfg.delta_n.value_or(o[2])};
}

namespace {

// 8. MARKER TYPE exists from RINEX 3 on; only the source version counts.
void check_marker_type(FileChecks& k) {
    const CliEdits& cfg = k.cfg();
    const double version = k.src.file.version;
    if (cfg.marker_type && !cfg.marker_type->empty() && version < 3.0)
        throw CliError(in_tag(k.c) + "--mty : MARKER TYPE n'existe pas en RINEX " + format_fixed(version, 2) +
                       " (2.11) — champ réservé à RINEX 3/4");
}

// 9. --tfo+ / --tlo+: the first and last dated lines (events included) when the header lacks the line.
void times_from_data(FileChecks& k) {
    CliEdits& cfg = k.cfg();
    if (!k.c.force_add_tfo && !k.c.force_add_tlo) return;
    std::optional<DateTime> first_dt, last_dt;
    for (std::string_view line : k.data()) {
        auto t = k.readers.time(line);
        if (!t) continue;
        if (!first_dt) first_dt = t;
        last_dt = t;
    }
    if (k.c.force_add_tfo && !k.src.orig.time_first && !cfg.time_first && first_dt) cfg.time_first = first_dt;
    if (k.c.force_add_tlo && !k.src.orig.time_last && !cfg.time_last && last_dt) cfg.time_last = last_dt;
}

// 10. A requested range that misses the file's range entirely.
void warn_range_outside_file(FileChecks& k) {
    const CliEdits& cfg = k.cfg();
    if (!cfg.time_first && !cfg.time_last) return;
    const auto b = engine::compute_time_bounds(k.data(), k.src.file.version);
    if (!b.first || !b.last) return;
    const DateTime req_first = cfg.time_first.value_or(*b.first);
    const DateTime req_last = cfg.time_last.value_or(*b.last);
    if (req_last < *b.first || req_first > *b.last)
        cli_warn(k.c, "plage --tfo---tlo demandée (" + req_first.to_string() + " → " + req_last.to_string() +
                          ") hors de la plage réelle du fichier (" + b.first->to_string() + " → " +
                          b.last->to_string() + ")");
}

// 11. Epochs whose satellite count does not match the records that follow (a truncated or damaged file):
// the data stay as they are, but the filters would rewrite such a count and hide the damage.
void warn_inconsistent_epochs(FileChecks& k) {
    constexpr std::size_t shown = 5;
    const auto& file = k.src.file;
    const auto bad = engine::find_inconsistent_epochs(
        file.data_lines.views(), file.version, engine::rinex2_record_length(file.header_lines.views()));
    for (std::size_t i = 0; i < bad.size() && i < shown; ++i)
        cli_warn(k.c, "époque " + (bad[i].time ? bad[i].time->to_string() : std::string("(date illisible)")) +
                          " incohérente : " + std::to_string(bad[i].declared) + " satellite(s) annoncé(s), " +
                          std::to_string(bad[i].present) + " enregistrement(s) présent(s) — données laissées telles quelles");
    if (bad.size() > shown)
        cli_warn(k.c, "… et " + std::to_string(bad.size() - shown) + " autre(s) époque(s) incohérente(s)");
}

}  // namespace

std::optional<engine::Triple> check_against_file(CliCommand& c, const CliSource& src) {
    FileChecks k{c, src};
    const std::optional<double> orig_iv = native_interval(k);
    resolve_whole_day_bounds(k);
    check_interval(k, orig_iv);
    check_fractions_of_second(k, orig_iv);
    warn_antenna(k);
    std::optional<engine::Triple> delta = antenna_offsets(k.cfg(), src.orig);
    check_marker_type(k);
    times_from_data(k);
    warn_range_outside_file(k);
    warn_inconsistent_epochs(k);
    return delta;
}

}  // namespace kelvora::cli
