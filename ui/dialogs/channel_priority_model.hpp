// The state of the channel priority dialog: the eleven RINEX 2 channel letters in the order that
// conversions to RINEX 2 use to pick one of several competing codes, highest first. The order only
// changes by swapping neighbours or by going back to the default, so it always holds each letter once.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora::ui::dialogs {

class ChannelPriorityModel {
public:
    // Starts on `order` (the effective stored priority, already checked).
    explicit ChannelPriorityModel(std::string_view order);

    const std::string& order() const { return order_; }
    std::optional<int> selected() const { return selected_; }
    // Selects a row, clamped to the list.
    void select(int row);
    void clear_selection() { selected_.reset(); }
    // Moves the selected letter by `delta` places; nothing happens without a selection or past an end.
    void move(int delta);
    // Back to the default order, row 1 selected.
    void reset();

    // Row text: the number right-aligned in 2, ".  ", the letter, three spaces, its description.
    std::string row_text(int row) const;
    std::vector<std::string> rows() const;
    // The list width in characters: the longest row plus 2, at most 78.
    int list_width() const;
    // "String written to config.ini:  CPWYMNSLXIQ" in the current language.
    std::string current_line() const;

private:
    std::string order_;
    std::optional<int> selected_;
};

}  // namespace kelvora::ui::dialogs
