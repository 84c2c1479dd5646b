/*
 * Turns the texts typed after switches into numbers, date-times and a display list of versions.
 * Numbers are trimmed, optionally have commas turned into points, lose their digit-group
 * underscores, then go to parse_float. Date-times are decoded to code points and tried against a
 * fixed list of forms. Each form is compiled into field items and matched by a recursive
 * backtracking matcher that fills a Reading. The first form whose reading also builds a valid
 * DateTime wins.
 */
#include "cli/value_readers.hpp"

#include <algorithm>
#include <cmath>

#include "base/text.hpp"
#include "base/unicode_text.hpp"
#include "base/utf8.hpp"
#include "cli/cli_error.hpp"
#include "cli/vocabulary.hpp"

namespace kelvora::cli {

std::optional<double> cli_read_number(std::string_view text, bool comma, NonFinite nf) {
    std::string s(trim_unicode(text));
    // The comma swap runs before the underscore check, so "1_000,5" becomes "1_000.5" and then
    // "1000.5".
    if (comma) std::replace(s.begin(), s.end(), ',', '.');
    // Single underscores between two digits group the digits ("1_000.5"); any other underscore is an error.
    std::string t;
    t.reserve(s.size());
    for (std::size_t k = 0; k < s.size(); ++k) {
        if (s[k] != '_') {
            t.push_back(s[k]);
            continue;
        }
        // Each underscore needs a digit on both sides: "1_000" gives "1000", while "_1", "1_",
        // "1__0" and "1_.5" all return empty.
        if (k == 0 || k + 1 == s.size() || !is_ascii_digit(s[k - 1]) || !is_ascii_digit(s[k + 1]))
            return std::nullopt;
    }
    auto v = parse_float(t, nf);
    // Under refuse, any non-finite result is dropped here, whether it came from a word or from a
    // value too large for a double.
    if (v && nf == NonFinite::refuse && !std::isfinite(*v)) return std::nullopt;
    return v;
}

bool _cli_help_requested(const std::vector<std::string>& argv) {
    return std::any_of(argv.begin(), argv.end(), [](const std::string& a) { return _cli_canon(a) == "--help"; });
}

std::optional<std::array<double, 3>> _cli_xyz_floats(std::span<const std::string_view, 3> parts) {
    std::array<double, 3> xyz{};
    for (std::size_t k = 0; k < 3; ++k) {
        // The first part that is not a finite number ends the read with no partial result; decimal
        // commas are accepted.
        auto v = cli_read_number(parts[k], true, NonFinite::refuse);
        if (!v) return std::nullopt;
        xyz[k] = *v;
    }
    return xyz;
}

namespace {

// A strptime-like reader over code points: each field takes its longest reading first and falls back to
// a shorter one when the rest of the text would not fit otherwise; the whole text must be used.
enum class Field { year, month, day, hour, minute, second, fraction, blank, literal };
struct Item {
    Field field;
    char32_t ch = 0;
};

// Each %-letter becomes a field, and any letter other than Y, m, d, H, M, S is taken as the
// fraction. A space becomes a blank run and any other byte a literal. The forms are ASCII, so
// their bytes serve as code points.
std::vector<Item> compile(std::string_view fmt) {
    std::vector<Item> items;
    for (std::size_t k = 0; k < fmt.size(); ++k) {
        if (fmt[k] == '%') {
            char c = fmt[++k];
            Field f = c == 'Y' ? Field::year
                    : c == 'm' ? Field::month
                    : c == 'd' ? Field::day
                    : c == 'H' ? Field::hour
                    : c == 'M' ? Field::minute
                    : c == 'S' ? Field::second
                               : Field::fraction;
            items.push_back({f});
        } else if (fmt[k] == ' ') {
            items.push_back({Field::blank});
        } else {
            items.push_back({Field::literal, static_cast<char32_t>(fmt[k])});
        }
    }
    return items;
}

bool dig(char32_t c) { return c >= U'0' && c <= U'9'; }
int val(char32_t c) { return static_cast<int>(c - U'0'); }

struct Reading {
    // Fields a form does not read keep these defaults, so YYYY-MM-DD reads as 00:00:00 with zero
    // microseconds.
    int f[6] = {0, 1, 1, 0, 0, 0};  // year, month, day, hour, minute, second
    // Microseconds: the fraction's digits, padded on the right to six.
    int us = 0;
};

// Lengths of the readings of a one- or two-digit field at `p`, longest first, each within the field's range.
int two_digit_candidates(Field f, const std::u32string& t, std::size_t p, int out_len[2], int out_val[2]) {
    int n = 0;
    auto lo_hi = [&](int lo, int hi, int len, int v) {
        if (v >= lo && v <= hi) {
            out_len[n] = len;
            out_val[n] = v;
            ++n;
        }
    };
    int lo = 0, hi = 0;
    switch (f) {
        case Field::month: lo = 1, hi = 12; break;
        case Field::day: lo = 1, hi = 31; break;
        case Field::hour: lo = 0, hi = 23; break;
        case Field::minute: lo = 0, hi = 59; break;
        default: lo = 0, hi = 61; break;  // seconds
    }
    // Example for a month at "123": two digits give 12, which is in range, and one digit gives 1,
    // so both are tried with 12 first. At "13" only the reading 1 remains.
    if (p + 1 < t.size() && dig(t[p]) && dig(t[p + 1])) lo_hi(lo, hi, 2, val(t[p]) * 10 + val(t[p + 1]));
    else if (f == Field::day && p + 1 < t.size() && t[p] == U' ' && dig(t[p + 1]))
        lo_hi(1, 9, 2, val(t[p + 1]));  // a blank followed by one digit is a day too
    if (p < t.size() && dig(t[p])) lo_hi(lo, hi, 1, val(t[p]));
    return n;
}

bool match(const std::vector<Item>& items, std::size_t i, const std::u32string& t, std::size_t p, Reading& r) {
    // Success needs the last item to end exactly at the end of the text, and this is what makes
    // earlier fields give back characters.
    if (i == items.size()) return p == t.size();
    const Item& it = items[i];
    switch (it.field) {
        case Field::literal: {
            if (p >= t.size()) return false;
            char32_t a = t[p], b = it.ch;
            // Only ASCII letters are folded, so the literal T also matches t.
            if (a >= U'a' && a <= U'z') a -= 32;
            if (b >= U'a' && b <= U'z') b -= 32;
            return a == b && match(items, i + 1, t, p + 1, r);
        }
        case Field::blank: {
            std::size_t e = p;
            while (e < t.size() && is_unicode_space(t[e])) ++e;
            for (; e > p; --e)
                if (match(items, i + 1, t, e, r)) return true;
            return false;
        }
        case Field::year: {
            // The year always takes exactly four digits, with no shorter fallback.
            if (p + 4 > t.size()) return false;
            int y = 0;
            for (std::size_t k = p; k < p + 4; ++k) {
                if (!dig(t[k])) return false;
                y = y * 10 + val(t[k]);
            }
            r.f[0] = y;
            return match(items, i + 1, t, p + 4, r);
        }
        case Field::fraction: {
            std::size_t e = p;
            while (e < t.size() && e - p < 6 && dig(t[e])) ++e;
            for (; e > p; --e) {
                int us = 0;
                for (std::size_t k = p; k < p + 6; ++k) us = us * 10 + (k < e ? val(t[k]) : 0);
                r.us = us;
                if (match(items, i + 1, t, e, r)) return true;
            }
            return false;
        }
        default: {
            int lens[2], vals[2];
            int n = two_digit_candidates(it.field, t, p, lens, vals);
            int slot = static_cast<int>(it.field);  // month 1 ... second 5
            for (int k = 0; k < n; ++k) {
                // All branches share the Reading. On success, every field of the form has been
                // rewritten along the winning path, so values left by abandoned branches do not
                // survive.
                r.f[slot] = vals[k];
                if (match(items, i + 1, t, p + static_cast<std::size_t>(lens[k]), r)) return true;
            }
            return false;
        }
    }
}

// Forms with a fraction come before those without. The compact forms depend on backtracking to
// split one- and two-digit fields.
constexpr std::string_view DATETIME_FORMATS[] = {
    "%Y-%m-%dT%H:%M:%S.%f", "%Y-%m-%d %H:%M:%S.%f", "%Y%m%d%H%M%S.%f", "%Y-%m-%dT%H:%M:%S",
    "%Y-%m-%d %H:%M:%S",    "%Y%m%d%H%M%S",         "%Y-%m-%d",
};

}  // namespace

DateTime _cli_parse_datetime(std::string_view s) {
    std::string_view trimmed = trim_unicode(s);
    // Decoding to code points lets the blank match any Unicode white space and lets each field
    // step over one character at a time.
    std::u32string t = utf8_decode(trimmed);
    for (auto fmt : DATETIME_FORMATS) {
        Reading r;
        if (!match(compile(fmt), 0, t, 0, r)) continue;
        // The first full reading decides for this form: a day past the end of its month, year 0 or second
        // 60/61 make the form not fit.
        if (auto dt = DateTime::from_fields(r.f[0], r.f[1], r.f[2], r.f[3], r.f[4], r.f[5], r.us)) return *dt;
    }
    throw CliError("Date/heure invalide : « " + std::string(trimmed) +
                   " » — formats acceptés : AAAA-MM-JJTHH:MM:SS[.ff], AAAA-MM-JJ HH:MM:SS[.ff], "
                   "AAAAMMJJHHMMSS[.ff]");
}

std::string _cli_targets_str(std::span<const double> targets) {
    // The sort works on a copy, so the caller's span keeps its order; duplicates are kept.
    std::vector<double> sorted(targets.begin(), targets.end());
    std::sort(sorted.begin(), sorted.end());
    std::string out;
    for (double v : sorted) {
        if (!out.empty()) out += ", ";
        // Two fixed decimals show 2.1 as "2.10".
        out += format_fixed(v, 2);
    }
    return out;
}

}  // namespace kelvora::cli
