/*
 * Loads a geoid undulation grid from a file whose format is chosen by its extension, and records
 * its geometry and a header description. It checks the bounds and a sample of the values, then
 * answers bilinear undulation queries with a quality rating. Nodes are held in memory, or, for
 * grids above the streaming threshold, read from the file at each query through _read_streaming.
 * The constructor turns every load failure into a message in load_error_, and ok_ is set only by a
 * loader that finished, so each query checks it first. The point-list helpers translate between a
 * node's line position in a file and its row and column.
 */
#include "geodesy/geoid/geoid_grid.hpp"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <exception>
#include <filesystem>
#include <span>
#include <stdexcept>

#include "base/numbers.hpp"
#include "base/text.hpp"
#include "geodesy/geoid/byte_order.hpp"
#include "geodesy/geoid/grid_file.hpp"
#include "geodesy/geoid/grid_load_error.hpp"
#include "geodesy/geoid/grid_text.hpp"

namespace kelvora::geodesy {

// Gives the text name of a quality; a value outside the enumerators falls through to
// "hors_grille".
const char* quality_flag(GeoidQuality q) noexcept {
    switch (q) {
        case GeoidQuality::ok: return "ok";
        case GeoidQuality::incertain: return "incertain";
        case GeoidQuality::extrapole: return "extrapolé";
        case GeoidQuality::non_charge: return "non_chargé";
        case GeoidQuality::hors_grille: return "hors_grille";
    }
    return "hors_grille";
}

const HeaderValue* HeaderInfo::find(std::string_view key) const {
    for (const auto& [k, v] : entries)
        if (k == key) return &v;
    return nullptr;
}

namespace {

std::string file_name_of(const std::string& path) { return std::filesystem::path(path).filename().string(); }

// The extension: from the file name's last dot, when that dot is neither its first nor its last character.
std::string extension_of(const std::string& name) {
    // For example "a.b.gtx" gives ".gtx", while ".profile" and "grid." give no extension.
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) return "";
    return name.substr(dot);
}

std::string stem_of(const std::string& name) {
    const std::string ext = extension_of(name);
    // The name without its extension: "grid.tac" gives "grid", and a name with no extension is
    // returned whole.
    return name.substr(0, name.size() - ext.size());
}

// An undulation in a message: two decimals, or more when two would round away digits the value holds
// (9999.999 stays 9999.999, not 10000.00), up to the precision of a float32 node.
std::string format_example_value(double v) {
    // A non-finite value could never pass the round-trip test below.
    if (!std::isfinite(v)) return format_fixed(v, 2);
    // The tolerance is |v| times 2^-24, on the order of a float32 node's own rounding; for example
    // 1.5 returns "1.50" on the first pass.
    const double tol = std::fabs(v) * 0x1p-24;
    for (int p = 2; p < 9; ++p) {
        const std::string text = format_fixed(v, p);
        const auto back = read_number(text);
        if (back && std::fabs(*back - v) <= tol) return text;
    }
    return format_shortest(v);
}

}  // namespace

// Any first_col other than "lon" is taken as "lat". label_arg_ records whether the caller gave a
// label, and the loaders test it before replacing label_.
IGNGeoidGrid::IGNGeoidGrid(std::string path, GeoidGridOptions options)
    : path_(std::move(path)),
      label_arg_(std::move(options.label)),
      first_col_(options.first_col == "lon" ? "lon" : "lat"),
      first_asc_(options.first_asc),
      second_asc_(options.second_asc),
      streaming_threshold_(options.streaming_threshold) {
    // An empty given label shows the file stem here; the loaders only test whether a label was
    // given, so they then leave the stem in place.
    label_ = label_arg_ && !label_arg_->empty() ? *label_arg_ : file_stem();
    try {
        const std::string ext = ascii_lower(extension_of(file_name_of(path_)));
        if (ext == ".dat") {
            _load_dat(path_);
        } else if (ext == ".mnt" || ext == ".tac") {
            _load_ign(path_);
        } else if (ext == ".gtx") {
            _load_gtx(path_);
        } else if (ext == ".ggf") {
            _load_ggf(path_);
        } else if (ext == ".gra") {
            _load_gra(path_);
        } else if (ext == ".grd") {
            _load_grd(path_);
        } else {
            load_error_ = "Seuls les formats .dat, .mnt, .tac, .gtx, .ggf, .gra et .grd sont acceptés";
        }
    } catch (const GridLoadError& e) {
        // Loader errors carry their own message; other failures are caught by type, with a fixed
        // text when an exception gives an empty message.
        load_error_ = e.what();
    } catch (const std::bad_alloc&) {
        load_error_ = "Mémoire insuffisante pour charger la grille";
    } catch (const std::exception& e) {
        load_error_ = e.what();
        if (load_error_.empty()) load_error_ = "Erreur de lecture de la grille";
    }
}

