/*
 * Rewrites \s and \S as explicit classes, compiles the pattern once with PCRE2, and matches it
 * against UTF-8 text. The compiled code lives behind Impl and is freed by the destructor. search
 * creates its own match data on every call, so a Pattern keeps no match state between calls.
 * find_all repeats search from the end of each match. Captured groups are views into the searched
 * text, so they are valid only while that text lives.
 */
#include "geodesy/sources/pattern.hpp"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <stdexcept>

namespace kelvora::geodesy::sources {

namespace {
// Unicode white space: the ASCII controls \t-\r and U+001C-U+001F, space, U+0085, the no-break spaces,
// U+1680, U+2000-U+200A, the line and paragraph separators, U+205F and U+3000.
constexpr std::string_view kWhiteSpace =
    "\\t\\n\\x0B\\f\\r\\x1C-\\x1F \\x{85}\\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}"
    "\\x{205F}\\x{3000}";
}  // namespace

std::string spell_out_white_space(std::string_view p) {
    std::string out;
    bool in_class = false;
    // Tracks whether the scan is inside a character class, because there \s must be inlined into
    // the class rather than wrapped in brackets of its own.
    for (std::size_t i = 0; i < p.size(); ++i) {
        const char c = p[i];
        if (c == '\\' && i + 1 < p.size()) {
            const char n = p[++i];
            if (n == 's') {
                out += in_class ? std::string(kWhiteSpace) : "[" + std::string(kWhiteSpace) + "]";
            } else if (n == 'S') {
                // A negated set cannot be inlined into an enclosing class, so it is refused as a
                // program error.
                if (in_class) throw std::logic_error("\\S inside a character class is not supported");
                out += "[^" + std::string(kWhiteSpace) + "]";
            } else {
                // Any other escape is copied as a pair, so an escaped backslash followed by "s"
                // stays literal.
                out += c;
                out += n;
            }
            continue;
        }
        if (c == '[' && !in_class) {
            in_class = true;
            out += c;
            if (i + 1 < p.size() && p[i + 1] == '^') out += p[++i];
            if (i + 1 < p.size() && p[i + 1] == ']') out += p[++i];  // a leading ']' is a member
            continue;
        }
        if (c == ']' && in_class) in_class = false;
        out += c;
    }
    return out;
}

struct Pattern::Impl {
    pcre2_code* code = nullptr;
};

Pattern::Pattern(std::string_view pattern, unsigned options) : impl_(std::make_unique<Impl>()) {
    const std::string spelled = spell_out_white_space(pattern);
    uint32_t flags = PCRE2_UTF | PCRE2_UCP;
    if (options & ignore_case) flags |= PCRE2_CASELESS;
    if (options & multi_line) flags |= PCRE2_MULTILINE;
    pcre2_compile_context* ctx = pcre2_compile_context_create(nullptr);
    pcre2_set_newline(ctx, PCRE2_NEWLINE_LF);  // the texts have "\n" line ends only
    int err = 0;
    PCRE2_SIZE at = 0;
    impl_->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(spelled.data()), spelled.size(), flags, &err, &at, ctx);
    // The context is freed before the result is checked, so it is released on failure too.
    pcre2_compile_context_free(ctx);
    if (!impl_->code) {
        PCRE2_UCHAR msg[256];
        pcre2_get_error_message(err, msg, sizeof msg);
        // The message names the pattern as written, not its spelled-out form.
        throw std::logic_error("bad pattern " + std::string(pattern) + ": " + reinterpret_cast<const char*>(msg));
    }
}

Pattern::~Pattern() { pcre2_code_free(impl_->code); }

std::optional<PatternMatch> Pattern::search(std::string_view text, std::size_t from) const {
    // `from` may equal the text size, so an empty match at the very end can still be found.
    if (from > text.size()) return std::nullopt;
    std::unique_ptr<pcre2_match_data, decltype(&pcre2_match_data_free)> md(
        pcre2_match_data_create_from_pattern(impl_->code, nullptr), &pcre2_match_data_free);
    const int rc = pcre2_match(impl_->code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), from, 0, md.get(),
                               nullptr);
    if (rc == PCRE2_ERROR_NOMATCH) return std::nullopt;
    // Other negative codes, such as invalid UTF-8 in the text or an offset inside a code point,
    // are raised as runtime_error.
    if (rc < 0) {
        PCRE2_UCHAR msg[256];
        pcre2_get_error_message(rc, msg, sizeof msg);
        throw std::runtime_error(std::string("pattern matching failed: ") + reinterpret_cast<const char*>(msg));
    }
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md.get());
    const uint32_t pairs = pcre2_get_ovector_count(md.get());
    PatternMatch m;
    m.start = ov[0];
    m.end = ov[1];
    m.groups.resize(pairs);
    for (uint32_t i = 0; i < pairs; ++i)
        if (ov[2 * i] != PCRE2_UNSET) m.groups[i] = text.substr(ov[2 * i], ov[2 * i + 1] - ov[2 * i]);
    return m;
}

std::vector<PatternMatch> Pattern::find_all(std::string_view text) const {
    std::vector<PatternMatch> out;
    std::size_t from = 0;
    // For example, "x*" on "ab" gives three empty matches, at 0, 1 and 2.
    while (auto m = search(text, from)) {
        std::size_t next = m->end;
        if (m->end == m->start) {  // an empty match: step over one code point
            // An empty match at the very end is the last one, since stepping past it would leave
            // the text.
            if (next >= text.size()) {
                out.push_back(std::move(*m));
                break;
            }
            ++next;
            while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
        }
        out.push_back(std::move(*m));
        from = next;
    }
    return out;
}

}  // namespace kelvora::geodesy::sources
