// Loader of headerless .dat point lists: one node per line, "coord1 coord2 N" separated by white space,
// with the column identity and sort directions given by the caller.
//
// Passes over the file: a sampling pass at its head finds the two steps, an extent pass finds the bounds
// and counts the data lines, then either a memory fill or, for a streamed grid, a line index (a common
// line length, or the byte offset of every numbered line). Only lines of at least three tokens are
// numbered, in every mode, and a line is only ever taken for the node whose coordinates it carries.
#include <cmath>
#include <limits>
#include <set>
#include <stdexcept>

#include "base/numbers.hpp"
#include "geodesy/geoid/geoid_grid.hpp"
#include "geodesy/geoid/grid_file.hpp"
#include "geodesy/geoid/grid_load_error.hpp"
#include "geodesy/geoid/grid_text.hpp"

namespace kelvora::geodesy {

namespace {

struct Coords {
    double lat, lon;
};

// The coordinates of a line cut into tokens: finite numbers in the two columns, else none.
std::optional<Coords> coords_of(const std::vector<std::string_view>& tok, int lat_col) {
    if (tok.size() < 3) return std::nullopt;
    const auto lat = read_number(tok[static_cast<std::size_t>(lat_col)]);
    const auto lon = read_number(tok[static_cast<std::size_t>(1 - lat_col)]);
    if (!lat || !lon || !std::isfinite(*lat) || !std::isfinite(*lon)) return std::nullopt;
    return Coords{*lat, *lon};
}

std::string range_message(const char* column, const char* range, double lo, double hi) {
    return std::string("Colonne ") + column + " hors " + range + " (" + format_fixed(lo, 3) + "–" +
           format_fixed(hi, 3) + ") — vérifier le paramètre « 1ère colonne = latitude/longitude »";
}

// The two steps and the sampled coordinate ranges.
struct SampledSteps {
    double lat_lo, lat_hi, lon_lo, lon_hi;
    double dlat, dlon;
};

// Sampling pass: distinct coordinates (rounded to 8 decimals) of the first data lines give the ranges, and
// the gaps between the two smallest of each column the steps. Refuses a sample with fewer than two distinct
// values per column, or coordinates outside the latitude and longitude ranges (the first column mistaken).
SampledSteps sample_steps(const std::string& path, int lat_col) {
    std::set<double> sample_lats, sample_lons;
    {
        const GridFile fh(path);
        LineReader lines(fh);
        std::string_view line;
        std::uint64_t off = 0;
        std::size_t n_sample = 0;
        while (lines.next(line, off)) {
            const auto c = coords_of(ascii_tokens(line, 3), lat_col);
            if (!c) continue;
            sample_lats.insert(round_to(c->lat, 8));
            sample_lons.insert(round_to(c->lon, 8));
            ++n_sample;
            if (sample_lats.size() > 1 && sample_lons.size() > 1 && n_sample > 2000) break;
        }
    }
    if (sample_lats.size() < 2 || sample_lons.size() < 2) {
        throw GridLoadError("Impossible de déterminer les paramètres de grille");
    }
    SampledSteps s{*sample_lats.begin(), *sample_lats.rbegin(), *sample_lons.begin(), *sample_lons.rbegin(), 0, 0};
    if (!(-90.0 <= s.lat_lo && s.lat_hi <= 90.0)) {
        throw GridLoadError(range_message("latitude", "[-90,90]", s.lat_lo, s.lat_hi));
    }
    if (!(-180.0 <= s.lon_lo && s.lon_hi <= 180.0)) {
        throw GridLoadError(range_message("longitude", "[-180,180]", s.lon_lo, s.lon_hi));
    }
    s.dlat = round_to(*std::next(sample_lats.begin()) - s.lat_lo, 10);
    s.dlon = round_to(*std::next(sample_lons.begin()) - s.lon_lo, 10);
    return s;
}

// What the extent pass finds: the bounds (NaN without data lines), the number of data lines, the number
// of lines, and the distinct lengths of the first 50 lines.
struct Extent {
    double lat_min = std::numeric_limits<double>::quiet_NaN();
    double lat_max = std::numeric_limits<double>::quiet_NaN();
    double lon_min = std::numeric_limits<double>::quiet_NaN();
    double lon_max = std::numeric_limits<double>::quiet_NaN();
    long long data_lines = 0;
    std::uint64_t line_count = 0;
    std::set<std::uint64_t> head_lengths;
    // The length the first lines share, 0 when they differ.
    std::uint64_t common_head_length() const { return head_lengths.size() == 1 ? *head_lengths.begin() : 0; }
};

// Extent pass: bounds and data-line count; also the line lengths needed by a streamed grid.
Extent scan_extent(const std::string& path, int lat_col) {
    Extent e;
    const GridFile fh(path);
    LineReader lines(fh);
    std::string_view line;
    std::uint64_t off = 0;
    bool first = true;
    while (lines.next(line, off)) {
        if (e.line_count++ < 50) e.head_lengths.insert(line.size());
        const auto c = coords_of(ascii_tokens(line, 3), lat_col);
        if (!c) continue;
        if (first) {
            e.lat_min = e.lat_max = c->lat;
            e.lon_min = e.lon_max = c->lon;
            first = false;
        }
        if (c->lat < e.lat_min) e.lat_min = c->lat;
        if (c->lat > e.lat_max) e.lat_max = c->lat;
        if (c->lon < e.lon_min) e.lon_min = c->lon;
        if (c->lon > e.lon_max) e.lon_max = c->lon;
        ++e.data_lines;
    }
    return e;
}

}  // namespace

// Steps: 1. the steps from a sample of the head; 2. the bounds and the node counts from the extent pass,
// which must number exactly one data line per node; 3. the nodes read into memory or, past the streaming
// threshold, the line index; 4. the plausibility checks.
void IGNGeoidGrid::_load_dat(const std::string& path) {
    format_ = "dat";
    const int lat_col = first_col_ == "lat" ? 0 : 1;

    const SampledSteps steps = sample_steps(path, lat_col);
    dlat_ = steps.dlat;
    dlon_ = steps.dlon;
    if (dlat_ <= 0 || dlon_ <= 0) {
        throw GridLoadError("Pas de grille invalide");
    }

    const Extent extent = scan_extent(path, lat_col);
    lat_min_ = extent.lat_min;
    lat_max_ = extent.lat_max;
    lon_min_ = extent.lon_min;
    lon_max_ = extent.lon_max;
    body_lat_min_ = lat_min_;
    body_lat_max_ = lat_max_;
    body_lon_min_ = lon_min_;
    body_lon_max_ = lon_max_;
    nrows_ = node_count(lat_min_, lat_max_, dlat_);
    ncols_ = node_count(lon_min_, lon_max_, dlon_);
    if (!label_arg_) label_ = file_stem();
    const long long n_expected = checked_product(nrows_, ncols_);
    if (extent.data_lines != n_expected) {
        throw GridLoadError("Grille incomplète : " + plain(extent.data_lines) + " lignes au lieu de " +
                            plain(n_expected));
    }

    if (static_cast<std::uint64_t>(n_expected) <= streaming_threshold_) {
        fill_point_list(path, lat_col, n_expected);
    } else {
        index_point_list(path, extent.common_head_length(), extent.line_count, n_expected);
    }
    _validate_grid();
    ok_ = true;
}

// Memory fill. The text is read as Latin-1 with CR, LF and CR LF as line ends (a CR LF pair leaves an empty
// piece, which holds no token); lines of three or more tokens are numbered from 0, and data line idx must
// carry the coordinates of the node the reading parameters give it (within half a step of the node's).
void IGNGeoidGrid::fill_point_list(const std::string& path, int lat_col, long long n_expected) {
    const auto matches = [&](const Coords& c, std::int64_t ri, std::int64_t ci) {
        return std::fabs(c.lat - (lat_min_ + static_cast<double>(ri) * dlat_)) <= dlat_ / 2 &&
               std::fabs(c.lon - (lon_min_ + static_cast<double>(ci) * dlon_)) <= dlon_ / 2;
    };
    const GridFile fh(path);
    LineReader lines(fh);
    std::string_view lf_line;
    std::uint64_t off = 0;
    grid_.set_lattice(nrows_, ncols_);
    std::int64_t idx = 0;
    while (lines.next(lf_line, off)) {
        for (std::size_t pos = 0; pos <= lf_line.size();) {
            std::size_t end = lf_line.find('\r', pos);
            if (end == std::string_view::npos) end = lf_line.size();
            const auto tok = latin1_tokens(lf_line.substr(pos, end - pos));
            pos = end + 1;
            if (tok.size() < 3) continue;
            if (idx >= n_expected) {
                throw GridLoadError("Erreur de remplissage de la grille");
            }
            const auto [ri, ci] = _idx_to_ri_ci(idx);
            const auto c = coords_of(tok, lat_col);
            if (!c || !matches(*c, ri, ci)) {
                throw GridLoadError("Erreur de remplissage de la grille : la ligne de données n° " + plain(idx + 1) +
                                    " (" + join_tokens({tok[0], tok[1]}, 0) +
                                    ") ne correspond pas au nœud attendu (lat " +
                                    format_fixed(lat_min_ + static_cast<double>(ri) * dlat_, 6) + ", lon " +
                                    format_fixed(lon_min_ + static_cast<double>(ci) * dlon_, 6) +
                                    ") — vérifier les paramètres de lecture (1ère colonne, ordres de tri)");
            }
            grid_.put(ri, ci, number_or_throw(tok[2]), "0");
            ++idx;
        }
    }
    if (static_cast<long long>(grid_.size()) != n_expected) {
        throw GridLoadError("Erreur de remplissage de la grille");
    }
}

// The line index of a streamed grid. The length the first lines share (0 when they differ) addresses line
// idx at idx x length; it is trusted only when every line of the file has it (the size is length x line
// count) and every line is a data line. Otherwise the byte offset of every data line is kept.
void IGNGeoidGrid::index_point_list(const std::string& path, std::uint64_t length, std::uint64_t line_count,
                                    long long n_expected) {
    streaming_ = true;
    const GridFile fh(path);
    if (length != 0 && fh.size() == length * line_count && line_count == static_cast<std::uint64_t>(n_expected)) {
        line_length_ = length;
    } else {
        std::vector<std::uint64_t> offsets;
        offsets.reserve(static_cast<std::size_t>(n_expected));
        LineReader lines(fh);
        std::string_view line;
        std::uint64_t off = 0;
        while (lines.next(line, off))
            if (ascii_tokens(line, 3).size() >= 3) offsets.push_back(off);
        line_offsets_ = std::move(offsets);
    }
}

}  // namespace kelvora::geodesy
