// The sections of the form that work on the loaded file's data rather than its header: the signal
// selection panel ("Observed signals"), the time window section and the log notebook (journal, quality
// and header panes). They share the selection model and call on each other (a changed selection
// refreshes the epoch preview, a committed time window the purge eligibility, the quality result the
// constellations' availability), so they are made together and hold pointers to each other.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/quality_scan.hpp"
#include "ui/date_display.hpp"
#include "ui/dialogs/satellite_dialog.hpp"
#include "ui/mainwindow/form_section.hpp"
#include "ui/mainwindow/journal.hpp"
#include "ui/mainwindow/signal_scan_job.hpp"
#include "ui/mainwindow/signal_selection.hpp"
#include "ui/mainwindow/time_window_model.hpp"
#include "ui/tk/var.hpp"

namespace kelvora::ui::mainwindow {

class TimeSection;
class LogSection;

class SignalsSection : public FormSection {
public:
    void build(ZezovUvirazGUI& w, const std::string& path) override;
    void load_started(ZezovUvirazGUI& w) override;
    void fill(ZezovUvirazGUI& w, const LoadedFile& file) override;
    void loaded(ZezovUvirazGUI& w, const LoadedFile& file) override;
    void collect(ZezovUvirazGUI& w, CollectedCfg& cfg) override;
    // The save reads the aberrant-line option.
    void save_starting(ZezovUvirazGUI&, SaveStart& start) override { start.remove_aberrant = model_.remove_aberrant(); }

    SignalSelection& model() { return model_; }
    const std::string& path() const { return path_; }
    // Widget paths, for the other sections and for tests.
    std::string sys_box(char letter) const;
    std::string sig_box(char letter, std::string_view code) const;
    std::string link(char letter) const;
    std::string expand_button(char letter) const;
    std::string signal_frame(char letter) const;
    std::string reactivate_button() const { return path_ + ".title.reactivate"; }
    std::string aberrant_box() const { return path_ + ".options.aberrant"; }
    std::string purge_box() const { return path_ + ".options.purge"; }
    dialogs::SatelliteDialog* satellite_dialog() { return sat_dialog_.get(); }

    // The user's commands.
    void on_sys_toggle(ZezovUvirazGUI& w, char letter);
    void on_sig_toggle(ZezovUvirazGUI& w, char letter, const std::string& code);
    void on_reactivate_all(ZezovUvirazGUI& w);
    void toggle_signals(char letter);
    void open_sat_dialog(ZezovUvirazGUI& w, char letter);

    // What the other sections ask.
    void apply_scan(ZezovUvirazGUI& w, const SignalScanResult& result);
    void scan_failed(ZezovUvirazGUI& w, const std::string& message);
    void display_qc(ZezovUvirazGUI& w, const engine::QualityScanResult& result);
    // Works out again, on a worker, which declared constellations the time window leaves without data.
    void refresh_purge_eligible(ZezovUvirazGUI& w);
    // Whether an asked refresh has not come back yet (tests wait for it).
    bool purge_refresh_pending() const { return purge_pending_.has_value(); }
    // Whether the selection holds a change (lights "Re-enable all").
    bool dirty(ZezovUvirazGUI& w) const;
    // The aberrant-line option, read by the save.
    bool remove_aberrant() const { return model_.remove_aberrant(); }

    void link_sections(TimeSection* time, LogSection* log) {
        time_ = time;
        log_ = log;
    }

private:
    void mirror(ZezovUvirazGUI& w);
    void after_change(ZezovUvirazGUI& w, bool preview, bool mark_unsaved);
    void write_journal(ZezovUvirazGUI& w);
    void update_reactivate_style(ZezovUvirazGUI& w);
    // Applies the last asked refresh now when its worker has not answered yet (the save needs it).
    void settle_purge_eligible(ZezovUvirazGUI& w);
    // Takes the answer to the refresh still out (nothing: the body could not be read that way).
    void apply_purge_answer(ZezovUvirazGUI& w, const std::optional<std::set<char>>& with_data);

