/*
 * Keeps the dialog's letter order and its selected row. select clamps a row into the list, move
 * swaps the selected letter with a neighbour and follows it, and reset goes back to the default
 * order. The row texts, the list width and the current line are worked out from the order each
 * time they are asked for.
 */
#include "ui/dialogs/channel_priority_model.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <utility>

#include "base/utf8.hpp"
#include "engine/channel_labels.hpp"
#include "settings/config.hpp"
#include "settings/i18n.hpp"

namespace kelvora::ui::dialogs {

ChannelPriorityModel::ChannelPriorityModel(std::string_view order) : order_(order) { select(0); }

void ChannelPriorityModel::select(int row) {
    int last = static_cast<int>(order_.size()) - 1;
    // The row is clamped to the list: on eleven letters select(20) gives row 10 and select(-3)
    // gives row 0.
    selected_ = std::max(0, std::min(row, last));
}

void ChannelPriorityModel::move(int delta) {
    if (!selected_) return;
    int i = *selected_, j = i + delta;
    if (j < 0 || j >= static_cast<int>(order_.size())) return;
    std::swap(order_[static_cast<std::size_t>(i)], order_[static_cast<std::size_t>(j)]);
    // The selection follows the moved letter, so pressing Move up again lifts the same letter. At
    // row 0 a delta of -1 gives j = -1, and the method returns before any swap.
    selected_ = j;
}

void ChannelPriorityModel::reset() {
    order_ = std::string(settings::V2_CHANNEL_PRIORITY);
    select(0);
}

std::string ChannelPriorityModel::row_text(int row) const {
    char letter = order_[static_cast<std::size_t>(row)];
    return fmt::format("{:>2}.  {}   {}", row + 1, letter, engine::_v2_channel_label(letter));
}

std::vector<std::string> ChannelPriorityModel::rows() const {
    std::vector<std::string> out;
    for (int i = 0; i < static_cast<int>(order_.size()); ++i) out.push_back(row_text(i));
    return out;
}

int ChannelPriorityModel::list_width() const {
    std::size_t longest = 0;
    for (const auto& r : rows()) longest = std::max(longest, utf8_length(r));
    // utf8_length counts characters rather than bytes, so accented descriptions don't widen the
    // list. A longest row of 40 characters gives a width of 42.
    return static_cast<int>(std::min<std::size_t>(longest + 2, 78));
}

std::string ChannelPriorityModel::current_line() const { return settings::T("chan_prio_current", {{"val", order_}}); }

}  // namespace kelvora::ui::dialogs
