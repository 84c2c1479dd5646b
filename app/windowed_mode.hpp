// The windowed mode of start-up: single-instance guard, root window, main window, the start file named
// on the command line, the maximised window and the event loop. The collaborators are passed in so
// that tests can answer the boxes and stop the loop.
#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/startup.hpp"
#include "ui/tk/interp.hpp"
#include "ui/tk/services.hpp"

namespace kelvora::app {

// What start-up needs of the main window: its input-file field and its file loading.
class StartWindow {
public:
    virtual ~StartWindow() = default;
    virtual void set_input(const std::string& path) = 0;   // the file section's path field
    virtual void _load_file(const std::string& path) = 0;   // returns at once; loads in the background
};

// The main window as start-up sees it.
std::unique_ptr<StartWindow> make_start_window(ui::tk::Interp& interp, ui::tk::Services& services);

struct WindowedDeps {
    std::function<bool()> acquire_lock;
    std::function<void(std::string_view title, std::string_view msg)> show_startup_error;
    std::function<std::unique_ptr<ui::tk::Interp>()> make_root;
    std::function<std::unique_ptr<ui::tk::Services>(ui::tk::Interp&)> make_services;
    std::function<std::unique_ptr<StartWindow>(ui::tk::Interp&, ui::tk::Services&)> make_main_window;
    std::function<void(ui::tk::Interp&)> run_loop;
    // The real ones: the guard, Tk boxes, a Tk root window, the main window, Tk's loop.
    static WindowedDeps real();
};

// Shows `msg` in a modal error box on a hidden root window of its own; ignores every error (no display).
void _show_startup_error(std::string_view title, std::string_view msg) noexcept;

// Sets the start-file actions on the loop: an existing path goes into the input field at once and is
// loaded 100 ms later; a missing one gives a warning box 200 ms later; an empty one does nothing.
void schedule_start_file(ui::tk::Interp& interp, ui::tk::Services& services, StartWindow& window,
                         const std::optional<std::string>& initial_file);

// Maximises the root window: state "zoomed", else the attribute "-zoomed", else the whole screen.
void maximise_root(ui::tk::Interp& interp);

// Runs the windowed mode; returns the exit status (0 when the loop ended or another instance runs).
int run_windowed(const std::optional<std::string>& initial_file, const WindowedDeps& deps = WindowedDeps::real());

// The windowed program's parts for start-up: Tcl's start, the start-up box, and the windowed mode with
// the real collaborators, a toolkit error written to standard error with its trace (status 1).
WindowedParts windowed_parts();

}  // namespace kelvora::app