    SignalSelection model_;
    TimeSection* time_ = nullptr;
    LogSection* log_ = nullptr;
    std::string path_;
    std::vector<std::unique_ptr<tk::Var>> sys_vars_;   // catalogue order
    std::vector<std::unique_ptr<tk::Var>> sig_vars_;   // catalogue order
    std::unique_ptr<tk::Var> aberrant_var_, purge_var_;
    // What the widgets show now, to configure only what changed.
    std::vector<ConstellationRow> shown_rows_;
    std::vector<SignalBox> shown_sigs_;
    std::optional<bool> shown_purge_enabled_;
    std::unique_ptr<dialogs::SatelliteDialog> sat_dialog_;
    // The number of the last asked purge refresh, and what it asked for while its answer is still out.
    struct PurgeAsk {
        std::optional<double> interval;
        std::optional<DateTime> t1, t2;
    };
    std::uint64_t purge_request_ = 0;
    std::optional<PurgeAsk> purge_pending_;
};

class TimeSection : public FormSection {
public:
    void build(ZezovUvirazGUI& w, const std::string& path) override;
    void fill(ZezovUvirazGUI& w, const LoadedFile& file) override;
    void loaded(ZezovUvirazGUI& w, const LoadedFile& file) override;
    void collect(ZezovUvirazGUI& w, CollectedCfg& cfg) override;
    // After a save, the displays show the bounds written into the header.
    void saved_bound(ZezovUvirazGUI& w, bool is_first, const DateTime& t) override;

    const std::string& path() const { return path_; }
    std::string interval_entry() const { return path_ + ".iv.entry"; }
    std::string interval_info() const { return path_ + ".iv.info"; }
    std::string epoch_info() const { return path_ + ".iv.epochs"; }
    std::string calendar_button(bool is_first) const;
    std::string error_label(bool is_first) const;
    std::string add_canvas(bool is_first) const;
    std::string add_caption(bool is_first) const;
    std::string mode_button(std::string_view mode) const;
    std::string offset_combo() const { return path_ + ".mode.offset"; }
    std::string reset_button() const { return path_ + ".mode.reset"; }
    DateDisplayWidget* display(bool is_first) { return (is_first ? first_ : last_).get(); }
    tk::Var* add_var(bool is_first) { return (is_first ? add_first_ : add_last_).get(); }
    bool add_enabled(bool is_first) const { return is_first ? add_first_enabled_ : add_last_enabled_; }
    const std::optional<double>& last_valid_interval() const { return last_valid_interval_; }
    const LoadedTimes* loaded_times() const { return loaded_ ? &*loaded_ : nullptr; }
    std::string status() const;
    std::string preview() const;
    // Number of previews worked out on a worker and applied (tests wait for it).
    std::uint64_t previews_applied() const { return previews_applied_; }

    // Handlers.
    void on_interval_keyrelease(ZezovUvirazGUI& w);
    void on_interval_focusout(ZezovUvirazGUI& w);
    void on_time_mode_change(ZezovUvirazGUI& w);
    void on_custom_offset_change(ZezovUvirazGUI& w);
    void reset_time_section(ZezovUvirazGUI& w);
    void open_calendar(ZezovUvirazGUI& w, bool is_first);
    void on_time_add_click(bool is_first);

    // What the other sections ask.
    void update_epoch_preview(ZezovUvirazGUI& w);
    // The window and interval the save applies, in file time.
    std::optional<double> interval_value(ZezovUvirazGUI& w) const;
    std::optional<DateTime> bound(bool is_first) const;
    const EpochIndex* index() const { return index_.get(); }
    bool data_dirty(ZezovUvirazGUI& w) const;
    // Whether Reset has something to undo (the data, the display mode or the custom offset): lights it.
    bool display_dirty(ZezovUvirazGUI& w) const;

