/*
 * Reads epoch lines into times and (flag, count) pairs, rebuilds a RINEX 3/4 epoch line with a new
 * count, and recovers the seconds text as written. Both time parsers cut the date fields out of
 * the line and pass them to epoch_time_from_fields, which checks the ranges and handles the
 * microsecond carry. The RINEX 2 flag reader first requires a full date through the time parser,
 * while the RINEX 3/4 one needs only the ">" marker. epoch_readers_for pairs the two readers by
 * version so a walker chooses once.
 */
#include "engine/epoch_lines.hpp"

#include <fmt/format.h>

#include <cmath>
#include <cstring>

#include "base/numbers.hpp"
#include "base/text.hpp"
#include "engine/fields.hpp"

namespace kelvora::engine {

std::optional<DateTime> epoch_time_from_fields(long long year, long long month, long long day, long long hour,
                                               long long minute, double seconds, bool carry_full_second) noexcept {
    // NaN compares false against every bound below, so it is refused here before trunc.
    if (!std::isfinite(seconds)) return std::nullopt;
    double whole = std::trunc(seconds);
    if (whole < 0.0 || whole > 59.0) return std::nullopt;
    // nearbyint rounds in the current rounding mode; e.g. 29.9999999 gives whole 29 and us 1e6,
    // the carry case below.
    double us = std::nearbyint((seconds - whole) * 1e6);
    // Negative seconds get here: -0.5 truncates to -0.0, which passes the check above, and gives
    // us = -500000, refused now.
    if (us < 0.0) return std::nullopt;
    // Only coarse bounds are checked here; DateTime::from_fields does the rest of the calendar
    // check, and its empty result is passed on.
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 ||
        minute < 0 || minute > 59)
        return std::nullopt;
    bool carry = us >= 1e6;
    if (carry && !carry_full_second) return std::nullopt;
    // With a carry the time is built at the written whole second with zero microseconds, then one
    // full second is added, so 29.9999999 becomes 30 s without a seconds field of 60.
    auto dt = DateTime::from_fields(static_cast<int>(year), static_cast<int>(month), static_cast<int>(day),
                                    static_cast<int>(hour), static_cast<int>(minute), static_cast<int>(whole),
                                    carry ? 0 : static_cast<int>(us));
    if (!dt || !carry) return dt;
    return dt->plus_micros(DateTime::US_PER_SECOND);
}

std::optional<DateTime> parse_epoch_header_v2(std::string_view line) noexcept {
    // The seconds field ends at column 26, so a shorter line cannot hold an epoch time.
    if (line.size() < 26 || line[0] != ' ') return std::nullopt;
    // Cheapest fields first: most body lines are observation records that fail here.
    auto month = read_int_field(line.substr(4, 2));
    // Month is read first because its 1-12 range rejects most record lines at once.
    if (!month || *month < 1 || *month > 12) return std::nullopt;
    auto day = read_int_field(line.substr(7, 2));
    if (!day) return std::nullopt;
    auto yy = read_int_field(line.substr(1, 2));
    if (!yy) return std::nullopt;
    auto hour = read_int_field(line.substr(10, 2));
    if (!hour) return std::nullopt;
    auto minute = read_int_field(line.substr(13, 2));
    if (!minute) return std::nullopt;
    auto sec = parse_float(line.substr(16, 10));
    if (!sec) return std::nullopt;
    // Two-digit years pivot at 80: 79 reads as 2079, 80 as 1980.
    long long year = *yy < 80 ? 2000 + *yy : 1900 + *yy;
    return epoch_time_from_fields(year, *month, *day, *hour, *minute, *sec, true);
}

std::optional<DateTime> parse_epoch_header_v3v4(std::string_view line) noexcept {
    if (line.empty() || line[0] != '>') return std::nullopt;
    // Pieces are looked for from column 3 on; column 2 is skipped.
    std::string_view rest = line.size() > 2 ? line.substr(2) : std::string_view{};
    std::string_view pieces[6];
    std::size_t i = 0, k = 0;
    // Exactly six white-space separated pieces are needed; fewer gives nothing, and anything after
    // the sixth is ignored.
    while (k < 6) {
        while (i < rest.size() && is_ws(rest[i])) ++i;
        if (i >= rest.size()) return std::nullopt;
        std::size_t start = i;
        while (i < rest.size() && !is_ws(rest[i])) ++i;
        pieces[k++] = rest.substr(start, i - start);
    }
    long long v[5];
    for (int j = 0; j < 5; ++j) {
        auto x = read_int_field(pieces[j]);
        if (!x) return std::nullopt;
        v[j] = *x;
    }
    auto sec = parse_float(pieces[5]);
    if (!sec) return std::nullopt;
    return epoch_time_from_fields(v[0], v[1], v[2], v[3], v[4], *sec, true);
}

