/*
 * Builds and reads the fixed 80-column header lines: _fmt60 pads a value to 60 columns and a label
 * to 20, header_label reads the label back from columns 61 on, and both time-line writers cut
 * their value to 60 columns before passing it to _fmt60.
 */
#include "engine/header_format.hpp"

#include <fmt/format.h>

#include "base/text.hpp"

namespace kelvora::engine {

std::string _fmt60(std::string_view value, std::string_view label) {
    std::string out;
    // Room for the padded value, the padded label and the line feed, so the appends below do not
    // reallocate.
    out.reserve(std::max<std::size_t>(value.size(), 60) + std::max<std::size_t>(label.size(), 20) + 1);
    out += value;
    if (value.size() < 60) out.append(60 - value.size(), ' ');
    out += label;
    if (label.size() < 20) out.append(20 - label.size(), ' ');
    out += '\n';
    return out;
}

std::string_view header_label(std::string_view line) noexcept {
    std::string_view raw = trim_right(line);
    if (raw.size() < 60) return {};
    return trim(raw.substr(60));
}

std::string _format_time_obs(const DateTime& dt, std::string_view original_line, std::string_view label) {
    return _format_time_obs(dt, original_line, label, std::nullopt);
}

std::string _format_time_obs(const DateTime& dt, std::string_view original_line, std::string_view label,
                             const std::optional<std::string>& seconds_text) {
    // substr(48, 3) is columns 49-51; a line shorter than 51 characters, even a blank-padded one,
    // gets "GPS".
    std::string_view sys = original_line.size() >= 51 ? trim(original_line.substr(48, 3)) : std::string_view("GPS");
    const std::string seconds =
        seconds_text ? *seconds_text : fmt::format("{:.7f}", dt.second() + dt.microsecond() / 1e6);
    std::string value = fmt::format("{:6d}{:6d}{:6d}{:6d}{:6d}{:>13}     {:<3}         ", dt.year(), dt.month(),
                                    dt.day(), dt.hour(), dt.minute(), seconds, sys);
    // With seconds of up to 13 characters the layout is exactly 60 columns; a longer seconds text
    // would widen it, and this cut keeps the label at column 61.
    if (value.size() > 60) value.resize(60);
    return _fmt60(value, label);
}

}  // namespace kelvora::engine
