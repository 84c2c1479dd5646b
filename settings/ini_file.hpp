// The INI text of the settings file: an in-house reader and writer with the exact quirks the stored files
// rely on (key case, "key = value" lines, continuation lines, "%" references).
//
// Reading rules:
//  - "[name]" opens a section; names compare exactly ("General" is not "general").
//  - "key = value" or "key: value" splits at the first "=" or ":"; key and value are trimmed and the key
//    is lower-cased (ASCII), so keys are case-insensitive.
//  - Empty lines and lines whose first non-blank character is "#" or ";" are skipped; a "#" or ";" later
//    in a line belongs to the value. A line indented deeper than its key line continues the value on a new
//    line.
//  - In values, "%%" reads as "%" and "%(key)s" as the value of that key in the same section; any other
//    "%", or a reference to a missing key, makes that value unreadable (the others stay readable).
//  - The text is unreadable as a whole when it is not valid UTF-8, when anything but blank or comment lines
//    stands before the first section, when a section or a key of one section occurs twice, or when a line
//    is none of the kinds above. A leading UTF-8 byte order mark is skipped.
// Line ends are "\n", "\r\n" or "\r".
//
// Writing: "[name]", then one "key = value" line per entry ("key = " for an empty value), then an empty
// line after every section. "%" in values is written "%%" so that every text reads back as it was; a line
// break in a value becomes a continuation line indented by a tab.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kelvora::settings {

struct IniSection {
    std::string name;
    // Entries in file order; values as stored (with their "%" escapes and references, continuation lines
    // joined with "\n") when read, plain texts when written.
    std::vector<std::pair<std::string, std::string>> entries;

    // The stored value of `key` (lower-case) without reference resolution; null when absent.
    const std::string* raw(std::string_view key) const;
    // The value with "%" escapes and references resolved; empty when absent or unreadable.
    std::optional<std::string> get(std::string_view key) const;
    // Every entry with its value resolved, in file order; empty when any value is unreadable.
    std::optional<std::vector<std::pair<std::string, std::string>>> items() const;
};

struct IniDocument {
    std::vector<IniSection> sections;

    const IniSection* section(std::string_view name) const;
    // Appends a section and returns it (the writer builds documents this way).
    IniSection& add_section(std::string name);
};

// The document of a text; empty when the text is unreadable as a whole.
std::optional<IniDocument> parse_ini(std::string_view text);

// The text of a document, with `newline` as line end.
std::string format_ini(const IniDocument& doc, std::string_view newline = "\n");

}  // namespace kelvora::settings
