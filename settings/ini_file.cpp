/*
 * Turns settings text into sections of raw key and value entries and writes documents back as
 * text. parse_ini stores each value exactly as read, and "%" escapes and "%(key)s" references are
 * resolved only when get or items is called, by resolve, which recurses through references within
 * one section. format_ini escapes "%" as "%%" and writes line breaks as tab-indented continuation
 * lines, which parse_ini joins back with "\n". Sections and keys are found by a linear search in
 * file order.
 */
#include "settings/ini_file.hpp"

#include "base/atomic_file.hpp"
#include "base/text.hpp"
#include "base/unicode_text.hpp"
#include "base/utf8.hpp"

namespace kelvora::settings {

namespace {

// References may chain ("%(a)s" naming a value that refers on); a chain deeper than this is a loop.
constexpr int max_reference_depth = 10;

// Appends `value` to `out` with its escapes and references resolved against `sec`; false when unreadable.
bool resolve(const IniSection& sec, std::string_view value, std::string& out, int depth) {
    // get and items start at depth 1, so a self-reference such as "a = %(a)s" fails at depth 11
    // instead of recursing without end.
    if (depth > max_reference_depth) return false;
    while (!value.empty()) {
        std::size_t p = value.find('%');
        if (p == std::string_view::npos) {
            out.append(value);
            return true;
        }
        out.append(value.substr(0, p));
        value.remove_prefix(p);
        // "%%" gives one "%"; a lone "%" at the end of the value, or before any other character,
        // takes the last branch and makes the value unreadable.
        if (value.size() >= 2 && value[1] == '%') {
            out.push_back('%');
            value.remove_prefix(2);
        } else if (value.size() >= 2 && value[1] == '(') {
            std::size_t close = value.find(')', 2);
            // Refuses a missing ")", an empty name "%()s" and a ")" not followed by "s"; for
            // example "%(x)d" fails.
            if (close == std::string_view::npos || close == 2 || close + 1 >= value.size() ||
                value[close + 1] != 's')
                return false;
            // The name is lower-cased as stored keys are, so "%(Path)s" finds "path", and the
            // referenced value is itself resolved with its own escapes and references.
            const std::string* target = sec.raw(ascii_lower(value.substr(2, close - 2)));
            if (!target || !resolve(sec, *target, out, depth + 1)) return false;
            // Drops "%(", the name, ")" and "s" together.
            value.remove_prefix(close + 2);
        } else {
            return false;
        }
    }
    return true;
}

// Lines broken at "\n", "\r\n" and "\r" only (other control characters are white space inside a line).
std::vector<std::string_view> ini_lines(std::string_view text) {
    std::vector<std::string_view> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        lines.push_back(text.substr(start, i - start));
        // "\r\n" counts as one break; a break at the very end adds no empty last line, while two
        // breaks in a row give an empty line that parse_ini skips.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

void append_value(std::string& out, std::string_view value, std::string_view newline) {
    for (std::size_t i = 0; i < value.size(); ++i) {
        char c = value[i];
        if (c == '%') {
            out += "%%";
        } else if (c == '\n' || c == '\r') {
            // Every form of line break becomes `newline` plus a tab, so the next line is indented
            // deeper than its key line at column 0 and is read back as a continuation.
            if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ++i;
            out.append(newline);
            out.push_back('\t');
        } else {
            out.push_back(c);
        }
    }
}

}  // namespace

const std::string* IniSection::raw(std::string_view key) const {
    for (const auto& [k, v] : entries)
        if (k == key) return &v;
    return nullptr;
}

std::optional<std::string> IniSection::get(std::string_view key) const {
    const std::string* v = raw(key);
    if (!v) return std::nullopt;
    std::string out;
    // An unreadable value gives the same empty result as a missing key.
    if (!resolve(*this, *v, out, 1)) return std::nullopt;
    return out;
}

std::optional<std::vector<std::pair<std::string, std::string>>> IniSection::items() const {
    std::vector<std::pair<std::string, std::string>> out;
    out.reserve(entries.size());
    for (const auto& [k, v] : entries) {
        std::string value;
        // One unreadable value empties the whole result, not just that entry.
        if (!resolve(*this, v, value, 1)) return std::nullopt;
        out.emplace_back(k, std::move(value));
    }
    return out;
}

const IniSection* IniDocument::section(std::string_view name) const {
    for (const auto& s : sections)
        if (s.name == name) return &s;
    return nullptr;
}

IniSection& IniDocument::add_section(std::string name) {
    // The returned reference points into `sections`, so a later add_section may move the vector
    // and invalidate it.
    sections.push_back(IniSection{std::move(name), {}});
    return sections.back();
}

std::optional<IniDocument> parse_ini(std::string_view text) {
    text = skip_bom(text);
    // utf8_sanitize changing the text means the bytes were not valid UTF-8.
    if (utf8_sanitize(text) != text) return std::nullopt;
    IniDocument doc;
    IniSection* cur = nullptr;
    bool has_key = false;  // the current section's last line was a key line (or its continuation)
    std::size_t key_indent = 0;
    for (std::string_view line : ini_lines(text)) {
        std::string_view t = trim_unicode(line);
        if (t.empty() || t.front() == '#' || t.front() == ';') continue;
        // Indent counts the bytes trimmed from the front of the line, so a tab and a space weigh
        // the same.
        std::size_t indent = static_cast<std::size_t>(t.data() - line.data());
        // Checked before the section and key rules, so an indented "[x]" or "a = b" under a key
        // line is value text; entries.back() is that key's entry, since has_key is only set after
        // a key line in cur.
        if (has_key && indent > key_indent) {
            std::string& value = cur->entries.back().second;
            value.push_back('\n');
            value.append(t);
            continue;
        }
        // Needs more than two characters, so "[]" is not a section; it then has no separator and
        // makes the text unreadable.
        if (t.size() > 2 && t.front() == '[' && t.back() == ']') {
            std::string_view name = t.substr(1, t.size() - 2);
            if (doc.section(name)) return std::nullopt;
            cur = &doc.add_section(std::string(name));
            has_key = false;
            continue;
        }
        if (!cur) return std::nullopt;
        // The first "=" or ":" wins: "a: b=c" gives key "a" and value "b=c".
        std::size_t sep = t.find_first_of("=:");
        if (sep == std::string_view::npos) return std::nullopt;
        std::string key = ascii_lower(trim_unicode(t.substr(0, sep)));
        // Keys are compared after lower-casing, so "Key" and "key" in one section clash.
        if (key.empty() || cur->raw(key)) return std::nullopt;
        cur->entries.emplace_back(std::move(key), std::string(trim_unicode(t.substr(sep + 1))));
        has_key = true;
        key_indent = indent;
    }
    return doc;
}

std::string format_ini(const IniDocument& doc, std::string_view newline) {
    std::string out;
    for (const auto& sec : doc.sections) {
        out += '[';
        out += sec.name;
        out += ']';
        out.append(newline);
        for (const auto& [k, v] : sec.entries) {
            out += k;
            out += " = ";
            append_value(out, v, newline);
            out.append(newline);
        }
        out.append(newline);
    }
    return out;
}

}  // namespace kelvora::settings
