#include "ui/mainwindow/output_options.hpp"

#include <cmath>

#include "base/numbers.hpp"
#include "base/platform.hpp"
#include "base/text.hpp"
#include "engine/downgrade.hpp"
#include "engine/file_names.hpp"
#include "ui/mainwindow/form_values.hpp"

namespace kelvora::ui::mainwindow {

namespace {

// Versions are compared in hundredths, so that 3.04 read from a file and the target 3.04 are equal.
long hundredths(double v) { return std::lround(v * 100.0); }

}  // namespace

std::vector<std::string> rnx_target_choices(std::optional<double> version) {
    std::vector<std::string> out;
    if (!version) return out;
    for (auto it = std::rbegin(engine::RNX_VALID_TARGETS); it != std::rend(engine::RNX_VALID_TARGETS); ++it) {
        if (hundredths(*it) < hundredths(*version)) out.push_back(format_fixed(*it, 2));
    }
    return out;
}

std::string kept_rnx_target(const std::vector<std::string>& choices, std::string_view previous) {
    if (choices.empty()) return {};
    for (const auto& c : choices) {
        if (c == previous) return c;
    }
    return choices.front();
}

bool rinex2_case(bool convert, std::string_view target, std::optional<double> version) {
    if (!convert) return false;
    auto t = parse_float(trim(target));
    if (!t || !(*t < 3.0)) return false;
    return version.value_or(0.0) >= 3.0;
}

std::string size_text(std::uint64_t bytes) {
    if (bytes < 1024) return std::to_string(bytes) + " B";
    if (bytes < 1048576) return format_fixed(static_cast<double>(bytes) / 1024.0, 1) + " KB";
    return format_fixed(static_cast<double>(bytes) / 1048576.0, 2) + " MB";
}

std::optional<std::string> proposed_output_name(const OutputNameInput& in) {
    const std::string_view path = trim(in.input_path);
    if (path.empty()) return std::nullopt;
    std::string_view name = path;
    const auto slash = name.find_last_of(IS_WINDOWS ? "/\\" : "/");
    if (slash != std::string_view::npos) name = name.substr(slash + 1);
    if (!rinex2_case(in.convert, in.target, in.version)) return edited_name(name);
    return engine::rinex2_short_filename(trim(in.marker_name), file_stem(name), in.first_bound);
}

}  // namespace kelvora::ui::mainwindow
