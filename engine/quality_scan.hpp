// Quality-control scan of a whole observation file: field overflows, pseudorange, phase, signal-strength
// and Doppler anomalies tallied per satellite, epoch gaps, duplicated epochs and flagged epochs. The scan
// only reads; it returns the issues sorted by level, satellite and code, the number of dated observation
// epochs and the satellite census.
//
// One pass over the header, one over the body (a second one for the RINEX 2 satellite records), each
// field cut out of its line by offset; tallies are keyed by the satellite id held in 32 bits, so the
// walk allocates nothing per line.
//
// Event epochs (flag 2 and above) are counted under "EPOCH_FLAG" only: they are not in the epoch total
// (the "out of" of every issue), and they take no part in the gap and duplicate search: an event record
// dated like the epoch before it is no duplicate, and the time of a comment block does not split or
// extend the observed spacing.
//
// The anomaly tallies count epochs, not values: a satellite's record adds at most one to each code, so
// "N epoch(s) with anomaly" and the signal-strength percentage are shares of the observation epochs.
//
// RINEX 2 satellite fields whose system column is blank (" 05") are GPS satellites: they are counted
// and judged as "G05", with the GPS pseudorange range, as the census files them.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/datetime.hpp"
#include "engine/satellite_census.hpp"

namespace kelvora::engine {

inline constexpr std::string_view QC_LEVEL_ERROR = "error";
inline constexpr std::string_view QC_LEVEL_WARNING = "warning";
inline constexpr std::string_view QC_LEVEL_INFO = "info";

// Column 4 of a RINEX 3/4 observation line, between the satellite id and the first value.
inline constexpr char OVERFLOW_CHAR = ' ';
// Weak-signal threshold (dB-Hz): a strength strictly between 0 and this is low.
inline constexpr double SNR_WARN = 20.0;
// Attribute letters whose signal strengths are never judged (RINEX 3/4).
inline constexpr std::string_view SNR_SKIP_SUFFIXES = "WP";
// Largest plausible Doppler magnitude (Hz).
inline constexpr double DOPPLER_MAX = 15000.0;

struct QualityIssue {
    std::string level;   // QC_LEVEL_ERROR, QC_LEVEL_WARNING or QC_LEVEL_INFO
    std::string code;    // "FIELD_OVERFLOW" ... "EPOCH_FLAG"
    std::string sys;     // system letter of `sat`; empty for the whole-file codes
    std::string sat;     // satellite id; empty for the whole-file codes
    std::string obs;     // observation code (the scan leaves it empty)
    std::int64_t count = 0;
    std::int64_t total = 0;  // the scan's epoch total
    std::string detail;      // translated description
    std::int64_t sat_present = 0;  // presence count of `sat`; 0 for the whole-file codes
    bool operator==(const QualityIssue&) const = default;
};

// What the tallies count per satellite, in the order in which issues are made from them.
enum QcTally : int {
    QC_PRESENT,
    QC_FIELD_OVERFLOW,
    QC_PR_NEGATIVE,
    QC_PR_OUT_OF_RANGE,
    QC_PR_ZERO,
    QC_PHASE_NEGATIVE,
    QC_SNR_LOW,
    QC_DOPPLER_LARGE,
    QC_TALLY_COUNT
};
// The keys of the tallies as texts ("_PRESENT", "FIELD_OVERFLOW", ...).
extern const std::array<std::string_view, QC_TALLY_COUNT> QC_TALLY_NAMES;

struct SatTallies {
    std::string sat;
    std::array<std::int64_t, QC_TALLY_COUNT> n{};
};

// Everything the header pass, the epoch walk and the observation checks collect.
struct QcTallies {
    // Declared codes per system letter ("*" for the RINEX 2 list), in order of first appearance.
    std::vector<std::pair<std::string, std::vector<std::string>>> obs_type_map;
    std::optional<double> declared_interval;  // "INTERVAL" of the header, seconds
    std::int64_t total_epochs = 0;            // dated observation epochs (flag 0 or 1)
    std::int64_t special_epochs = 0;          // dated epoch headers whose flag is not 0
    std::vector<DateTime> epoch_times;        // times of the dated observation epochs (flag 0 or 1), file order
    std::vector<SatTallies> sats;             // ascending satellite id

    const SatTallies* find(std::string_view sat) const noexcept;
    const std::vector<std::string>* codes(std::string_view sys) const noexcept;
};

QcTallies qc_collect(std::span<const std::string_view> header_lines, std::span<const std::string_view> data_lines,
                     double version);

// The issues made from the tallies, details in language `lang`, sorted by (level, sat, code).
std::vector<QualityIssue> qc_issues(const QcTallies& tallies, std::string_view lang);

// " — " and the count of anomalous epochs in language `lang`.
std::string _anomaly_suffix(std::int64_t count, std::string_view lang);

struct QualityScanResult {
    std::vector<QualityIssue> issues;
    std::int64_t total_epochs = 0;
    SatCounts sat_counts;
};

// The whole scan. The details are written in `lang`, which the caller takes once when it starts the
// scan (the interface language may change while a worker runs it).
QualityScanResult run_qc(std::span<const std::string_view> header_lines, std::span<const std::string_view> data_lines,
                         double version, std::string_view lang);
// The same in the current interface language, read once at the start.
QualityScanResult run_qc(std::span<const std::string_view> header_lines, std::span<const std::string_view> data_lines,
                         double version);

}  // namespace kelvora::engine