std::string IGNGeoidGrid::filename() const { return file_name_of(path_); }

std::string IGNGeoidGrid::file_stem() const { return stem_of(file_name_of(path_)); }

std::string IGNGeoidGrid::bounds_info() const {
    if (!ok_ || !body_lat_min_) return "";
    return "Lat " + format_fixed(*body_lat_min_, 4) + "°–" + format_fixed(body_lat_max_.value_or(NAN), 4) +
           "°  Lon " + format_fixed(body_lon_min_.value_or(NAN), 4) + "°–" +
           format_fixed(body_lon_max_.value_or(NAN), 4) + "°  Pas " + format_fixed(dlat_, 6) + "°×" +
           format_fixed(dlon_, 6) + "°  (" + plain(nrows_) + "×" + plain(ncols_) + " pts)";
}

// Called by each loader once the header is checked; the body bounds start out equal to the header
// bounds.
void IGNGeoidGrid::set_geometry(double lat_min, double lat_max, double lon_min, double lon_max, double dlat,
                                 double dlon, std::int64_t nrows, std::int64_t ncols) {
    lat_min_ = lat_min;
    lat_max_ = lat_max;
    lon_min_ = lon_min;
    lon_max_ = lon_max;
    dlat_ = dlat;
    dlon_ = dlon;
    nrows_ = nrows;
    ncols_ = ncols;
    body_lat_min_ = lat_min;
    body_lat_max_ = lat_max;
    body_lon_min_ = lon_min;
    body_lon_max_ = lon_max;
}

// Reads the geometry and label already set, so it must follow set_geometry and the choice of
// label.
void IGNGeoidGrid::set_header_info(std::string format, std::string convention) {
    HeaderInfo h;
    h.add("format", std::move(format));
    h.add("lon_min", lon_min_);
    h.add("lon_max", lon_max_);
    h.add("lat_min", lat_min_);
    h.add("lat_max", lat_max_);
    h.add("dlon", dlon_);
    h.add("dlat", dlat_);
    h.add("convention", std::move(convention));
    h.add("nrows", nrows_);
    h.add("ncols", ncols_);
    h.add("label", label_);
    header_info_ = std::move(h);
}

// ---- point-list node positions ----

std::pair<std::int64_t, std::int64_t> IGNGeoidGrid::_dims_AB() const noexcept {
    return first_col_ == "lat" ? std::pair{nrows_, ncols_} : std::pair{ncols_, nrows_};
}

// Splits a line index into a block of the first coordinate and a position within it, reversing
// either one for a descending order. With latitude first, 3 rows, 4 columns, descending latitude
// and ascending longitude, index 5 is block 1, position 1, giving row 1, column 1.
std::pair<std::int64_t, std::int64_t> IGNGeoidGrid::_idx_to_ri_ci(std::int64_t idx) const noexcept {
    const auto [n_a, n_b] = _dims_AB();
    const std::int64_t block = floor_div(idx, n_b), pos = floor_mod(idx, n_b);
    const std::int64_t idx_a = first_asc_ ? block : n_a - 1 - block;
    const std::int64_t idx_b = second_asc_ ? pos : n_b - 1 - pos;
    return first_col_ == "lat" ? std::pair{idx_a, idx_b} : std::pair{idx_b, idx_a};
}

// Inverse of _idx_to_ri_ci: in the same grid, row 1, column 1 gives block 3 - 1 - 1 = 1 and index
// 1 × 4 + 1 = 5.
std::int64_t IGNGeoidGrid::_ri_ci_to_idx(std::int64_t ri, std::int64_t ci) const noexcept {
    const auto [n_a, n_b] = _dims_AB();
    const auto [idx_a, idx_b] = first_col_ == "lat" ? std::pair{ri, ci} : std::pair{ci, ri};
    const std::int64_t block = first_asc_ ? idx_a : n_a - 1 - idx_a;
    const std::int64_t pos = second_asc_ ? idx_b : n_b - 1 - idx_b;
    return block * n_b + pos;
}

