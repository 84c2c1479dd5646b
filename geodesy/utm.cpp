#include "geodesy/utm.hpp"

namespace kelvora::geodesy {

TmDefinition utm_definition(int zone, bool north, double a, double inv_f) noexcept {
    TmDefinition d;
    // Central meridian in whole degrees first, then to a double (64-bit so no zone overflows).
    d.lon0 = static_cast<double>((static_cast<long long>(zone) - 1) * 6 - 180 + 3);
    d.lat0 = 0.0;
    d.k0 = UTM_K0;
    d.E0 = UTM_E0;
    d.N0 = north ? 0.0 : UTM_N0_SOUTH;
    d.a = a;
    d.inv_f = inv_f;
    return d;
}

GridPoint _utm_fwd(double lat_deg, double lon_deg, int zone, bool north, double a, double inv_f) {
    return tm_forward(utm_definition(zone, north, a, inv_f), lat_deg, lon_deg);
}

LatLon _utm_inv(double E, double N, int zone, bool north, double a, double inv_f) {
    return tm_inverse(utm_definition(zone, north, a, inv_f), E, N);
}

}  // namespace kelvora::geodesy
