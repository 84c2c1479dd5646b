// A geoid undulation grid read from one of seven file formats, and the undulation N at a point.
//
// The object is built from a file path and never fails to construct because of its file: a failed load
// leaves an object that is not available and carries a French message. The loader is chosen by the
// lower-cased file extension alone (.dat, .mnt, .tac, .gtx, .ggf, .gra, .grd). Grids are held in memory,
// except .dat, .gtx and .ggf grids of more than STREAMING_THRESHOLD nodes, which stay on disk and are read
// node by node: each query opens the file, reads the four corner nodes and closes it again.
//
// Node indices: ri counts rows from 0 at the southern bound northwards, ci columns from 0 at the western
// bound eastwards; node (ri, ci) lies at (lat_min + ri * dlat, lon_min + ci * dlon).
//
// Once loaded the object never changes; it may be queried from any thread that owns it.
#pragma once
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "geodesy/geoid/node_store.hpp"

namespace kelvora::geodesy {

class GridFile;

// Quality of an undulation.
enum class GeoidQuality { ok, incertain, extrapole, non_charge, hors_grille };
// The flag text: "ok", "incertain", "extrapolé", "non_chargé", "hors_grille".
const char* quality_flag(GeoidQuality q) noexcept;

struct Undulation {
    std::optional<double> n;              // metres; none when no value can be given
    GeoidQuality quality = GeoidQuality::non_charge;
    std::optional<std::string> raw_code;  // the corners' precision codes ("0/7/8") for IGN grids with codes
    std::string_view flag() const noexcept { return quality_flag(quality); }
    friend bool operator==(const Undulation&, const Undulation&) = default;
};

// Summary of a grid file's header, in insertion order ("format", "lon_min", ..., "label").
using HeaderValue = std::variant<std::string, std::int64_t, double>;
struct HeaderInfo {
    std::vector<std::pair<std::string, HeaderValue>> entries;
    void add(std::string key, HeaderValue v) { entries.emplace_back(std::move(key), std::move(v)); }
    const HeaderValue* find(std::string_view key) const;
    bool empty() const noexcept { return entries.empty(); }
};

struct GeoidGridOptions {
    std::optional<std::string> label;  // none or "" : no label given (the file stem is used)
    // .dat reading parameters: what the first column holds ("lat" or "lon"; anything else reads as
    // "lat"), and the sort directions of the first column along the file and of the second within a block.
    std::string first_col = "lat";
    bool first_asc = true;
    bool second_asc = true;
    // Largest node count held in memory for the formats that can stream (.dat, .gtx, .ggf).
    std::uint64_t streaming_threshold = 5000000;  // IGNGeoidGrid::STREAMING_THRESHOLD
};

class IGNGeoidGrid {
public:
    static constexpr std::uint64_t STREAMING_THRESHOLD = 5000000;
    static constexpr std::uint64_t GGF_HEADER_SIZE = 146;
    static constexpr double GRA_NODATA = 9999.0;
    static constexpr float GTX_NODATA = -88.8888f;
    static constexpr double N_MIN = -120.0;
    static constexpr double N_MAX = 100.0;
    static constexpr std::pair<double, double> LAT_RANGE{-90.0, 90.0};
    static constexpr std::pair<double, double> LON_RANGE{-180.0, 180.0};

    explicit IGNGeoidGrid(std::string path, GeoidGridOptions options = {});

    bool available() const noexcept { return _ok; }
    const std::string& label() const noexcept { return _label; }
    bool streaming() const noexcept { return _streaming; }
    const std::optional<HeaderInfo>& header_info() const noexcept { return _header_info; }
    std::string filename() const;
    std::string format_name() const { return _format.value_or(""); }
    std::string bounds_info() const;
    const std::string& load_error() const noexcept { return _load_error; }
    const std::string& path() const noexcept { return _path; }

    // N at (lat, lon) in decimal degrees, bilinear between the four nodes around the point.
    Undulation undulation(double lat, double lon) const;