// Row 0 is the southern row. Order 1 runs column by column from the south, 2 row by row from the
// north, 3 column by column from the north, and 4 row by row from the south; any other order
// throws.
std::pair<std::int64_t, std::int64_t> IGNGeoidGrid::_ign_order_idx_to_ri_ci(long long order, std::int64_t idx,
                                                                             std::int64_t nrows,
                                                                             std::int64_t ncols) {
    switch (order) {
        case 1: return {floor_mod(idx, nrows), floor_div(idx, nrows)};
        case 2: return {nrows - 1 - floor_div(idx, ncols), floor_mod(idx, ncols)};
        case 3: return {nrows - 1 - floor_mod(idx, nrows), floor_div(idx, nrows)};
        case 4: return {floor_div(idx, ncols), floor_mod(idx, ncols)};
        default:
            throw std::runtime_error("Ordre de rangement inconnu : " + plain(order) + " (attendu 1 à 4)");
    }
}

// ---- streaming node reader ----

namespace {

std::optional<float> read_float32_at(const GridFile& fh, std::uint64_t offset, std::endian order) {
    unsigned char b[4];
    // A short read, such as one past the end of the file, gives no value.
    if (fh.read_at(offset, b, 4) < 4) return std::nullopt;
    return decode_endian<float>(b, order);
}

}  // namespace

