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

// Largest node count held in memory by default for the formats that can stream.
inline constexpr std::uint64_t DEFAULT_GEOID_STREAMING_THRESHOLD = 5000000;

struct GeoidGridOptions {
    std::optional<std::string> label;  // none or "" : no label given (the file stem is used)
    // .dat reading parameters: what the first column holds ("lat" or "lon"; anything else reads as
    // "lat"), and the sort directions of the first column along the file and of the second within a block.
    std::string first_col = "lat";
    bool first_asc = true;
    bool second_asc = true;
    // Largest node count held in memory for the formats that can stream (.dat, .gtx, .ggf).
    std::uint64_t streaming_threshold = DEFAULT_GEOID_STREAMING_THRESHOLD;  // IGNGeoidGrid::STREAMING_THRESHOLD
};

class IGNGeoidGrid {
public:
    static constexpr std::uint64_t STREAMING_THRESHOLD = DEFAULT_GEOID_STREAMING_THRESHOLD;
    static constexpr std::uint64_t GGF_HEADER_SIZE = 146;
    static constexpr double GRA_NODATA = 9999.0;  // .gra values from this one up mark nodes without data
    static constexpr float GTX_NODATA = -88.8888f;
    static constexpr double N_MIN = -120.0;
    static constexpr double N_MAX = 100.0;
    static constexpr std::pair<double, double> LAT_RANGE{-90.0, 90.0};
    static constexpr std::pair<double, double> LON_RANGE{-180.0, 180.0};
    static constexpr double LON_EAST_MAX = 360.0;  // eastern bound of a grid written with 0-360 longitudes

    explicit IGNGeoidGrid(std::string path, GeoidGridOptions options = {});

    bool available() const noexcept { return ok_; }
    const std::string& label() const noexcept { return label_; }
    bool streaming() const noexcept { return streaming_; }
    const std::optional<HeaderInfo>& header_info() const noexcept { return header_info_; }
    std::string filename() const;
    std::string format_name() const { return format_.value_or(""); }
    std::string bounds_info() const;
    const std::string& load_error() const noexcept { return load_error_; }
    const std::string& path() const noexcept { return path_; }

    // N at (lat, lon) in decimal degrees, bilinear between the four nodes around the point. The longitude is
    // taken whole turns round into the grid's span, so -179.7 finds a grid written from 0 to 360 or one
    // ending at 179.4; on a grid whose columns go all the way round (ncols x dlon = 360 degrees) the cell
    // east of the last column closes on the first one.
    Undulation undulation(double lat, double lon) const;

    // Geometry, set by the loaders (NaN / 0 before).
    double lat_min() const noexcept { return lat_min_; }
    double lat_max() const noexcept { return lat_max_; }
    double lon_min() const noexcept { return lon_min_; }
    double lon_max() const noexcept { return lon_max_; }
    double dlat() const noexcept { return dlat_; }
    double dlon() const noexcept { return dlon_; }
    std::int64_t nrows() const noexcept { return nrows_; }
    std::int64_t ncols() const noexcept { return ncols_; }
    std::optional<double> body_lat_min() const noexcept { return body_lat_min_; }
    std::optional<double> body_lat_max() const noexcept { return body_lat_max_; }
    std::optional<double> body_lon_min() const noexcept { return body_lon_min_; }
    std::optional<double> body_lon_max() const noexcept { return body_lon_max_; }
    const NodeStore& grid() const noexcept { return grid_; }
    std::optional<std::uint64_t> line_length() const noexcept { return line_length_; }
    const std::optional<std::vector<std::uint64_t>>& line_offsets() const noexcept { return line_offsets_; }

private:
    friend struct GeoidGridInternals;  // the tests' window on the node-index helpers below

    // Point-list node positions: (n_A, n_B), line position -> (ri, ci) and back, under the .dat parameters.
    std::pair<std::int64_t, std::int64_t> _dims_AB() const noexcept;
    std::pair<std::int64_t, std::int64_t> _idx_to_ri_ci(std::int64_t idx) const noexcept;
    std::int64_t _ri_ci_to_idx(std::int64_t ri, std::int64_t ci) const noexcept;

    // One node read from the grid file of a streamed grid; none when it cannot be read.
    std::optional<double> _read_streaming(const GridFile& fh, std::int64_t ri, std::int64_t ci) const;

    // Storage order of an implicit IGN body: position idx -> (ri, ci). Throws for an order outside 1..4.
    static std::pair<std::int64_t, std::int64_t> _ign_order_idx_to_ri_ci(long long order, std::int64_t idx,
                                                                          std::int64_t nrows, std::int64_t ncols);

    // Bounds, steps and a sample of the undulations; throws GridLoadError with the reason when they fail.
    void _validate_grid() const;
    bool wraps_in_longitude() const noexcept;
    void _load_dat(const std::string& path);
    // Steps of the point-list loader once its geometry is known: the nodes read into memory, or the line
    // index of a streamed grid (`length`: the length the first lines share, 0 when they differ).
    void fill_point_list(const std::string& path, int lat_col, long long n_expected);
    void index_point_list(const std::string& path, std::uint64_t length, std::uint64_t line_count,
                          long long n_expected);
    void _load_gtx(const std::string& path);
    void _load_ggf(const std::string& path);
    void _load_gra(const std::string& path);
    void _load_grd(const std::string& path);
    void _load_ign(const std::string& path);
    // Steps of the IGN loader: the header's bounds, steps and node counts; an explicit body (coordinates per
    // node) or an implicit one (values in a storage order) decoded into the node store with its bounds.
    void read_ign_geometry(const std::vector<std::string_view>& parts);
    void fill_explicit_ign_body(const std::vector<std::string_view>& tokens, bool has_flag, double translation);
    void fill_implicit_ign_body(const std::vector<std::string_view>& tokens, long long order, bool has_flag,
                                double translation);
    // Bounds, steps and counts of a grid whose body carries no coordinates (body bounds = bounds).
    void set_geometry(double lat_min, double lat_max, double lon_min, double lon_max, double dlat, double dlon,
                      std::int64_t nrows, std::int64_t ncols);
    void set_header_info(std::string format, std::string convention);
    std::string file_stem() const;

    bool ok_ = false;
    std::string path_;
    std::optional<std::string> label_arg_;
    std::string label_;
    NodeStore grid_;
    bool streaming_ = false;
    std::optional<std::vector<std::uint64_t>> line_offsets_;
    std::optional<std::uint64_t> line_length_;
    std::string load_error_;
    std::optional<std::string> format_;
    std::optional<HeaderInfo> header_info_;
    std::string first_col_ = "lat";
    bool first_asc_ = true;
    bool second_asc_ = true;
    std::uint64_t streaming_threshold_ = STREAMING_THRESHOLD;
    std::optional<double> body_lat_min_, body_lat_max_, body_lon_min_, body_lon_max_;
    double lat_min_ = std::numeric_limits<double>::quiet_NaN();
    double lat_max_ = std::numeric_limits<double>::quiet_NaN();
    double lon_min_ = std::numeric_limits<double>::quiet_NaN();
    double lon_max_ = std::numeric_limits<double>::quiet_NaN();
    double dlat_ = std::numeric_limits<double>::quiet_NaN();
    double dlon_ = std::numeric_limits<double>::quiet_NaN();
    std::int64_t nrows_ = 0, ncols_ = 0;
};

}  // namespace kelvora::geodesy
