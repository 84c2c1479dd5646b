// Degree/radian conversion as every formula of this folder does it: one multiplication by pi/180 or
// 180/pi, so that results agree bit for bit between the projections and their tests.
#pragma once
#include <numbers>

namespace kelvora::geodesy {

inline constexpr double DEG_TO_RAD = std::numbers::pi / 180.0;
inline constexpr double RAD_TO_DEG = 180.0 / std::numbers::pi;

constexpr double radians(double deg) noexcept { return deg * DEG_TO_RAD; }
constexpr double degrees(double rad) noexcept { return rad * RAD_TO_DEG; }

}  // namespace kelvora::geodesy
