/*
 * Turns a loaded file's values into form text: the status line, an interval text that reads back
 * to the same number, and a proposed output name made by putting "_edited" between the input
 * name's stem and its extension.
 */
#include "ui/mainwindow/form_values.hpp"

#include "base/numbers.hpp"
#include "base/platform.hpp"
#include "settings/i18n.hpp"

namespace kelvora::ui::mainwindow {

std::string file_info_line(const LoadedFile& f) {
    return settings::T("file_info", {{"v", f.version()}, {"n", f.epoch_count}}) + "  ·  " +
           std::to_string(f.file.header_lines.size()) + " " + settings::T("header_lines");
}

std::string interval_text(double seconds) {
    std::string three = format_fixed(seconds, 3);
    auto back = parse_float(three);
    // 30.0 gives "30.000", which parses back to 30.0 and is kept; 0.0625 loses its last digit at
    // three decimals, so the shortest form is used.
    if (back && *back == seconds) return three;
    return format_shortest(seconds);
}

std::string_view file_stem(std::string_view name) {
    const auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0 || dot + 1 == name.size()) return name;
    return name.substr(0, dot);
}

std::string edited_name(std::string_view name) {
    const std::string_view stem = file_stem(name);
    // "site1230.24o" gives stem "site1230" and rest ".24o", so "site1230_edited.24o"; "README" has
    // no extension, so "README_edited".
    return std::string(stem) + "_edited" + std::string(name.substr(stem.size()));
}

std::filesystem::path proposed_output_path(std::string_view input_path, const std::filesystem::path& data_dir) {
    std::string_view name = input_path;
    // Only on Windows is a backslash a separator; elsewhere it stays part of the name.
    const auto slash = name.find_last_of(IS_WINDOWS ? "/\\" : "/");
    if (slash != std::string_view::npos) name = name.substr(slash + 1);
    return data_dir / edited_name(name);
}

}  // namespace kelvora::ui::mainwindow
