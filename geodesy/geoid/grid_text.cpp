/*
 * Cuts grid text into tokens under two white-space sets, reads number and integer fields with
 * French error messages, and renders values for the grid messages. The tokenizer is one template
 * instantiated with each white-space test, and its tokens are views into the caller's text, so
 * they must not outlive that text. node_count and checked_product turn bounds and steps into node
 * counts that fit 64-bit integers, throwing otherwise.
 */
#include "geodesy/geoid/grid_text.hpp"

#include <cmath>
#include <limits>
#include <stdexcept>

#include "base/numbers.hpp"
#include "base/text.hpp"
#include "base/utf8.hpp"

namespace kelvora::geodesy {

namespace {

template <bool (*IsWs)(char)>
std::vector<std::string_view> tokens_of(std::string_view text, std::size_t max_tokens) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        while (i < n && IsWs(text[i])) ++i;
        if (i == n) break;
        std::size_t j = i;
        while (j < n && !IsWs(text[j])) ++j;
        out.push_back(text.substr(i, j - i));
        // A max_tokens of 0 means no limit; otherwise scanning stops as soon as that many tokens
        // are found, and the rest of the text is not looked at.
        if (max_tokens != 0 && out.size() == max_tokens) break;
        i = j;
    }
    return out;
}

}  // namespace

std::vector<std::string_view> latin1_tokens(std::string_view text) {
    return tokens_of<is_latin1_ws>(text, 0);
}

std::vector<std::string_view> ascii_tokens(std::string_view text, std::size_t max_tokens) {
    return tokens_of<is_ascii_ws>(text, max_tokens);
}

std::optional<double> read_number(std::string_view tok) noexcept {
    // Tokens hold no white space, so the strict float field reader with its non-finite words is exactly
    // the number syntax of grid files.
    return parse_float(tok, NonFinite::accept);
}

double number_or_throw(std::string_view token) {
    if (auto v = read_number(token)) return *v;
    throw std::runtime_error("nombre illisible : " + quoted_token(token));
}

long long integer_or_throw(std::string_view token) {
    const double v = number_or_throw(token);
    // NaN gets its own message because trunc leaves NaN unchanged; any other value that fits_int64
    // rejects is reported as out of range.
    if (std::isnan(v)) throw std::runtime_error("entier illisible : " + quoted_token(token));
    const double t = std::trunc(v);
    if (!fits_int64(t)) throw std::runtime_error("entier hors limites : " + quoted_token(token));
    return static_cast<long long>(t);
}

std::string quoted_token(std::string_view token) {
    const bool has_single = token.find('\'') != std::string_view::npos;
    const bool has_double = token.find('"') != std::string_view::npos;
    std::string body;
    char quote = '\'';
    // A token with single quotes and no double quote goes between double quotes unchanged (it's
    // becomes "it's"); otherwise each single quote gets a backslash inside single quotes.
    if (has_single && !has_double) {
        quote = '"';
        body.assign(token);
    } else {
        for (char c : token) {
            if (c == '\'') body += '\\';
            body += c;
        }
    }
    return quote + latin1_to_utf8(body) + quote;
}

long long node_count(double min, double max, double step) {
    const double q = (max - min) / step;
    if (!std::isfinite(q)) throw std::runtime_error("nombre de nœuds indéterminé (bornes ou pas non finis)");
    // For example, bounds 40 and 52 with step 0.5 give a quotient of 24 and so 25 nodes, and a
    // quotient of 23.5 rounds to the even 24; rejecting the largest int64 leaves room for the
    // added 1.
    const auto r = round_half_even(q);
    if (!r || *r == std::numeric_limits<std::int64_t>::max())
        throw std::runtime_error("nombre de nœuds hors limites");
    return static_cast<long long>(*r) + 1;
}

long long checked_product(long long a, long long b) {
    long long r = 0;
    if (__builtin_mul_overflow(a, b, &r)) throw std::runtime_error("nombre de nœuds hors limites");
    return r;
}

std::string plain(long long v) { return std::to_string(v); }

std::string signed_general(double v) {
    std::string s = format_general(v);
    // Anything that does not start with a minus sign gets a plus, an empty rendering included.
    if (s.empty() || s[0] != '-') s.insert(0, 1, '+');
    return s;
}

std::string join_tokens(const std::vector<std::string_view>& tokens, std::size_t from) {
    std::string out;
    for (std::size_t i = from; i < tokens.size(); ++i) {
        if (i > from) out += ' ';
        out += tokens[i];
    }
    // The text is joined first and converted from Latin-1 to UTF-8 once; a start index at or past
    // the end gives an empty string.
    return latin1_to_utf8(out);
}

}  // namespace kelvora::geodesy
