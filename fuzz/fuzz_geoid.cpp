// The geoid grid loaders: the first byte of the input chooses one of the seven formats (the loader goes
// by the file's extension alone), the rest is the file. The grid is held in memory or, for the formats
// that can, read from disk node by node, then queried at the bounds, inside, at the corners and outside.
#include <cmath>
#include <limits>

#include "fuzz_support.hpp"
#include "geodesy/geoid/geoid_grid.hpp"

using namespace kelvora;
using namespace kelvora::geodesy;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const char* const extensions[] = {".dat", ".mnt", ".tac", ".gtx", ".ggf", ".gra", ".grd"};
    const char* ext = extensions[data[0] % 7];
    const std::string_view bytes = fuzz::as_text(data + 1, size - 1);
    const std::uint64_t h = fuzz::input_hash(bytes);

    const std::string path = fuzz::scratch_file(std::string("grid") + ext, bytes).string();
    GeoidGridOptions options;
    if (h & 1) options.streaming_threshold = 4;
    if (h & 2) options.first_col = "lon";
    options.first_asc = (h & 4) == 0;
    options.second_asc = (h & 8) == 0;
    const IGNGeoidGrid grid(path, options);
    (void)grid.filename();
    (void)grid.bounds_info();
    if (!grid.available()) return 0;

    const double la0 = grid.lat_min(), la1 = grid.lat_max(), lo0 = grid.lon_min(), lo1 = grid.lon_max();
    const double points[][2] = {
        {la0, lo0}, {la1, lo1}, {la0, lo1}, {la1, lo0}, {(la0 + la1) / 2, (lo0 + lo1) / 2},
        {la0 + grid.dlat() / 3, lo0 + grid.dlon() / 7}, {la1 + 1, lo1 + 1}, {-90, -180}, {90, 180},
        {std::numeric_limits<double>::quiet_NaN(), 0.0}, {0.0, std::numeric_limits<double>::infinity()},
    };
    for (const auto& p : points) (void)grid.undulation(p[0], p[1]);
    return 0;
}
