#include "engine/downgrade.hpp"

#include <algorithm>
#include <stdexcept>

#include "base/numbers.hpp"
#include "base/text.hpp"
#include "engine/downgrade_plan.hpp"
#include "engine/header_format.hpp"
#include "engine/rinex2_body_conversion.hpp"
#include "engine/rinex2_header_conversion.hpp"
#include "engine/satellite_census.hpp"
#include "engine/satellite_removal.hpp"
#include "settings/config.hpp"

namespace kelvora::engine {

namespace {

// Header labels that appeared after RINEX 3.00, with the version that introduced them.
struct IntroducedLabel {
    std::string_view label;
    double version;
};
constexpr IntroducedLabel V3_HEADER_INTRODUCED[] = {
    {"SYS / PHASE SHIFT", 3.01}, {"GLONASS SLOT / FRQ #", 3.02}, {"GLONASS COD/PHS/BIS", 3.02}};

std::string_view without_line_feeds(std::string_view s) noexcept {
    while (!s.empty() && s.back() == '\n') s.remove_suffix(1);
    return s;
}

Lines header_only(const Lines& header_lines, double target_version) {
    Lines out;
    out.share_storage_of(header_lines);
    for (std::string_view line : header_lines) {
        std::string_view label = header_label(line);
        if (label == "RINEX VERSION / TYPE") {
            std::string_view text = without_line_feeds(line);
            std::string letter = (text.size() > 40 && text[40] != ' ') ? std::string(1, text[40]) : std::string("M");
            out.push_new(_rewrite_version_line_v2(text, target_version, letter));
            continue;
        }
        if (target_version < 4.0 && is_v4_only_label(label)) continue;
        auto intro = std::find_if(std::begin(V3_HEADER_INTRODUCED), std::end(V3_HEADER_INTRODUCED),
                                  [&](const IntroducedLabel& l) { return l.label == label; });
        if (intro != std::end(V3_HEADER_INTRODUCED) && intro->version > target_version) continue;
        out.push_back(line);
    }
    return out;
}

}  // namespace

bool is_valid_rnx_target(double target) {
    double rounded = round_to(target, 2);
    return std::find(std::begin(RNX_VALID_TARGETS), std::end(RNX_VALID_TARGETS), rounded) != std::end(RNX_VALID_TARGETS);
}

std::string rnx_valid_targets_text() {
    std::string out;
    for (double v : RNX_VALID_TARGETS) {
        if (!out.empty()) out += ", ";
        out += format_fixed(v, 2);
    }
    return out;
}

DowngradeResult downgrade_rinex(const Lines& header_lines, const Lines& data_lines, double src_version,
                                double target_version, std::string_view channel_priority) {
    if (!(target_version < src_version))
        throw std::invalid_argument(
            "La version cible doit être strictement inférieure à la version source (conversion descendante uniquement).");
    if (!is_valid_rnx_target(target_version))
        throw std::invalid_argument("Version cible " + format_shortest(target_version) +
                                    " non gérée par ce moteur de conversion. Versions acceptées : " + rnx_valid_targets_text());

    if (target_version >= 3.0 || src_version < 3.0) {
        DowngradeResult r;
        r.header = header_only(header_lines, target_version);
        r.data = derive_lines(data_lines);
        return r;
    }

    DowngradePlan plan = _build_v2_downgrade_plan(header_lines.views(), channel_priority);
    if (plan.refused) throw std::invalid_argument(plan.warnings.front());

    std::string kept;
    for (const auto& s : plan.systems) kept.push_back(s.letter);
    std::string removed;
    for (const auto& [letter, sats] : collect_satellites_by_constellation(data_lines.views(), src_version))
        if (kept.find(letter) == std::string::npos) removed.push_back(letter);
    std::sort(removed.begin(), removed.end());

    SystemSelection disabled;
    for (char c : removed) disabled.add(std::string_view(&c, 1));
    Lines reduced = filter_data_by_constellation(data_lines, src_version, disabled);
    if (!removed.empty()) {
        std::string msg = "Constellation(s) supprimée(s) (non gérées par RINEX 2) : ";
        for (std::size_t i = 0; i < removed.size(); ++i) {
            if (i) msg += ", ";
            msg.push_back(removed[i]);
        }
        plan.warnings.insert(plan.warnings.begin(), msg);
    }

    DowngradeResult r;
    r.data = convert_data_v3_to_v2(reduced, plan);
    r.header = downgrade_header_to_v2(header_lines, plan.v2_codes, kept, target_version);
    r.warnings = std::move(plan.warnings);
    return r;
}

DowngradeResult downgrade_rinex(const Lines& header_lines, const Lines& data_lines, double src_version,
                                double target_version) {
    // The priority is read only when the RINEX 2 path needs it; reading it resolves the user's folders.
    if (target_version < src_version && is_valid_rnx_target(target_version) && target_version < 3.0 && src_version >= 3.0)
        return downgrade_rinex(header_lines, data_lines, src_version, target_version, settings::_rnx_channel_priority());
    return downgrade_rinex(header_lines, data_lines, src_version, target_version, settings::V2_CHANNEL_PRIORITY);
}

}  // namespace kelvora::engine