// Binary formats are addressed by an offset computed from the row and column. Point lists go
// through the line index, using a fixed line length or a table of line offsets. Any failure gives
// no value instead of an exception.
std::optional<double> IGNGeoidGrid::_read_streaming(const GridFile& fh, std::int64_t ri, std::int64_t ci) const {
    const auto fmt = format_.value_or("");
    if (fmt == "gtx" || fmt == "ggf") {
        try {
            const bool gtx = fmt == "gtx";
            // GGF files store the northern row first, GTX files the southern row first.
            const std::int64_t row = gtx ? ri : nrows_ - 1 - ri;
            const std::uint64_t base = gtx ? 40 : GGF_HEADER_SIZE;
            const auto v = read_float32_at(fh, base + static_cast<std::uint64_t>(row * ncols_ + ci) * 4,
                                           gtx ? std::endian::big : std::endian::little);
            // Only GTX has a no-data value; a GGF node is returned as stored.
            if (!v || (gtx && *v == GTX_NODATA)) return std::nullopt;
            return static_cast<double>(*v);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    }
    const std::int64_t idx = _ri_ci_to_idx(ri, ci);
    try {
        std::uint64_t offset = 0;
        if (line_length_) {
            // With fixed-length lines, the offset is the index times the line length.
            offset = static_cast<std::uint64_t>(idx) * *line_length_;
        } else {
            if (!line_offsets_ || idx < 0 || static_cast<std::uint64_t>(idx) >= line_offsets_->size())
                return std::nullopt;
            offset = (*line_offsets_)[static_cast<std::size_t>(idx)];
        }
        const std::string line = fh.read_line_at(offset);
        const auto tok = ascii_tokens(line, 3);
        if (tok.size() < 3) return std::nullopt;
        // The line must be the node's: both coordinates within half a step of the node's own.
        const auto c1 = read_number(tok[0]);
        const auto c2 = read_number(tok[1]);
        if (!c1 || !c2) return std::nullopt;
        const double lat = first_col_ == "lat" ? *c1 : *c2;
        const double lon = first_col_ == "lat" ? *c2 : *c1;
        const double node_lat = lat_min_ + static_cast<double>(ri) * dlat_;
        const double node_lon = lon_min_ + static_cast<double>(ci) * dlon_;
        // Written as negated comparisons so that a NaN coordinate also rejects the line.
        if (!(std::fabs(lat - node_lat) <= dlat_ / 2) || !(std::fabs(lon - node_lon) <= dlon_ / 2))
            return std::nullopt;
        return read_number(tok[2]);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// ---- validation ----

void IGNGeoidGrid::_validate_grid() const {
    if (!(LAT_RANGE.first <= lat_min_ && lat_min_ < lat_max_ && lat_max_ <= LAT_RANGE.second)) {
        throw GridLoadError("Bornes latitude invalides (" + format_shortest(lat_min_) + "–" + format_shortest(lat_max_) + ")");
    }
    // Longitudes from -180 to 180 or, as global grids are often written, from 0 to 360; at most one turn.
    if (!(LON_RANGE.first <= lon_min_ && lon_min_ < lon_max_ && lon_max_ <= LON_EAST_MAX &&
          lon_max_ - lon_min_ <= 360.0)) {
        throw GridLoadError(            "Bornes longitude invalides (" + format_shortest(lon_min_) + "–" + format_shortest(lon_max_) + ")");
    }
    if (dlat_ <= 0 || dlon_ <= 0) {
        throw GridLoadError("Pas de grille invalide (dlat=" + format_shortest(dlat_) + ", dlon=" + format_shortest(dlon_) + ")");
    }
    std::vector<double> sample;
    if (streaming_) {
        const std::int64_t n = nrows_ * ncols_;
        // About 500 nodes are sampled: with a million nodes the step is 2000, and below 1000 nodes
        // every node is read.
        const std::int64_t step = std::max<std::int64_t>(1, n / 500);
        const GridFile fh(path_);
        for (std::int64_t idx = 0; idx < n; idx += step)
            if (const auto v = _read_streaming(fh, idx / ncols_, idx % ncols_)) sample.push_back(*v);
    } else {
        const std::size_t c = grid_.size();
        const std::size_t step = std::max<std::size_t>(1, c / 500);
        for (std::size_t k = 0; k < c; k += step) sample.push_back(grid_.at_insertion(k).n);
    }
    std::size_t aberrant = 0;
    double first = 0.0;
    for (const double v : sample) {
        // NaN counts as aberrant, since the comparison fails.
        if (!(N_MIN <= v && v <= N_MAX)) {
            if (aberrant++ == 0) first = v;
        }
    }
    if (aberrant > 0) {
        throw GridLoadError("Valeurs N hors plage géoïde [" + format_shortest(N_MIN) + "–" + format_shortest(N_MAX) +
                      " m] : " + std::to_string(aberrant) + " valeur(s) aberrante(s) (ex: " + format_example_value(first) +
                      " m) — fichier incompatible");
    }
}

// ---- undulation query ----

bool IGNGeoidGrid::wraps_in_longitude() const noexcept {
    // True when the columns cover exactly one turn, to a relative 1e-9; for example, 1440 columns
    // of 0.25 degree give 360.
    return ncols_ >= 2 && std::fabs(static_cast<double>(ncols_) * dlon_ - 360.0) <= 1e-9 * 360.0;
}

Undulation IGNGeoidGrid::undulation(double lat, double lon) const {
    const Undulation outside{std::nullopt, GeoidQuality::hors_grille, std::nullopt};
    // Checked first, so an unloaded grid answers non_charge whatever the position.
    if (!ok_) return {std::nullopt, GeoidQuality::non_charge, std::nullopt};
    if (!(lat_min_ <= lat) || !(lat <= lat_max_)) return outside;
    // A longitude outside the grid's span is taken a whole number of turns round, into [lon_min, lon_min + 360).
    if (std::isfinite(lon) && !(lon_min_ <= lon && lon <= lon_max_)) {
        // With lon_min -180, longitude 190 becomes -180 + fmod(370, 360) = -170; with lon_min 0,
        // -200 gives fmod -200, which is lifted by 360 to 160.
        lon = lon_min_ + std::fmod(lon - lon_min_, 360.0);
        if (lon < lon_min_) lon += 360.0;
    }
    // On a grid whose columns go all the way round, the cell east of the last column closes on the first.
    const double last_col_lon = lon_min_ + static_cast<double>(ncols_ - 1) * dlon_;
    // With lon_min 0, dlon 1 and 360 columns, the last column is at 359, so longitude 359.5 lies
    // on the seam.
    const bool seam = wraps_in_longitude() && lon > last_col_lon && lon < lon_min_ + 360.0;
    if (!(lon_min_ <= lon) || (!(lon <= lon_max_) && !seam)) return outside;

    // On the seam the fraction counts from the last column: 359.5 gives ci_f 359.5, so c0 is 359,
    // c1 is 0 and fc is 0.5.
    const double ci_f = seam ? static_cast<double>(ncols_ - 1) + (lon - last_col_lon) / dlon_ : (lon - lon_min_) / dlon_;
    const double ri_f = (lat - lat_min_) / dlat_;
    if (!fits_int64(ci_f) || !fits_int64(ri_f)) return outside;
    // Clamped to the last cell, so a point on the last column uses that cell with fc = 1; with 5
    // columns, ci_f 4 gives c0 3.
    const std::int64_t c0 = seam ? ncols_ - 1 : std::min<std::int64_t>(static_cast<std::int64_t>(ci_f), ncols_ - 2);
    const std::int64_t c1 = seam ? 0 : c0 + 1;
    const std::int64_t r0 = std::min<std::int64_t>(static_cast<std::int64_t>(ri_f), nrows_ - 2);
    const double fc = ci_f - static_cast<double>(c0);
    const double fr = ri_f - static_cast<double>(r0);
    if (r0 < 0 || c0 < 0) return outside;
    const std::int64_t corner_ri[4] = {r0, r0, r0 + 1, r0 + 1};
    const std::int64_t corner_ci[4] = {c0, c1, c0, c1};
    // Bilinear weights summing to 1, for the south-west, south-east, north-west and north-east
    // corners; fc 0.25 and fr 0.5 give 0.375, 0.125, 0.375, 0.125.
    const double weight[4] = {(1 - fc) * (1 - fr), fc * (1 - fr), (1 - fc) * fr, fc * fr};

    // A corner without a usable value (absent, not finite, or outside the plausible range of geoid
    // undulations, such as a no-data sentinel) leaves the point without an undulation.
    const auto usable = [](double v) { return std::isfinite(v) && N_MIN <= v && v <= N_MAX; };
    double value[4];
    std::string_view codes_seen[4];  // the distinct corner codes
    std::size_t n_codes = 0;
    if (streaming_) {
        try {
            const GridFile fh(path_);
            for (int k = 0; k < 4; ++k) {
                const auto v = _read_streaming(fh, corner_ri[k], corner_ci[k]);
                if (!v || !usable(*v)) return outside;
                value[k] = *v;
            }
        } catch (const std::exception&) {
            return outside;
        }
    } else {
        for (int k = 0; k < 4; ++k) {
            const auto node = grid_.find(corner_ri[k], corner_ci[k]);
            if (!node || !usable(node->n)) return outside;
            value[k] = node->n;
            // Each distinct code is recorded once, so the array of four cannot overflow.
            if (std::find(codes_seen, codes_seen + n_codes, node->code) == codes_seen + n_codes)
                codes_seen[n_codes++] = node->code;
        }
    }
    double n = 0.0;
    for (int k = 0; k < 4; ++k) n = n + value[k] * weight[k];
    // Streamed nodes carry no code, so a streamed result is always rated ok, with no raw codes.
    if (streaming_) return {n, GeoidQuality::ok, std::nullopt};

    const auto codes = std::span(codes_seen, n_codes);
    GeoidQuality q = GeoidQuality::ok;
    // Any "99" corner makes the point extrapolated; otherwise any code other than "0", "7" or "8"
    // makes it uncertain. The binary loaders store only "0", so their points are rated ok.
    if (std::find(codes.begin(), codes.end(), "99") != codes.end()) {
        q = GeoidQuality::extrapole;
    } else if (!std::all_of(codes.begin(), codes.end(), [](std::string_view c) { return c == "0" || c == "7" || c == "8"; })) {
        q = GeoidQuality::incertain;
    }
    std::optional<std::string> raw;
    const std::string fmt = format_.value_or("");
    // Raw codes are reported only for formats whose name starts with mnt or tac and does not end
    // in -noflag.
    const bool real_codes = (fmt.starts_with("mnt") || fmt.starts_with("tac")) && !fmt.ends_with("-noflag");
    if (real_codes) {
        std::vector<std::string_view> sorted(codes.begin(), codes.end());
        // Sorted so the text does not depend on corner order: codes 8 and 0 give "0/8".
        std::sort(sorted.begin(), sorted.end());
        std::string joined;
        for (const auto c : sorted) {
            if (!joined.empty()) joined += '/';
            joined += c;
        }
        raw = std::move(joined);
    }
    return {n, q, raw};
}

}  // namespace kelvora::geodesy
