#include "ui/mainwindow/save_job.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <future>
#include <system_error>

#include "base/text.hpp"
#include "settings/i18n.hpp"
#include "ui/mainwindow/main_window.hpp"
#include "ui/mainwindow/output_options.hpp"
#include "ui/theme.hpp"
#include "ui/window_layout.hpp"

namespace kelvora::ui::mainwindow {

namespace fs = std::filesystem;
using settings::T;

namespace {

// The pipeline's outcome handed to the UI thread: every call is one closure posted in the order made,
// run only while the window lives.
class PostedReport : public SaveReport {
public:
    PostedReport(ZezovUvirazGUI& w, SaveJob& job) : w_(&w), job_(&job), poster_(w.window_owner().poster()) {}

    void journal(std::string text, std::string tag) override {
        poster_.post([w = w_, text = std::move(text), tag = std::move(tag)] { w->journal().write(text, tag); });
    }
    void failure(std::string message, std::string trace) override {
        poster_.post([w = w_, message = std::move(message), trace = std::move(trace)] {
            w->journal().write("✖ " + message + "\n" + trace + "\n", "error");
            w->services().message({tk::MessageIcon::error, T("error_title"), message, tk::MessageButtons::ok, "."});
        });
    }
    void time_first_display(DateTime t) override { bound(true, t); }
    void time_last_display(DateTime t) override { bound(false, t); }
    SidePanes panes() override {
        // Answered by the UI thread while the worker waits. Only the posted closure owns the promise: a
        // closure dropped because the window has gone breaks it, and the side log then has empty panes.
        auto promise = std::make_shared<std::promise<SidePanes>>();
        std::future<SidePanes> answer = promise->get_future();
        const bool posted = poster_.post([w = w_, promise = std::move(promise)] {
            SidePanes p;
            w->for_each_section([&](FormSection& s) { s.side_panes(*w, p); });
            p.journal = w->journal().text();
            p.input = w->form().file.input.get();
            promise->set_value(std::move(p));
        });
        if (!posted) return {};
        try {
            return answer.get();
        } catch (const std::future_error&) {
            return {};
        }
    }
    void info_box(std::string title, std::string text) override {
        poster_.post([w = w_, title = std::move(title), text = std::move(text)] {
            w->services().message({tk::MessageIcon::info, title, text, tk::MessageButtons::ok, "."});
        });
    }
    void donation() override {
        poster_.post([w = w_] { w->for_each_section([w](FormSection& s) { s.operation_succeeded(*w); }); });
    }
    void refresh_saved_size_later() override {
        poster_.post([w = w_, job = job_] { w->window_owner().after(200, [w, job] { job->_refresh_saved_size(*w); }); });
    }

private:
    void bound(bool is_first, DateTime t) {
        poster_.post([w = w_, is_first, t] {
            w->for_each_section([&](FormSection& s) { s.saved_bound(*w, is_first, t); });
        });
    }
    ZezovUvirazGUI* w_;
    SaveJob* job_;
    tk::Poster poster_;
};

// The existing output copied to "<output>.bak", replacing an older copy, with the source's permission
// bits and its access and modification times. Throws std::system_error with the reason.
void make_backup(const fs::path& output) {
    const fs::path bak = fs::path(output).concat(".bak");
    struct stat st {};
    if (::stat(output.c_str(), &st) != 0) throw std::system_error(errno, std::generic_category(), output.string());
    if (!S_ISREG(st.st_mode))
        throw std::system_error(std::make_error_code(std::errc::is_a_directory), output.string());
    fs::copy_file(output, bak, fs::copy_options::overwrite_existing);
    fs::permissions(bak, static_cast<fs::perms>(st.st_mode & 07777));
    const struct timespec times[2] = {st.st_atim, st.st_mtim};
    if (::utimensat(AT_FDCWD, bak.c_str(), times, 0) != 0)
        throw std::system_error(errno, std::generic_category(), bak.string());
}

void set_save_button(ZezovUvirazGUI& w, bool busy) {
    if (auto b = w.widget("_btn_save"))
        w.root().call({*b, "configure", "-state", busy ? "disabled" : "normal", "-text",
                       T(busy ? "btn_processing" : "btn_save")});
}

}  // namespace

void take_lines(SaveStart& s, const LoadedFile& f) {
    s.header = f.file.header_lines;
    s.data = f.file.data_lines;
}

SaveStart save_start_values(ZezovUvirazGUI& w) {
    SaveStart s;
    const LoadedFile& f = *w.loaded();
    s.version = f.version();
    s.src_newline = std::string(w.src_newline());
    s.orig_epoch_count = f.epoch_count;
    // The output options, the aberrant-line option: each from the section that owns it.
    w.for_each_section([&](FormSection& sec) { sec.save_starting(w, s); });
    return s;
}

SaveJob::~SaveJob() {
    if (worker_.joinable()) worker_.detach();
}

void SaveJob::_save(ZezovUvirazGUI& w) {
    tk::Services& sv = w.services();
    auto warn = [&](std::string_view key) {
        sv.message({tk::MessageIcon::warning, T("warn_no_file"), T(key), tk::MessageButtons::ok, "."});
    };
    auto ask = [&](std::string_view title, std::string text) {
        return sv.message({tk::MessageIcon::question, T(title), std::move(text), tk::MessageButtons::yes_no, "."}) ==
               tk::Answer::yes;
    };
    // 1-2. A file and an output name.
    if (!w.has_file()) return warn("warn_no_file_msg");
    std::string output(trim(w.form().output.path.get()));
    if (output.empty()) return warn("warn_no_output_msg");
    // 3. The input's suffix completes an output name that has none.
    if (path_suffix(output).empty()) {
        const std::string in_suffix = path_suffix(trim(w.form().file.input.get()));
        if (!in_suffix.empty()) {
            output += in_suffix;
            w.form().output.path.set(output);
        }
    }
    // 4. Replacing an existing file, with an optional backup copy.
    std::error_code ec;
    if (fs::exists(fs::symlink_status(output, ec))) {
        const std::string name = fs::path(output).filename().string();
        if (!ask("overwrite_title", T("overwrite_msg", {{"p", name}}))) return;
        if (ask("prompt_backup_title", T("prompt_backup_msg", {{"p", name}}))) {
            try {
                make_backup(output);
            } catch (const std::exception& e) {
                if (!ask("err_backup_failed_title", T("err_backup_failed_msg", {{"err", e.what()}}))) return;
            }
        }
    }
    // 5. The edit settings, refused as a whole when a field is invalid.
    CollectedCfg collected = w._collect_cfg();
    if (!collected.errors.empty()) {
        std::string text;
        for (const std::string& e : collected.errors) text += (text.empty() ? "" : "\n") + e;
        sv.message({tk::MessageIcon::error, T("error_title"), text, tk::MessageButtons::ok, "."});
        return;
    }
    // 6. The busy state on screen before the work starts.
    w.root().call({".", "configure", "-cursor", CURSOR_BUSY});
    set_save_button(w, true);
    w.root().call({"update"});
    // 7. The worker, on values fixed now.
    // The lines are copied on the worker, from the loaded file it shares.
    SaveStart start = save_start_values(w);
    LoadedFilePtr file = w.loaded();
    if (worker_.joinable()) worker_.detach();   // an earlier worker has posted its last closure already
    running_ = std::make_shared<std::atomic<bool>>(true);
    auto report = std::make_shared<PostedReport>(w, *this);
    tk::Poster poster = w.window_owner().poster();
    worker_ = std::thread([start = std::move(start), file = std::move(file), cfg = std::move(collected.cfg),
                           out = fs::path(output), report, poster, running = running_, wp = &w]() mutable {
        bool done = false;
        try {
            take_lines(start, *file);
            done = _process(start, cfg, out, *report);
        } catch (...) {
            // _process reports its own failures; anything else ends the worker, not the program.
        }
        if (done) poster.post([wp] { wp->mark_saved(); });
        const bool restored = poster.post([wp, running] {
            wp->root().call({".", "configure", "-cursor", ""});
            set_save_button(*wp, false);
            *running = false;
        });
        if (!restored) *running = false;
    });
}

void SaveJob::wait(ZezovUvirazGUI& w) {
    if (!running()) return;
    w.root().call({".", "configure", "-cursor", CURSOR_BUSY});
    w.root().run_until([this] { return !running(); });
    w.root().call({".", "configure", "-cursor", ""});
}

void SaveJob::_refresh_saved_size(ZezovUvirazGUI& w) {
    const std::string out(trim(w.form().output.path.get()));
    if (out.empty()) return;
    std::error_code ec;
    if (!fs::is_regular_file(out, ec)) return;
    const std::uintmax_t size = fs::file_size(out, ec);
    if (ec) return;
    w.form().output.filesize.set(T("file_size") + "  " + size_text(size) + "  ✔");
    w._set_filesize_note("");
}

}  // namespace kelvora::ui::mainwindow
