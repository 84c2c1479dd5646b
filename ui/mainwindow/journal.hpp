// The journal: the running record, in the main window, of what was done to the loaded file. Its pane is
// a read-only Tk text widget built by the log section, which hands its path here; every part of the
// window writes the journal through write() and empties it through clear(), on the UI thread. A worker
// posts a closure that calls write(). Until a pane is attached (or once it is gone), writes are dropped.
#pragma once
#include <string>
#include <string_view>

namespace kelvora::ui::tk {
class Interp;
}

namespace kelvora::ui::mainwindow {

// The five style tags of the journal (and of the quality pane): each sets only a foreground colour.
inline constexpr std::string_view JOURNAL_TAGS[] = {"ok", "warn", "error", "info", "dim"};

class Journal {
public:
    explicit Journal(tk::Interp& interp) : interp_(interp) {}

    // The text widget that shows the journal ("" detaches it). The log section calls this at each build;
    // configure_tags gives the pane the five tags in the colours of the palette in force.
    void attach(const std::string& text_widget) { pane_ = text_widget; }
    void configure_tags() const;
    const std::string& pane() const { return pane_; }

    // `_log_write`: appends `text` exactly as given (it carries its own line ends) with `tag` (none when
    // empty) and scrolls to the end; the pane is writable only during the insertion.
    void write(std::string_view text, std::string_view tag = {}) const;
    // `_log_clear`: removes every line.
    void clear() const;
    // The whole text of the journal ("" without a pane).
    std::string text() const;

private:
    bool usable() const;
    tk::Interp& interp_;
    std::string pane_;
};

}  // namespace kelvora::ui::mainwindow
