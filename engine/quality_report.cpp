/*
 * Turns a quality scan's results into tagged text pieces. format_qc_issues may open with
 * format_qc_satellite_list and an anomalies heading. It then writes a per-level count summary and
 * one line per issue, adding a section heading whenever the issue's system changes. look_of picks
 * each issue line's icon and tag from its level, and dashes draws the heading rules. The overload
 * without a language reads the current language once and forwards to the other.
 */
#include "engine/quality_report.hpp"

#include <fmt/format.h>

#include "engine/constellation_names.hpp"
#include "settings/i18n.hpp"

namespace kelvora::engine {

namespace {

constexpr std::size_t SATS_PER_ROW = 6;

struct LevelLook {
    std::string_view icon;
    std::string_view tag;
};

// A level outside the three constants falls back to a middle dot in the dim tag, so its issue
// still prints.
LevelLook look_of(std::string_view level) noexcept {
    if (level == QC_LEVEL_ERROR) return {"\u2716", TAG_ERROR};
    if (level == QC_LEVEL_WARNING) return {"\u26a0", TAG_WARN};
    if (level == QC_LEVEL_INFO) return {"\u2139", TAG_INFO};
    return {"\u00b7", TAG_DIM};
}

// `n` box-drawing dashes.
std::string dashes(int n) {
    std::string s;
    for (int k = 0; k < n; ++k) s += "\u2500";
    return s;
}

}  // namespace

std::vector<TaggedText> format_qc_satellite_list(const SatCounts& sat_counts, std::int64_t /*total_epochs*/) {
    std::vector<TaggedText> out;
    out.push_back({fmt::format("\n{} Satellites d\u00e9tect\u00e9s {}\n", dashes(2), dashes(34)), TAG_DIM});
    for (const auto& [letter, sats] : sat_counts) {  // ascending letters
        if (sats.empty()) continue;
        std::string_view name = constellation_name(letter);
        std::string shown = name.empty() ? std::string(1, letter) : std::string(name);
        out.push_back({fmt::format("\n  {} \u2013 {}  ({} satellite(s))\n", letter, shown, sats.size()), TAG_INFO});
        std::size_t k = 0;
        for (const auto& [id, count] : sats) {  // ascending ids
            if (k % SATS_PER_ROW == 0) out.push_back({"    ", TAG_DIM});
            // An entry closes its row at the sixth column or when it is the system's last
            // satellite; with eight satellites, k = 5 ends the first row and k = 7 ends a second
            // row of two entries.
            const bool last_of_row = k % SATS_PER_ROW == SATS_PER_ROW - 1 || k + 1 == sats.size();
            out.push_back({id + " ", TAG_DIM});
            out.push_back({fmt::format("{:>5}", count), TAG_WARN});
            out.push_back({last_of_row ? "ep" : "ep  ", TAG_DIM});
            if (last_of_row) out.push_back({"\n", TAG_DIM});
            ++k;
        }
    }
    return out;
}

std::vector<TaggedText> format_qc_issues(std::span<const QualityIssue> issues, std::int64_t total_epochs,
                                         const SatCounts* sat_counts, std::string_view lang) {
    std::vector<TaggedText> out;
    // A null or empty census gives neither the list nor the anomalies heading.
    if (sat_counts && !sat_counts->empty()) {
        out = format_qc_satellite_list(*sat_counts, total_epochs);
        out.push_back({fmt::format("\n{} Anomalies {}\n", dashes(2), dashes(44)), TAG_DIM});
    }
    if (issues.empty()) {
        out.push_back({"  \u2714 Aucune anomalie d\u00e9tect\u00e9e.\n", TAG_OK});
        return out;
    }
    std::int64_t errors = 0, warnings = 0, infos = 0;
    for (const auto& i : issues) {
        errors += i.level == QC_LEVEL_ERROR;
        warnings += i.level == QC_LEVEL_WARNING;
        infos += i.level == QC_LEVEL_INFO;
    }
    out.push_back({fmt::format("  {} erreur(s)  \u00b7  {} avertissement(s)  \u00b7  {} info(s)\n", errors, warnings,
                               infos),
                   TAG_DIM});
    std::string section;
    for (const auto& i : issues) {
        // An issue carrying no total of its own is measured against the caller's epoch total.
        const std::int64_t total = i.total != 0 ? i.total : total_epochs;
        // section keeps the last heading's system across issues with an empty system, so
        // whole-file issues between two G issues do not repeat the G heading; a system met again
        // after another one gets a new heading.
        if (!i.sys.empty() && i.sys != section) {
            std::string_view name = i.sys.size() == 1 ? constellation_name(i.sys[0]) : std::string_view{};
            std::string label = !name.empty() && name != i.sys ? i.sys + " \u2013 " + std::string(name) : i.sys;
            out.push_back({"\n  \u2500\u2500 " + label + " \u2500\u2500\n", TAG_DIM});
            section = i.sys;
        }
        std::string sat_part = i.sat.empty() ? std::string() : "  " + i.sat;
        std::string count_part;
        // A satellite issue with a presence count reports that count; otherwise the issue's own
        // count is used, and with neither the line has no parenthesis.
        if (!i.sat.empty() && i.sat_present != 0)
            count_part = "  (" + settings::T_lang(lang, "qc_present_count", {{"n", i.sat_present}, {"total", total}}) + ")";
        else if (i.count != 0)
            count_part = "  (" + settings::T_lang(lang, "qc_file_level_count", {{"cnt", i.count}, {"tot", total}}) + ")";
        const LevelLook look = look_of(i.level);
        out.push_back({"  " + std::string(look.icon) + sat_part + "  " + i.code + count_part + "\n", look.tag});
        if (!i.detail.empty()) out.push_back({"      \u2192 " + i.detail + "\n", TAG_DIM});
    }
    return out;
}

std::vector<TaggedText> format_qc_issues(std::span<const QualityIssue> issues, std::int64_t total_epochs,
                                         const SatCounts* sat_counts) {
    // Copied into a string so the view passed on stays valid for the whole call.
    const std::string lang = settings::current_lang();
    return format_qc_issues(issues, total_epochs, sat_counts, lang);
}

}  // namespace kelvora::engine
