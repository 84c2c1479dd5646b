// What the dialog tests share: a host window standing in for the main window, the errors reported at
// the Tcl/C++ boundary, typing into an entry as a keyboard does, and reading widget options back.
#pragma once
#include "ui/theme.hpp"
#include "ui/tk/interp.hpp"
#include "ui/tk/owner.hpp"

#include "settings/i18n.hpp"
#include "ui/ui_test_support.hpp"

#include <string>
#include <vector>

namespace kelvora::testing {

// Collects what the boundary reports while it lives.
struct ReportedErrors {
    std::vector<std::string> lines;
    ReportedErrors() {
        ui::tk::set_error_reporter([this](std::string_view where, std::string_view what) {
            lines.push_back(std::string(where) + ": " + std::string(what));
        });
    }
    ~ReportedErrors() { ui::tk::set_error_reporter(nullptr); }
};

// A plain top-level "host" window, mapped, as the dialogs' parent; the language and theme are put back
// to English and dark when the test ends.
struct Host {
    ui::tk::Interp& in;
    std::string path = ".host";
    explicit Host(ui::tk::Interp& interp) : in(interp) {
        in.call({"toplevel", path, "-width", 900, "-height", 700});
        in.call({"update"});
    }
    ~Host() {
        in.try_call({"destroy", path});
        settings::set_lang("en");
        ui::_apply_theme("dark");
    }
    std::string cget(const std::string& w, const char* option) { return in.call({w, "cget", option}); }
    bool exists(const std::string& w) { return in.call({"winfo", "exists", w}) == "1"; }
    // Replaces the entry's text through the widget, as a paste does: a deletion, then one insertion.
    void type(const std::string& entry, const std::string& text) {
        in.call({entry, "delete", 0, "end"});
        if (!text.empty()) in.call({entry, "insert", "end", text});
    }
    // Real key presses into the entry (ASCII keys: digits, '.', '-', ' ').
    void keys(const std::string& entry, const std::string& text) {
        for (char c : text) {
            std::string sym = c == '.' ? "period" : c == '-' ? "minus" : c == ' ' ? "space" : std::string(1, c);
            press_key(in, entry, sym);
        }
    }
};

}  // namespace kelvora::testing
