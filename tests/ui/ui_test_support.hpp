// Shared by the window tests: a Tk interpreter on $DISPLAY (or a clear skip), and running the loop.
#pragma once
#include "settings/i18n.hpp"
#include "ui/tk/interp.hpp"
#include "ui/tk/owner.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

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

// Runs the loop for `ms` milliseconds.
inline void pump_for(ui::tk::Interp& in, int ms) {
    bool done = false;
    ui::tk::Owner o(in);
    o.after(ms, [&] { done = true; });
    in.run_until([&] { return done; });
}

}  // namespace kelvora::testing

// Declares `var`, a Tk interpreter, or skips the test when no display can be opened.
#define KELVORA_REQUIRE_DISPLAY(var)                                                                   \
    auto var = ::kelvora::testing::try_tk_interp();                                                    \
    if (!var)                                                                                          \
    GTEST_SKIP() << "no X display can be opened (DISPLAY=" << (std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "") \
                 << "); window tests need one (scripts/test starts Xvfb)"
