// Loaders of the binary grid formats: .gtx (big-endian, southern row first) and .ggf (little-endian,
// northern row first).
#include <bit>
#include <cstring>

#include "base/numbers.hpp"
#include "geodesy/geoid/geoid_grid.hpp"
#include "geodesy/geoid/byte_order.hpp"
#include "geodesy/geoid/grid_file.hpp"
#include "geodesy/geoid/grid_text.hpp"

namespace kelvora::geodesy {

void IGNGeoidGrid::_load_gtx(const std::string& path) {
    constexpr auto be = std::endian::big;
    _format = "gtx";
    const GridFile fh(path);
    unsigned char head[40];
    if (fh.read_at(0, head, 40) < 40) {
        _load_error = "En-tête GTX invalide (fichier trop court, < 40 octets)";
        return;
    }
    const double lat0 = decode_endian<double>(head, be), lon0 = decode_endian<double>(head + 8, be);
    const double dlat = decode_endian<double>(head + 16, be), dlon = decode_endian<double>(head + 24, be);
    const std::int32_t nrows = decode_endian<std::int32_t>(head + 32, be), ncols = decode_endian<std::int32_t>(head + 36, be);
    if (nrows <= 1 || ncols <= 1 || dlat <= 0 || dlon <= 0) {
        _load_error = "En-tête GTX incohérent (nrows=" + plain(nrows) + ", ncols=" + plain(ncols) +
                      ", dlat=" + format_shortest(dlat) + ", dlon=" + format_shortest(dlon) + ")";
        return;
    }
    const std::uint64_t n_expected = static_cast<std::uint64_t>(nrows) * static_cast<std::uint64_t>(ncols);
    const std::uint64_t expected_size = 40 + 4 * n_expected;
    const std::uint64_t file_size = fh.size();
    if (file_size != expected_size) {
        _load_error = "Taille de fichier incohérente avec l'en-tête GTX : " + std::to_string(file_size) +
                      " octets, " + std::to_string(expected_size) + " attendus (" + plain(nrows) + "×" +
                      plain(ncols) + " points)";
        return;
    }
    _lat_min = lat0;
    _lat_max = lat0 + static_cast<double>(nrows - 1) * dlat;
    _lon_min = lon0;
    _lon_max = lon0 + static_cast<double>(ncols - 1) * dlon;
    _dlat = dlat;
    _dlon = dlon;
    _nrows = nrows;
    _ncols = ncols;
    _body_lat_min = _lat_min;
    _body_lat_max = _lat_max;
    _body_lon_min = _lon_min;
    _body_lon_max = _lon_max;
    if (!_label_arg) _label = _file_stem();

    if (n_expected <= _streaming_threshold) {
        const std::string body = fh.read_rest(40);
        if (body.size() != 4 * n_expected) {
            _load_error = "Corps GTX illisible : " + std::to_string(body.size()) + " octets lus au lieu de " +
                          std::to_string(4 * n_expected);
            return;
        }
        _grid.set_lattice(nrows, ncols);
        const auto* p = reinterpret_cast<const unsigned char*>(body.data());
        for (std::uint64_t k = 0; k < n_expected; ++k) {
            const float v = decode_endian<float>(p + 4 * k, be);
            // -88.8888 is the format's no-data value: such a node has no undulation.
            if (v == GTX_NODATA) continue;
            _grid.put(static_cast<std::int64_t>(k / ncols), static_cast<std::int64_t>(k % ncols), v, "0");
        }
    } else {
        _streaming = true;
    }
    _set_header_info("binaire GTX (NOAA/PROJ)",
                     "En-tête binaire 40 octets (4 double + 2 int32, big-endian) suivi de nrows×ncols valeurs "
                     "float32 (big-endian), latitude et longitude croissantes, sans indicateur de qualité par "
                     "point.");
    if (_validate_grid()) _ok = true;
}

}  // namespace kelvora::geodesy
