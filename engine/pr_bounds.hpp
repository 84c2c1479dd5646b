// Plausible pseudorange ranges in metres per constellation, shared by the removal of implausible records
// and the quality scan. A value v is plausible when minimum <= v <= maximum (both ends belong to the
// range); every reader compares with the two strict tests v < minimum, v > maximum.
//
// Each lower bound lies below the lowest range the constellation can give: the perigee height of its
// lowest orbit (a satellite at the zenith) less a receiver clock offset of up to a millisecond (300 km).
// Galileo's two satellites in eccentric orbits (E14, E18) come down to about 17,300 km, QZSS's inclined
// orbits to about 32,600 km; GPS, GLONASS, BeiDou's medium orbits and the geostationary systems stay
// above their bounds.
#pragma once
#include <array>
#include <utility>

namespace kelvora::engine {

struct PrRange {
    double min;
    double max;
    // True when v lies outside [min, max]; NaN is never outside, infinities always are.
    constexpr bool out_of_range(double v) const noexcept { return v < min || v > max; }
};

struct PrBound {
    char system;
    PrRange range;
};

// The seven constellations with their own range, in this order.
inline constexpr std::array<PrBound, 7> PR_BOUNDS = {{
    {'G', {18000000.0, 33000000.0}},
    {'R', {18000000.0, 33000000.0}},
    {'E', {17000000.0, 32000000.0}},
    {'C', {21000000.0, 48000000.0}},
    {'J', {32000000.0, 48000000.0}},
    {'S', {35000000.0, 43000000.0}},
    {'I', {35000000.0, 48000000.0}},
}};

// The range of every other system letter, the empty one included.
inline constexpr PrRange PR_DEFAULT = {15000000.0, 50000000.0};

// The range of `system` ('\0' for no letter).
constexpr PrRange pr_range_for(char system) noexcept {
    for (const auto& b : PR_BOUNDS)
        if (b.system == system) return b.range;
    return PR_DEFAULT;
}

// The range of every byte value, for walkers that look it up once per record.
struct PrRangeTable {
    std::array<PrRange, 256> by_byte{};
    constexpr PrRangeTable() noexcept {
        for (int c = 0; c < 256; ++c) by_byte[c] = pr_range_for(static_cast<char>(c));
    }
    constexpr const PrRange& operator[](char system) const noexcept {
        return by_byte[static_cast<unsigned char>(system)];
    }
};
inline constexpr PrRangeTable PR_RANGE_TABLE{};

}  // namespace kelvora::engine
