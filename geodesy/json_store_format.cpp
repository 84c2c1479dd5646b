/*
 * Writes and reads the small JSON store files. Writing walks an ordered_json tree with the
 * recursive append_value, which lays out objects and arrays itself and escapes text through
 * nlohmann's dump, so keys keep their insertion order. Reading first passes the raw text through
 * neutralise_non_finite, so numbers too large for a double and the NaN and Infinity literals
 * become null, and then parses with exceptions off. A parse failure gives an empty optional
 * instead of throwing.
 */
#include "geodesy/json_store_format.hpp"

#include <cmath>

#include "base/atomic_file.hpp"
#include "base/numbers.hpp"

namespace kelvora::geodesy {
namespace {

using Json = nlohmann::ordered_json;

// Dumping a one-string JSON value gives its quoted, escaped form; ensure_ascii false keeps
// non-ASCII characters as UTF-8, and the replace handler turns malformed UTF-8 into U+FFFD instead
// of throwing.
void append_quoted(std::string& out, const std::string& s) {
    out += Json(s).dump(-1, ' ', false, Json::error_handler_t::replace);
}

void append_indent(std::string& out, int depth) { out.append(static_cast<std::size_t>(depth) * 2, ' '); }

void append_value(std::string& out, const Json& j, int depth) {
    switch (j.type()) {
        case Json::value_t::object: {
            if (j.empty()) {
                out += "{}";
                return;
            }
            // Each member goes on its own line one level deeper; the counter puts a comma after
            // every member but the last, e.g. three members get commas after the first two only.
            out += '{';
            std::size_t i = 0;
            for (const auto& [key, value] : j.items()) {
                out += TEXT_LINE_END;
                append_indent(out, depth + 1);
                append_quoted(out, key);
                out += ": ";
                append_value(out, value, depth + 1);
                if (++i < j.size()) out += ',';
            }
            // The closing brace returns to the parent's indentation, so nested containers line up
            // with the key that opened them.
            out += TEXT_LINE_END;
            append_indent(out, depth);
            out += '}';
            return;
        }
        case Json::value_t::array: {
            if (j.empty()) {
                out += "[]";
                return;
            }
            out += '[';
            std::size_t i = 0;
            for (const auto& value : j) {
                out += TEXT_LINE_END;
                append_indent(out, depth + 1);
                append_value(out, value, depth + 1);
                if (++i < j.size()) out += ',';
            }
            out += TEXT_LINE_END;
            append_indent(out, depth);
            out += ']';
            return;
        }
        case Json::value_t::string: append_quoted(out, j.get_ref<const std::string&>()); return;
        case Json::value_t::number_float: {
            const double v = j.get<double>();
            // A NaN or infinity cannot be written as JSON, so it becomes null and the file still
            // parses.
            out += std::isfinite(v) ? format_shortest(v) : std::string("null");
            return;
        }
        case Json::value_t::number_integer: out += std::to_string(j.get<std::int64_t>()); return;
        case Json::value_t::number_unsigned: out += std::to_string(j.get<std::uint64_t>()); return;
        case Json::value_t::boolean: out += j.get<bool>() ? "true" : "false"; return;
        // Null and any remaining value type are written as null.
        default: out += "null"; return;
    }
}

// Characters that may continue a number token once it has started, exponent and its sign included.
bool is_number_char(char c) {
    return (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
}

// Replaces, outside strings, number tokens that overflow a double and the literals NaN, Infinity and
// -Infinity by null.
std::string neutralise_non_finite(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        // Strings are copied untouched, so a "NaN" inside a text is kept; a backslash skips two
        // characters, so an escaped quote does not end the string, and an unterminated string is
        // copied to the end.
        if (c == '"') {  // copy a whole string, escapes included
            const std::size_t start = i++;
            while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
            i = std::min(i + 1, text.size());
            out.append(text.substr(start, i - start));
            continue;
        }
        std::size_t literal = 0;
        // The literals are tested before numbers, so "-Infinity" is not taken as a number starting
        // with '-'.
        for (std::string_view word : {"-Infinity", "Infinity", "NaN"})
            if (text.substr(i).starts_with(word)) literal = word.size();
        if (literal) {
            out += "null";
            i += literal;
            continue;
        }
        // The whole run of number characters is read as one token; e.g. 1e999 parses as infinite
        // and becomes null, while a token that does not parse is copied as it is and left for the
        // JSON parser to judge.
        if (c == '-' || (c >= '0' && c <= '9')) {
            std::size_t end = i + 1;
            while (end < text.size() && is_number_char(text[end])) ++end;
            const std::string_view token = text.substr(i, end - i);
            const auto v = parse_float(token, NonFinite::accept);
            if (v && !std::isfinite(*v))
                out += "null";
            else
                out.append(token);
            i = end;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

}  // namespace

std::string json_store_text(const Json& value) {
    std::string out;
    append_value(out, value, 0);
    return out;
}

std::optional<Json> parse_json_store(std::string_view bytes) {
    const std::string text = neutralise_non_finite(skip_bom(bytes));
    // No callback and exceptions disabled: malformed input yields a discarded value instead of
    // throwing.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

}  // namespace kelvora::geodesy
