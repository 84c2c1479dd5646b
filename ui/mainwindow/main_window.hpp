// ZezovUvirazGUI, the main window of the windowed mode: built once on the root window at start-up, it
// applies the stored settings, builds the form (a header bar across the top, a scrolled left column of
// header field sections and the selection panel, a right column of output, time window, journal and
// action bar), holds the loaded file and the form's variables, and rebuilds the whole form after a
// language or theme switch.
//
// How a section plugs in
// ----------------------
// Each place of the form (Slot, in form_section.hpp) is filled by one FormSection object. The program's
// sections are listed in program_sections() (sections.cpp): to add yours, write a class deriving from
// FormSection in ui/mainwindow/<name>_section.cpp, and put it in its slot there in place of the empty
// frame. Its build(w, path) is called at every build of the form with the widget path it must create
// (section_path(slot): ".body.left.cv.form.<name>" in the left column, ".body.right.<name>" in the right
// one, ".hdr" for the header bar) and must pack it; widgets inside it are named below that path, so tests
// find them. The section object itself lives as long as the window (state that must survive a rebuild
// stays in it); widgets, commands and traces do not: make commands, traces and timers of a build with
// w.owner(), which is released at the next rebuild.
//
// What a section reaches through the window:
//   form()          the form's Tcl variables, grouped by section (form_state.hpp)
//   loaded()        the loaded file (immutable, shared; null while none is loaded)
//   journal()       the journal pane: write(text, tag), clear() (also _log_write, _log_clear); the log
//                   section hands it its text widget with journal().attach(path)
//   widget(name)    a widget another section registered with set_widget(name, path) ("_btn_save", ...);
//                   nothing when that section has not built it (skip it then, as the form allows)
//   services()      boxes, file dialogs, clipboard, launching (ScriptedServices in tests)
//   config()        the settings record; _persist_config() writes it
//   post_for_load() hands a worker's result to the UI thread, dropped when another load has come since
// and the hooks of FormSection (load_started, fill, loaded, collect) tell it what happens to the file.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "settings/config.hpp"
#include "ui/mainwindow/form_section.hpp"
#include "ui/mainwindow/form_state.hpp"
#include "ui/mainwindow/help_pages.hpp"
#include "ui/mainwindow/field_journal.hpp"
#include "ui/mainwindow/journal.hpp"
#include "ui/mainwindow/loaded_file.hpp"
#include "ui/mainwindow/time_window_model.hpp"
#include "ui/tk/owner.hpp"
#include "ui/tk/services.hpp"

namespace kelvora::ui::mainwindow {

using Sections = std::array<std::unique_ptr<FormSection>, SLOT_COUNT>;

// The program's sections, one per slot, in SECTION_ORDER.
Sections program_sections();
// A place whose section is not built yet: an empty frame at the slot's path, so the layout and the
// paths are those of the finished form.
std::unique_ptr<FormSection> empty_section(Slot slot);

// Minimum size: the width is at least 960 pixels and at least the right column's requested width plus
// 480; the height asked for is 520.
inline constexpr int MIN_WIDTH_FLOOR = 960;
inline constexpr int MIN_WIDTH_ALLOWANCE = 480;
inline constexpr int MIN_HEIGHT = 520;
int min_window_width(std::optional<int> right_column_reqwidth);
// Canvas units scrolled by a wheel event of `delta` (120 per unit, truncated toward zero, up positive).
int wheel_units(int delta);
// Delay of the right-column alignment after the last configure event of the root window.
inline constexpr int ALIGN_DELAY_MS = 150;
// Delay of the start-up disclaimer after construction, so it shows over the built window.
inline constexpr int DISCLAIMER_DELAY_MS = 200;

class ZezovUvirazGUI {
public:
    // Builds the main window on the root window of `root` (fonts and scaling already settled).
    ZezovUvirazGUI(tk::Interp& root, tk::Services& services, Sections sections = program_sections());
    ~ZezovUvirazGUI();
    ZezovUvirazGUI(const ZezovUvirazGUI&) = delete;
    ZezovUvirazGUI& operator=(const ZezovUvirazGUI&) = delete;

    // --- what sections use -------------------------------------------------------------------------
    tk::Interp& root() const { return root_; }
    tk::Services& services() const { return services_; }
    tk::Owner& owner() { return *build_owner_; }           // commands, traces, timers of this build
    tk::Owner& window_owner() { return window_owner_; }    // the same for the window's whole life
    FormState& form() { return *form_; }
    const LoadedFilePtr& loaded() const { return file_; }
    bool has_file() const { return file_ && !file_->file.content().empty(); }
    Journal& journal() { return journal_; }
    void _log_write(std::string_view text, std::string_view tag = {}) { journal_.write(text, tag); }
    void _log_clear() { journal_.clear(); }
    settings::AppSettings& config() { return config_; }
    void _persist_config();

    // Calls `f` on every section, in the order of the form.
    void for_each_section(const std::function<void(FormSection&)>& f) { each_section(f); }

    std::optional<std::string> widget(std::string_view name) const;
    void set_widget(std::string_view name, const std::string& path);

    // Widget paths of the layout.
    static std::string section_path(Slot slot);
    static constexpr const char* SF = ".hdr";                  // `_sf`, the header bar's frame
    static constexpr const char* LEFT_CANVAS = ".body.left.cv";
    static constexpr const char* LEFT_SCROLL = ".body.left.sb";
    static constexpr const char* LEFT_FRAME = ".body.left.cv.form";   // `_left_frame`
    static constexpr const char* RIGHT_FRAME = ".body.right";         // `_right_frame`
    static constexpr const char* SPACER_BEFORE_TIME = ".body.right.sp_time";
    static constexpr const char* SPACER_BEFORE_LOG = ".body.right.sp_log";

