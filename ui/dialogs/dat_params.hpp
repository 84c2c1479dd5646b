// The reading parameters of a headerless ".dat" geoid point file, as the point-file dialog asks them:
// the grid's display label, which coordinate comes first on each line ("lat" or "lon") and whether the
// first column rises from one block of lines to the next and the second within a block. Plain C++.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "geodesy/geoid/geoid_grid.hpp"

namespace kelvora::ui::dialogs {

struct DatReadingParams {
    std::string label;              // trimmed; empty lets the grid show its file stem
    std::string first_col = "lat";  // "lat" or "lon" (another value is kept; the grid reads it as "lat")
    bool first_asc = true;
    bool second_asc = true;
    bool operator==(const DatReadingParams&) const = default;
};

// What the opener proposes; a missing entry takes its default (the label: the file's stem).
struct DatParamsDefaults {
    std::optional<std::string> label;
    std::optional<std::string> first_col;
    std::optional<bool> first_asc;
    std::optional<bool> second_asc;
};

// The file name's last component without its last suffix ("RAF20.dat" -> "RAF20", "a.b.dat" -> "a.b").
std::string file_stem(std::string_view filename);

// The values the dialog opens with.
DatReadingParams initial_dat_params(std::string_view filename, const DatParamsDefaults& defaults);

// The record Load hands back: the label trimmed of white space, the rest as chosen.
DatReadingParams confirmed_dat_params(std::string_view label_text, std::string first_col, bool first_asc,
                                      bool second_asc);

// The layout to remember for the next ".dat" file browsed from the same window: the record without its label.
DatParamsDefaults remembered_layout(const DatReadingParams& p);

// The grid constructor's options for the record: an empty label becomes none.
geodesy::GeoidGridOptions grid_options(const DatReadingParams& p);

}  // namespace kelvora::ui::dialogs
