// The satellite selection dialog of one constellation: every satellite of the census with its epoch
// count and its share of the file's epochs in its coverage colour, ticked when it stays in the saved
// file. Ticks go to the selection model at once; Apply keeps them and lets the panel carry them through
// the window, Cancel and the close box put back the ticks the dialog opened with.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ui/mainwindow/signal_selection.hpp"
#include "ui/tk/owner.hpp"
#include "ui/tk/var.hpp"

namespace kelvora::ui::dialogs {

class SatelliteDialog {
public:
    struct Hooks {
        std::function<void()> applied;   // after Apply, before the dialog closes
        std::function<void()> closed;    // once the window is gone, however it closed; the owner may drop
                                         // the dialog object from a later event, not from within this call
    };
    // Nothing is built when the census has no satellite for `system` (check opened()).
    SatelliteDialog(tk::Interp& interp, const std::string& parent, mainwindow::SignalSelection& model, char system,
                    std::int64_t orig_epoch_count, Hooks hooks);
    ~SatelliteDialog();
    SatelliteDialog(const SatelliteDialog&) = delete;
    SatelliteDialog& operator=(const SatelliteDialog&) = delete;

    bool opened() const { return opened_; }
    const std::string& path() const { return path_; }
    // The box of the satellite at position i of the sorted list.
    std::string box(std::size_t i) const { return path_ + ".body.grid.s" + std::to_string(i); }
    std::string summary() const { return summary_.get(); }

    void select_all();
    void select_none();
    void apply();
    void cancel();

private:
    void build();
    void refresh_btn();
    void close();
    tk::Interp& interp_;
    tk::Owner owner_;
    std::string path_;
    mainwindow::SignalSelection& model_;
    char system_;
    Hooks hooks_;
    std::vector<mainwindow::SatDialogRow> rows_;
    std::vector<std::unique_ptr<tk::Var>> vars_;
    std::vector<mainwindow::SatTick> snapshot_;
    tk::Var summary_;
    bool opened_ = false;
};

}  // namespace kelvora::ui::dialogs
