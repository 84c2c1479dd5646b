/*
 * Loads report files as sanitized UTF-8 text with "\n" line ends only, the form the LF-only
 * patterns expect. It also checks cheaply whether a file's first 20 lines contain a known
 * signature. Read errors surface as filesystem_error from read_whole_file, while the plausibility
 * check turns every error into false. Epochs are normalized by parsing them and reformatting to
 * three places, and epoch_name builds the record names used by the report readers.
 */
#include "geodesy/sources/report_file.hpp"

#include <fstream>
#include <system_error>

#include "base/numbers.hpp"
#include "base/utf8.hpp"
#include "geodesy/sources/number_text.hpp"

namespace kelvora::geodesy::sources {

namespace {

// Turns "\r\n" and "\r" into "\n".
std::string unify_line_ends(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    // For example, "a\r\nb\rc" becomes "a\nb\nc", and a lone "\n" is kept.
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\r') {
            out += s[i];
            continue;
        }
        out += '\n';
        if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
    }
    return out;
}

// The text up to and including its n-th "\n", or all of it.
std::string_view first_lines(std::string_view s, std::size_t n) {
    // For example, "a\nb\nc" with n = 2 gives "a\nb\n", and with n = 5 gives all of it.
    std::size_t at = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const std::size_t nl = s.find('\n', at);
        if (nl == std::string_view::npos) return s;
        at = nl + 1;
    }
    return s.substr(0, at);
}

}  // namespace

bool _check_file_plausibility(const std::filesystem::path& path, const std::vector<std::string>& signatures) noexcept {
    try {
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) return false;
        std::ifstream in(path, std::ios::binary);
        if (!in) return false;
        // Read only as far as the 21st line break: the 20th line is then whole, its "\r\n" included.
        std::string raw;
        char chunk[8192];
        std::size_t breaks = 0;
        while (breaks < 21 && in) {
            in.read(chunk, sizeof chunk);
            const auto got = static_cast<std::size_t>(in.gcount());
            for (std::size_t i = 0; i < got; ++i) {
                const char c = chunk[i];
                // `prev` reaches across chunk boundaries through the last byte already appended,
                // so a "\r\n" split between two reads still counts once.
                const char prev = i > 0 ? chunk[i - 1] : (raw.empty() ? '\0' : raw.back());
                if (c == '\r' || (c == '\n' && prev != '\r')) ++breaks;
            }
            raw.append(chunk, got);
        }
        // Only the first 20 lines are searched, even when the last chunk read went further.
        const std::string head = utf8_sanitize(first_lines(unify_line_ends(raw), 20));
        if (in.bad()) return false;
        // Any one signature suffices, and an empty list gives false.
        for (const std::string& sig : signatures)
            if (head.find(sig) != std::string::npos) return true;
        return false;
    } catch (...) {
        return false;
    }
}

std::string _fmt_epoch(double v) { return format_fixed(v, 3); }

std::string _fmt_epoch(std::string_view s) {
    // Non-finite words are accepted here. Text that is not a number, such as "abc", comes back
    // unchanged.
    if (const auto v = read_number_form(s, NonFinite::accept)) return _fmt_epoch(*v);
    return std::string(s);
}

std::optional<std::string> _fmt_epoch(std::optional<std::string_view> s) {
    if (!s) return std::nullopt;
    return _fmt_epoch(*s);
}

std::string read_whole_file(const std::filesystem::path& path) {
    std::error_code ec;
    // Checked first, so that a directory gives is_a_directory rather than an open or read failure.
    if (std::filesystem::is_directory(path, ec))
        throw std::filesystem::filesystem_error("cannot read the file", path, std::make_error_code(std::errc::is_a_directory));
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw std::filesystem::filesystem_error("cannot open the file", path,
                                                std::error_code(errno ? errno : ENOENT, std::generic_category()));
    std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad())
        throw std::filesystem::filesystem_error("cannot read the file", path, std::make_error_code(std::errc::io_error));
    return raw;
}

std::string read_text_report(const std::filesystem::path& path) {
    return unify_line_ends(utf8_sanitize(read_whole_file(path)));
}

std::string epoch_name(std::string_view ref, std::string_view epoch) {
    return std::string(ref) + "  (époque " + std::string(epoch) + ")";
}

}  // namespace kelvora::geodesy::sources
