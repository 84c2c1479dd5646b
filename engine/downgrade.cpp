/*
 * Lowers the RINEX version of an observation file. prepare() picks one of three paths. A RINEX 2
 * source going below 2.11 loses the observation types and systems that 2.10 lacks, in header and
 * body. A target that keeps the source's layout only has its header rewritten. A RINEX 3/4 source
 * going to RINEX 2 gets a channel plan, the set of systems to drop and a converted header, and
 * convert_chunk converts each body chunk. finish_header and finish_header_streamed bring the
 * header's times and epoch count in line with the converted body, and downgrade_rinex runs a whole
 * job in memory.
 */
#include "engine/downgrade.hpp"

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "base/numbers.hpp"
#include "base/text.hpp"
#include "engine/constellation_names.hpp"
#include "engine/downgrade_plan.hpp"
#include "engine/epoch_walker.hpp"
#include "engine/header_format.hpp"
#include "engine/rinex2_body_conversion.hpp"
#include "engine/rinex2_header_conversion.hpp"
#include "engine/satellite_census.hpp"
#include "engine/satellite_removal.hpp"
#include "engine/signal_presence.hpp"
#include "engine/time_bounds.hpp"
#include "settings/config.hpp"

namespace kelvora::engine {

namespace {

// Header labels that appeared after RINEX 3.00, with the version that introduced them.
struct IntroducedLabel {
    std::string_view label;
    double version;
};
// A listed label is kept only when the target is at least its version. For example, "GLONASS SLOT
// / FRQ #" is dropped for 3.01 and kept for 3.02.
constexpr IntroducedLabel V3_HEADER_INTRODUCED[] = {
    {"SYS / PHASE SHIFT", 3.01}, {"GLONASS SLOT / FRQ #", 3.02}, {"GLONASS COD/PHS/BIS", 3.02}};

// Removes every trailing '\n' and leaves any other character in place.
std::string_view without_line_feeds(std::string_view s) noexcept {
    while (!s.empty() && s.back() == '\n') s.remove_suffix(1);
    return s;
}

// Only the version line becomes a new line. Every other kept line is a view into the source's
// storage, which the output shares.
Lines header_only(const Lines& header_lines, double target_version) {
    Lines out;
    out.share_storage_of(header_lines);
    for (std::string_view line : header_lines) {
        std::string_view label = header_label(line);
        if (label == "RINEX VERSION / TYPE") {
            std::string_view text = without_line_feeds(line);
            // The file-type letter is in column 41 (index 40). A blank or absent letter becomes
            // "M".
            std::string letter = (text.size() > 40 && text[40] != ' ') ? std::string(1, text[40]) : std::string("M");
            out.push_new(_rewrite_version_line_v2(text, target_version, letter));
            continue;
        }
        // Labels only RINEX 4 knows are dropped for every target below 4.0.
        if (target_version < 4.0 && is_v4_only_label(label)) continue;
        auto intro = std::find_if(std::begin(V3_HEADER_INTRODUCED), std::end(V3_HEADER_INTRODUCED),
                                  [&](const IntroducedLabel& l) { return l.label == label; });
        if (intro != std::end(V3_HEADER_INTRODUCED) && intro->version > target_version) continue;
        out.push_back(line);
    }
    return out;
}

// What RINEX 2.10 knows: the observation types and satellite systems before RINEX 2.11 added C2, the
// bands 5 to 8 and Galileo.
constexpr std::string_view RINEX210_TYPES[] = {"L1", "L2", "C1", "P1", "P2", "D1", "D2", "T1", "T2", "S1", "S2"};
// Only these system letters survive the 2.10 reduction. Any other letter found in the body, E
// included, is removed.
constexpr std::string_view RINEX210_SYSTEMS = "GRST";

bool is_rinex210_type(std::string_view code) {
    return std::find(std::begin(RINEX210_TYPES), std::end(RINEX210_TYPES), code) != std::end(RINEX210_TYPES);
}

// The satellite records of a RINEX 2 body rewritten with the fields at `kept` only (five a line, each
// filled to 16 characters, trailing blanks of each line removed, as the conversion writes them).
Lines keep_v2_fields(const Lines& data_lines, double version, int record_length, const std::vector<std::size_t>& kept) {
    Lines out;
    out.share_storage_of(data_lines);
    out.reserve(data_lines.size());
    const auto views = data_lines.views();
    // Walking by layout with the record length gives each observation block its list_end, where
    // its satellite records start.
    EpochWalker walk(views, {version, EpochGrouping::by_layout, record_length});
    EpochBlock b;
    std::string flat, text;
    std::vector<std::string_view> slots(kept.size());
    while (walk.next(b)) {
        if (b.kind != EpochBlock::Kind::observation) {
            // Event blocks and other non-observation blocks are copied unchanged.
            out.append(views.subspan(b.first, b.end - b.first));
            continue;
        }
        out.append(views.subspan(b.first, b.list_end - b.first));
        // Each satellite record spans record_length lines. A record cut short by the end of its
        // block uses the lines it has.
        for (std::size_t r = b.list_end; r < b.end; r += static_cast<std::size_t>(record_length)) {
            flat.clear();
            for (std::size_t k = r; k < b.end && k < r + static_cast<std::size_t>(record_length); ++k) {
                std::string_view l = views[k];
                while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.remove_suffix(1);
                flat.append(l);
                // Each line is padded to 80 columns so that field k starts at offset 16·k in flat.
                // For example, field 6 starts at offset 96, which is the second field of the
                // record's second line.
                if (l.size() < 80) flat.append(80 - l.size(), ' ');
            }
            for (std::size_t k = 0; k < kept.size(); ++k)
                slots[k] = 16 * kept[k] < flat.size() ? std::string_view(flat).substr(16 * kept[k], 16) : std::string_view{};
            text = _format_v2_obs_lines(slots);
            std::size_t start = 0;
            // The formatted text is split back into separate lines at each '\n', each line keeping
            // its line end.
            for (std::size_t p = 0; p < text.size(); ++p)
                if (text[p] == '\n') {
                    out.push_new(std::string_view(text).substr(start, p + 1 - start));
                    start = p + 1;
                }
        }
    }
    return out;
}

// RINEX 2.11 to 2.10: the version line rewritten, and the observation types and satellite systems that
// RINEX 2.10 lacks removed from header and body, one warning per removed code or system.
DowngradeResult reduce_to_rinex210(const Lines& header_lines, const Lines& data_lines, double src_version,
                                   double target_version) {
    DowngradeResult r;
    // Only the list kept under "*" is read. With none, codes is empty and no field is removed.
    const ObsTypeMap types = declared_obs_type_map(header_lines.views(), src_version);
    const auto star = types.find("*");
    const std::vector<std::string> codes = star == types.end() ? std::vector<std::string>{} : star->second;
    std::vector<std::size_t> kept_fields;
    std::vector<std::string> kept_codes;
    for (std::size_t k = 0; k < codes.size(); ++k) {
        if (is_rinex210_type(codes[k])) {
            kept_fields.push_back(k);
            kept_codes.push_back(codes[k]);
        } else if (std::find(codes.begin(), codes.begin() + static_cast<std::ptrdiff_t>(k), codes[k]) ==
                   codes.begin() + static_cast<std::ptrdiff_t>(k)) {
            r.warnings.push_back("Type d'observation " + codes[k] + " sans équivalent RINEX 2.10 — supprimé");
        }
    }
    std::string removed_sys;
    // Every system in the body outside G, R, S and T is collected. The letters are then sorted so
    // the warnings come in letter order.
    for (const auto& [letter, sats] : collect_satellites_by_constellation(data_lines.views(), src_version))
        if (RINEX210_SYSTEMS.find(letter) == std::string_view::npos) removed_sys.push_back(letter);
    std::sort(removed_sys.begin(), removed_sys.end());
    for (char c : removed_sys) {
        const std::string_view name = constellation_name(c);
        r.warnings.push_back("Constellation " + std::string(1, c) + (name.empty() ? "" : " (" + std::string(name) + ")") +
                             " sans équivalent RINEX 2.10 — supprimée");
    }

    r.header = header_only(header_lines, target_version);
    // No warning means nothing to remove: only the header is rewritten and the body is kept as it
    // is.
    if (r.warnings.empty()) {
        r.data = derive_lines(data_lines);
        return r;
    }

    // The record length comes from the source's full type count, because the body still holds
    // every field at this point.
    const int record_length = rinex2_record_length(static_cast<int>(codes.size()));
    Lines data = derive_lines(data_lines);
    if (!removed_sys.empty()) {
        SystemSelection disabled;
        for (char c : removed_sys) disabled.add(std::string_view(&c, 1));
        // Systems are removed before fields, so keep_v2_fields walks only the satellites that are
        // kept.
        data = filter_data_by_constellation(data, src_version, disabled, record_length);
    }
    if (kept_fields.size() != codes.size()) {
        data = keep_v2_fields(data, src_version, record_length, kept_fields);
        Lines header;
        header.share_storage_of(r.header);
        bool types_written = false;
        // All the source's type lines are replaced by one run for the kept codes, placed where the
        // first type line was.
        for (std::string_view line : r.header) {
            if (header_label(line) != "# / TYPES OF OBSERV") {
                header.push_back(line);
            } else if (!types_written) {
                for (const auto& l : _rinex2_obs_types_lines(kept_codes)) header.push_new(l);
                types_written = true;
            }
        }
        r.header = std::move(header);
    }
    // When the filtering kept every epoch, only the satellite-count lines are dropped. Otherwise
    // update_header_for_body rewrites the header from the filtered body.
    r.header = count_epochs(data.views(), src_version) == count_epochs(data_lines.views(), src_version)
                   ? drop_satellite_count_lines(r.header)
                   : update_header_for_body(r.header, data.views(), src_version);
    r.data = std::move(data);
    return r;
}

}  // namespace

bool is_valid_rnx_target(double target) {
    // The target is rounded to two decimals first, so a value such as 2.1099999 compares as 2.11.
    double rounded = round_to(target, 2);
    return std::find(std::begin(RNX_VALID_TARGETS), std::end(RNX_VALID_TARGETS), rounded) != std::end(RNX_VALID_TARGETS);
}

std::string rnx_valid_targets_text() {
    std::string out;
    // Each accepted target is written with two decimals, in table order, separated by ", ".
    for (double v : RNX_VALID_TARGETS) {
        if (!out.empty()) out += ", ";
        out += format_fixed(v, 2);
    }
    return out;
}

namespace {
// The plan of a conversion to RINEX 2; throws std::invalid_argument with the refusal when it cannot be made.
DowngradePlan checked_v2_plan(const Lines& header_lines, std::string_view channel_priority) {
    DowngradePlan plan = _build_v2_downgrade_plan(header_lines.views(), channel_priority);
    // A refused plan carries its reason as its first warning.
    if (plan.refused) throw std::invalid_argument(plan.warnings.front());
    return plan;
}
}  // namespace

DowngradeJob DowngradeJob::prepare(const Lines& header_lines, const Lines& data_lines, double src_version,
                                   double target_version, std::string_view channel_priority) {
    // Written as a negation so that a NaN source or target is refused as well.
    if (!(target_version < src_version))
        throw std::invalid_argument(
            "La version cible doit être strictement inférieure à la version source (conversion descendante uniquement).");
    if (!is_valid_rnx_target(target_version))
        throw std::invalid_argument("Version cible " + format_shortest(target_version) +
                                    " non gérée par ce moteur de conversion. Versions acceptées : " + rnx_valid_targets_text());

    DowngradeJob job;
    job.src_version_ = src_version;
    job.target_version_ = target_version;
    // Both versions are RINEX 2 and the target lies below 2.11: the 2.10 reduction, which also
    // edits the body.
    if (src_version < 3.0 && target_version < 2.11) {
        DowngradeResult r = reduce_to_rinex210(header_lines, data_lines, src_version, target_version);
        job.header_ = std::move(r.header);
        job.data_ = std::move(r.data);
        job.warnings_ = std::move(r.warnings);
        return job;
    }
    // A target of 3.0 or more, or a RINEX 2 source with a target of 2.11 or more: only the header
    // is prepared, and no warnings are given.
    if (target_version >= 3.0 || src_version < 3.0) {
        job.header_ = header_only(header_lines, target_version);
        return job;
    }

    // The plan is built before the census, so a refused plan throws without walking the body.
    DowngradePlan plan = checked_v2_plan(header_lines, channel_priority);
    return prepare_to_v2(header_lines, src_version, target_version, std::move(plan),
                         collect_satellites_by_constellation(data_lines.views(), src_version));
}

DowngradeJob DowngradeJob::prepare(const Lines& header_lines, const Lines& data_lines, double src_version,
                                   double target_version, const std::function<std::string()>& channel_priority) {
    // The same test that sends a job to the RINEX 2 path. On any other path the priority is read
    // first and passed to the string overload.
    const bool to_v2 =
        target_version < src_version && is_valid_rnx_target(target_version) && target_version < 3.0 && src_version >= 3.0;
    if (!to_v2) return prepare(header_lines, data_lines, src_version, target_version, channel_priority());
    // The priority (read from the settings file, which can mean running a program) is read on a thread of
    // its own while the body's census is taken; its failure, if any, is the one reported, as when it was
    // read first.
    std::string priority;
    // A failure inside the reader is kept here and raised only after the thread has joined.
    std::exception_ptr priority_error;
    SatCounts census;
    {
        std::optional<std::thread> reader;
        try {
            reader.emplace([&] {
                try {
                    priority = channel_priority();
                } catch (...) {
                    priority_error = std::current_exception();
                }
            });
        } catch (const std::system_error&) {
            // Thread creation failed, so the priority is read here and the census follows.
            priority = channel_priority();  // no thread to be had: read first, as before
        }
        // Joins the reader on every exit from the block, including a census that throws. The
        // thread therefore never outlives the priority and priority_error it writes into.
        struct Join {
            std::optional<std::thread>& t;
            ~Join() {
                if (t && t->joinable()) t->join();
            }
        } join{reader};
        census = collect_satellites_by_constellation(data_lines.views(), src_version);
    }
    // A census failure has already left the block. A priority failure is raised only after a
    // census that succeeded.
    if (priority_error) std::rethrow_exception(priority_error);
    return prepare_to_v2(header_lines, src_version, target_version, checked_v2_plan(header_lines, priority), census);
}

DowngradeJob DowngradeJob::prepare_to_v2(const Lines& header_lines, double src_version, double target_version,
                                         DowngradePlan plan, const SatCounts& census) {
    DowngradeJob job;
    job.src_version_ = src_version;
    job.target_version_ = target_version;
    std::string kept;
    // kept holds the letters the plan can write. Every census letter outside it goes into
    // removed_, which convert_chunk filters out.
    for (const auto& s : plan.systems) kept.push_back(s.letter);
    std::string removed;
    for (const auto& [letter, sats] : census)
        if (kept.find(letter) == std::string::npos) removed.push_back(letter);
    std::sort(removed.begin(), removed.end());
    for (char c : removed) job.removed_.add(std::string_view(&c, 1));
    if (!removed.empty()) {
        std::string msg = "Constellation(s) supprimée(s) (non gérées par RINEX 2) : ";
        for (std::size_t i = 0; i < removed.size(); ++i) {
            if (i) msg += ", ";
            msg.push_back(removed[i]);
        }
        // The removal warning is placed ahead of the plan's own warnings.
        plan.warnings.insert(plan.warnings.begin(), msg);
    }
    job.header_ = downgrade_header_to_v2(header_lines, plan.v2_codes, kept, target_version);
    job.warnings_ = std::move(plan.warnings);
    job.plan_ = std::move(plan);
    job.to_v2_ = true;
    return job;
}

// One chunk of a RINEX 3/4 body: the systems RINEX 2 cannot hold removed, then the RINEX 2 layout.
Lines DowngradeJob::convert_chunk(const Lines& chunk, std::int64_t* dropped, TextRecycler* recycler) const {
    // Dropped systems are filtered out first, so the layout conversion sees only satellites of the
    // planned systems.
    return convert_data_v3_to_v2(filter_data_by_constellation(chunk, src_version_, removed_), plan_, dropped, recycler);
}

// For a converted body held whole in memory.
Lines DowngradeJob::finish_header(const Lines& converted_data) const {
    return update_header_for_body(header_, converted_data.views(), target_version_);
}

// Runs the conversion again, chunk by chunk, keeping only each chunk's time bounds and epoch
// count. The header is then finished without holding the whole converted body.
Lines DowngradeJob::finish_header_streamed(const Lines& data_lines) const {
    // A chunk's bounds and count, with copies of the epoch lines they were read from (the chunk's own
    // text is gone once it is counted).
    struct ChunkTimes {
        TimeBounds bounds;
        std::string first_line, last_line;
        std::int64_t epochs = 0;
    };
    TimeBounds bounds;
    std::string first_line, last_line;
    std::int64_t epochs = 0;
    convert_body(
        data_lines,
        [this](Lines&& chunk) {
            ChunkTimes t;
            t.bounds = compute_time_bounds(chunk.views(), target_version_);
            // The bounds' lines are views into the chunk, so they are copied to strings before the
            // chunk is freed.
            t.first_line = t.bounds.first_line;
            t.last_line = t.bounds.last_line;
            t.epochs = count_epochs(chunk.views(), target_version_);
            return t;
        },
        [&](ChunkTimes&& t) {
            // Moving the strings can move their text (short strings are stored inline), so the
            // bounds are pointed at the moved copies again.
            t.bounds.first_line = t.first_line;
            t.bounds.last_line = t.last_line;
            merge_time_bounds(bounds, t.bounds);
            // A bound taken from this chunk (either of its lines may become either bound) keeps a copy.
            auto keep = [&](std::string_view& line, std::string& store) {
                // Matched by address. A merged bound that now points into this chunk's strings is
                // copied into the lasting store and repointed. For example, if t.last_line becomes
                // bounds.first_line, first_line receives it.
                if (line.data() == t.first_line.data()) store = t.first_line;
                else if (line.data() == t.last_line.data()) store = t.last_line;
                else return;
                line = store;
            };
            keep(bounds.first_line, first_line);
            keep(bounds.last_line, last_line);
            epochs += t.epochs;
        });
    // The header is finished from the merged bounds and the summed epoch count.
    return update_header_for_body(header_, bounds, epochs, target_version_);
}

DowngradeResult downgrade_rinex(const Lines& header_lines, const Lines& data_lines, double src_version,
                                double target_version, std::string_view channel_priority) {
    // Preparation throws on a target it refuses, before any body is converted.
    const DowngradeJob job = DowngradeJob::prepare(header_lines, data_lines, src_version, target_version, channel_priority);
    DowngradeResult r;
    r.data.share_storage_of(data_lines);
    const std::int64_t emptied = job.convert_body(
        data_lines, [](Lines&& chunk) { return std::move(chunk); },
        [&](Lines&& chunk) {
            // The chunk's storage is shared before its views are appended, so the views stay valid
            // after the chunk is gone.
            r.data.share_storage_of(chunk);
            r.data.append(chunk.views());
        });
    // Epochs that held only dropped systems are gone: the header's times and count follow what is kept.
    r.header = emptied > 0 ? job.finish_header(r.data) : job.header();
    r.warnings = job.warnings();
    return r;
}

std::string channel_priority_for(double src_version, double target_version) {
    // The priority is read only when the RINEX 2 path needs it; reading it resolves the user's folders.
    if (target_version < src_version && is_valid_rnx_target(target_version) && target_version < 3.0 && src_version >= 3.0)
        return settings::_rnx_channel_priority();
    // Any other path gets the built-in default. Only the RINEX 3/4 to RINEX 2 path uses a
    // priority.
    return std::string(settings::V2_CHANNEL_PRIORITY);
}

DowngradeResult downgrade_rinex(const Lines& header_lines, const Lines& data_lines, double src_version,
                                double target_version) {
    // The priority is read from the settings only when the RINEX 2 path needs it, then the
    // conversion runs in memory.
    return downgrade_rinex(header_lines, data_lines, src_version, target_version,
                           channel_priority_for(src_version, target_version));
}

}  // namespace kelvora::engine
