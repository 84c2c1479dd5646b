// Number fields and number texts with exact, locale-free semantics.
//
// Readers are strict: an integer field is an optional sign and decimal digits with white space around;
// a float field is sign, digits, one point, exponent, with white space around. Anything else fails
// (empty, "1,5", "1.2D+07", "0x10", "1_000"). Overflow reads as +-inf, underflow as 0. Non-finite values
// ("inf", "nan", overflow) are refused unless the caller allows them.
//
// Rounding is half-to-even and works on the exact binary value of the double.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvora {

enum class NonFinite { refuse, accept };

// Decimal integer field. Values beyond int64 fail.
std::optional<std::int64_t> parse_int(std::string_view s) noexcept;

// Float field. With NonFinite::accept, "inf", "infinity", "nan" (any case, optional sign) and overflowing
// exponents read as non-finite values; with refuse (the default) they fail.
std::optional<double> parse_float(std::string_view s, NonFinite nf = NonFinite::refuse) noexcept;

// Float field where the user may type a decimal comma: every ',' becomes '.' before reading.
std::optional<double> parse_float_comma(std::string_view s, NonFinite nf = NonFinite::refuse);

// Nearest integer, an exact half to the even neighbour. Empty for NaN, infinities and values beyond int64.
std::optional<std::int64_t> round_half_even(double x) noexcept;

// x rounded to `ndigits` decimals, halves to even on the exact binary value (2.675 -> 2.67).
double round_to(double x, int ndigits);

// Fixed-point text with `precision` decimals of the exact binary value ("%.2f" of 2.675 is "2.67").
// Non-finite values give "inf", "-inf", "nan".
std::string format_fixed(double x, int precision);

// Shortest round-trip text: "30.0", "0.025", "1e-05", "1e+16", "inf", "-inf", "nan".
// Plain notation with at least one decimal for 1e-4 <= |x| < 1e16 and for zero, exponent form otherwise
// (sign and at least two exponent digits).
std::string format_shortest(double x);

// Six significant digits, trailing zeros dropped, exponent form below 1e-4 and from 1e6 ("9999", "1.23457e+06").
std::string format_general(double x, int significant = 6);

// Groups of three digits separated by U+00A0 after rounding half-even to `decimals` decimals;
// the sign stays outside the groups ("-1 234 567", "12 345.68").
std::string _fmt_thousands(double x, int decimals = 0);

// Floor division and modulo: the quotient rounds toward minus infinity, the remainder takes the sign of b.
constexpr std::int64_t floor_div(std::int64_t a, std::int64_t b) noexcept {
    std::int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0))) --q;
    return q;
}
constexpr std::int64_t floor_mod(std::int64_t a, std::int64_t b) noexcept { return a - floor_div(a, b) * b; }
// Floating modulo with the sign of b (as a % b on reals in the floor convention).
double floor_fmod(double a, double b) noexcept;

// True when x can be converted to int64 without undefined behaviour.
bool fits_int64(double x) noexcept;

}  // namespace kelvora