    void link_sections(SignalsSection* signals) { signals_ = signals; }

private:
    void set_controls_enabled(bool enabled);
    void clear_messages_and_mode();
    void update_time_status(ZezovUvirazGUI& w);
    void update_reset_style(ZezovUvirazGUI& w);
    void resync_to_effective(ZezovUvirazGUI& w);
    void set_interval_info(std::string_view text, std::string_view colour);
    void set_add_state(bool is_first, bool enabled);
    void draw_add_box(bool is_first);
    std::optional<std::int64_t> display_offset(ZezovUvirazGUI& w) const;
    void update_filesize(ZezovUvirazGUI& w);

    SignalsSection* signals_ = nullptr;
    tk::Interp* in_ = nullptr;
    std::string path_;
    std::unique_ptr<tk::Var> status_var_, epoch_var_, mode_var_, offset_var_, add_first_, add_last_;
    std::unique_ptr<DateDisplayWidget> first_, last_;
    bool add_first_enabled_ = false, add_last_enabled_ = false;
    std::int64_t local_offset_ = 0;
    std::optional<double> last_valid_interval_;
    std::optional<LoadedTimes> loaded_;
    std::shared_ptr<const EpochIndex> index_;
    bool calendar_open_ = false;
    std::uint64_t preview_request_ = 0;
    std::uint64_t previews_applied_ = 0;
};

class LogSection : public FormSection {
public:
    void build(ZezovUvirazGUI& w, const std::string& path) override;
    void fill(ZezovUvirazGUI& w, const LoadedFile& file) override;
    void loaded(ZezovUvirazGUI& w, const LoadedFile& file) override;
    // The side log copies the quality pane.
    void side_panes(ZezovUvirazGUI&, SidePanes& panes) override { panes.quality = qc_text(); }

    const std::string& path() const { return path_; }
    std::string notebook() const { return path_ + ".nb"; }
    std::string journal_pane() const { return path_ + ".nb.journal.text"; }
    std::string qc_pane() const { return path_ + ".nb.qc.text"; }
    std::string header_pane() const { return path_ + ".nb.header.text"; }

    // The quality pane: what the journal's write and clear do on the journal pane.
    void qc_write(std::string_view text, std::string_view tag = {});
    void qc_clear();
    std::string qc_text() const;
    void switch_to_qc_tab(ZezovUvirazGUI& w);
    void switch_to_log_tab(ZezovUvirazGUI& w);
    void populate_header_tab(ZezovUvirazGUI& w);
    // Starts the quality scan of the loaded file on a worker (the load arms it 300 ms after it ends).
    void run_qc(ZezovUvirazGUI& w);
    void display_qc(ZezovUvirazGUI& w, const engine::QualityScanResult& result);
    void qc_failed(ZezovUvirazGUI& w, const std::string& message, const std::string& trace);

    void link_sections(SignalsSection* signals) { signals_ = signals; }

private:
    SignalsSection* signals_ = nullptr;
    std::string path_;
    std::unique_ptr<Journal> qc_;
};

struct SelectionSections {
    std::unique_ptr<SignalsSection> signals;
    std::unique_ptr<TimeSection> time;
    std::unique_ptr<LogSection> log;
};
SelectionSections make_selection_sections();

// The way back to the UI thread for a worker of load `generation`, safe to use from any thread: a posted
// function runs only while the window lives and that load is still the current one. (The window itself
// may be gone by the time the worker ends: the worker never touches it.)
using LoadPoster = std::function<void(std::function<void()>)>;
LoadPoster load_poster(ZezovUvirazGUI& w, std::uint64_t generation);

// A journal entry for a changed value: "[HH:MM:SS]  label" (info), then the old and the new value (ok).
void log_field_change(ZezovUvirazGUI& w, std::string_view label, std::string_view old_val, std::string_view new_val);

// The output size estimate of the output section, refreshed after a change of the selection or the window.
void update_filesize(ZezovUvirazGUI& w);

}  // namespace kelvora::ui::mainwindow
