// How the form shows the values of a loaded file: the status line, the interval text, the proposed output
// path. Plain functions, shared by the load completion and the tests.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "ui/mainwindow/loaded_file.hpp"

namespace kelvora::ui::mainwindow {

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
