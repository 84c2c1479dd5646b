/*
 * Wires the approximate position and antenna offset entries of the main window to their checks,
 * and fills X, Y and Z from imports. Focus-out and Return bindings call the pure checks of
 * position_validation and apply the returned FieldCheck to the vars, the message lines and an
 * optional warning box. Every write to X, Y or Z reruns the convert-button update through write
 * traces. Imports go through a file picker that remembers a folder per format, a reader or modal
 * dialog, then fill_position; widgets are found by name, and each lookup here tolerates a missing
 * widget.
 */
#include "ui/mainwindow/position_tools.hpp"

#include <array>
#include <exception>
#include <filesystem>
#include <functional>
#include <optional>

#include "geodesy/sources/ign_report.hpp"
#include "geodesy/sources/ppp_report.hpp"
#include "geodesy/sources/report_file.hpp"
#include "geodesy/sources/rtx_report.hpp"
#include "geodesy/sources/scrs_report.hpp"
#include "settings/i18n.hpp"
#include "settings/remembered.hpp"
#include "ui/dialogs/ecef_to_geo_dialog.hpp"
#include "ui/dialogs/ecef_to_proj_dialog.hpp"
#include "ui/dialogs/frame_chooser.hpp"
#include "ui/dialogs/geo_to_ecef_dialog.hpp"
#include "ui/dialogs/proj_to_ecef_dialog.hpp"
#include "ui/dialogs/xyz_format_chooser.hpp"
#include "ui/dialogs/xyz_import_dialog.hpp"
#include "ui/fonts.hpp"
#include "ui/mainwindow/header_sections.hpp"
#include "ui/mainwindow/main_window.hpp"
#include "ui/mainwindow/position_validation.hpp"
#include "ui/theme.hpp"
#include "ui/tk/var.hpp"
#include "ui/window_layout.hpp"

