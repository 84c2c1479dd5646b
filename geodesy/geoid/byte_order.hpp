// Decoding of IEEE 754 float32/float64 and signed 32-bit integers stored in a given byte order.
#pragma once
#include <bit>
#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace kelvora::geodesy {

template <typename T>
T decode_endian(const unsigned char* p, std::endian order) noexcept {
    static_assert(sizeof(T) == 4 || sizeof(T) == 8);
    using U = std::conditional_t<sizeof(T) == 4, std::uint32_t, std::uint64_t>;
    U u = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i) {
        const std::size_t shift = order == std::endian::big ? (sizeof(T) - 1 - i) * 8 : i * 8;
        u |= static_cast<U>(p[i]) << shift;
    }
    return std::bit_cast<T>(u);
}

}  // namespace kelvora::geodesy
