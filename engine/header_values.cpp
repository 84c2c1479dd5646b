/*
 * Splits a file's text into lines and reads the values of the known header labels into a
 * HeaderValues, stopping at END OF HEADER. Text fields are trimmed column ranges, numbers go
 * through parse_float, and time lines go through read_header_time, which the header editor also
 * calls.
 */
#include "engine/header_values.hpp"

#include "base/numbers.hpp"
#include "base/text.hpp"
#include "engine/epoch_lines.hpp"
#include "engine/fields.hpp"
#include "engine/header_format.hpp"

namespace kelvora::engine {

namespace {

std::string text_field(std::string_view raw, std::size_t first, std::size_t last) {
    return std::string(trim(col(raw, first, last)));
}

std::optional<Triple> read_triple(std::string_view raw) {
    Triple t{};
    for (std::size_t k = 0; k < 3; ++k) {
        // Columns are 1-based and inclusive: 1-14, 15-28 and 29-42; one field that does not read
        // drops the whole triple.
        auto v = parse_float(col(raw, 1 + 14 * k, 14 * (k + 1)), NonFinite::accept);
        if (!v) return std::nullopt;
        t[k] = *v;
    }
    return t;
}

constexpr bool is_break(char c) noexcept {
    return c == '\n' || c == '\r' || c == '\v' || c == '\f' || c == '\x1c' || c == '\x1d' || c == '\x1e';
}

}  // namespace

std::optional<DateTime> read_header_time(std::string_view line) noexcept {
    std::string_view raw = trim_right(line);
    // Year, month, day, hour and minute in columns 1-6, 7-12, 13-18, 19-24 and 25-30, then the
    // seconds in columns 31-43.
    long long f[5];
    for (std::size_t k = 0; k < 5; ++k) {
        auto v = read_int_field(col(raw, 1 + 6 * k, 6 * (k + 1)));
        if (!v) return std::nullopt;
        f[k] = *v;
    }
    auto ss = parse_float(col(raw, 31, 43), NonFinite::accept);
    if (!ss) return std::nullopt;
    return epoch_time_from_fields(f[0], f[1], f[2], f[3], f[4], *ss, false);
}

HeaderValues read_header_values(std::string_view content) {
    HeaderValues hv;
    std::size_t i = 0, n = content.size();
    while (i < n) {
        std::size_t start = i;
        while (i < n && !is_break(content[i])) ++i;
        std::string_view line = content.substr(start, i - start);
        if (i < n) {
            // "\r\n" counts as one break; any other break character, a lone "\r" included, is
            // skipped alone, so "\r\r\n" yields an empty line, which has no label.
            if (content[i] == '\r' && i + 1 < n && content[i + 1] == '\n') ++i;
            ++i;
        }
        // Checked on the whole line before trimming: the text anywhere in a line ends reading, and
        // that line itself is not read.
        if (line.find("END OF HEADER") != std::string_view::npos) break;
        std::string_view raw = trim_right(line);
        std::string_view label = header_label(raw);
        // A line under 60 characters after trimming has no label and is skipped.
        if (label.empty()) continue;
        if (label == "MARKER NAME") {
            hv.marker_name = text_field(raw, 1, 60);
        } else if (label == "MARKER NUMBER") {
            hv.marker_number = text_field(raw, 1, 60);
        } else if (label == "MARKER TYPE") {
            hv.marker_type = text_field(raw, 1, 20);
        } else if (label == "OBSERVER / AGENCY") {
            hv.observer = text_field(raw, 1, 20);
            hv.agency = text_field(raw, 21, 40);
        } else if (label == "REC # / TYPE / VERS") {
            hv.rec_number = text_field(raw, 1, 20);
            hv.rec_type = text_field(raw, 21, 40);
            hv.rec_vers = text_field(raw, 41, 60);
        } else if (label == "ANT # / TYPE") {
            hv.ant_number = text_field(raw, 1, 20);
            hv.ant_type = text_field(raw, 21, 40);
        } else if (label == "APPROX POSITION XYZ") {
            if (auto t = read_triple(raw)) hv.xyz = t;
        } else if (label == "ANTENNA: DELTA H/E/N") {
            if (auto t = read_triple(raw)) hv.delta = t;
        } else if (label == "INTERVAL") {
            if (auto v = parse_float(col(raw, 1, 10), NonFinite::accept)) hv.interval = v;
        } else if (label == "TIME OF FIRST OBS" || label == "TIME OF LAST OBS") {
            if (auto dt = read_header_time(raw)) {
                // Only the two time labels reach here, so "FIRST" tells them apart.
                if (label.find("FIRST") != std::string_view::npos) hv.time_first = dt;
                else hv.time_last = dt;
            }
        }
    }
    return hv;
}

}  // namespace kelvora::engine
