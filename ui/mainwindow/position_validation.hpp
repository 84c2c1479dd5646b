// The rules of the approximate position and antenna offset fields, apart from any widget: what leaving
// an X, Y, Z, H, E or N entry does to its text and to the section's message line, whether the displayed
// position may be converted, how the read-only views read it, and the separator shown in the journal of
// a text-table import. Texts come out in the current language (T).
#pragma once
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/header_values.hpp"

namespace kelvora::ui::mainwindow {

enum class Tone { error, warning };

// What leaving one entry does. Nothing in a member means "leave it as it is".
struct FieldCheck {
    std::optional<std::string> rewrite;       // the entry's new text
    std::optional<std::string> label_text;    // the message line's new text ("" empties it)
    std::optional<Tone> label_colour;         // its new colour (never set when it is emptied)
    struct Box {
        std::string title, text;
        bool operator==(const Box&) const = default;
    };
    std::optional<Box> box;                    // a warning box, shown after the line and the rewrite
    std::optional<std::string> rewrite_after_box;   // the entry's text once the box is closed
    bool operator==(const FieldCheck&) const = default;
};

// A number of the form's X, Y, Z, H, E and N entries: a decimal point only (a comma makes it no number),
// sign and exponent allowed, blanks around; non-finite values are no numbers.
std::optional<double> read_field_number(std::string_view s);
// The same after every comma has become a point: how the conversions read the position.
std::optional<double> read_field_number_comma(std::string_view s);
// The four-decimal text the form writes numbers in ("12.0000", "-0.5000").
std::string four_decimals(double v);

// Leaving the X (0), Y (1) or Z (2) entry: the three texts as they stand, the position as loaded. The
// position check runs once all three are filled and shows its most serious message (an error, else the
// last warning); a refused text elsewhere ends that check silently, the line keeping its text.
FieldCheck xyz_focusout(const std::array<std::string, 3>& texts, std::size_t index,
                        const std::optional<engine::Triple>& orig_xyz);

// Whether the three texts (a decimal comma read as a point) give a position the conversions accept: the
// position check finds no error in it, warnings not counting.
bool xyz_conversion_possible(const std::array<std::string, 3>& texts);
// The three texts read as numbers for the read-only conversion views (a decimal comma read as a point);
// nothing when one does not read.
std::optional<engine::Triple> read_xyz_for_view(const std::array<std::string, 3>& texts);

// Leaving the antenna entry of `axis` ('H', 'E' or 'N') with `text`: limits on the parsed value, a refused
// value going back to the loaded file's value for the axis (0 without offsets in the file).
FieldCheck delta_focusout(std::string_view text, char axis, const std::optional<engine::Triple>& orig_delta);

// The separator of an imported table as the journal shows it: "fixed-width" for the ruler mode, a tab as
// \t, control characters and backslashes escaped, a text holding a single quote quoted.
std::string separator_display(std::string_view sep);

}  // namespace kelvora::ui::mainwindow
