/*
 * Guards that throw GeodesyError with a code and a message of the form "what: reason", used before
 * and after each computation.
 */
#include "geodesy/geodesy_error.hpp"

#include <cmath>

namespace kelvora::geodesy {

void require_finite_input(std::initializer_list<double> values, const char* what) {
    for (double v : values)
        if (!std::isfinite(v)) throw GeodesyError(GeodesyErrc::non_finite_input, std::string(what) + ": non-finite input");
}

void require_finite_result(std::initializer_list<double> values, const char* what) {
    for (double v : values)
        if (!std::isfinite(v)) throw GeodesyError(GeodesyErrc::non_finite_result, std::string(what) + ": non-finite result");
}

void require_nonzero_divisor(double divisor, const char* what) {
    // Only an exact zero throws; a tiny divisor passes, and any overflow it causes is left to
    // require_finite_result.
    if (divisor == 0.0) throw GeodesyError(GeodesyErrc::division_by_zero, std::string(what) + ": division by zero");
}

}  // namespace kelvora::geodesy
