/*
 * Wraps one Tk text widget as a read-only journal. Each method first checks that a pane path is
 * set and that Tk still knows the widget, then drives it through Tcl commands.
 */
#include "ui/mainwindow/journal.hpp"

#include "ui/theme.hpp"
#include "ui/tk/interp.hpp"

namespace kelvora::ui::mainwindow {

bool Journal::usable() const {
    return !pane_.empty() && interp_.call({"winfo", "exists", pane_}) == "1";
}

void Journal::configure_tags() const {
    if (!usable()) return;
    const Palette& p = palette();
    const std::string_view colours[] = {p.SUCCESS, p.WARNING, p.ERROR, p.ACCENT, p.TEXT_DIM};
    // Tags and colours are paired by index, so JOURNAL_TAGS and this array must keep the same
    // order and length.
    for (std::size_t i = 0; i < std::size(JOURNAL_TAGS); ++i) {
        interp_.call({pane_, "tag", "configure", JOURNAL_TAGS[i], "-foreground", colours[i]});
    }
}

void Journal::write(std::string_view text, std::string_view tag) const {
    if (!usable()) return;
    // A disabled text widget refuses inserts, so the state is lifted and restored around each
    // edit.
    interp_.call({pane_, "configure", "-state", "normal"});
    interp_.call({pane_, "insert", "end", text, tag});
    interp_.call({pane_, "see", "end"});
    interp_.call({pane_, "configure", "-state", "disabled"});
}

void Journal::clear() const {
    if (!usable()) return;
    interp_.call({pane_, "configure", "-state", "normal"});
    interp_.call({pane_, "delete", "1.0", "end"});
    interp_.call({pane_, "configure", "-state", "disabled"});
}

std::string Journal::text() const {
    if (!usable()) return {};
    // Tk keeps one line feed after the last character; it is no part of the journal.
    return interp_.call({pane_, "get", "1.0", "end - 1 chars"});
}

}  // namespace kelvora::ui::mainwindow
