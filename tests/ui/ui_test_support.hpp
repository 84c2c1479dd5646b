// Shared by the window tests: a Tk interpreter on $DISPLAY (or a clear skip), and running the loop.
#pragma once
#include "settings/i18n.hpp"
#include "settings/storage.hpp"
#include "ui/tk/interp.hpp"
#include "ui/tk/owner.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

namespace kelvora::testing {

inline std::unique_ptr<ui::tk::Interp> try_tk_interp() {
    try {
        return std::make_unique<ui::tk::Interp>();
    } catch (const ui::tk::TclError&) {
        return nullptr;
    }
}

// Sets the interface language for one scope and puts the previous one back.
struct LangGuard {
    std::string saved = settings::current_lang();
    explicit LangGuard(std::string_view lang) { settings::set_lang(lang); }
    ~LangGuard() { settings::set_lang(saved); }
    LangGuard(const LangGuard&) = delete;
    LangGuard& operator=(const LangGuard&) = delete;
};

// Gives `widget` the keyboard focus of this application, taking it back as often as needed. Generated key
// events go to the focus window, and Tk drops them while another program on the same display holds the
// display's focus (the window tests of a parallel run share one display). Tk learns of a lost focus only
// while it handles events, so a key generated right after this returns reaches `widget`.
inline void take_focus(ui::tk::Interp& in, const std::string& widget, int timeout_ms = 20000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (in.call({"focus"}) != widget) {
        in.call({"focus", "-force", widget});
        in.call({"update"});
        if (in.call({"focus"}) == widget) break;
        if (std::chrono::steady_clock::now() >= until) {
            throw std::runtime_error("the keyboard focus cannot be taken for " + widget);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

// One key press into `widget` (a keysym such as "x", "period" or "Return"), as the keyboard sends it.
inline void press_key(ui::tk::Interp& in, const std::string& widget, const std::string& keysym) {
    take_focus(in, widget);
    in.call({"event", "generate", widget, "<KeyPress>", "-keysym", keysym});
}

// A click of mouse button 1 on `widget` with the pointer over it, as a user's: X11 shows a box "active"
// meanwhile.
inline void click_over(ui::tk::Interp& in, const std::string& widget) {
    in.call({"update"});
    in.call({"event", "generate", widget, "<Enter>", "-x", 3, "-y", 3});
    in.call({"event", "generate", widget, "<ButtonPress-1>", "-x", 3, "-y", 3});
    in.call({"event", "generate", widget, "<ButtonRelease-1>", "-x", 3, "-y", 3});
    in.call({"update"});
}

// The main window shows its start-up disclaimer 200 ms after construction and waits for it, unless the
// settings hold it accepted for good. Window tests that are not about the disclaimer start with such
// settings: with no settings file, this writes one that holds only the acceptance (every other value
// keeps its default); an existing file is left as the test made it.
inline void settings_with_disclaimer_accepted() {
    const std::filesystem::path file = settings::_config_path();
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) return;
    std::filesystem::create_directories(file.parent_path(), ec);
    std::ofstream(file, std::ios::binary) << "[general]\ndisclaimer_accepted = true\n";
}

// Runs the loop for `ms` milliseconds.
inline void pump_for(ui::tk::Interp& in, int ms) {
    bool done = false;
    ui::tk::Owner o(in);
    o.after(ms, [&] { done = true; });
    in.run_until([&] { return done; });
}

// True when the run must have a display (scripts/test sets KELVORA_REQUIRE_DISPLAY=1): a window test then
// fails where it would otherwise skip, so a run whose display died cannot pass without its window tests.
inline bool display_required() {
    const char* v = std::getenv("KELVORA_REQUIRE_DISPLAY");
    return v && *v && std::string_view(v) != "0";
}

inline std::string no_display_message() {
    const char* d = std::getenv("DISPLAY");
    return std::string("no X display can be opened (DISPLAY=") + (d ? d : "") +
           "); window tests need one (scripts/test starts Xvfb)";
}

}  // namespace kelvora::testing

// Fails the test when the run requires a display, skips it otherwise (for a plain run without DISPLAY).
#define KELVORA_NO_DISPLAY()                                                                           \
    if (::kelvora::testing::display_required()) GTEST_FAIL() << ::kelvora::testing::no_display_message(); \
    else GTEST_SKIP() << ::kelvora::testing::no_display_message()

// Declares `var`, a Tk interpreter, or ends the test when no display can be opened (see above).
#define KELVORA_REQUIRE_DISPLAY(var)                                                                   \
    auto var = ::kelvora::testing::try_tk_interp();                                                    \
    if (!var) {                                                                                        \
        KELVORA_NO_DISPLAY();                                                                          \
    }                                                                                                  \
    static_assert(true)
