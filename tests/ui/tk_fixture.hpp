// The window tests' common ground: one Tk interpreter for the whole test binary (made on first use, on
// $DISPLAY; a test skips clearly when no display can be opened, or fails when the run requires one), pumping the event loop until a
// condition holds, and scripted desktop services. Each test starts with an empty root window and leaves
// one behind: TkTest destroys what the test built.
#pragma once
#include "ui/dialogs/disclaimer_dialog.hpp"
#include "ui/tk/interp.hpp"
#include "ui/tk/owner.hpp"
#include "ui/tk/services.hpp"
#include "ui/ui_test_support.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

namespace kelvora::testing {

// The binary's interpreter, or null when no display can be opened (asked once).
inline ui::tk::Interp* shared_tk_interp() {
    static std::unique_ptr<ui::tk::Interp> interp = [] {
        try {
            return std::make_unique<ui::tk::Interp>();
        } catch (const ui::tk::TclError&) {
            return std::unique_ptr<ui::tk::Interp>();
        }
    }();
    return interp.get();
}

// Runs the event loop until `done` answers true or `timeout_ms` has passed; returns the last answer.
inline bool pump_until(ui::tk::Interp& in, const std::function<bool()>& done, int timeout_ms = 5000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    bool timed_out = false;
    ui::tk::Owner o(in);
    // A heartbeat keeps the loop waking up, so `done` is asked again even when no event comes.
    std::function<void()> beat = [&] {
        if (std::chrono::steady_clock::now() >= until) timed_out = true;
        else o.after(5, beat);
    };
    o.after(5, beat);
    in.run_until([&] { return done() || timed_out; });
    return done();
}

// Runs the loop for `ms` milliseconds.
inline void pump_ms(ui::tk::Interp& in, int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    pump_until(in, [&] { return std::chrono::steady_clock::now() >= until; }, ms + 1000);
}

// Base of the window tests: `in()` is the shared interpreter, `services` answer boxes and dialogs.
//
// A main window whose settings lack the disclaimer's acceptance shows its disclaimer 200 ms after it was
// built and waits for it inside the loop, so a test would wait for ever. Tests not about the disclaimer
// start with it accepted (settings_with_disclaimer_accepted()); should one forget, the fixture fails it
// with that advice and accepts the dialog, instead of hanging. A disclaimer test sets
// `expect_disclaimer` and answers the dialog itself.
class TkTest : public ::testing::Test {
protected:
    void SetUp() override {
        interp_ = shared_tk_interp();
        if (!interp_) {
            KELVORA_NO_DISPLAY();
        }
        guard_ = std::make_unique<ui::tk::Owner>(*interp_);
        watch_disclaimer();
    }
    void watch_disclaimer() {
        guard_->after(50, [this] {
            if (!expect_disclaimer && interp_->call({"winfo", "exists", ui::dialogs::DISCLAIMER_PATH}) == "1") {
                ADD_FAILURE() << "a main window showed its start-up disclaimer: give the test's settings the "
                                 "disclaimer's acceptance (settings_with_disclaimer_accepted())";
                interp_->try_call({ui::dialogs::DISCLAIMER_ACCEPT, "invoke"});
            }
            watch_disclaimer();
        });
    }
    void TearDown() override {
        guard_.reset();
        if (!interp_) return;
        for (const auto& w : ui::tk::split_list(interp_->call({"winfo", "children", "."}))) {
            interp_->try_call({"destroy", w});
        }
        interp_->try_call({"update"});
    }
    ui::tk::Interp& in() { return *interp_; }
    // True when the Tcl command's result is `expected` (for EXPECT_EQ-free checks in pump_until).
    std::string call(std::initializer_list<ui::tk::Word> words) { return interp_->call(words); }

    ui::tk::ScriptedServices services;
    bool expect_disclaimer = false;

private:
    ui::tk::Interp* interp_ = nullptr;
    std::unique_ptr<ui::tk::Owner> guard_;
};

}  // namespace kelvora::testing
