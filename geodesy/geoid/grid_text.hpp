// Tokens and numbers of geoid grid files, and the number renderings of the grid messages.
//
// Grid text files are read as Latin-1: every byte is one character. Tokens are cut at runs of white space;
// two white-space sets are in use: the Latin-1 set of text reads (blank, \t \n \v \f \r, 0x1C-0x1F, 0x85 and
// the no-break space 0xA0) and the ASCII set of the binary line reads of point lists (blank, \t \n \v \f \r).
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora::geodesy {

constexpr bool is_latin1_ws(char c) noexcept {
    const auto u = static_cast<unsigned char>(c);
    return u == 0x20 || (u >= 0x09 && u <= 0x0D) || (u >= 0x1C && u <= 0x1F) || u == 0x85 || u == 0xA0;
}
constexpr bool is_ascii_ws(char c) noexcept {
    const auto u = static_cast<unsigned char>(c);
    return u == 0x20 || (u >= 0x09 && u <= 0x0D);
}

// Tokens of `text` (views into it) cut at runs of Latin-1 white space.
std::vector<std::string_view> latin1_tokens(std::string_view text);
// Tokens cut at runs of ASCII white space; stops after `max_tokens` tokens when it is not zero.
std::vector<std::string_view> ascii_tokens(std::string_view text, std::size_t max_tokens = 0);

// A number token: optional sign, digits with an optional decimal point (a point, never a comma), an optional
// exponent (e or E, optional sign); or the words inf, infinity, nan with an optional sign, in any case.
// Overflow reads as an infinity, underflow as zero. Anything else gives nothing.
std::optional<double> read_number(std::string_view token) noexcept;

// The same, throwing std::runtime_error naming the token when it is not a number.
double number_or_throw(std::string_view token);

// A number field that must be an integer: read as a number and truncated toward zero. Throws when the token
// is not a number or the value is infinite or not a number.
long long integer_or_throw(std::string_view token);

// The token between single quotes, or between double quotes when it holds a single quote and no double
// quote; shown as UTF-8 (the token is Latin-1).
std::string quoted_token(std::string_view token);

// (max - min) / step rounded half to even, plus 1. Throws when the quotient is not finite or the count
// does not fit a 64-bit integer.
long long node_count(double min, double max, double step);

// a * b, throwing std::runtime_error when the product does not fit a 64-bit integer.
long long checked_product(long long a, long long b);

// Plain decimal text of an integer.
std::string plain(long long v);

// Short general form with its sign always shown ("+0.5", "-1.25", "+1.23457e+06").
std::string signed_general(double v);

// Tokens joined with one space, as UTF-8 (the tokens are Latin-1).
std::string join_tokens(const std::vector<std::string_view>& tokens, std::size_t from);

}  // namespace kelvora::geodesy
