/*
 * Runs the windowed program: once the single-instance guard allows it, it creates the Tcl root,
 * settles fonts and scaling, builds the main window behind StartWindow, schedules the start file,
 * maximises the window and runs the event loop. WindowedDeps supplies each collaborator, so
 * run_windowed only calls them in this fixed order, and WindowedDeps::real gives the real set.
 * windowed_parts hands start-up the three function pointers it needs; its wrapper turns a TclError
 * into status 1.
 */
#include "app/windowed_mode.hpp"

#include "app/program_identity.hpp"
#include "app/single_instance.hpp"
#include "app/startup_texts.hpp"
#include "settings/config.hpp"
#include "settings/i18n.hpp"
#include "ui/fonts.hpp"
#include "ui/mainwindow/main_window.hpp"
#include "ui/tk/owner.hpp"

#include <filesystem>

namespace kelvora::app {

namespace tk = ui::tk;

namespace {

// Wraps the main window so that start-up reaches only its input field and its file loading.
class MainWindowStart : public StartWindow {
public:
    MainWindowStart(tk::Interp& interp, tk::Services& services) : window_(interp, services) {}
    void set_input(const std::string& path) override { window_.form().file.input.set(path); }
    void _load_file(const std::string& path) override { window_._load_file(path); }

private:
    ui::mainwindow::ZezovUvirazGUI window_;
};

}  // namespace

std::unique_ptr<StartWindow> make_start_window(tk::Interp& interp, tk::Services& services) {
    return std::make_unique<MainWindowStart>(interp, services);
}

// Builds a root interpreter of its own, since no main window exists when it is called; withdrawing
// "." leaves only the box visible.
void _show_startup_error(std::string_view title, std::string_view msg) noexcept {
    try {
        tk::Interp root;
        root.call({"wm", "withdraw", "."});
        tk::Message box;
        box.icon = tk::MessageIcon::error;
        box.title = std::string(title);
        box.text = std::string(msg);
        tk::TkServices(root).message(box);
    } catch (...) {
        // No display, or the box failed: the message is lost, as the start goes on or ends anyway.
    }
}

void schedule_start_file(tk::Interp& interp, tk::Services& services, StartWindow& window,
                         const std::optional<std::string>& initial_file) {
    if (!initial_file || initial_file->empty()) return;
    const std::string path = *initial_file;
    std::error_code ec;
    if (std::filesystem::exists(path, ec)) {
        window.set_input(path);
        // The timer holds the window by reference, so the window must outlive the loop;
        // run_windowed keeps it that way by resetting it only after run_loop returns.
        interp.owner().after(100, [&window, path] { window._load_file(path); });
    } else {
        // Translated when the timer fires, in the language the main window has applied by then.
        interp.owner().after(200, [&services, path] {
            tk::Message box;
            box.icon = tk::MessageIcon::warning;
            box.title = settings::T("warn_load_error");
            box.text = startup_text("startup_file_missing", path);
            services.message(box);
        });
    }
}

void maximise_root(tk::Interp& interp) {
    // Each fallback runs only when try_call reports that the step before it failed. The last one
    // sizes the window to the screen: a width of 1920 and a height of 1080 give the geometry
    // "1920x1080+0+0".
    if (interp.try_call({"wm", "state", ".", "zoomed"})) return;
    if (interp.try_call({"wm", "attributes", ".", "-zoomed", 1})) return;
    std::string w = interp.call({"winfo", "screenwidth", "."});
    std::string h = interp.call({"winfo", "screenheight", "."});
    interp.call({"wm", "geometry", ".", w + "x" + h + "+0+0"});
}

WindowedDeps WindowedDeps::real() {
    WindowedDeps d;
    d.acquire_lock = _acquire_single_instance_lock;
    d.show_startup_error = _show_startup_error;
    d.make_root = [] { return std::make_unique<tk::Interp>(); };
    d.make_services = [](tk::Interp& in) -> std::unique_ptr<tk::Services> {
        return std::make_unique<tk::TkServices>(in);
    };
    d.make_main_window = make_start_window;
    d.run_loop = [](tk::Interp& in) { in.run_loop(); };
    return d;
}

int run_windowed(const std::optional<std::string>& initial_file, const WindowedDeps& deps) {
    // A refused start ends with status 0. The configured language is loaded first, so the box uses
    // the user's setting rather than the locale's language.
    if (!deps.acquire_lock()) {
        settings::_load_lang_from_config();
        deps.show_startup_error(startup_text("already_running_title"), startup_text("already_running_msg"));
        return 0;
    }
    // From here on an error escapes to start-up, which reports it and ends with status 1.
    std::unique_ptr<tk::Interp> root = deps.make_root();
    // The font roles and the screen scaling are settled before any widget exists.
    ui::_resolve_fonts(*root);
    ui::_apply_hidpi_scaling(*root);
    std::unique_ptr<tk::Services> services = deps.make_services(*root);
    std::unique_ptr<StartWindow> window = deps.make_main_window(*root, *services);
    schedule_start_file(*root, *services, *window, initial_file);
    maximise_root(*root);
    deps.run_loop(*root);
    // The window goes before the interpreter that holds its widgets and commands.
    window.reset();
    return 0;
}

namespace {

void bring_up_toolkit(const char* argv0) { tk::init_tcl(argv0); }

// Only TclError is caught here, to print its trace; any other error goes on to start, which writes
// it and gives status 1.
int run_windowed_for_start(const std::optional<std::string>& initial_file) {
    try {
        return run_windowed(initial_file);
    } catch (const tk::TclError& e) {
        std::fprintf(stderr, "%s\n%s\n", e.what(), e.info().c_str());
        return 1;
    }
}

}  // namespace

WindowedParts windowed_parts() { return {bring_up_toolkit, _show_startup_error, run_windowed_for_start}; }

}  // namespace kelvora::app
