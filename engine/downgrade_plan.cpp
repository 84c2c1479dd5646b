/*
 * Builds the plan for a RINEX 3/4 to RINEX 2 conversion from the header lines alone.
 * _build_v2_downgrade_plan gathers each system's declared codes from the SYS / # / OBS TYPES lines
 * and keeps the systems in keep_sys. It maps each code through _v3_obs_code_to_v2, picks one
 * winner per RINEX 2 slot by channel priority, and orders the output codes with
 * _v2_canonical_order. Warnings accumulate on the plan. A header with no kept system yields a
 * refused plan with no systems or codes.
 */
#include "engine/downgrade_plan.hpp"

#include <algorithm>

#include "base/text.hpp"
#include "engine/header_format.hpp"

namespace kelvora::engine {

// Examples: "C1W" gives "P1", "C5Q" gives "C5", "C5W" and "C6X" give nothing, and "L2X" gives
// "L2".
std::optional<std::string> _v3_obs_code_to_v2(std::string_view code) {
    if (code.size() != 3) return std::nullopt;
    char type = code[0], band = code[1], chan = code[2];
    if (band != '1' && band != '2' && band != '5') return std::nullopt;
    if (type == 'C') {
        if (std::string_view("PWYMN").find(chan) != std::string_view::npos) {
            // RINEX 2 has no P5 slot, so a precise-code channel on band 5 is dropped rather than
            // turned into C5.
            if (band == '5') return std::nullopt;
            return std::string{'P', band};
        }
        return std::string{'C', band};
    }
    if (type == 'L' || type == 'D' || type == 'S') return std::string{type, band};
    return std::nullopt;
}

// Codes outside these 15 are left out, and a code repeated in `codes` comes out once.
std::vector<std::string> _v2_canonical_order(std::span<const std::string> codes) {
    std::vector<std::string> out;
    for (char band : {'1', '2', '5'})
        for (char type : {'C', 'P', 'L', 'D', 'S'}) {
            std::string c{type, band};
            if (std::find(codes.begin(), codes.end(), c) != codes.end()) out.push_back(c);
        }
    return out;
}

// Returns the first pair whose code matches; -1 means the system has no code for that slot.
int DowngradePlan::System::index_of(std::string_view v2_code) const noexcept {
    for (const auto& [code, idx] : v2_to_v3idx)
        if (code == v2_code) return idx;
    return -1;
}

const DowngradePlan::System* DowngradePlan::system(char letter) const noexcept {
    for (const auto& s : systems)
        if (s.letter == letter) return &s;
    return nullptr;
}

namespace {

std::string join_codes(const std::vector<std::string>& codes) {
    std::string out;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        if (i) out += ", ";
        out += codes[i];
    }
    return out;
}

}  // namespace

DowngradePlan _build_v2_downgrade_plan(std::span<const std::string_view> header_lines,
                                       std::string_view channel_priority, std::string_view keep_sys) {
    // 1. Declared codes per system, in order of first appearance; blank-system lines continue the last one.
    std::vector<std::pair<char, std::vector<std::string>>> declared;
    // Index into `declared` of the system that continuation lines extend; lines before the first
    // named system are skipped while it is -1.
    int current = -1;
    for (std::string_view raw : header_lines) {
        if (header_label(raw) != "SYS / # / OBS TYPES") continue;
        std::string_view text = raw;
        while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
        std::string_view sys = trim(col(text, 1, 1));
        if (!sys.empty()) {
            char letter = sys[0];
            // A system named on two separate groups of lines gets its codes appended to its first
            // entry, so codes can repeat.
            auto it = std::find_if(declared.begin(), declared.end(), [&](const auto& d) { return d.first == letter; });
            if (it == declared.end()) {
                declared.emplace_back(letter, std::vector<std::string>{});
                it = declared.end() - 1;
            }
            current = static_cast<int>(it - declared.begin());
        } else if (current < 0) {
            continue;
        }
        // The codes are the whitespace-separated words of the code columns; the declared count
        // field is not checked against them.
        for (std::string_view w : split_ws(col(text, 8, 60))) declared[static_cast<std::size_t>(current)].second.emplace_back(w);
    }

    DowngradePlan plan;
    // 2. Kept systems.
    for (auto& [letter, codes] : declared)
        if (keep_sys.find(letter) != std::string_view::npos) plan.systems.push_back({letter, std::move(codes), {}});
    // The early return leaves v2_codes and systems empty.
    if (plan.systems.empty()) {
        plan.refused = true;
        plan.warnings.emplace_back(V2_NO_GPS_GLONASS_MESSAGE);
        return plan;
    }

    // 3-4. The contest per system and per RINEX 2 slot.
    struct Candidate {
        int rank;
        int index;
        std::string code;
    };
    std::vector<std::string> union_codes;
    for (auto& sys : plan.systems) {
        std::vector<std::pair<std::string, std::vector<Candidate>>> by_v2;
        for (std::size_t i = 0; i < sys.codes.size(); ++i) {
            const std::string& code = sys.codes[i];
            auto v2 = _v3_obs_code_to_v2(code);
            if (!v2) {
                plan.warnings.push_back(std::string(1, sys.letter) + " : signal " + code +
                                        " sans équivalent RINEX 2 \u2014 supprimé");
                continue;
            }
            // The rank is the position of the channel letter in the priority text. With priority
            // "PWC", L1W ranks 1 and L1C ranks 2, so L1W fills L1.
            std::size_t pos = channel_priority.find(code[2]);
            int rank = pos == std::string_view::npos ? 999 : static_cast<int>(pos);
            auto it = std::find_if(by_v2.begin(), by_v2.end(), [&](const auto& b) { return b.first == *v2; });
            if (it == by_v2.end()) {
                by_v2.emplace_back(*v2, std::vector<Candidate>{});
                it = by_v2.end() - 1;
            }
            it->second.push_back({rank, static_cast<int>(i), code});
        }
        for (auto& [v2, cands] : by_v2) {
            // The stable sort keeps declared order among equal ranks, so any listed letter beats
            // an unlisted one (999), and the earliest declared code wins a tie.
            std::stable_sort(cands.begin(), cands.end(), [](const Candidate& a, const Candidate& b) { return a.rank < b.rank; });
            sys.v2_to_v3idx.emplace_back(v2, cands.front().index);
            // The slots are the union over all kept systems, so a slot one system cannot fill
            // stays unmapped for it.
            if (std::find(union_codes.begin(), union_codes.end(), v2) == union_codes.end()) union_codes.push_back(v2);
            if (cands.size() >= 2) {
                std::vector<std::string> losers;
                for (std::size_t k = 1; k < cands.size(); ++k) losers.push_back(cands[k].code);
                plan.warnings.push_back(std::string(1, sys.letter) + " : " + join_codes(losers) + " ignoré(s) (doublon avec " +
                                        cands.front().code + " pour la case " + v2 + ")");
            }
        }
    }
    // 5. Output order.
    plan.v2_codes = _v2_canonical_order(union_codes);
    return plan;
}

}  // namespace kelvora::engine
