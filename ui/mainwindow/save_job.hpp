// The Save command (`_save`) and its worker: on the UI thread the checks (a file loaded, an output name,
// the suffix completed from the input's), the replacement question with the optional ".bak" copy, the
// edit settings collected and refused when invalid, the busy state; then the save pipeline on a worker
// thread, whose journal lines, boxes and time-display updates are posted back in the order made, and
// finally the saved state and the restored Save button. Quitting during a save waits for it to end.
//
// The action bar section owns one SaveJob for the window's life.
#pragma once
#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "ui/mainwindow/loaded_file.hpp"
#include "ui/mainwindow/save_pipeline.hpp"

namespace kelvora::ui::mainwindow {

class ZezovUvirazGUI;

class SaveJob {
public:
    SaveJob() = default;
    ~SaveJob();
    SaveJob(const SaveJob&) = delete;
    SaveJob& operator=(const SaveJob&) = delete;

    // `_save`: the command of the Save button.
    void _save(ZezovUvirazGUI& w);
    // True from the start of a worker until its restore closure has run.
    bool running() const { return running_ && *running_; }
    // Runs the event loop until the running save (if any) has ended, with the busy cursor.
    void wait(ZezovUvirazGUI& w);
    // `_refresh_saved_size`: the size line shows the written file's size with a check mark.
    void _refresh_saved_size(ZezovUvirazGUI& w);

private:
    std::shared_ptr<std::atomic<bool>> running_;
    std::thread worker_;
};

// The start values of a save but its lines, taken from the window on the UI thread.
SaveStart save_start_values(ZezovUvirazGUI& w);
// The loaded header and data lines into `s`, from any thread (the loaded file never changes): the save
// worker takes them, as the copy of a large body would hold the event loop for a noticeable time.
void take_lines(SaveStart& s, const LoadedFile& f);

}  // namespace kelvora::ui::mainwindow
