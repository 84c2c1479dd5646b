// The quality-control report: the satellites found and the issues of a quality scan as tagged pieces,
// shown by the quality pane and copied as plain text into the side log of a save. Headings, the summary
// line and the no-anomaly line are fixed French texts in every interface language; the two count
// phrases of the issue lines are translated.
#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "engine/quality_scan.hpp"
#include "engine/satellite_census.hpp"
#include "engine/tagged_text.hpp"

namespace kelvora::engine {

// The list of satellites per system with their epoch counts. `total_epochs` does not enter the text.
std::vector<TaggedText> format_qc_satellite_list(const SatCounts& sat_counts, std::int64_t total_epochs);

// The whole report: the satellite list when `sat_counts` is given and not empty, then the summary and one
// line per issue (with its detail) in the order given; `total_epochs` stands for a record's total of 0.
// The count phrases are written in `lang`.
std::vector<TaggedText> format_qc_issues(std::span<const QualityIssue> issues, std::int64_t total_epochs,
                                         const SatCounts* sat_counts, std::string_view lang);
// The same in the current interface language.
std::vector<TaggedText> format_qc_issues(std::span<const QualityIssue> issues, std::int64_t total_epochs,
                                         const SatCounts* sat_counts = nullptr);

}  // namespace kelvora::engine
