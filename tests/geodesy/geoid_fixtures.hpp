// Small geoid grid files written by the tests: binary .gtx/.ggf images and text files.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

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

}  // namespace kelvora::testing
