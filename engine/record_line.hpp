// A body line split into its text and its line end, as the filters that rewrite records see it: the text
// is the line without every trailing carriage return and line feed; a rewritten line ends in "\r\n" when
// the line ended so, and in "\n" otherwise (a lone carriage return, or no end on the last line).
#pragma once
#include <string_view>

namespace kelvora::engine {

struct RecordLine {
    std::string_view text;  // without trailing "\r" and "\n"
    std::string_view end;   // the end a rewritten line gets: "\r\n" or "\n"

    explicit RecordLine(std::string_view line) noexcept : text(line), line_(line) {
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.remove_suffix(1);
        end = line.ends_with("\r\n") ? std::string_view("\r\n") : std::string_view("\n");
    }
    // True when text + end gives the line back byte for byte.
    bool keeps_its_end() const noexcept { return line_.size() - text.size() == end.size() && line_.ends_with(end); }

private:
    std::string_view line_;
};

}  // namespace kelvora::engine
