// The windowed mode with its collaborators answered in the test: the already-running path, the start
// file (loaded 100 ms later, or a warning 200 ms later), the maximised root, and the exit status.
#include "app/windowed_mode.hpp"

#include "settings/i18n.hpp"
#include "test_support.hpp"
#include "ui/ui_test_support.hpp"
#include "ui/tk/owner.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>

using namespace kelvora::app;
namespace tk = kelvora::ui::tk;
using Clock = std::chrono::steady_clock;
using kelvora::testing::pump_for;

namespace {

struct RecordingWindow : StartWindow {
    Clock::time_point start = Clock::now();
    std::vector<std::pair<std::string, int>> events;   // (what, ms after construction)
    int ms() const {
        return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
    }
    void set_input(const std::string& p) override { events.emplace_back("input " + p, ms()); }
    void _load_file(const std::string& p) override { events.emplace_back("load " + p, ms()); }
};

}  // namespace

TEST(WindowedMode, AnotherInstanceGivesOnlyItsMessageAndStatusZero) {
    kelvora::settings::set_lang("en");
    std::vector<std::pair<std::string, std::string>> boxes;
    bool root_made = false;
    WindowedDeps deps = WindowedDeps::real();
    deps.acquire_lock = [] { return false; };
    deps.show_startup_error = [&](std::string_view t, std::string_view m) { boxes.emplace_back(t, m); };
    deps.make_root = [&]() -> std::unique_ptr<tk::Interp> {
        root_made = true;
        return nullptr;
    };
    EXPECT_EQ(run_windowed(std::string("file.rnx"), deps), 0);
    EXPECT_FALSE(root_made);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, "Already running");
    EXPECT_EQ(boxes[0].second,
              "Kelvora is already open.\n\nOnly one instance of the application can be running at a time.");
}

TEST(WindowedMode, StartFileIsShownAtOnceAndLoadedLaterOrReportedMissing) {
    KELVORA_REQUIRE_DISPLAY(display);
    display.reset();   // only the test's own interpreters are used below
    kelvora::settings::set_lang("en");
    kelvora::testing::TempDir t;
    const std::string existing = (t / "a [b] $c.rnx").string();
    kelvora::testing::write_file(existing, "x");
    const std::string missing = (t / "missing {x}.rnx").string();

    struct Case {
        std::optional<std::string> file;
        std::vector<std::string> events;
        bool warning;
    };
    const Case cases[] = {
        {existing, {"input " + existing, "load " + existing}, false},
        {missing, {}, true},
        {std::string(), {}, false},
        {std::nullopt, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.value_or("(none)"));
        tk::Interp in;
        tk::ScriptedServices services;
        RecordingWindow window;
        auto scheduled = Clock::now();
        schedule_start_file(in, services, window, c.file);
        // The path is set at once; the load waits for the timer, which only the event loop can run.
        if (!c.events.empty()) {
            ASSERT_EQ(window.events.size(), 1u) << "the path is in the field before the load";
        }
        pump_for(in, 300);
        std::vector<std::string> what;
        for (const auto& [w, at] : window.events) what.push_back(w);
        EXPECT_EQ(what, c.events);
        if (window.events.size() == 2) {
            // Tk's timers count whole milliseconds on their own clock: allow the last one of rounding.
            EXPECT_GE(window.events[1].second, 99);
        }
        ASSERT_EQ(services.requests.size(), c.warning ? 1u : 0u);
        if (c.warning) {
            const auto& box = services.requests[0].message;
            EXPECT_EQ(box.icon, tk::MessageIcon::warning);
            EXPECT_EQ(box.title, "Error");
            EXPECT_EQ(box.text, "The specified file cannot be found:\n" + missing);
        }
        (void)scheduled;
    }
}

TEST(WindowedMode, EmptyWindowIsTitledMaximisedAndTheLoopEndsWithStatusZero) {
    KELVORA_REQUIRE_DISPLAY(display);
    display.reset();   // only the test's own interpreters are used below
    kelvora::settings::set_lang("en");
    std::string title, zoomed;
    bool main_window_made = false;
    WindowedDeps deps = WindowedDeps::real();
    deps.acquire_lock = [] { return true; };
    deps.make_services = [](tk::Interp&) -> std::unique_ptr<tk::Services> {
        return std::make_unique<tk::ScriptedServices>();
    };
    auto real_window = deps.make_main_window;
    deps.make_main_window = [&](tk::Interp& in, tk::Services& s) {
        main_window_made = true;
        return real_window(in, s);
    };
    deps.run_loop = [&](tk::Interp& in) {
        // The user closes the window once it is on the screen. Tk reports the zoomed state only after the
        // window is mapped and the X server has answered, which a loaded machine can take long for: the
        // window is watched until then (or for at most 20 s), never read at a fixed delay.
        const auto until = Clock::now() + std::chrono::seconds(20);
        std::function<void()> watch = [&] {
            zoomed = in.call({"wm", "attributes", ".", "-zoomed"});
            if (zoomed != "1" && Clock::now() < until) {
                in.owner().after(10, watch);
                return;
            }
            title = in.call({"wm", "title", "."});
            in.call({"destroy", "."});
        };
        in.owner().after(10, watch);
        in.run_loop();
    };
    EXPECT_EQ(run_windowed(std::nullopt, deps), 0);
    EXPECT_TRUE(main_window_made);
    EXPECT_EQ(title, "Kelvora  v1.10");
    EXPECT_EQ(zoomed, "1");
}
