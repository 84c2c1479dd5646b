// The destination dialog and the size estimate of the output section.
#include <system_error>
#include <thread>

#include "base/text.hpp"
#include "settings/i18n.hpp"
#include "settings/storage.hpp"
#include "ui/mainwindow/form_values.hpp"
#include "ui/mainwindow/main_window.hpp"
#include "ui/mainwindow/output_options.hpp"
#include "ui/mainwindow/selection_sections.hpp"

namespace kelvora::ui::mainwindow {

using settings::T;

void ZezovUvirazGUI::_browse_output() {
    const std::string input = form_->file.input.get();
    tk::FileDialog d;
    d.title = T("save_as");
    d.default_ext = ".rnx";
    if (!input.empty()) {
        const std::filesystem::path proposed = proposed_output_path(input, settings::_data_dir());
        d.initial_file = proposed.filename().string();
        d.initial_dir = proposed.parent_path().string();
        const std::string in_name = std::filesystem::path(input).filename().string();
        d.default_ext = in_name.substr(file_stem(in_name).size());
    }
    d.filetypes = {{T("filetype_rinex"), "*.rnx *.obs *.RNX *.OBS *.??O *.??o"}, {T("filetype_all"), "*"}};
    auto path = services_.save_file(d);
    if (!path || path->empty()) return;
    form_->output.path.set(*path);
}

// The estimate reads the form on the UI thread (the interval as typed, the bounds shown, the removal sets)
// and leaves the filtering and counting of the body, which takes a while on a file of hundreds of MB, to
// a worker over the loaded file's shared lines. The calls made within one event (a load completion writes
// the output path more than once) make one estimate, once the event has run.
void ZezovUvirazGUI::_update_filesize() {
    ++filesize_job_.request;   // a result still to come is no longer wanted
    if (filesize_job_.scheduled) return;
    filesize_job_.scheduled = true;
    window_owner_.after(0, [this] {
        filesize_job_.scheduled = false;
        run_filesize_estimate();
    });
}

void ZezovUvirazGUI::run_filesize_estimate() {
    FormState::Output& out = form_->output;
    if (trim(out.path.get()).empty() || !file_ || file_->file.header_lines.empty() || file_->file.data_lines.empty()) {
        out.filesize.set("");
        _set_filesize_note("");
        return;
    }
    PreviewPlan plan;
    bool signals_disabled = false;
    try {
        const TimeSection* time = nullptr;
        SignalsSection* signals = nullptr;
        each_section([&](FormSection& s) {
            if (auto* t = dynamic_cast<const TimeSection*>(&s)) time = t;
            if (auto* g = dynamic_cast<SignalsSection*>(&s)) signals = g;
        });
        const OrigVals& o = file_->orig;
        std::set<std::string> sys, sats;
        if (signals) {
            sys = signals->model().disabled_sys();
            sats = signals->model().disabled_sats();
            signals_disabled = !signals->model().disabled_sigs().empty();
        }
        plan = size_estimate_plan(form_->time.interval.get(), time ? time->bound(true) : std::nullopt,
                                  time ? time->bound(false) : std::nullopt,
                                  o.data_first ? o.data_first : o.header.time_first,
                                  o.data_last ? o.data_last : o.header.time_last, std::move(sys), std::move(sats));
    } catch (const std::exception& e) {
        out.filesize.set(filesize_error_line(e.what()));
        _set_filesize_note("");
        return;
    }
    // One worker at a time: the one counting now is followed by a fresh estimate of the form as it stands.
    if (filesize_job_.running) {
        filesize_job_.again = true;
        return;
    }
    start_filesize_job(filesize_job_.request, std::move(plan), signals_disabled);
}

void ZezovUvirazGUI::start_filesize_job(std::uint64_t request, PreviewPlan plan, bool signals_disabled) {
    filesize_job_.running = true;
    auto work = [this, f = file_, request, plan = std::move(plan), signals_disabled, poster = window_owner_.poster()] {
        std::optional<std::uint64_t> bytes;
        std::string error;
        try {
            bytes = estimated_output_bytes(f->file.header_lines, f->file.data_lines, f->version(), plan);
        } catch (const std::exception& e) {
            error = e.what();
        }
        poster.post([this, f, request, bytes, error = std::move(error), signals_disabled] {
            FilesizeJob& job = filesize_job_;
            job.running = false;
            if (job.again) {
                job.again = false;
                run_filesize_estimate();
                return;
            }
            // Another estimate was asked since (and cleared the line), or another file is loaded.
            if (request != job.request || f != file_) return;
            form_->output.filesize.set(bytes ? filesize_line(*bytes) : filesize_error_line(error));
            _set_filesize_note(bytes && signals_disabled ? SIGNALS_SIZE_NOTE : std::string_view{});
        });
    };
    try {
        std::thread(std::move(work)).detach();
    } catch (const std::system_error& e) {   // no thread to be had: said in the size line
        filesize_job_.running = false;
        form_->output.filesize.set(filesize_error_line(e.what()));
        _set_filesize_note("");
    }
}

}  // namespace kelvora::ui::mainwindow