std::optional<EpochFlagN> _epoch_flag_n_v2(std::string_view line) noexcept {
    if (!parse_epoch_header_v2(line)) return std::nullopt;
    // Blank or unreadable flag and count fields come back as 0 through read_flag_field.
    return EpochFlagN{read_flag_field(col(line, 27, 29)), read_flag_field(col(line, 30, 32))};
}

std::optional<EpochFlagN> _epoch_flag_n_v3v4(std::string_view line) noexcept {
    if (line.empty() || line[0] != '>') return std::nullopt;
    // No date check: an undated ">" line still yields a pair, so walkers split blocks on it.
    return EpochFlagN{read_flag_field(col(line, 30, 32)), read_flag_field(col(line, 33, 35))};
}

std::string_view rewrite_v3_epoch_count(LineArena& arena, std::string_view line, std::size_t count) {
    std::string_view text = line;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
    const std::string_view end = line.substr(text.size());
    const std::string cnt = fmt::format("{:3d}", count);
    const std::string_view rest = text.size() > 35 ? text.substr(35) : std::string_view{};
    const std::size_t head = std::min<std::size_t>(text.size(), 32);
    // E.g. a 40-column text plus "\n" and count 7: 32 + 3 ("  7") + 5 + 1 = 41 bytes; a count of
    // 1000 or more takes four columns and shifts the rest right by one.
    const std::size_t len = 32 + cnt.size() + rest.size() + end.size();
    char* p = arena.allocate(len);
    // An empty piece (no rest on a line of 35 columns, no line end) may have a null data(): memcpy must
    // not be given it, even for zero bytes.
    auto put = [](char* to, std::string_view piece) {
        if (!piece.empty()) std::memcpy(to, piece.data(), piece.size());
    };
    put(p, text.substr(0, head));
    // A line shorter than 32 columns is padded with blanks up to the count field.
    std::memset(p + head, ' ', 32 - head);
    put(p + 32, cnt);
    put(p + 32 + cnt.size(), rest);
    put(p + 32 + cnt.size() + rest.size(), end);
    return {p, len};
}

EpochReaders epoch_readers_for(double version) noexcept {
    if (version < 3.0) return {&parse_epoch_header_v2, &_epoch_flag_n_v2};
    return {&parse_epoch_header_v3v4, &_epoch_flag_n_v3v4};
}

std::optional<std::string> epoch_seconds_text(std::string_view line, double version, const DateTime& dt) {
    std::string_view word;
    if (version < 3.0) {
        // RINEX 2 seconds are columns 16-26, trimmed of white space.
        word = trim(col(line, 16, 26));
    } else {
        std::string_view rest = line.size() > 2 ? line.substr(2) : std::string_view{};
        // Each pass takes the next word; after six passes `word` is the sixth, or empty when the
        // line has fewer words, which the point check below refuses.
        for (int w = 0; w < 6; ++w) {
            std::size_t b = 0;
            while (b < rest.size() && is_ws(rest[b])) ++b;
            std::size_t e = b;
            while (e < rest.size() && !is_ws(rest[e])) ++e;
            word = rest.substr(b, e - b);
            rest.remove_prefix(e);
        }
    }
    const std::size_t point = word.find('.');
    // One or two whole-second digits before the point are required; a leading point or no point is
    // refused.
    if (point == 0 || point == std::string_view::npos || point > 2) return std::nullopt;
    const std::string_view whole = word.substr(0, point), decimals = word.substr(point + 1);
    if (decimals.empty() || decimals.size() > 7) return std::nullopt;
    int value = 0;
    for (char ch : whole) {
        if (ch < '0' || ch > '9') return std::nullopt;
        value = value * 10 + (ch - '0');
    }
    for (char ch : decimals)
        if (ch < '0' || ch > '9') return std::nullopt;
    // A carried epoch no longer matches: 29.9999999 was read as 30 s, so whole 29 differs and the
    // caller writes the time from dt.
    if (value != dt.second()) return std::nullopt;
    std::string text(whole);
    text.push_back('.');
    text.append(decimals);
    // E.g. "5.25" becomes "5.2500000".
    text.append(7 - decimals.size(), '0');
    return text;
}

}  // namespace kelvora::engine
