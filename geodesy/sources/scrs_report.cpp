#include "geodesy/sources/scrs_report.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>

#include "base/datetime.hpp"
#include "base/numbers.hpp"
#include "base/unicode_text.hpp"
#include "geodesy/sources/number_text.hpp"
#include "geodesy/sources/pattern.hpp"

namespace kelvora::geodesy::sources {

namespace {

struct AxisLine {
    std::string frame;
    std::string epoch;  // YY:DOY:SOD
    double value = 0.0;
};

std::int64_t whole_number(std::string_view s) {
    const auto v = parse_int(s);
    // Beyond a few digits no field of a date can be meant; such a value would only overflow below.
    if (!v || *v > 999'999'999) throw std::invalid_argument("Not a valid number: '" + std::string(s) + "'");
    return *v;
}

// "YYYY-MM-DD<white space>HH:MM:SS" as a date-time, or nothing when it is no real date and time.
std::optional<DateTime> read_date_time(std::string_view s) {
    const std::vector<std::string_view> parts = split_unicode_ws(s);
    if (parts.size() != 2 || parts[0].size() != 10 || parts[1].size() != 8) return std::nullopt;
    const auto num = [](std::string_view t) { return parse_int(t).value_or(-1); };
    const std::string_view d = parts[0], t = parts[1];
    if (d[4] != '-' || d[7] != '-' || t[2] != ':' || t[5] != ':') return std::nullopt;
    const auto y = num(d.substr(0, 4)), mo = num(d.substr(5, 2)), da = num(d.substr(8, 2));
    const auto h = num(t.substr(0, 2)), mi = num(t.substr(3, 2)), se = num(t.substr(6, 2));
    if (y < 0 || mo < 0 || da < 0 || h < 0 || mi < 0 || se < 0) return std::nullopt;
    return DateTime::from_fields(static_cast<int>(y), static_cast<int>(mo), static_cast<int>(da), static_cast<int>(h),
                                 static_cast<int>(mi), static_cast<int>(se));
}

}  // namespace

std::string decimal_year_text(std::int64_t year, std::int64_t day_of_year, double seconds_of_day) {
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    const double days = leap ? 366.0 : 365.0;
    return format_fixed(static_cast<double>(year) +
                            (static_cast<double>(day_of_year - 1) + seconds_of_day / 86400.0) / days,
                        3);
}

ReportResult _parse_scrs_report(const std::filesystem::path& path) {
    static const Pattern kinematic(R"(^\s*MOD\s+KINEMATIC)", Pattern::multi_line | Pattern::ignore_case);
    static const Pattern marker(R"(^MKR\s+(\S+))", Pattern::multi_line);
    static const Pattern rinex(R"(^RNX\s+(\S+))", Pattern::multi_line);
    static const Pattern position(R"(^POS\s+([XYZ])\s+(\S+)\s+(\d+:\d+:\d+)\s+\S+\s+([-\d.]+))", Pattern::multi_line);
    static const Pattern begin(R"(^BEG\s+(\d{4}-\d{2}-\d{2}\s+\d{2}:\d{2}:\d{2}))", Pattern::multi_line);
    static const Pattern end(R"(^END\s+(\d{4}-\d{2}-\d{2}\s+\d{2}:\d{2}:\d{2}))", Pattern::multi_line);

    const std::string text = read_text_report(path);
    if (kinematic.search(text)) throw std::invalid_argument(std::string(SCRS_KINEMATIC));

    ReportResult result;
    if (const auto m = marker.search(text))
        result.station = std::string(m->group(1));
    else if (const auto r = rinex.search(text))
        result.station = std::string(r->group(1));

    // Every position line is read (a bad value fails the reading wherever it stands); per axis and frame
    // the last line wins. The record's frame is that of the last X line, and its Y and Z must come from
    // lines of that same frame, never from another frame's.
    std::optional<AxisLine> last_x;
    std::map<std::pair<char, std::string>, AxisLine> last_of;  // (axis, frame) -> last line
    for (const PatternMatch& m : position.find_all(text)) {
        AxisLine line{std::string(m.group(2)), std::string(m.group(3)), to_coordinate(m.group(4))};
        const char axis = m.group(1)[0];
        if (axis == 'X') last_x = line;
        last_of[{axis, line.frame}] = std::move(line);
    }
    if (!last_x) return result;
    const auto y = last_of.find({'Y', last_x->frame});
    const auto z = last_of.find({'Z', last_x->frame});
    if (y == last_of.end() || z == last_of.end()) return result;

    const std::string_view ep = last_x->epoch;
    const std::size_t c1 = ep.find(':'), c2 = ep.find(':', c1 + 1);
    const std::int64_t yy = whole_number(ep.substr(0, c1));
    const std::int64_t doy = whole_number(ep.substr(c1 + 1, c2 - c1 - 1));
    const std::int64_t sod = whole_number(ep.substr(c2 + 1));
    const std::string x_year = decimal_year_text(2000 + yy, doy, static_cast<double>(sod));

    std::optional<std::string> mean;
    const auto b = begin.search(text);
    const auto e = end.search(text);
    if (b && e) {
        const auto tb = read_date_time(b->group(1));
        const auto te = read_date_time(e->group(1));
        if (tb && te) {
            // Both lie within years 1-9999, and so does their midpoint; the span is whole seconds.
            const auto mid = tb->plus_micros(te->micros_since(*tb) / 2);
            if (mid) {
                const int seconds = mid->hour() * 3600 + mid->minute() * 60 + mid->second();
                mean = decimal_year_text(mid->year(), mid->day_of_year(), seconds);
            }
        }
    }

    FrameRecord r;
    r.ref = last_x->frame;
    r.epoch = mean ? *mean : x_year;
    r.name = mean ? r.ref + "  (époque moy. " + *mean + ")" : epoch_name(r.ref, x_year);
    r.x = last_x->value;
    r.y = y->second.value;
    r.z = z->second.value;
    result.frames.push_back(std::move(r));
    return result;
}

}  // namespace kelvora::geodesy::sources