    // The number of the current load (0 before any); each load takes the next number.
    std::uint64_t load_generation() const { return generation_; }
    // Posts `fn` to the UI thread from any thread; it runs only if the window still exists and no other
    // load has started since load `generation`.
    bool post_for_load(std::uint64_t generation, std::function<void()> fn) const;

    // --- the loaded-file state ---------------------------------------------------------------------
    std::string_view src_newline() const { return src_newline_; }
    bool saved_flag() const { return saved_flag_; }
    // The form has unsaved changes.
    void _disable_save();
    // The save's completion: the form is saved as it stands.
    void mark_saved();

    // --- commands ---------------------------------------------------------------------------------
    void _browse_input();
    void _reload_file();
    void _load_file(const std::string& path);  // returns at once, reads on a worker
    void _on_quit();
    // The edit settings of a save and the refusals (texts); also rewrites the number fields in
    // four-decimal form and shows the position check under the position.
    CollectedCfg _collect_cfg();
    // Unloads the file and builds the whole form again (after a language or theme switch).
    void rebuild();
    // The start-up disclaimer, unless accepted for good: waits for it; a refusal destroys the root window,
    // an acceptance with the box ticked is stored in the settings.
    void _maybe_show_disclaimer();

    // --- the help document (its server lives as long as the window, across rebuilds) ----------------
    void _show_help() { help_._open_help_at(services_); }
    void _show_licence() { help_._open_help_at(services_, "licence"); }
    HelpPages& help() { return help_; }

    // --- the output section ------------------------------------------------------------------------
    // The note under the size estimate: shown as the section's last line, removed when `text` is empty;
    // the right column is aligned again once its height is known.
    void _set_filesize_note(std::string_view text);
    // The estimate of the output's size in `_var_filesize` (and its note), made once the calling event
    // has run. The body is filtered and counted on a worker, one at a time; an estimate asked for while
    // one runs follows it, from the form as it then stands, and a result no longer the last asked for is
    // dropped.
    void _update_filesize();
    // An estimate is asked for, running or waiting to run (tests wait for it).
    bool filesize_pending() const { return filesize_job_.scheduled || filesize_job_.running || filesize_job_.again; }
    // The save-as dialog of the destination, proposing the edited name in the data folder.
    void _browse_output();
    // After a load: the targets the loaded version can be converted to, the option enabled with them.
    void _update_rnx_target_choices();
    // The conversion option or the target changed: the list's state, the proposed name, the reminder.
    void _on_rnx_convert_toggle();
    // The channel-priority reminder, shown for a conversion of a RINEX 3/4 file to RINEX 2 only.
    void _update_rnx_priority_label();
    // The output path proposed in the data folder for the loaded file and the conversion choice.
    void _update_output_name_for_rnx();

    // --- change tracking: journal entries of edited fields, 1500 ms after their last change ----------
    void _on_text_field_change(const tk::Var& var, std::string_view key);
    void _on_numeric_field_change(const tk::Var& var, std::string_view key);
    void _on_group_field_change(std::string_view key, const std::array<tk::Var*, 3>& vars);
    // Fields whose entry is pending (a timer armed and not yet run).
    std::size_t pending_field_entries() const;

    // --- the header field sections -----------------------------------------------------------------
    void _set_marker_type_enabled(std::optional<bool> is_v3_or_later);
    void _update_reload_btn_style();
    // The counter label `lbl` of a counted field: "n/max", or the too-long text.
    void _validate_text_len(const tk::Var& var, int max_len, const std::string& lbl, std::string_view field_name);
    // A field group of the left column (named by its frame) stands one field per line, or side by side
    // again. While any group stands one field per line, the right column is not levelled on the left one:
    // the taller left sections would open empty bands in it.
    void set_fields_stacked(const std::string& group, bool stacked);
    bool any_fields_stacked() const { return !stacked_groups_.empty(); }

private:
    void _build_ui();
    void apply_min_size();
    void install_change_tracking();
    void _align_right_column_frames();
    void _load_file_done(std::shared_ptr<LoadedFile> file);
    void load_failed(bool read_error, const std::string& message);
    template <class F>
    void each_section(F&& f) {
        for (auto& s : sections_) if (s) f(*s);
    }

    tk::Interp& root_;
    tk::Services& services_;
    tk::Owner window_owner_;
    std::unique_ptr<tk::Owner> build_owner_;
    settings::AppSettings config_;
    Sections sections_;
    std::unique_ptr<FormState> form_;
    Journal journal_;
    std::map<std::string, std::string, std::less<>> widgets_;

    LoadedFilePtr file_;
    std::string src_newline_;
    bool saved_flag_ = false;
    std::uint64_t generation_ = 0;
    std::optional<tk::Owner::TimerId> align_resize_job_;
    std::set<std::string, std::less<>> stacked_groups_;   // field groups standing one field per line
    struct FilesizeJob {
        std::uint64_t request = 0;   // the number of the estimate last asked for
        bool scheduled = false;      // asked for, to be made once the current event has run
        bool running = false;        // a worker counts
        bool again = false;          // another estimate was asked while it counted
    } filesize_job_;
    void run_filesize_estimate();
    void start_filesize_job(std::uint64_t request, PreviewPlan plan, bool signals_disabled);
    std::string root_configure_cmd_;
    struct PendingEntry {
        tk::Owner::TimerId timer;
        bool done = false;
    };
    std::map<std::string, PendingEntry, std::less<>> auto_log_pending_;   // survives rebuilds
    void cancel_field_entry(std::string_view key);
    void arm_field_entry(std::string_view key, FieldValue old_val, FieldValue new_val);
    std::vector<std::string> icon_images_;   // the window icons, kept for the window's life
    HelpPages help_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace kelvora::ui::mainwindow
