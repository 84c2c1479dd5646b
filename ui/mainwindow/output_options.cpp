/*
 * Implements the output section's rules as plain functions that hold no window state: the target
 * list and the kept target, the RINEX 2 test, size texts, the proposed output name and the size
 * estimate. The estimate runs in three steps. size_estimate_plan turns the form's texts and bounds
 * into a PreviewPlan. estimated_output_bytes filters the body through kept_body under that plan,
 * and byte_count adds up what remains. filesize_line or filesize_error_line then turns the result
 * into the text shown. proposed_output_name uses rinex2_case to choose between a RINEX 2 short
 * name and the edited name.
 */
#include "ui/mainwindow/output_options.hpp"

#include <cmath>
#include <stdexcept>

#include "base/numbers.hpp"
#include "base/platform.hpp"
#include "base/text.hpp"
#include "engine/downgrade.hpp"
#include "engine/file_names.hpp"
#include "engine/satellite_removal.hpp"
#include "settings/i18n.hpp"
#include "ui/mainwindow/form_values.hpp"

namespace kelvora::ui::mainwindow {

namespace {

// Versions are compared in hundredths, so that 3.04 read from a file and the target 3.04 are equal.
long hundredths(double v) { return std::lround(v * 100.0); }

}  // namespace

std::vector<std::string> rnx_target_choices(std::optional<double> version) {
    std::vector<std::string> out;
    if (!version) return out;
    // Walks the target table from its end and keeps only targets below the loaded version in
    // hundredths; a loaded 3.04 excludes a target of 3.04 itself and every target above it.
    for (auto it = std::rbegin(engine::RNX_VALID_TARGETS); it != std::rend(engine::RNX_VALID_TARGETS); ++it) {
        if (hundredths(*it) < hundredths(*version)) out.push_back(format_fixed(*it, 2));
    }
    return out;
}

std::string kept_rnx_target(const std::vector<std::string>& choices, std::string_view previous) {
    if (choices.empty()) return {};
    for (const auto& c : choices) {
        // Exact text comparison, so a previous "3.0" does not match a listed "3.00".
        if (c == previous) return c;
    }
    return choices.front();
}

bool rinex2_case(bool convert, std::string_view target, std::optional<double> version) {
    if (!convert) return false;
    auto t = parse_float(trim(target));
    // The target must parse as a number below 3.0: "2.11" passes, while "3.03" or "abc" returns
    // false.
    if (!t || !(*t < 3.0)) return false;
    // A missing version counts as 0.0, so with no file loaded this is never the RINEX 2 case.
    return version.value_or(0.0) >= 3.0;
}

std::string size_text(std::uint64_t bytes) {
    if (bytes < 1024) return std::to_string(bytes) + " B";
    // For example, 1536 bytes gives 1.5 KB, and 5000000 bytes gives 5000000 / 1048576 = 4.768...,
    // shown as 4.77 MB.
    if (bytes < 1048576) return format_fixed(static_cast<double>(bytes) / 1024.0, 1) + " KB";
    return format_fixed(static_cast<double>(bytes) / 1048576.0, 2) + " MB";
}

PreviewPlan size_estimate_plan(std::string_view interval_text, const std::optional<DateTime>& t1,
                               const std::optional<DateTime>& t2, const std::optional<DateTime>& loaded_first,
                               const std::optional<DateTime>& loaded_last, std::set<std::string> disabled_sys,
                               std::set<std::string> disabled_sats) {
    auto interval = interval_of_text(interval_text);
    if (!interval) throw std::invalid_argument("not a number: '" + std::string(trim(interval_text)) + "'");
    PreviewPlan plan;
    plan.interval = *interval;
    // A bound equal to the loaded first or last time stays unset, so an untouched time window is
    // not a filter on its own; the interval is copied whatever its value.
    if (t1 != loaded_first) plan.t1 = t1;
    if (t2 != loaded_last) plan.t2 = t2;
    plan.disabled_sys = std::move(disabled_sys);
    plan.disabled_sats = std::move(disabled_sats);
    return plan;
}

std::uint64_t byte_count(std::span<const std::string_view> lines) {
    std::uint64_t n = 0;
    for (std::string_view l : lines) n += l.size();
    return n;
}

std::uint64_t estimated_output_bytes(const engine::Lines& header, const engine::Lines& data, double version,
                                     const PreviewPlan& plan) {
    const std::uint64_t head = byte_count(header);
    // With nothing set in the plan, the body is counted as loaded and kept_body is not run; the
    // header is counted in full in both cases.
    if (!plan.something_set()) return head + byte_count(data);
    // kept_body receives the version, the record length read from the header and the plan, and
    // only the lines it keeps are counted.
    return head + byte_count(kept_body(data, version, engine::rinex2_record_length(header), plan));
}

std::string filesize_line(std::uint64_t bytes) { return settings::T("file_size") + "  " + size_text(bytes); }

std::string filesize_error_line(std::string_view message) { return "(erreur: " + std::string(message) + ")"; }

std::optional<std::string> proposed_output_name(const OutputNameInput& in) {
    const std::string_view path = trim(in.input_path);
    if (path.empty()) return std::nullopt;
    std::string_view name = path;
    // On Windows either separator ends the folder part, so "C:\obs\site.rnx" gives "site.rnx";
    // elsewhere only "/" does.
    const auto slash = name.find_last_of(IS_WINDOWS ? "/\\" : "/");
    if (slash != std::string_view::npos) name = name.substr(slash + 1);
    if (!rinex2_case(in.convert, in.target, in.version)) return edited_name(name);
    // The short name is built from the trimmed marker name, the source name's stem and the first
    // bound.
    return engine::rinex2_short_filename(trim(in.marker_name), file_stem(name), in.first_bound);
}

}  // namespace kelvora::ui::mainwindow
