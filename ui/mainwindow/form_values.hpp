// How the form shows the values of a loaded file: the status line, the interval text, the proposed output
// path. Plain functions, shared by the load completion and the tests.
#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "ui/mainwindow/loaded_file.hpp"

namespace kelvora::ui::mainwindow {

// The member of a text field's key ("marker_name" ...) in the header values or the edit settings (both
// name them alike); null for any other key.
template <class Values>
auto text_member(Values& v, std::string_view key) -> decltype(&v.marker_name) {
    const std::pair<std::string_view, decltype(&v.marker_name)> fields[] = {
        {"marker_name", &v.marker_name}, {"marker_number", &v.marker_number}, {"marker_type", &v.marker_type},
        {"observer", &v.observer},       {"agency", &v.agency},               {"rec_number", &v.rec_number},
        {"rec_type", &v.rec_type},       {"rec_vers", &v.rec_vers},           {"ant_number", &v.ant_number},
        {"ant_type", &v.ant_type}};
    for (auto [k, m] : fields) if (k == key) return m;
    return nullptr;
}
inline const std::optional<std::string>* header_text(const engine::HeaderValues& hv, std::string_view key) {
    return text_member(hv, key);
}

// The one-line status of a loaded file: "RINEX 3.04 · 2880 epochs  ·  23 header lines".
std::string file_info_line(const LoadedFile& f);

// The interval as the INTERVAL field shows it: three decimals ("30.000", "0.990") when that text reads
// back as the same number, else the shortest text that does ("0.0625"), so an untouched field always
// holds the loaded interval exactly.
std::string interval_text(double seconds);

// The output proposed for an input: stem + "_edited" + extension, in `data_dir`. The extension is the
// name's text from its last dot when that dot is neither its first nor its last character.
std::filesystem::path proposed_output_path(std::string_view input_path, const std::filesystem::path& data_dir);
// The same name alone ("site1230_edited.24o").
std::string edited_name(std::string_view file_name);
// The name without its extension (the text from its last dot, when that dot is neither the first nor the
// last character); the whole name when it has none.
std::string_view file_stem(std::string_view file_name);

}  // namespace kelvora::ui::mainwindow
