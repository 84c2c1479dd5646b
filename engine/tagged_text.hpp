// A piece of text with a style tag ("ok", "warn", "error", "info" or "dim"), as the journal, the quality
// pane and the quality report show it. A report is a sequence of pieces; each piece carries its own line
// breaks, and joining the texts in order gives the plain report.
#pragma once
#include <span>
#include <string>
#include <string_view>

namespace kelvora::engine {

struct TaggedText {
    std::string text;
    std::string_view tag;  // one of the five names below (static storage)
    bool operator==(const TaggedText&) const = default;
};

inline constexpr std::string_view TAG_OK = "ok";
inline constexpr std::string_view TAG_WARN = "warn";
inline constexpr std::string_view TAG_ERROR = "error";
inline constexpr std::string_view TAG_INFO = "info";
inline constexpr std::string_view TAG_DIM = "dim";

// The texts of the pieces joined in order.
inline std::string plain_text(std::span<const TaggedText> pieces) {
    std::string s;
    for (const auto& p : pieces) s += p.text;
    return s;
}

}  // namespace kelvora::engine
