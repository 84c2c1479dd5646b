// Regular expressions over Unicode text (UTF-8) for the readers of tables and reports, through PCRE2 in
// UTF mode with Unicode properties: \d, \w and case folding are Unicode's. \s and \S are spelled out as
// the program's own white space set (Unicode white space, U+001C-U+001F included), which PCRE2's \s
// does not quite cover. Matching works on code points; positions are byte offsets into the text.
#pragma once
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora::geodesy::sources {

struct PatternMatch {
    std::size_t start = 0;  // byte offset of the match in the text
    std::size_t end = 0;
    std::vector<std::optional<std::string_view>> groups;  // group 0 is the whole match; unset groups empty

    // The text of group `i`, empty when the group did not take part.
    std::string_view group(std::size_t i) const { return i < groups.size() && groups[i] ? *groups[i] : std::string_view{}; }
};

class Pattern {
public:
    enum Options : unsigned { none = 0, ignore_case = 1, multi_line = 2 };

    // Throws std::logic_error when the pattern does not compile (a program error, never input's).
    explicit Pattern(std::string_view pattern, unsigned options = none);
    ~Pattern();
    Pattern(const Pattern&) = delete;
    Pattern& operator=(const Pattern&) = delete;

    // The first match at or after byte offset `from`.
    std::optional<PatternMatch> search(std::string_view text, std::size_t from = 0) const;
    // Every match in text order, without overlap.
    std::vector<PatternMatch> find_all(std::string_view text) const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// The pattern with \s and \S replaced by explicit classes of the program's white space set.
std::string spell_out_white_space(std::string_view pattern);

}  // namespace kelvora::geodesy::sources
