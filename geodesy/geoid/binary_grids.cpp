// Loaders of the binary grid formats: .gtx (big-endian, southern row first) and .ggf (little-endian,
// northern row first, optional control trailer of the smallest and largest value x 1000).
#include <bit>
#include <cmath>
#include <cstring>

#include "base/numbers.hpp"
#include "base/utf8.hpp"
#include "geodesy/geoid/geoid_grid.hpp"
#include "geodesy/geoid/byte_order.hpp"
#include "geodesy/geoid/grid_file.hpp"
#include "geodesy/geoid/grid_load_error.hpp"
#include "geodesy/geoid/grid_text.hpp"

namespace kelvora::geodesy {

// Reads the header and checks it against the file size, then sets the geometry. It then either
// stores every node in memory or leaves the nodes to be read from the file on demand, and finally
// validates the grid.
void IGNGeoidGrid::_load_gtx(const std::string& path) {
    constexpr auto be = std::endian::big;
    // Set first, because _read_streaming picks the byte layout from format_ and _validate_grid may
    // read through it below.
    format_ = "gtx";
    const GridFile fh(path);
    unsigned char head[40];
    if (fh.read_at(0, head, 40) < 40) {
        throw GridLoadError("En-tête GTX invalide (fichier trop court, < 40 octets)");
    }
    // Header fields by offset: the origin latitude and longitude, the two steps, then the row and
    // column counts.
    const double lat0 = decode_endian<double>(head, be), lon0 = decode_endian<double>(head + 8, be);
    const double dlat = decode_endian<double>(head + 16, be), dlon = decode_endian<double>(head + 24, be);
    const std::int32_t nrows = decode_endian<std::int32_t>(head + 32, be), ncols = decode_endian<std::int32_t>(head + 36, be);
    // At least two rows and two columns are required, since an undulation query interpolates in a
    // cell of two by two nodes.
    if (nrows <= 1 || ncols <= 1 || dlat <= 0 || dlon <= 0) {
        throw GridLoadError("En-tête GTX incohérent (nrows=" + plain(nrows) + ", ncols=" + plain(ncols) +
                      ", dlat=" + format_shortest(dlat) + ", dlon=" + format_shortest(dlon) + ")");
    }
    // Computed in 64 bits, so two int32 counts near their maximum cannot overflow the product.
    const std::uint64_t n_expected = static_cast<std::uint64_t>(nrows) * static_cast<std::uint64_t>(ncols);
    const std::uint64_t expected_size = 40 + 4 * n_expected;
    const std::uint64_t file_size = fh.size();
    // The size must match exactly: a truncated file or any trailing bytes are rejected.
    if (file_size != expected_size) {
        throw GridLoadError("Taille de fichier incohérente avec l'en-tête GTX : " + std::to_string(file_size) +
                      " octets, " + std::to_string(expected_size) + " attendus (" + plain(nrows) + "×" +
                      plain(ncols) + " points)");
    }
    // The far bounds are the origin plus (n - 1) steps: lat0 40, dlat 0.5 and 21 rows give a
    // northern bound of 50.
    set_geometry(lat0, lat0 + static_cast<double>(nrows - 1) * dlat, lon0, lon0 + static_cast<double>(ncols - 1) * dlon,
                  dlat, dlon, nrows, ncols);
    if (!label_arg_) label_ = file_stem();

    // The node count, not the byte size, is compared with the threshold; above it no body is read
    // here.
    if (n_expected <= streaming_threshold_) {
        const std::string body = fh.read_rest(40);
        if (body.size() != 4 * n_expected) {
            throw GridLoadError("Corps GTX illisible : " + std::to_string(body.size()) + " octets lus au lieu de " +
                          std::to_string(4 * n_expected));
        }
        grid_.set_lattice(nrows, ncols);
        const auto* p = reinterpret_cast<const unsigned char*>(body.data());
        // Nodes run row by row with the southern row first, so k / ncols is already the row index
        // counted from the south.
        for (std::uint64_t k = 0; k < n_expected; ++k) {
            const float v = decode_endian<float>(p + 4 * k, be);
            // -88.8888 is the format's no-data value: such a node has no undulation.
            if (v == GTX_NODATA) continue;
            // Each stored node gets the code "0", which undulation rates as ok.
            grid_.put(static_cast<std::int64_t>(k / ncols), static_cast<std::int64_t>(k % ncols), v, "0");
        }
    } else {
        // Nothing is read now: undulation later reads the four corners straight from the file.
        streaming_ = true;
    }
    set_header_info("binaire GTX (NOAA/PROJ)",
                     "En-tête binaire 40 octets (4 double + 2 int32, big-endian) suivi de nrows×ncols valeurs "
                     "float32 (big-endian), latitude et longitude croissantes, sans indicateur de qualité par "
                     "point.");
    // Validation samples the nodes, so it must come after the body is loaded or the streaming flag
    // is set.
    _validate_grid();
    // Set last, so any exception before it leaves the grid unloaded, and the constructor turns
    // that exception into the load error.
    ok_ = true;
}

// Same sequence as the GTX loader, for a little-endian file whose header gives the bounds directly
// and whose body may be followed by a control trailer.
void IGNGeoidGrid::_load_ggf(const std::string& path) {
    constexpr auto le = std::endian::little;
    format_ = "ggf";
    const GridFile fh(path);
    unsigned char head[GGF_HEADER_SIZE];
    if (fh.read_at(0, head, GGF_HEADER_SIZE) < GGF_HEADER_SIZE) {
        throw GridLoadError("En-tête GGF invalide (fichier trop court, < " + std::to_string(GGF_HEADER_SIZE) + " octets)");
    }
    if (std::memcmp(head + 2, "TNL GRID FILE", 13) != 0) {
        throw GridLoadError("Signature GGF absente ('TNL GRID FILE' non trouvée)");
    }
    // Grid name: bytes 16-31 up to the first zero byte, Latin-1, white space stripped at both ends.
    std::string_view raw_name(reinterpret_cast<const char*>(head + 16), 16);
    // Without a zero byte, find gives npos and all 16 bytes are kept.
    raw_name = raw_name.substr(0, raw_name.find('\0'));
    while (!raw_name.empty() && is_latin1_ws(raw_name.front())) raw_name.remove_prefix(1);
    while (!raw_name.empty() && is_latin1_ws(raw_name.back())) raw_name.remove_suffix(1);
    // Used as the label only when the caller gave none and the trimmed name is not empty.
    const std::string nom = latin1_to_utf8(raw_name);

    double b[6];
    // Six doubles from byte 48, in the order lat_min, lat_max, lon_min, lon_max, dlat, dlon; the
    // two counts follow at bytes 96 and 100.
    for (int i = 0; i < 6; ++i) b[i] = decode_endian<double>(head + 48 + 8 * i, le);
    const double lat_min = b[0], lat_max = b[1], lon_min = b[2], lon_max = b[3], dlat = b[4], dlon = b[5];
    const std::int32_t nrows = decode_endian<std::int32_t>(head + 96, le);
    const std::int32_t ncols = decode_endian<std::int32_t>(head + 100, le);
    if (nrows <= 1 || ncols <= 1 || dlat <= 0 || dlon <= 0 || lat_min >= lat_max || lon_min >= lon_max) {
        throw GridLoadError("En-tête GGF incohérent (nrows=" + plain(nrows) + ", ncols=" + plain(ncols) +
                      ", dlat=" + format_shortest(dlat) + ", dlon=" + format_shortest(dlon) + ")");
    }
    const std::uint64_t file_size = fh.size();
    const std::uint64_t n_expected = static_cast<std::uint64_t>(nrows) * static_cast<std::uint64_t>(ncols);
    const std::uint64_t size_sans_pied = GGF_HEADER_SIZE + 4 * n_expected;
    const std::uint64_t size_avec_pied = size_sans_pied + 16;
    // Two sizes are accepted: the body alone, or the body plus a 16-byte trailer of two doubles.
    if (file_size != size_sans_pied && file_size != size_avec_pied) {
        throw GridLoadError("Taille de fichier incohérente avec l'en-tête GGF : " + std::to_string(file_size) + " octets, " +
                      std::to_string(size_sans_pied) + " ou " + std::to_string(size_avec_pied) +
                      " (avec pied de contrôle) attendus (" + plain(nrows) + "×" + plain(ncols) + " points)");
    }
    set_geometry(lat_min, lat_max, lon_min, lon_max, dlat, dlon, nrows, ncols);
    if (!label_arg_) label_ = nom.empty() ? file_stem() : nom;

    std::string controle_note;
    if (n_expected <= streaming_threshold_) {
        std::string body(4 * n_expected, '\0');
        const std::size_t got = fh.read_at(GGF_HEADER_SIZE, body.data(), body.size());
        if (got != body.size()) {
            throw GridLoadError("Corps GGF illisible : " + std::to_string(got) + " octets lus au lieu de " +
                          std::to_string(body.size()));
        }
        grid_.set_lattice(nrows, ncols);
        const auto* p = reinterpret_cast<const unsigned char*>(body.data());
        double r_min = 0, r_max = 0;
        for (std::uint64_t k = 0; k < n_expected; ++k) {
            const double v = decode_endian<float>(p + 4 * k, le);
            // Smallest and largest value; a comparison with not-a-number keeps the value held.
            if (k == 0 || v < r_min) r_min = v;
            if (k == 0 || v > r_max) r_max = v;
            const auto r = static_cast<std::int64_t>(k / static_cast<std::uint64_t>(ncols));
            // The file's first row is the northern one, so file row r goes to row nrows - 1 - r;
            // with 3 rows, the first file row becomes row 2.
            grid_.put(nrows - 1 - r, static_cast<std::int64_t>(k % static_cast<std::uint64_t>(ncols)), v, "0");
        }
        unsigned char foot[16];
        if (file_size == size_avec_pied && fh.read_at(size_sans_pied, foot, 16) == 16) {
            const double p_min = decode_endian<double>(foot, le) / 1000, p_max = decode_endian<double>(foot + 8, le) / 1000;
            // A mismatch beyond 1 cm only appends a warning to the convention text; the load still
            // succeeds.
            if (std::fabs(p_min - r_min) > 0.01 || std::fabs(p_max - r_max) > 0.01) {
                controle_note = " ATTENTION : le pied de contrôle du fichier (" + format_fixed(p_min, 3) + "/" +
                                format_fixed(p_max, 3) + " m) ne correspond pas aux valeurs lues (" +
                                format_fixed(r_min, 3) + "/" + format_fixed(r_max, 3) + " m).";
            }
        }
    } else {
        streaming_ = true;
    }
    set_header_info("binaire GGF (Trimble)",
                     "En-tête binaire fixe 146 octets (little-endian) suivi de nrows×ncols valeurs float32 "
                     "(little-endian). Orientation confirmée par comparaison avec RAF20.tac : 1ère ligne du fichier "
                     "= latitude max, décroissante (convention NTv2, comme le format .tac implicite), longitude "
                     "croissante. Sans indicateur de qualité par point." +
                         controle_note);
    _validate_grid();
    ok_ = true;
}

}  // namespace kelvora::geodesy
