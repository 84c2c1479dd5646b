/*
 * Picks a separator by counting its occurrences in a sample of lines, and cuts single lines with
 * the chosen one. Detection returns on the first candidate, in priority order, that yields three
 * pieces on any sampled line. Otherwise it ranks the candidates by how many lines reach their
 * highest piece count.
 */
#include "geodesy/sources/separators.hpp"

#include <algorithm>
#include <array>
#include <tuple>

#include "base/atomic_file.hpp"
#include "base/unicode_text.hpp"
#include "base/utf8.hpp"

namespace kelvora::geodesy::sources {

namespace {

// Occurrences plus one: "a;b;c" with ';' gives 3, and a line without the separator gives 1.
std::size_t pieces(std::string_view line, char sep) {
    return static_cast<std::size_t>(std::count(line.begin(), line.end(), sep)) + 1;
}

}  // namespace

std::string _detect_separator(std::string_view text) {
    static constexpr std::array<char, 5> priority{';', '\t', '|', ',', ' '};
    // Only the first 30 lines (blank ones included) are looked at, however long the table is.
    text = skip_bom(text);
    std::vector<std::string_view> sample;
    std::size_t pos = 0;
    for (int n = 0; n < 30; ++n) {
        const auto l = next_unicode_line(text, pos);
        if (!l) break;
        if (!trim_unicode(*l).empty()) sample.push_back(*l);
    }
    if (sample.empty()) return ",";

    using Score = std::tuple<int, std::size_t, std::size_t>;  // (three pieces or more, lines at max, max)
    // A skipped candidate keeps (0, 0, 0) and so loses to any candidate that occurs.
    std::array<Score, priority.size()> scores{};
    for (std::size_t k = 0; k < priority.size(); ++k) {
        std::size_t mx = 0;
        for (std::string_view l : sample) mx = std::max(mx, pieces(l, priority[k]));
        if (mx <= 1) continue;  // the candidate occurs nowhere: (0, 0, 0)
        std::size_t at_max = 0;
        for (std::string_view l : sample) at_max += pieces(l, priority[k]) == mx;
        // Earlier candidates all reached at most 2 pieces, so the first one to reach 3 wins
        // outright.
        if (mx >= 3) return std::string(1, priority[k]);
        scores[k] = Score{0, at_max, mx};
    }
    std::size_t best = 0;
    for (std::size_t k = 1; k < priority.size(); ++k)
        if (scores[k] > scores[best]) best = k;  // ties keep the earlier candidate
    return std::string(1, priority[best]);
}

std::vector<std::string> _split_line(std::string_view line, std::string_view sep, long long fixed_width) {
    std::vector<std::string> out;
    if (sep == FIXED_MARKER) {
        // A width of 0 or less becomes 1, which keeps the loop's step positive.
        const std::size_t w = fixed_width > 0 ? static_cast<std::size_t>(fixed_width) : 1;
        // Decoded first so that a chunk never splits a multi-byte character.
        const std::u32string cps = utf8_decode(line);
        for (std::size_t i = 0; i < cps.size(); i += w) {
            const std::string chunk = utf8_encode(std::u32string_view(cps).substr(i, w));
            const std::string_view t = trim_unicode(chunk);
            if (!t.empty()) out.emplace_back(t);
        }
        return out;
    }
    if (sep == " ") {
        for (std::string_view f : split_unicode_ws(line)) out.emplace_back(f);
        return out;
    }
    if (sep.empty()) {  // no valid separator: the whole line is one field
        out.emplace_back(trim_unicode(line));
        return out;
    }
    std::size_t from = 0;
    // Empty fields are kept: "a;;b;" gives "a", "", "b", "".
    for (std::size_t at; (at = line.find(sep, from)) != std::string_view::npos; from = at + sep.size())
        out.emplace_back(trim_unicode(line.substr(from, at - from)));
    out.emplace_back(trim_unicode(line.substr(from)));
    return out;
}

}  // namespace kelvora::geodesy::sources