    // Geometry, set by the loaders (NaN / 0 before).
    double lat_min() const noexcept { return _lat_min; }
    double lat_max() const noexcept { return _lat_max; }
    double lon_min() const noexcept { return _lon_min; }
    double lon_max() const noexcept { return _lon_max; }
    double dlat() const noexcept { return _dlat; }
    double dlon() const noexcept { return _dlon; }
    std::int64_t nrows() const noexcept { return _nrows; }
    std::int64_t ncols() const noexcept { return _ncols; }
    std::optional<double> body_lat_min() const noexcept { return _body_lat_min; }
    std::optional<double> body_lat_max() const noexcept { return _body_lat_max; }
    std::optional<double> body_lon_min() const noexcept { return _body_lon_min; }
    std::optional<double> body_lon_max() const noexcept { return _body_lon_max; }
    const NodeStore& grid() const noexcept { return _grid; }
    std::optional<std::uint64_t> line_length() const noexcept { return _line_length; }
    const std::optional<std::vector<std::uint64_t>>& line_offsets() const noexcept { return _line_offsets; }

    // Point-list node positions: (n_A, n_B), line position -> (ri, ci) and back, under the .dat parameters.
    std::pair<std::int64_t, std::int64_t> _dims_AB() const noexcept;
    std::pair<std::int64_t, std::int64_t> _idx_to_ri_ci(std::int64_t idx) const noexcept;
    std::int64_t _ri_ci_to_idx(std::int64_t ri, std::int64_t ci) const noexcept;

    // One node read from the grid file of a streamed grid; none when it cannot be read.
    std::optional<double> _read_streaming(const GridFile& fh, std::int64_t ri, std::int64_t ci) const;

    // Storage order of an implicit IGN body: position idx -> (ri, ci). Throws for an order outside 1..4.
    static std::pair<std::int64_t, std::int64_t> _ign_order_idx_to_ri_ci(long long order, std::int64_t idx,
                                                                          std::int64_t nrows, std::int64_t ncols);

private:
    bool _validate_grid();
    void _load_dat(const std::string& path);
    void _load_gtx(const std::string& path);
    void _load_ggf(const std::string& path);
    void _load_gra(const std::string& path);
    void _load_grd(const std::string& path);
    void _load_ign(const std::string& path);
    // Bounds, steps and counts of a grid whose body carries no coordinates (body bounds = bounds).
    void _set_geometry(double lat_min, double lat_max, double lon_min, double lon_max, double dlat, double dlon,
                       std::int64_t nrows, std::int64_t ncols);
    void _set_header_info(std::string format, std::string convention);
    std::string _file_stem() const;

    bool _ok = false;
    std::string _path;
    std::optional<std::string> _label_arg;
    std::string _label;
    NodeStore _grid;
    bool _streaming = false;
    std::optional<std::vector<std::uint64_t>> _line_offsets;
    std::optional<std::uint64_t> _line_length;
    std::string _load_error;
    std::optional<std::string> _format;
    std::optional<HeaderInfo> _header_info;
    std::string _first_col = "lat";
    bool _first_asc = true;
    bool _second_asc = true;
    std::uint64_t _streaming_threshold = STREAMING_THRESHOLD;
    std::optional<double> _body_lat_min, _body_lat_max, _body_lon_min, _body_lon_max;
    double _lat_min = std::numeric_limits<double>::quiet_NaN();
    double _lat_max = std::numeric_limits<double>::quiet_NaN();
    double _lon_min = std::numeric_limits<double>::quiet_NaN();
    double _lon_max = std::numeric_limits<double>::quiet_NaN();
    double _dlat = std::numeric_limits<double>::quiet_NaN();
    double _dlon = std::numeric_limits<double>::quiet_NaN();
    std::int64_t _nrows = 0, _ncols = 0;
};

}  // namespace kelvora::geodesy
