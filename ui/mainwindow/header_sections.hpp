// The header field sections of the form's left column: source file, marker, observer and agency,
// receiver and antenna, approximate position, antenna offsets. Each builds its widgets on the form's
// variables (form_state.hpp) and registers the widgets others reach by name (widget()).
#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "ui/mainwindow/form_section.hpp"

namespace kelvora::ui::tk {
class Var;
}

namespace kelvora::ui::mainwindow {

std::unique_ptr<FormSection> make_file_section();
std::unique_ptr<FormSection> make_marker_section();
std::unique_ptr<FormSection> make_observer_section();
std::unique_ptr<FormSection> make_rec_ant_section();
std::unique_ptr<FormSection> make_position_section();
std::unique_ptr<FormSection> make_delta_section();

// Button widths of the approximate position section, in characters.
inline constexpr int XYZ_BTN_WIDTH = 11;           // the three import buttons
inline constexpr int XYZ_CONVERT_BTN_WIDTH = 16;   // the four position-reading buttons

// The position section's button row, where the position tools put their buttons: the imports packed
// on the left, the position-reading buttons on the right. Its path, below the section's path.
std::string position_button_row(const std::string& section_path);

// A form section titled T(title_key), packed in its column like every header field section.
void open_form_section(ZezovUvirazGUI& w, const std::string& path, std::string_view title_key);

// A counted field: caption, length-limited entry and counter label. The caption and entry go on `row`
// of `grid` at columns 2*rank and 2*rank+1; the counter at column `rank` of `counter_row`.
struct CountedField {
    std::string_view key;          // header-value key, also the caption's translation key
    tk::Var* var;
    int width;                     // characters
    int limit;                     // characters
    std::string_view counter;      // attribute name of the counter label ("_lbl_marker_name_err")
    std::string_view anchor;       // "w", "center" or "e"
    std::string_view sticky;       // the counter's sticky
    int caption_gap, entry_gap;    // pixels right of the caption and of the entry (0 for the last)
    int side_by_side_chars = 12;   // characters the entry keeps at least beside the section's other fields
};
// Builds the field and returns the entry's path; the counter's write trace calls validate_text_len.
std::string build_counted_field(ZezovUvirazGUI& w, const std::string& grid, const std::string& counter_row,
                                int row, int rank, const CountedField& f);

}  // namespace kelvora::ui::mainwindow