namespace kelvora::ui::mainwindow {

using settings::T;
namespace src = geodesy::sources;
using FileTypes = std::vector<std::pair<std::string, std::string>>;

namespace {

// Tk's root window path, the parent of the message boxes and dialogs opened here; the antenna
// warning box passes an empty parent instead.
constexpr const char* ROOT = ".";
// The buttons that read the displayed position, in the order they are updated.
constexpr std::string_view CONVERT_BUTTONS[] = {"_btn_locate_xyz", "_btn_export_kml", "_btn_convert_xyz",
                                                "_btn_convert_xyz_llh"};

// Raw, untrimmed texts of X, Y and Z in index order 0, 1, 2; trimming and parsing are left to the
// validation functions.
std::array<std::string, 3> xyz_texts(ZezovUvirazGUI& w) {
    auto& p = w.form().position;
    return {p.x.get(), p.y.get(), p.z.get()};
}

// X, Y, Z from the header of the loaded file's original data, which the focus-out check compares
// against; nullopt when no file is loaded.
std::optional<engine::Triple> loaded_xyz(ZezovUvirazGUI& w) {
    if (!w.loaded()) return std::nullopt;
    return w.loaded()->orig.header.xyz;
}

// Applies only the parts of a check that are set: an unset label_text keeps the line's text and an
// unset colour keeps its colour. Tone::error maps to the palette's ERROR and any other tone to
// WARNING. A missing label widget makes this a no-op.
void set_label(ZezovUvirazGUI& w, std::string_view name, const FieldCheck& c) {
    auto lbl = w.widget(name);
    if (!lbl) return;
    if (c.label_text) w.root().call({*lbl, "configure", "-text", *c.label_text});
    if (c.label_colour) {
        const Palette& p = palette();
        w.root().call({*lbl, "configure", "-fg", *c.label_colour == Tone::error ? p.ERROR : p.WARNING});
    }
}

void clear_xyz_label(ZezovUvirazGUI& w) {
    if (auto lbl = w.widget("_lbl_xyz_err")) w.root().call({*lbl, "configure", "-text", ""});
}

// Modal, OK-only error box parented to the root window.
void error_box(ZezovUvirazGUI& w, const std::string& title, const std::string& text) {
    w.services().message(tk::Message{tk::MessageIcon::error, title, text, tk::MessageButtons::ok, ROOT});
}

// The steps every import ends with: X, Y, Z in four decimals (each write notifying as typing does), the
// message line emptied, one journal line.
void fill_position(ZezovUvirazGUI& w, double x, double y, double z, const std::string& journal_text) {
    auto& p = w.form().position;
    p.x.set(four_decimals(x));
    p.y.set(four_decimals(y));
    p.z.set(four_decimals(z));
    // Cleared after the writes, so a message left by an earlier focus-out check does not stay
    // beside the imported values.
    clear_xyz_label(w);
    // The newline is appended here, so callers pass the bare journal text; the level is always
    // "info".
    w._log_write(journal_text + "\n", "info");
}

// Each position button starts disabled and plain, with 4 px on its right, and is registered by
// name; only the names in CONVERT_BUTTONS are switched later by _update_xyz_convert_btns_state.
void position_button(ZezovUvirazGUI& w, const std::string& path, std::string_view name, const std::string& text,
                     int width, const std::string& command, std::string_view side) {
    w.root().call({"button", path, "-text", text, "-command", command, "-font", ui_font(9), "-relief", "flat",
                   "-width", width, "-cursor", "hand2", "-state", "disabled"});
    _set_btn_prominence(w.root(), path, false);
    w.root().call({"pack", path, "-side", side, "-padx", std::vector<std::string>{"0", "4"}});
    w.set_widget(name, path);
}

// What tells one kind of processing report from another.
struct ReportKind {
    std::string_view key;
    // Translation key of the dialog and error-box titles; the chooser receives the key itself,
    // untranslated.
    std::string_view title_key;
    std::function<FileTypes()> filetypes;
    // Key into the remembered import folders, passed to _pick_xyz_import_file as its fmt.
    std::string_view folder_key;
    // Marker strings the plausibility check looks for; a file without them is not refused, the
    // user is asked first.
    const std::vector<std::string>* signatures;
    // Parses the whole file; whatever it throws is turned into an error box by import_report.
    src::ReportResult (*reader)(const std::filesystem::path&);
    bool chooser_always;          // the chooser opens for a single record too
    // Translation key handed to the frame chooser for its station line.
    std::string_view station_label_key;
};

// Shared by the ign and ppp kinds: a .txt/.TXT filter plus an all-files entry, built afresh on
// each call.
FileTypes ign_types() { return {{T("xyz_ign_filetype"), "*.txt *.TXT"}, {T("filetype_all"), "*"}}; }

// Linear search of a function-local static table built on first use; an unknown key throws
// std::out_of_range, so callers pass only "ign", "ppp", "rtx" or "scrs".
const ReportKind& report_kind(std::string_view key) {
    static const ReportKind kinds[] = {
        {"ign", "xyz_fmt_ign", ign_types, "ignf_network", &src::IGN_SIGNATURES, src::_parse_ign_report, false,
         "xyz_ign_station"},
        {"ppp", "xyz_fmt_ppp", ign_types, "ignf_ppp", &src::PPP_SIGNATURES, src::_parse_ppp_report, false,
         "xyz_ign_station"},
        {"rtx", "xyz_fmt_rtx", [] { return FileTypes{{"Trimble RTX (*.xml)", "*.xml *.XML"}, {T("filetype_all"), "*"}}; },
         "rtx", &src::RTX_SIGNATURES, src::_parse_rtx_report, false, "xyz_rtx_file"},
        {"scrs", "xyz_fmt_scrs", [] { return FileTypes{{"SCRS-PPP (*.sum)", "*.sum *.SUM"}, {T("filetype_all"), "*"}}; },
         "scrs", &src::SCRS_SIGNATURES, src::_parse_scrs_report, true, "xyz_ign_station"},
    };
    for (const auto& k : kinds) {
        if (k.key == key) return k;
    }
    throw std::out_of_range("no report kind " + std::string(key));
}

// One report import, the same sequence for the four kinds. Every reader error is shown with its own
// message, an unreadable CSRS-PPP summary included; a kinematic CSRS-PPP solution has a refusal of its own.
void import_report(ZezovUvirazGUI& w, std::string_view key) {
    const ReportKind& kind = report_kind(key);
    const std::string title = T(kind.title_key);
    const std::string path = _pick_xyz_import_file(w, title, kind.filetypes(), kind.folder_key);
    // An empty path means the picker was cancelled; nothing is changed.
    if (path.empty()) return;
    // When the signatures are missing, a yes/no question lets the user read the file anyway; any
    // answer but Yes stops the import.
    if (!src::_check_file_plausibility(path, *kind.signatures)) {
        tk::Message q{tk::MessageIcon::question, title, T("xyz_wrong_format", {{"fmt", title}}),
                      tk::MessageButtons::yes_no, ROOT};
        if (w.services().message(q) != tk::Answer::yes) return;
    }
    src::ReportResult report;
    // std::invalid_argument is caught before its base std::exception so that, for the scrs kind
    // only, the kinematic refusal can be recognised by its exact message and given its own box.
    try {
        report = kind.reader(path);
    } catch (const std::invalid_argument& e) {
        if (kind.key == "scrs" && std::string_view(e.what()) == src::SCRS_KINEMATIC) {
            error_box(w, title, "Les positions issues de calculs cinématiques ne sont pas prises en compte.");
        } else {
            error_box(w, T("error_title"), e.what());
        }
        return;
    } catch (const std::exception& e) {
        error_box(w, T("error_title"), e.what());
        return;
    }
    // A report that parsed but holds no frame record ends with an error box, leaving X, Y and Z
    // untouched.
    if (report.frames.empty()) {
        error_box(w, T("error_title"), T("xyz_ign_no_result"));
        return;
    }
    std::optional<src::FrameRecord> chosen;
    auto choose = [&] {
        // One record is taken without a dialog unless chooser_always is set (only scrs); several
        // records always open the modal chooser. Closing it without a choice leaves chosen empty
        // and the import stops below.
        if (report.frames.size() == 1 && !kind.chooser_always) {
            chosen = report.frames.front();
            return;
        }
        dialogs::IGNFrameChooser chooser(w.root(), ROOT, report.frames, report.station, std::string(kind.title_key),
                                         std::string(kind.station_label_key));
        chooser.wait();
        if (const auto* rec = chooser.result()) chosen = *rec;
    };
    // Only for ppp are exceptions from building or waiting for the chooser caught and shown; for
    // the other kinds they propagate to the caller.
    if (kind.key == "ppp") {
        try {
            choose();
        } catch (const std::exception& e) {
            error_box(w, T("error_title"), std::string("Erreur dialog:\n") + "choice of the reference frame: " + e.what());
            return;
        }
    } else {
        choose();
    }
    if (!chosen) return;
    // The journal line names the file without its folder and the chosen record's reference frame.
    fill_position(w, chosen->x, chosen->y, chosen->z,
                  T("xyz_ign_imported", {{"f", std::filesystem::path(path).filename().string()}, {"ref", chosen->ref}}));
}

// Reads the three texts with a decimal comma accepted; if any is empty or unreadable the line
// shows the incomplete-position error in the error colour and no dialog opens, otherwise the line
// is cleared and open receives the parsed triple.
void view_position(ZezovUvirazGUI& w, const std::function<void(const engine::Triple&)>& open) {
    const auto xyz = read_xyz_for_view(xyz_texts(w));
    auto lbl = w.widget("_lbl_xyz_err");
    if (!xyz) {
        if (lbl) w.root().call({*lbl, "configure", "-text", T("err_xyz_incomplete"), "-fg", palette().ERROR});
        return;
    }
    if (lbl) w.root().call({*lbl, "configure", "-text", ""});
    open(*xyz);
}

}  // namespace

// Children of the button row: for a section ".s" these are ".s.btns.imp" and ".s.btns.read".
std::string position_import_line(const std::string& section_path) { return position_button_row(section_path) + ".imp"; }
std::string position_reader_line(const std::string& section_path) { return position_button_row(section_path) + ".read"; }

void build_position_tools(ZezovUvirazGUI& w, const std::string& section_path) {
    tk::Owner& o = w.owner();
    // Each trace captures w by reference, so the window must outlive the owner holding these
    // callbacks.
    for (tk::Var* v : w.form().xyz()) o.on_write(*v, [&w] { _update_xyz_convert_btns_state(w); });
    // Two lines under the entries, as the column is too narrow for one: the imports, then the buttons
    // that read the position, on the right.
    tk::Interp& in = w.root();
    const std::string row = position_button_row(section_path);
    const std::string imports = position_import_line(section_path), readers = position_reader_line(section_path);
    // Both lines are packed before any button, so the import line sits above the reader line.
    for (const auto& f : {imports, readers}) {
        in.call({"frame", f, "-bg", palette().CARD_BG});
        in.call({"pack", f, "-fill", "x", "-pady", std::vector<std::string>{"0", "2"}});
    }
    position_button(w, imports + ".geo", "_btn_xyz_geo", T("xyz_btn_geo"), XYZ_BTN_WIDTH,
                    o.command([&w] { _import_xyz_geo(w); }), "left");
    position_button(w, imports + ".proj", "_btn_xyz_proj", T("xyz_btn_proj"), XYZ_BTN_WIDTH,
                    o.command([&w] { _import_xyz_proj(w); }), "left");
    position_button(w, imports + ".import", "_btn_import_xyz", T("xyz_btn_import"), XYZ_BTN_WIDTH,
                    o.command([&w] { _import_xyz(w); }), "left");
    // With -side right the first button packed is the rightmost: Convert LLH ends at the right
    // edge, Convert just left of it.
    position_button(w, readers + ".conv_llh", "_btn_convert_xyz_llh", T("xyz_btn_convert_llh"), XYZ_CONVERT_BTN_WIDTH,
                    o.command([&w] { _on_convert_xyz_llh(w); }), "right");
    position_button(w, readers + ".conv", "_btn_convert_xyz", T("xyz_btn_convert"), XYZ_CONVERT_BTN_WIDTH,
                    o.command([&w] { _on_convert_xyz(w); }), "right");
    const std::string_view entries[] = {"_ent_x", "_ent_y", "_ent_z"};
    for (std::size_t i = 0; i < 3; ++i) {
        auto ent = w.widget(entries[i]);
        if (!ent) continue;
        const std::string cmd = o.command([&w, i] { _on_xyz_focusout(w, i); });
        // The "+" prefix appends to the entry's existing bindings instead of replacing them;
        // FocusOut and Return run the same check for index i (0 X, 1 Y, 2 Z).
        for (const char* ev : {"<FocusOut>", "<Return>"}) w.root().call({"bind", *ent, ev, "+" + cmd});
    }
}

void bind_delta_checks(ZezovUvirazGUI& w) {
    const std::pair<std::string_view, char> entries[] = {{"_ent_dh", 'H'}, {"_ent_de", 'E'}, {"_ent_dn", 'N'}};
    for (const auto& [name, axis] : entries) {
        auto ent = w.widget(name);
        if (!ent) continue;
        // Same binding scheme as the X, Y, Z entries, with the axis letter in place of an index.
        const std::string cmd = w.owner().command([&w, axis] { _on_delta_focusout(w, axis); });
        for (const char* ev : {"<FocusOut>", "<Return>"}) w.root().call({"bind", *ent, ev, "+" + cmd});
    }
}

void _on_xyz_focusout(ZezovUvirazGUI& w, std::size_t index) {
    const FieldCheck c = xyz_focusout(xyz_texts(w), index, loaded_xyz(w));
    // The write fires the X, Y, Z trace and so updates the buttons; the explicit update below
    // covers checks that rewrite nothing.
    if (c.rewrite) w.form().xyz()[index]->set(*c.rewrite);
    set_label(w, "_lbl_xyz_err", c);
    _update_xyz_convert_btns_state(w);
}

void _update_xyz_convert_btns_state(ZezovUvirazGUI& w) {
    // Both the state and the prominent look follow one flag: a loaded file and three readable
    // texts (decimal comma accepted) with no error-level coherence entry.
    const bool possible = w.has_file() && xyz_conversion_possible(xyz_texts(w));
    for (auto name : CONVERT_BUTTONS) {
        auto b = w.widget(name);
        if (!b) continue;
        w.root().call({*b, "configure", "-state", possible ? "normal" : "disabled"});
        _set_btn_prominence(w.root(), *b, possible);
    }
}

void _on_delta_focusout(ZezovUvirazGUI& w, char axis) {
    // Any axis other than 'H' or 'E' selects N.
    tk::Var& var = axis == 'H' ? w.form().delta.dh : axis == 'E' ? w.form().delta.de : w.form().delta.dn;
    // Without a loaded file the check gets nullopt and reverts to zero.
    const std::optional<engine::Triple> orig = w.loaded() ? w.loaded()->orig.header.delta : std::nullopt;
    const FieldCheck c = delta_focusout(var.get(), axis, orig);
    // Order matters: message line, rewrite, then the modal box, and only after it closes the
    // revert; e.g. H = 120 shows the error, the box, then H becomes the loaded value in four
    // decimals.
    set_label(w, "_lbl_delta_err", c);
    if (c.rewrite) var.set(*c.rewrite);
    if (c.box) {
        w.services().message(tk::Message{tk::MessageIcon::warning, c.box->title, c.box->text, tk::MessageButtons::ok, ""});
    }
    if (c.rewrite_after_box) var.set(*c.rewrite_after_box);
}

void _import_xyz(ZezovUvirazGUI& w) {
    std::optional<std::string> key;
    {
        // The chooser lives in its own block, so its window is destroyed before the importer is
        // scheduled.
        dialogs::XYZFormatChooser chooser(w.root(), ROOT);
        chooser.wait();
        key = chooser.result();
    }
    if (!key) return;
    for (std::string_view k : {"free", "ign", "ppp", "rtx", "scrs"}) {
        if (*key == k) {
            // k views a string literal, so it is still valid when the callback runs; an unknown
            // key schedules nothing.
            w.owner().after(50, [&w, k] { run_xyz_import(w, k); });
            return;
        }
    }
}

void run_xyz_import(ZezovUvirazGUI& w, std::string_view key) {
    if (key == "free") _import_xyz_free(w);
    else if (key == "ign" || key == "ppp" || key == "rtx" || key == "scrs") import_report(w, key);
}

std::string _pick_xyz_import_file(ZezovUvirazGUI& w, const std::string& title, const FileTypes& filetypes,
                                  std::string_view fmt) {
    tk::FileDialog d;
    d.title = title;
    // Starts in the remembered folder, or with an empty initial folder when none is stored.
    d.initial_dir = settings::LAST_XYZ_IMPORT_DIRS.at(fmt).value_or("");
    d.filetypes = filetypes;
    d.parent = std::string(ROOT);
    const auto path = w.services().open_file(d);
    // Cancelled or empty: returns "" and leaves the settings untouched.
    if (!path || path->empty()) return {};
    // The folder is stored and the configuration written before the file is read, so it is
    // remembered even if reading fails.
    settings::LAST_XYZ_IMPORT_DIRS.at(fmt) = settings::folder_of(*path);
    w._persist_config();
    return *path;
}

void _import_xyz_free(ZezovUvirazGUI& w) {
    const std::string path = _pick_xyz_import_file(
        w, T("xyz_import_title"),
        {{T("xyz_filetype"), "*.csv *.CSV *.txt *.TXT *.dat *.DAT *.asc *.ASC"}, {T("filetype_all"), "*"}}, "free");
    if (path.empty()) return;
    std::optional<src::Xyz> xyz;
    std::string sep;
    // Exceptions from building or running the import dialog become an error box; a dialog closed
    // without a result changes nothing.
    try {
        dialogs::XYZImportDialog dlg(w.root(), w.services(), ROOT, path);
        dlg.wait();
        xyz = dlg.result();
        // "?" stands in the journal line when the dialog reports no separator.
        sep = dlg.result_sep().value_or("?");
    } catch (const std::exception& e) {
        error_box(w, T("error_title"), e.what());
        return;
    }
    if (!xyz) return;
    fill_position(w, xyz->x, xyz->y, xyz->z,
                  T("xyz_imported", {{"f", std::filesystem::path(path).filename().string()}, {"s", separator_display(sep)}}));
}

void _import_xyz_proj(ZezovUvirazGUI& w) {
    const auto r = dialogs::open_proj_to_ecef_dialog(w.root(), w.services(), ROOT);
    // No result means the dialog was cancelled; X, Y and Z stay as they were.
    if (!r) return;
    fill_position(w, r->x, r->y, r->z, T("xyz_proj_imported", {{"sys", r->system_word}}));
}

void _import_xyz_geo(ZezovUvirazGUI& w) {
    std::optional<dialogs::GeoToECEFDialog::Result> r;
    {
        dialogs::GeoToECEFDialog dlg(w.root(), w.services(), ROOT);
        dlg.wait();
        r = dlg.result();
    }
    if (!r) return;
    // The reference is the ellipsoid text up to its first space; with no space, find gives npos
    // and the whole text is kept ("A B" gives "A").
    const std::string ref = r->ellipsoid.substr(0, r->ellipsoid.find(' '));
    fill_position(w, r->x, r->y, r->z, T("xyz_geo_imported", {{"ref", ref}}));
}

// Each kind can also be started directly, taking the same path as after the format chooser.
void _import_xyz_ign(ZezovUvirazGUI& w) { import_report(w, "ign"); }
void _import_xyz_ppp(ZezovUvirazGUI& w) { import_report(w, "ppp"); }
void _import_xyz_rtx(ZezovUvirazGUI& w) { import_report(w, "rtx"); }
void _import_xyz_scrs(ZezovUvirazGUI& w) { import_report(w, "scrs"); }

void _on_convert_xyz_llh(ZezovUvirazGUI& w) {
    view_position(w, [&w](const engine::Triple& p) {
        // Read-only view, modal and waited for; nothing is written back.
        dialogs::ECEFToGeoDialog dlg(w.root(), w.services(), ROOT, p[0], p[1], p[2]);
        dlg.wait();
    });
}

void _on_convert_xyz(ZezovUvirazGUI& w) {
    // Same read as the LLH view, then the projected view.
    view_position(w, [&w](const engine::Triple& p) { dialogs::open_ecef_to_proj_dialog(w.root(), w.services(), ROOT, p[0], p[1], p[2]); });
}

}  // namespace kelvora::ui::mainwindow
