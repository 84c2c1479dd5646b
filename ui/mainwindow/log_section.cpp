// The log notebook: the journal, the quality pane and the header view, and the quality scan that runs on
// a worker after every load and fills the quality pane. A scan result belongs to the load that started it
// and is dropped when another load has come since.
#include <fmt/format.h>

#include <thread>

#include "engine/quality_report.hpp"
#include "engine/tagged_text.hpp"
#include "settings/i18n.hpp"
#include "ui/fonts.hpp"
#include "ui/mainwindow/main_window.hpp"
#include "ui/mainwindow/selection_sections.hpp"
#include "ui/styled_widgets.hpp"
#include "ui/theme.hpp"

namespace kelvora::ui::mainwindow {

namespace {

using settings::T;

// The delay between a load's arrival and the start of its quality scan; loaded() schedules the
// scan this far ahead.
constexpr int QC_DELAY_MS = 300;

// A read-only text pane with a vertical scroll bar, filling its tab.
void text_pane(tk::Interp& in, const std::string& tab, const std::string& text, std::string_view fg,
               std::string_view wrap) {
    // Only creates the text and its scroll bar, named <tab>.sb and wired to each other; the caller
    // packs or grids both.
    const Palette& p = palette();
    in.call({"text", text, "-height", 5, "-bg", p.ENTRY_BG, "-fg", fg, "-font", fix_font(9), "-relief", "flat",
             "-state", "disabled", "-wrap", wrap, "-highlightthickness", 0, "-insertbackground", p.TEXT,
             "-yscrollcommand", tk::make_list({tab + ".sb", "set"})});
    in.call({"scrollbar", tab + ".sb", "-orient", "vertical", "-command", tk::make_list({text, "yview"})});
}

}  // namespace

void LogSection::build(ZezovUvirazGUI& w, const std::string& path) {
    tk::Interp& in = w.root();
    const Palette& p = palette();
    path_ = path;
    make_section(in, path_, T("sec_log"));
    in.call({"pack", path_, "-fill", "both", "-expand", 1, "-padx", 8,
             "-pady", tk::Word(std::vector<std::string>{"0", "2"})});

    // The default ttk theme is selected for the whole interpreter before the Dark.TNotebook styles
    // are set on it.
    in.call({"ttk::style", "theme", "use", "default"});
    in.call({"ttk::style", "configure", "Dark.TNotebook", "-background", p.CARD_BG, "-borderwidth", 0});
    in.call({"ttk::style", "configure", "Dark.TNotebook.Tab", "-background", p.PANEL_BG, "-foreground", p.TEXT_DIM,
             "-padding", tk::Word(std::vector<std::string>{"10", "3"}), "-font", ui_font(9)});
    // The selected tab takes the entry background and normal text colour; the others keep the
    // panel background and dim text.
    in.call({"ttk::style", "map", "Dark.TNotebook.Tab", "-background",
             tk::Word(std::vector<std::string>{"selected", std::string(p.ENTRY_BG)}), "-foreground",
             tk::Word(std::vector<std::string>{"selected", std::string(p.TEXT)})});
    in.call({"ttk::notebook", notebook(), "-style", "Dark.TNotebook"});
    in.call({"pack", notebook(), "-fill", "both", "-expand", 1});

    // The journal tab is added first and the quality tab second, which gives them indices 0 and 1.
    // switch_to_log_tab, switch_to_qc_tab and display_qc select tabs by these indices; the header
    // tab comes third.
    for (const auto& [tab, key] : {std::pair{"journal", "tab_journal"}, std::pair{"qc", "tab_qc"}}) {
        const std::string frame = notebook() + "." + tab;
        in.call({"frame", frame, "-bg", p.ENTRY_BG});
        in.call({notebook(), "add", frame, "-text", "  " + T(key) + "  "});
        const std::string text = frame + ".text";
        text_pane(in, frame, text, p.TEXT, "word");
        in.call({"pack", frame + ".sb", "-side", "right", "-fill", "y"});
        in.call({"pack", text, "-side", "left", "-fill", "both", "-expand", 1});
    }
    // Each build reattaches the window's journal to the new pane and gives its tags the current
    // palette's colours.
    w.journal().attach(journal_pane());
    w.journal().configure_tags();
    // The quality pane gets a fresh Journal at each build, replacing the one bound to the previous
    // pane.
    qc_ = std::make_unique<Journal>(in);
    qc_->attach(qc_pane());
    qc_->configure_tags();

    const std::string header = notebook() + ".header";
    in.call({"frame", header, "-bg", p.ENTRY_BG});
    in.call({notebook(), "add", header, "-text", "  " + T("tab_header") + "  "});
    // Weight on the first row and column lets the header text take the spare room, while the
    // scroll bars keep their natural size.
    in.call({"grid", "rowconfigure", header, 0, "-weight", 1});
    in.call({"grid", "columnconfigure", header, 0, "-weight", 1});
    // Header lines are not wrapped, so a horizontal scroll bar is added beside the vertical one
    // text_pane made.
    text_pane(in, header, header_pane(), p.TEXT_DIM, "none");
    in.call({"scrollbar", header + ".hsb", "-orient", "horizontal", "-command",
             tk::make_list({header_pane(), "xview"})});
    in.call({header_pane(), "configure", "-xscrollcommand", tk::make_list({header + ".hsb", "set"})});
    in.call({"grid", header_pane(), "-row", 0, "-column", 0, "-sticky", "nsew"});
    in.call({"grid", header + ".sb", "-row", 0, "-column", 1, "-sticky", "ns"});
    in.call({"grid", header + ".hsb", "-row", 1, "-column", 0, "-sticky", "ew"});
    in.call({notebook(), "select", 0});
    w.set_widget("_log_notebook", notebook());
    w.set_widget("_log", journal_pane());
    w.set_widget("_qc_log", qc_pane());
    w.set_widget("_header_view", header_pane());
}

// ----------------------------------------------------------------------------------- panes

void LogSection::qc_write(std::string_view text, std::string_view tag) {
    // Before the first build there is no quality Journal, and the text is dropped.
    if (qc_) qc_->write(text, tag);
}

void LogSection::qc_clear() {
    if (qc_) qc_->clear();
}

std::string LogSection::qc_text() const { return qc_ ? qc_->text() : std::string(); }

void LogSection::switch_to_qc_tab(ZezovUvirazGUI& w) { w.root().try_call({notebook(), "select", 1}); }
void LogSection::switch_to_log_tab(ZezovUvirazGUI& w) { w.root().try_call({notebook(), "select", 0}); }

// Each header line loses its trailing line feeds and gets exactly one back, so the pane shows one
// header line per row. With no file loaded, the pane is just emptied.
void LogSection::populate_header_tab(ZezovUvirazGUI& w) {
    tk::Interp& in = w.root();
    std::string text;
    if (const LoadedFilePtr& f = w.loaded()) {
        for (std::string_view line : f->file.header_lines.views()) {
            while (!line.empty() && line.back() == '\n') line.remove_suffix(1);
            text.append(line);
            text.push_back('\n');
        }
    }
    in.call({header_pane(), "configure", "-state", "normal"});
    in.call({header_pane(), "delete", "1.0", "end"});
    in.call({header_pane(), "insert", "1.0", text});
    in.call({header_pane(), "configure", "-state", "disabled"});
}

// ----------------------------------------------------------------------------------- the load

void LogSection::fill(ZezovUvirazGUI& w, const LoadedFile&) { populate_header_tab(w); }

// The scan runs only if the window's load generation still equals this file's when the timer
// fires. A newer load within the delay makes this callback do nothing.
void LogSection::loaded(ZezovUvirazGUI& w, const LoadedFile& file) {
    w.journal().clear();
    switch_to_log_tab(w);
    const std::uint64_t generation = file.generation;
    w.owner().after(QC_DELAY_MS, [this, &w, generation] {
        if (w.load_generation() == generation) run_qc(w);
    });
}

void LogSection::run_qc(ZezovUvirazGUI& w) {
    if (!w.has_file()) return;
    qc_clear();
    const std::string now =
        w.root().call({"clock", "format", w.root().call({"clock", "seconds"}), "-format", "%Y-%m-%d %H:%M:%S"});
    qc_write(fmt::format("[{}]  \U0001F50D Analyse qualit\u00e9 \u2014 scan complet\u2026\n", now), "info");
    switch_to_qc_tab(w);
    // Flushes pending redraws so the heading line and the tab switch show before the scan begins.
    w.root().call({"update", "idletasks"});
    // The worker keeps its own pointer to the file, so the data stay alive if the window loads
    // another file during the scan. The language is read here, on the UI thread.
    LoadedFilePtr shared = w.loaded();
    const std::uint64_t generation = shared->generation;
    const std::string lang = settings::current_lang();
    // The worker only runs the engine's scan. Its result or error message reaches the panes
    // through post, which load_poster made for this load's generation.
    std::thread([this, &w, shared, lang, post = load_poster(w, generation)] {
        try {
            auto result = std::make_shared<engine::QualityScanResult>(
                engine::run_qc(shared->file.header_lines, shared->file.data_lines, shared->version(), lang));
            post([this, &w, result] { display_qc(w, *result); });
        } catch (const std::exception& e) {
            std::string message = e.what();
            post([this, &w, message] { qc_failed(w, message, "  (quality scan)\n"); });
        }
    }).detach();
}

void LogSection::display_qc(ZezovUvirazGUI& w, const engine::QualityScanResult& result) {
    std::int64_t errors = 0, warnings = 0;
    for (const auto& issue : result.issues) {
        if (issue.level == engine::QC_LEVEL_ERROR) ++errors;
        else if (issue.level == engine::QC_LEVEL_WARNING) ++warnings;
    }
    // Errors outrank warnings: 2 errors and 5 warnings give the first icon and the error tag; 0
    // and 5 give the second icon and warn; 0 and 0 give the third icon and ok.
    const char* icon = errors ? "\u2716" : warnings ? "\u26A0" : "\u2714";
    const char* tag = errors ? "error" : warnings ? "warn" : "ok";
    qc_write(fmt::format("  {}  {} \u00e9poques analys\u00e9es  \u00b7  {} erreur(s)  \u00b7  {} avertissement(s)\n",
                         icon, result.total_epochs, errors, warnings),
             tag);
    for (const engine::TaggedText& piece :
         engine::format_qc_issues(result.issues, result.total_epochs, &result.sat_counts))
        qc_write(piece.text, piece.tag);
    // Once all pieces are written, the pane scrolls back to its start so the summary line shows
    // first.
    w.root().try_call({qc_pane(), "see", "1.0"});
    if (signals_) signals_->display_qc(w, result);
    // The tab title only tells clean from not clean: any error or warning gives the same mark.
    const char* status = (errors || warnings) ? "\u26A0" : "\u2714";
    w.root().try_call({notebook(), "tab", 1, "-text", fmt::format("  {} {}  ", T("tab_qc"), status)});
}

void LogSection::qc_failed(ZezovUvirazGUI&, const std::string& message, const std::string& trace) {
    qc_write(fmt::format("\u2716 QC error: {}\n{}\n", message, trace), "error");
}

}  // namespace kelvora::ui::mainwindow
