// Loaders of the free-format text grids: GravSoft .gra (header lat_min lat_max lon_min lon_max dlat dlon,
// rows north to south) and Golden Software ASCII .grd ("DSAA" header, rows south to north). Both are held
// in memory whatever their size; nodes without data are left out of the node store.
#include <cmath>
#include <stdexcept>

#include "base/numbers.hpp"
#include "base/text.hpp"
#include "geodesy/geoid/geoid_grid.hpp"
#include "geodesy/geoid/grid_file.hpp"
#include "geodesy/geoid/grid_load_error.hpp"
#include "geodesy/geoid/grid_text.hpp"

namespace kelvora::geodesy {

namespace {

// Reads the body values, tokens `first` onward, handing each to `store(position, value)`. A token that is
// not a number fails the load with the "Valeur <format> illisible" message.
template <typename Store>
void read_body(const std::vector<std::string_view>& tok, std::size_t first, const char* format, Store store) {
    // idx counts from the first body token, so it is the node's position in body order and the
    // index shown in the error message; the loop stops when the tokens run out.
    for (std::size_t idx = 0; first + idx < tok.size(); ++idx) {
        const auto v = read_number(tok[first + idx]);
        if (!v)
            throw GridLoadError(std::string("Valeur ") + format + " illisible à l'index " + std::to_string(idx) +
                                " : " + quoted_token(tok[first + idx]));
        store(static_cast<std::int64_t>(idx), *v);
    }
}

}  // namespace

// Body values are read only after the header is checked and the value count matches the lattice,
// so every index handed to the store lambda fits the grid.
void IGNGeoidGrid::_load_gra(const std::string& path) {
    format_ = "gra";
    const std::string text = GridFile(path).read_rest();
    const auto tok = latin1_tokens(text);
    // The header is counted in tokens, not lines, so its six values may be spread over any number
    // of lines.
    if (tok.size() < 6) {
        throw GridLoadError("Fichier GRA invalide (en-tête incomplet, moins de 6 valeurs)");
    }
    double head[6];
    for (int i = 0; i < 6; ++i) {
        const auto v = read_number(tok[i]);
        if (!v) {
            throw GridLoadError("En-tête GRA illisible : nombre illisible : " + quoted_token(tok[i]));
        }
        head[i] = *v;
    }
    const double lat_min = head[0], lat_max = head[1], lon_min = head[2], lon_max = head[3];
    const double dlat = head[4], dlon = head[5];
    // A zero or negative step, or an empty or reversed extent, cannot give a lattice and is
    // refused before any node count is derived.
    if (dlat <= 0 || dlon <= 0 || lat_min >= lat_max || lon_min >= lon_max) {
        throw GridLoadError("En-tête GRA incohérent (dlat=" + format_shortest(dlat) + ", dlon=" + format_shortest(dlon) + ")");
    }
    // Rows follow from the latitude extent and step, columns from the longitude extent and step.
    const long long nrows = node_count(lat_min, lat_max, dlat);
    const long long ncols = node_count(lon_min, lon_max, dlon);
    const long long n_expected = checked_product(nrows, ncols);
    const std::size_t count = tok.size() - 6;
    // The body must hold exactly one value per node: a 3 × 4 lattice needs exactly 12 tokens after
    // the six header values, and any extra or missing token fails the load.
    if (static_cast<long long>(count) != n_expected) {
        throw GridLoadError("Corps GRA incohérent : " + std::to_string(count) + " valeurs pour " + plain(n_expected) +
                      " points attendus (" + plain(nrows) + "×" + plain(ncols) + ").");
    }
    // Geometry and lattice are set before the body is read, since put places each value in this
    // lattice.
    set_geometry(lat_min, lat_max, lon_min, lon_max, dlat, dlon, nrows, ncols);
    grid_.set_lattice(nrows, ncols);
    long long n_nodata = 0;
    read_body(tok, 6, "GRA", [&](std::int64_t idx, double v) {
        // Every value at or above the threshold counts as no data and is only counted, never
        // stored.
        if (v >= GRA_NODATA) {  // 9999, and the 9999.999 that GravSoft programs write
            ++n_nodata;
        } else {
            // The body runs north to south, so the row is flipped to count from the south: with 3
            // rows and 4 columns, idx 0 goes to row 2 column 0 (the NW corner) and idx 11 to row 0
            // column 3.
            grid_.put(nrows - 1 - idx / ncols, idx % ncols, v, "0");
        }
    });
    // A grid whose every value is no data is refused even though the header and counts were valid.
    if (grid_.empty()) {
        throw GridLoadError("Grille GRA vide : tous les points sont hors couverture");
    }
    set_header_info("texte ASCII GravSoft (DTU-Space), grille implicite, sans code qualité",
                     "En-tête en format libre (6 valeurs lat_min lat_max lon_min lon_max dlat dlon, "
                     "indépendamment de leur répartition en lignes), puis séquence implicite (une valeur par "
                     "point). Latitude décroissante (1ère valeur = coin NW, convention NTv2, comme .tac), "
                     "longitude croissante. Sans indicateur de qualité par point. Valeur " +
                         format_general(GRA_NODATA) + " = hors couverture (" + plain(n_nodata) + " point(s) sur " +
                         plain(n_expected) + " non chargé(s)).");
    _validate_grid();
    // ok_ is set only after validation; any earlier throw leaves it untouched.
    ok_ = true;
}

void IGNGeoidGrid::_load_grd(const std::string& path) {
    format_ = "grd";
    const std::string text = GridFile(path).read_rest();
    const auto tok = latin1_tokens(text);
    // The keyword is matched case-insensitively and must be the very first token.
    if (tok.empty() || !equals_ci(tok[0], "DSAA")) {
        throw GridLoadError("Fichier GRD invalide : mot-clé \"DSAA\" absent (pas un fichier Golden Software ASCII Grid)");
    }
    // Nine tokens: the keyword plus two counts and six bounds.
    if (tok.size() < 9) {
        throw GridLoadError("En-tête GRD incomplet (moins de 8 valeurs après DSAA)");
    }
    // The lambda always throws, so `return unreadable(...)` below never returns normally.
    const auto unreadable = [](std::string_view t) {
        throw GridLoadError("En-tête GRD illisible : nombre illisible : " + quoted_token(t));
    };
    long long counts[2];
    for (int i = 0; i < 2; ++i) {
        const auto v = read_number(tok[1 + i]);
        // A NaN count is refused here with the header message, before integer_or_throw sees it.
        if (!v || std::isnan(*v)) return unreadable(tok[1 + i]);
        counts[i] = integer_or_throw(tok[1 + i]);  // an infinite count fails here with its own text
    }
    double head[6];
    for (int i = 0; i < 6; ++i) {
        const auto v = read_number(tok[3 + i]);
        if (!v) return unreadable(tok[3 + i]);
        head[i] = *v;
    }
    const long long nx = counts[0], ny = counts[1];
    const double xmin = head[0], xmax = head[1], ymin = head[2], ymax = head[3], zmin = head[4], zmax = head[5];
    // At least two nodes per axis are needed because the steps divide by nx - 1 and ny - 1; zmin
    // equal to zmax is accepted.
    if (nx < 2 || ny < 2 || xmin >= xmax || ymin >= ymax || zmin > zmax) {
        throw GridLoadError("En-tête GRD incohérent (nx=" + plain(nx) + ", ny=" + plain(ny) + ", x=[" +
                      format_shortest(xmin) + "," + format_shortest(xmax) + "], y=[" + format_shortest(ymin) + "," +
                      format_shortest(ymax) + "], z=[" + format_shortest(zmin) + "," + format_shortest(zmax) + "])");
    }
    // E.g. xmin 0, xmax 10, nx 11 gives a step of 1.
    const double dlon = (xmax - xmin) / static_cast<double>(nx - 1);
    const double dlat = (ymax - ymin) / static_cast<double>(ny - 1);
    const std::size_t count = tok.size() - 9;
    long long expected = 0;
    // On overflow the product in `expected` cannot be used, so the message below recomputes it in
    // double precision.
    const bool too_many = __builtin_mul_overflow(nx, ny, &expected);
    if (too_many || static_cast<long long>(count) != expected) {
        const std::string expected_text = too_many ? format_fixed(std::trunc(double(nx) * double(ny)), 0) : plain(expected);
        throw GridLoadError("Corps GRD incohérent : " + std::to_string(count) + " valeurs pour " + expected_text +
                      " points attendus (" + plain(ny) + " lignes × " + plain(nx) + " colonnes).");
    }
    // y bounds are latitudes and x bounds longitudes, so ny gives the rows and nx the columns.
    set_geometry(ymin, ymax, xmin, xmax, dlat, dlon, ny, nx);
    // Without an explicit label the grid is named after the file stem.
    if (!label_arg_) label_ = file_stem();
    grid_.set_lattice(ny, nx);
    long long n_void = 0;
    read_body(tok, 9, "GRD", [&](std::int64_t idx, double v) {
        // Values outside [zmin, zmax] are counted as nodes without data and left out.
        if (v < zmin || v > zmax) {
            ++n_void;  // outside the validity window: a node without data
        } else {
            // The body already runs south to north, so no flip is needed: with nx 4, idx 5 goes to
            // row 1, column 1.
            grid_.put(idx / nx, idx % nx, v, "0");
        }
    });
    if (grid_.empty()) {
        throw GridLoadError("Grille GRD vide : toutes les valeurs sont hors de [zmin, zmax]");
    }
    set_header_info("texte ASCII Golden Software / Surfer (DSAA), grille implicite, sans code qualité",
                     "En-tête structuré (\"DSAA\", nx ny, xmin xmax, ymin ymax, zmin zmax), puis séquence "
                     "implicite (une valeur par point). Latitude CROISSANTE (1ère valeur = coin SW, orientation "
                     "opposée à .gra/.tac), longitude croissante. Sans indicateur de qualité par point. Toute "
                     "valeur hors de [" +
                         format_general(zmin) + ", " + format_general(zmax) + "] = hors couverture (" +
                         plain(n_void) + " point(s) sur " + plain(expected) + " non chargé(s)).");
    _validate_grid();
    // As for .gra, ok_ is set only once validation has passed.
    ok_ = true;
}

}  // namespace kelvora::geodesy
