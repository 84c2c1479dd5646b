/*
 * Turns the opener's optional defaults into the dialog's starting values, and turns the values the
 * dialog confirms into a record. From that record it derives the layout to remember for the next
 * file and the options for the grid constructor.
 */
#include "ui/dialogs/dat_params.hpp"

#include <filesystem>

#include "base/unicode_text.hpp"

namespace kelvora::ui::dialogs {

std::string file_stem(std::string_view filename) {
    return std::filesystem::path(std::string(filename)).stem().string();
}

DatReadingParams initial_dat_params(std::string_view filename, const DatParamsDefaults& d) {
    DatReadingParams p;
    // value_or evaluates file_stem even when a label is given; the stem is then discarded.
    p.label = d.label.value_or(file_stem(filename));
    p.first_col = d.first_col.value_or("lat");
    p.first_asc = d.first_asc.value_or(true);
    p.second_asc = d.second_asc.value_or(true);
    return p;
}

DatReadingParams confirmed_dat_params(std::string_view label_text, std::string first_col, bool first_asc,
                                      bool second_asc) {
    return {std::string(trim_unicode(label_text)), std::move(first_col), first_asc, second_asc};
}

DatParamsDefaults remembered_layout(const DatReadingParams& p) {
    // The label is left out, so the next file starts with its own stem as label while keeping the
    // column layout.
    return {std::nullopt, p.first_col, p.first_asc, p.second_asc};
}

geodesy::GeoidGridOptions grid_options(const DatReadingParams& p) {
    geodesy::GeoidGridOptions o;
    // An empty label leaves o.label untouched, so the grid shows its file stem instead.
    if (!p.label.empty()) o.label = p.label;
    o.first_col = p.first_col;
    o.first_asc = p.first_asc;
    o.second_asc = p.second_asc;
    return o;
}

}  // namespace kelvora::ui::dialogs
