// Universal Transverse Mercator: the Transverse Mercator with the zone parameters k0 0.9996, false
// easting 500 000 m, false northing 0 (north) or 10 000 000 m (south), central meridian 6 zone - 183
// degrees and latitude of origin 0. The results are bit for bit those of the Transverse Mercator with
// the same parameters.
#pragma once
#include "geodesy/transverse_mercator.hpp"

namespace kelvora::geodesy {

inline constexpr double UTM_K0 = 0.9996;
inline constexpr double UTM_E0 = 500000.0;
inline constexpr double UTM_N0_SOUTH = 10000000.0;

// The zone's Transverse Mercator. The zone is not checked (zone 0 has its central meridian at -183);
// `north` only picks the false northing, whatever the sign of the latitude.
TmDefinition utm_definition(int zone, bool north, double a = PROJ_A, double inv_f = 1.0 / PROJ_F) noexcept;

GridPoint _utm_fwd(double lat_deg, double lon_deg, int zone, bool north, double a = PROJ_A,
                   double inv_f = 1.0 / PROJ_F);
LatLon _utm_inv(double E, double N, int zone, bool north, double a = PROJ_A, double inv_f = 1.0 / PROJ_F);

}  // namespace kelvora::geodesy
