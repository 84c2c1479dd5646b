// The one error type of the geodetic computations, and the finiteness guards every computation uses.
//
// C++ arithmetic raises nothing by itself: a division by zero or a logarithm of a negative number quietly
// gives inf or NaN. The computations here test for those cases where they arise and refuse non-finite
// inputs and results, so that a caller never receives NaN or inf as a coordinate.
#pragma once
#include <initializer_list>
#include <stdexcept>
#include <string>

namespace kelvora::geodesy {

enum class GeodesyErrc {
    invalid_angle,      // a text that is neither a decimal number nor "D M S"
    missing_parameter,  // a required key of a projection parameter set is absent
    division_by_zero,   // a parameter that makes a divisor zero (inverse flattening 0 or 1, k0 0, cone constant 0)
    domain_error,       // a logarithm or root of a value outside its domain (a standard parallel at or beyond 90 deg)
    non_finite_input,   // NaN or inf given to a computation
    non_finite_result,  // the arithmetic overflowed or lost its meaning on the way
};

class GeodesyError : public std::runtime_error {
public:
    GeodesyError(GeodesyErrc code, const std::string& message) : std::runtime_error(message), code_(code) {}
    GeodesyErrc code() const noexcept { return code_; }

private:
    GeodesyErrc code_;
};

// Throws non_finite_input naming `what` when one of the values is NaN or infinite.
void require_finite_input(std::initializer_list<double> values, const char* what);

// Throws non_finite_result naming `what` when one of the values is NaN or infinite.
void require_finite_result(std::initializer_list<double> values, const char* what);

// Throws division_by_zero naming `what` when `divisor` is zero.
void require_nonzero_divisor(double divisor, const char* what);

}  // namespace kelvora::geodesy
