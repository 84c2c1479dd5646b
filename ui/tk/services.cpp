#include "ui/tk/services.hpp"

#include "mapexport/system_open.hpp"
#include "ui/tk/interp.hpp"

namespace kelvora::ui::tk {

namespace {

// Both info and any value the switch does not list come out as "info".
const char* icon_name(MessageIcon i) {
    switch (i) {
        case MessageIcon::warning: return "warning";
        case MessageIcon::error: return "error";
        case MessageIcon::question: return "question";
        case MessageIcon::info: break;
    }
    return "info";
}

// Both ok and any value the switch does not list come out as "ok".
const char* type_name(MessageButtons b) {
    switch (b) {
        case MessageButtons::ok_cancel: return "okcancel";
        case MessageButtons::yes_no: return "yesno";
        case MessageButtons::yes_no_cancel: return "yesnocancel";
        case MessageButtons::retry_cancel: return "retrycancel";
        case MessageButtons::ok: break;
    }
    return "ok";
}

// Any text other than the four listed ones, including "cancel" and "", maps to cancel. This also
// covers a closed box.
Answer answer_of(std::string_view s) {
    if (s == "ok") return Answer::ok;
    if (s == "yes") return Answer::yes;
    if (s == "no") return Answer::no;
    if (s == "retry") return Answer::retry;
    return Answer::cancel;
}

}  // namespace

// The icon, type, title and message options are always sent. -parent is added only for a non-empty
// path, so an empty parent leaves Tk's default.
Answer TkServices::message(const Message& m) {
    std::vector<Word> w{"tk_messageBox", "-icon", icon_name(m.icon), "-type", type_name(m.buttons),
                        "-title", m.title, "-message", m.text};
    if (!m.parent.empty()) {
        w.emplace_back("-parent");
        w.emplace_back(m.parent);
    }
    return answer_of(interp_.call(w));
}

// Each option is sent only when its field is non-empty. with_types is false for the directory
// chooser, which drops -initialfile, -defaultextension and -filetypes because tk_chooseDirectory
// takes none of them.
std::optional<std::string> TkServices::file_dialog(const char* command, const FileDialog& d, bool with_types) {
    std::vector<Word> w{command};
    auto opt = [&](const char* name, const std::string& value) {
        if (value.empty()) return;
        w.emplace_back(name);
        w.emplace_back(value);
    };
    opt("-title", d.title);
    opt("-initialdir", d.initial_dir);
    if (with_types) {
        opt("-initialfile", d.initial_file);
        opt("-defaultextension", d.default_ext);
        if (!d.filetypes.empty()) {
            std::vector<std::string> types;
            for (const auto& [label, patterns] : d.filetypes) {
                // Each pair becomes a two-element Tcl list of the label and its patterns. The
                // patterns are split as a Tcl list and then rejoined, so ("RINEX", "*.rnx *.obs")
                // gives {RINEX {*.rnx *.obs}}.
                types.push_back(make_list({label, make_list(split_list(patterns))}));
            }
            w.emplace_back("-filetypes");
            w.emplace_back(types);   // a list of {label {patterns}} entries
        }
    }
    opt("-parent", d.parent);
    std::string path = interp_.call(w);
    // Tk returns "" on cancel, so an empty result can never come back as a path.
    if (path.empty()) return std::nullopt;
    return path;
}

std::optional<std::string> TkServices::open_file(const FileDialog& d) { return file_dialog("tk_getOpenFile", d, true); }
std::optional<std::string> TkServices::save_file(const FileDialog& d) { return file_dialog("tk_getSaveFile", d, true); }
std::optional<std::string> TkServices::choose_directory(const FileDialog& d) {
    return file_dialog("tk_chooseDirectory", d, false);
}

void TkServices::clipboard_set(std::string_view text) {
    // The clear comes first so that the append replaces the clipboard instead of adding to it.
    // "--" stops text that starts with "-" from being read as an option.
    interp_.call({"clipboard", "clear"});
    interp_.call({"clipboard", "append", "--", text});
}

std::string TkServices::clipboard_get() {
    std::string out;
    // Only TclError is swallowed here; any other exception still propagates.
    try {
        out = interp_.call({"clipboard", "get"});
    } catch (const TclError&) {
        // An empty clipboard is no error for the program.
    }
    return out;
}

// This default can only report that the start failed, naming argv[0] or nothing when argv is
// empty. share_streams is ignored.
std::optional<std::string> Services::start_program(const std::vector<std::string>& argv, bool) {
    if (launch(argv)) return std::nullopt;
    return "cannot start " + (argv.empty() ? std::string() : argv[0]);
}

std::optional<std::string> Services::open_with_system_why(std::string_view target) {
    if (open_with_system(target)) return std::nullopt;
    return "cannot open " + std::string(target);
}

// Succeeds when start_program gives no message. The child's output is always discarded here.
bool TkServices::launch(const std::vector<std::string>& argv) { return !start_program(argv, false); }

bool TkServices::open_with_system(std::string_view target) { return !open_with_system_why(target); }

// A failed start is reported by spawn_detached throwing. The exception's what() becomes the
// returned reason.
std::optional<std::string> TkServices::start_program(const std::vector<std::string>& argv, bool share_streams) {
    try {
        mapexport::spawn_detached(argv,
                                  share_streams ? mapexport::ChildOutput::inherit : mapexport::ChildOutput::discard);
        return std::nullopt;
    } catch (const std::exception& e) {
        return std::string(e.what());
    }
}

std::optional<std::string> TkServices::open_with_system_why(std::string_view target) {
    try {
        mapexport::_open_with_system_default(std::string(target));
        return std::nullopt;
    } catch (const std::exception& e) {
        return std::string(e.what());
    }
}

// Each call is recorded even when its answer comes from the queue. Once the queue is empty, an
// ok-only box answers ok and every other button set answers cancel.
Answer ScriptedServices::message(const Message& m) {
    requests.push_back({"message", m, {}, {}});
    if (!answers.empty()) {
        Answer a = answers.front();
        answers.erase(answers.begin());
        return a;
    }
    return m.buttons == MessageButtons::ok ? Answer::ok : Answer::cancel;
}

// kind is the name given by the calling override. A nullopt entry in paths and an empty queue both
// read as a cancelled dialog.
std::optional<std::string> ScriptedServices::path(const char* kind, const FileDialog& d) {
    requests.push_back({kind, {}, d, {}});
    if (paths.empty()) return std::nullopt;
    auto p = paths.front();
    paths.erase(paths.begin());
    return p;
}

// A nullopt entry lets that one start succeed. An empty queue lets every later start succeed.
std::optional<std::string> ScriptedServices::next_failure() {
    if (start_failures.empty()) return std::nullopt;
    auto f = start_failures.front();
    start_failures.erase(start_failures.begin());
    return f;
}

// Program starts and system openings draw from the same failure queue, in the order they are
// called.
std::optional<std::string> ScriptedServices::start_program(const std::vector<std::string>& argv, bool) {
    requests.push_back({"launch", {}, {}, argv});
    return next_failure();
}

std::optional<std::string> ScriptedServices::open_with_system_why(std::string_view target) {
    // The target is recorded as the single element of argv.
    requests.push_back({"open", {}, {}, {std::string(target)}});
    return next_failure();
}

}  // namespace kelvora::ui::tk
