// Small geoid grid files written by the tests: binary .gtx/.ggf images and text files; loading them, and
// the check of a refused load.
#pragma once
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "geodesy/geoid/geoid_grid.hpp"
#include "geodesy/geoid/grid_file.hpp"
#include "test_support.hpp"

namespace kelvora::testing {

template <typename T>
void put_endian(std::string& out, T v, std::endian order) {
    using U = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
    const U u = std::bit_cast<U>(v);
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        const std::size_t shift = order == std::endian::big ? (sizeof(T) - 1 - i) * 8 : i * 8;
        out += static_cast<char>((u >> shift) & 0xFF);
    }
}

// A .gtx image: header then the values in file order (southern row first).
inline std::string gtx_bytes(double lat0, double lon0, double dlat, double dlon, std::int32_t nrows,
                             std::int32_t ncols, const std::vector<float>& values) {
    std::string b;
    for (double d : {lat0, lon0, dlat, dlon}) put_endian(b, d, std::endian::big);
    put_endian(b, nrows, std::endian::big);
    put_endian(b, ncols, std::endian::big);
    for (float v : values) put_endian(b, v, std::endian::big);
    return b;
}

// Values v0, v0 + 1, ... for n nodes.
inline std::vector<float> ramp(std::size_t n, float v0 = 0.0f, float step = 1.0f) {
    std::vector<float> v(n);
    for (std::size_t i = 0; i < n; ++i) v[i] = v0 + step * static_cast<float>(i);
    return v;
}

// The grid of the file at `p` (its extension chooses the loader).
inline geodesy::IGNGeoidGrid load(const std::filesystem::path& p, geodesy::GeoidGridOptions o = {}) {
    return geodesy::IGNGeoidGrid(p.string(), std::move(o));
}

// Writes `bytes` to `path` and loads it: the load must be refused with `message`. The grid is returned for
// the checks a case adds (its format name, the geometry read before the failure).
inline geodesy::IGNGeoidGrid expect_refused(const std::filesystem::path& path, const std::string& bytes,
                                            const std::string& message, geodesy::GeoidGridOptions o = {}) {
    write_file(path, bytes);
    auto g = load(path, std::move(o));
    EXPECT_FALSE(g.available()) << message;
    EXPECT_EQ(g.load_error(), message);
    return g;
}

}  // namespace kelvora::testing

namespace kelvora::geodesy {

// The grid's private node-index helpers, for the tests that check them directly.
struct GeoidGridInternals {
    static std::pair<std::int64_t, std::int64_t> idx_to_ri_ci(const IGNGeoidGrid& g, std::int64_t idx) {
        return g._idx_to_ri_ci(idx);
    }
    static std::int64_t ri_ci_to_idx(const IGNGeoidGrid& g, std::int64_t ri, std::int64_t ci) {
        return g._ri_ci_to_idx(ri, ci);
    }
    static std::optional<double> read_streaming(const IGNGeoidGrid& g, const GridFile& fh, std::int64_t ri,
                                                std::int64_t ci) {
        return g._read_streaming(fh, ri, ci);
    }
    static std::pair<std::int64_t, std::int64_t> ign_order_idx_to_ri_ci(long long order, std::int64_t idx,
                                                                         std::int64_t nrows, std::int64_t ncols) {
        return IGNGeoidGrid::_ign_order_idx_to_ri_ci(order, idx, nrows, ncols);
    }
};

}  // namespace kelvora::geodesy
