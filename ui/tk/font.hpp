// A Tk font description: family, size in points and style words, passed to Tk as a Tcl list so that
// a family name with blanks ("DejaVu Sans Mono") stays one element.
#pragma once
#include <string>
#include <vector>

namespace kelvora::ui::tk {

struct Font {
    std::string family;
    int size = 9;
    std::vector<std::string> styles;   // "bold", "italic", "underline", "overstrike"

    // The list {family size style...}.
    std::vector<std::string> words() const;
    // The same as one Tcl list text.
    std::string tcl() const;
    bool operator==(const Font&) const = default;
};

}  // namespace kelvora::ui::tk
