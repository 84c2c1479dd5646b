// The main window's start-up disclaimer, its About box and the donation reminder under Xvfb, with the
// settings file read back and the browser answered by the scripted services.
#include "settings/config.hpp"
#include "settings/i18n.hpp"
#include "settings/storage.hpp"
#include "ui/dialogs/about_dialog.hpp"
#include "ui/dialogs/disclaimer_dialog.hpp"
#include "ui/mainwindow/header_bar.hpp"
#include "ui/mainwindow/main_window.hpp"
#include "ui/theme.hpp"

#include "test_support.hpp"
#include "ui/tk_fixture.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

using namespace kelvora::ui::mainwindow;
namespace tk = kelvora::ui::tk;
namespace fs = std::filesystem;
namespace settings = kelvora::settings;
namespace dialogs = kelvora::ui::dialogs;
using kelvora::testing::pump_ms;
using kelvora::testing::pump_until;
using kelvora::testing::TkTest;
using Clock = std::chrono::steady_clock;

namespace {

// Asks Tk whether a window path exists. Any exception from the call counts as "no", so polling
// loops can keep asking after a root window has been destroyed.
bool exists(tk::Interp& in, const std::string& path) {
    try {
        return in.call({"winfo", "exists", path}) == "1";
    } catch (const std::exception&) {
        return false;
    }
}

// The main window waits for its disclaimer inside the loop it runs: a test answers from a timer of that
// loop. Once the dialog is up, `answer` runs (once); the delay since construction is noted.
class DisclaimerAnswer {
public:
    // The clock starts at construction and the first poll is armed at once, so shown_after_ms
    // measures from the moment the object is built. It should therefore be built right after the
    // window under test.
    DisclaimerAnswer(tk::Interp& in, std::function<void()> answer)
        : in_(in), o_(in), answer_(std::move(answer)), start_(Clock::now()) {
        arm();
    }
    bool answered() const { return answered_; }
    double shown_after_ms() const { return shown_after_ms_; }

private:
    // Polls every 2 ms. While the disclaimer path is absent, it schedules itself again from the
    // timer rather than recursing on the stack. On the first poll that finds the dialog, it
    // records the elapsed time, sets answered_ and runs answer_ without re-arming, so answer_ runs
    // once. The recorded delay can be up to one poll period late.
    void arm() {
        o_.after(2, [this] {
            if (!exists(in_, dialogs::DISCLAIMER_PATH)) return arm();
            shown_after_ms_ = std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
            answered_ = true;
            answer_();
        });
    }
    // The interpreter must outlive this object, since both the timers and exists use it.
    tk::Interp& in_;
    // Built on the same interpreter; arm schedules its timers through it.
    tk::Owner o_;
    std::function<void()> answer_;
    Clock::time_point start_;
    // Set before answer_ runs, so a pump predicate that sees it true knows the dialog was found,
    // even if answer_ destroys the dialog.
    bool answered_ = false;
    double shown_after_ms_ = 0;
};

// Creates the settings folder first so the write cannot fail on a fresh HOME. Binary mode writes
// the text byte for byte, and any earlier file is overwritten.
void write_config(const std::string& text) {
    const fs::path file = settings::_config_path();
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// Every test starts and ends with no settings file and English. TearDown also restores the light
// theme, so a test that changed theme or language leaves nothing behind.
class ShellTest : public TkTest {
protected:
    void SetUp() override {
        TkTest::SetUp();
        fs::remove(settings::_config_path());
        settings::set_lang("en");
    }
    void TearDown() override {
        // The window is destroyed before TkTest::TearDown, while its interpreter still exists.
        w_.reset();
        TkTest::TearDown();
        fs::remove(settings::_config_path());
        kelvora::ui::_apply_theme("light");
        settings::set_lang("en");
    }
    // Reads the file back from disk on each call, so assertions see what the window actually
    // wrote, not its in-memory config.
    settings::AppSettings stored() { return settings::load_config_file(settings::_config_path(), ""); }
    std::string cget(const std::string& w, const char* opt) { return call({w, "cget", opt}); }
    // Held by pointer so a test can destroy the window and build a new one to simulate the next
    // start of the program.
    std::unique_ptr<ZezovUvirazGUI> w_;
};

// ----- the disclaimer --------------------------------------------------------------------------------

TEST_F(ShellTest, DisclaimerAcceptedWithoutTheTickComesBackWithTheTickItIsStoredForGood) {
    expect_disclaimer = true;
    // First start, no settings: the dialog comes 200 ms after construction, over the built window.
    w_ = std::make_unique<ZezovUvirazGUI>(in(), services);
    // Right after construction the dialog is not there yet; it only appears from a timer of the
    // window's own loop.
    EXPECT_FALSE(exists(in(), dialogs::DISCLAIMER_PATH));
    // The checks run inside the timer callback, while the dialog is up and the window is waiting
    // on it.
    DisclaimerAnswer first(in(), [&] {
        call({"update"});
        EXPECT_EQ(call({"wm", "title", dialogs::DISCLAIMER_PATH}), "Warning");
        EXPECT_EQ(call({"wm", "resizable", dialogs::DISCLAIMER_PATH}), "0 0");
        EXPECT_EQ(call({"wm", "transient", dialogs::DISCLAIMER_PATH}), ".");
        // The dialog holds the grab, so it is modal over the main window.
        EXPECT_EQ(call({"grab", "current"}), dialogs::DISCLAIMER_PATH);
        EXPECT_GE(std::stoi(call({"winfo", "width", dialogs::DISCLAIMER_PATH})), dialogs::DISCLAIMER_MIN_WIDTH);
        EXPECT_EQ(cget(dialogs::DISCLAIMER_TEXT, "-text"), settings::T("disclaimer_text"));
        EXPECT_EQ(cget(dialogs::DISCLAIMER_REFUSE, "-text"), "Decline");
        // The form's sections exist before the dialog appears, as the comment above states.
        EXPECT_TRUE(exists(in(), ZezovUvirazGUI::section_path(Slot::action_bar))) << "the form is built first";
        // Accepts with the "don't show again" box left unticked.
        call({dialogs::DISCLAIMER_ACCEPT, "invoke"});
    });
    // Both conditions are needed: answered alone would pass before the accept has closed the
    // dialog.
    ASSERT_TRUE(pump_until(in(), [&] { return first.answered() && !exists(in(), dialogs::DISCLAIMER_PATH); }));
    EXPECT_GE(first.shown_after_ms(), DISCLAIMER_DELAY_MS - 1);   // Tk's timers round to whole milliseconds
    EXPECT_TRUE(exists(in(), ".")) << "the program goes on";
    // Neither the disk nor the in-memory config records an unticked acceptance, so the next start
    // asks again.
    EXPECT_FALSE(fs::exists(settings::_config_path())) << "an acceptance without the tick is not stored";
    EXPECT_FALSE(w_->config().disclaimer_accepted);

    // Next start: asked again; ticked this time.
    w_.reset();
    // There is still no settings file, so this start shows the disclaimer again.
    w_ = std::make_unique<ZezovUvirazGUI>(in(), services);
    DisclaimerAnswer second(in(), [&] {
        // The tick comes first, so it is already set when Accept reads it.
        call({dialogs::DISCLAIMER_DONT_SHOW, "invoke"});
        call({dialogs::DISCLAIMER_ACCEPT, "invoke"});
    });
    ASSERT_TRUE(pump_until(in(), [&] { return second.answered() && !exists(in(), dialogs::DISCLAIMER_PATH); }));
    // Checked as soon as the dialog is gone, with no further pumping, so the write happens during
    // the accept itself.
    ASSERT_TRUE(fs::exists(settings::_config_path())) << "written at once";
    EXPECT_TRUE(stored().disclaimer_accepted);

    // And the start after that shows nothing.
    w_.reset();
    w_ = std::make_unique<ZezovUvirazGUI>(in(), services);
    // Pumping for twice the delay gives a scheduled disclaimer ample time to appear, so its
    // absence means none was scheduled.
    pump_ms(in(), 2 * DISCLAIMER_DELAY_MS);
    EXPECT_FALSE(exists(in(), dialogs::DISCLAIMER_PATH));
    // Nothing was asked of the services, for example opening a page, on any of the three starts.
    EXPECT_TRUE(services.requests.empty());
}

// A refusal ends the application: each case runs on an interpreter of its own, whose root window goes.
TEST_F(ShellTest, DisclaimerDeclinedClosedOrOutlivedEndsTheApplicationAndStoresNothing) {
    // Each case names one way of ending the disclaimer without acceptance, and the action that
    // performs it on a given interpreter.
    struct Case {
        const char* name;
        std::function<void(tk::Interp&)> answer;
    };
    const Case cases[] = {
        {"Decline with the box ticked",
         [](tk::Interp& in) {
             in.call({dialogs::DISCLAIMER_DONT_SHOW, "invoke"});
             in.call({dialogs::DISCLAIMER_REFUSE, "invoke"});
         }},
        {"the close box",
         [](tk::Interp& in) {
             in.call({dialogs::DISCLAIMER_DONT_SHOW, "invoke"});
             // The close box is simulated by evaluating the script bound to WM_DELETE_WINDOW,
             // which is what the window manager's close button triggers.
             in.call({"eval", in.call({"wm", "protocol", dialogs::DISCLAIMER_PATH, "WM_DELETE_WINDOW"})});
         }},
        {"the main window closed while the dialog is open", [](tk::Interp& in) { in.call({"destroy", "."}); }},
    };
    // Background errors reported by tk during the three cases are collected here and must stay
    // empty.
    std::vector<std::string> errors;
    tk::set_error_reporter([&](std::string_view where, std::string_view what) {
        errors.push_back(std::string(where) + ": " + std::string(what));
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh interpreter and fresh services for each case, because the case destroys the root
        // window and leaves the fixture's interpreter unusable.
        tk::Interp own;
        tk::ScriptedServices own_services;
        auto w = std::make_unique<ZezovUvirazGUI>(own, own_services);
        DisclaimerAnswer answer(own, [&] { c.answer(own); });
        // Waits until the root window itself is gone, which is how the application ends.
        ASSERT_TRUE(pump_until(own, [&] { return answer.answered() && !exists(own, "."); }));
        // A further 50 ms lets any callback still pending after the root window went run, so an
        // error it raises would reach the reporter.
        pump_ms(own, 50);
        // Even the two cases with the box ticked leave no settings file.
        EXPECT_FALSE(fs::exists(settings::_config_path()));
        EXPECT_TRUE(own_services.requests.empty());
        // The window is destroyed explicitly before answer's timers and the case's interpreter go
        // out of scope.
        w.reset();
    }
    // Unhooked before `errors` goes out of scope, so the lambda cannot be called after this test.
    tk::set_error_reporter({});
    EXPECT_EQ(errors, std::vector<std::string>{});
}

// ----- the About box ---------------------------------------------------------------------------------

TEST(AboutSite, TheEnglishPageForEnglishTheHomePageOtherwise) {
    // English gets the site's English page. Every other language in the loop gets the bare home
    // page.
    EXPECT_EQ(dialogs::about_site_url("en"), "https://kelvora.org/?lang=en");
    for (const char* lang : {"fr", "es", "pt", "pt_br"}) EXPECT_EQ(dialogs::about_site_url(lang), "https://kelvora.org");
}

TEST_F(ShellTest, AboutBoxIsModalUnwaitedAndItsLinksGoToTheBrowser) {
    // Each language builds its own window, so the About box texts follow the language set just
    // before.
    for (const char* lang : {"fr", "en"}) {
        SCOPED_TRACE(lang);
        settings::set_lang(lang);
        kelvora::testing::settings_with_disclaimer_accepted();
        w_ = std::make_unique<ZezovUvirazGUI>(in(), services);
        // Requests made while the window was built are dropped, so the indices below start at 0
        // for this language.
        services.requests.clear();

        call({HDR_ABOUT, "invoke"});   // returns at once: nobody waits for the box
        ASSERT_TRUE(exists(in(), dialogs::ABOUT_PATH));
        // Lets the box map and take its grab before grab, title and geometry are read.
        call({"update"});
        EXPECT_EQ(call({"grab", "current"}), dialogs::ABOUT_PATH);
        EXPECT_EQ(call({"wm", "title", dialogs::ABOUT_PATH}), "Kelvora  v1.10");
        EXPECT_EQ(cget(dialogs::ABOUT_VERSION, "-text"), "version 1.10.11");
        EXPECT_EQ(call({"wm", "resizable", dialogs::ABOUT_PATH}), "1 1");
        EXPECT_EQ(call({"wm", "minsize", dialogs::ABOUT_PATH}), "420 360");
        // The licence text widget is disabled, so it cannot be edited, but `get` still reads its
        // full text.
        EXPECT_EQ(cget(dialogs::ABOUT_LICENCE, "-state"), "disabled");
        EXPECT_EQ(call({dialogs::ABOUT_LICENCE, "get", "1.0", "end-1c"}), settings::T("about_license"));
        EXPECT_EQ(cget(dialogs::ABOUT_DONATE, "-text"), settings::T("about_donate"));

        // The site and donate labels act as links on a left click.
        call({"event", "generate", dialogs::ABOUT_SITE, "<Button-1>"});
        call({"event", "generate", dialogs::ABOUT_DONATE, "<Button-1>"});
        // Exactly one open request per click, in click order.
        ASSERT_EQ(services.requests.size(), 2u);
        EXPECT_EQ(services.requests[0].kind, "open");
        EXPECT_EQ(services.requests[0].argv, std::vector<std::string>{dialogs::about_site_url(lang)});
        EXPECT_EQ(services.requests[1].argv, std::vector<std::string>{"https://kelvora.org/donate"});
        call({dialogs::ABOUT_HELP, "invoke"});
        ASSERT_EQ(services.requests.size(), 3u);
        EXPECT_EQ(services.requests[2].kind, "open");
        const std::string help_url = services.requests[2].argv.at(0);
        // The help page is opened at the licence chapter of the current language, for example a
        // URL ending in "#fr-licence" under French.
        const std::string chapter = std::string("#") + lang + "-licence";
        EXPECT_EQ(help_url.substr(help_url.size() - chapter.size()), chapter) << help_url;
        // Unlike OK, the help button keeps the box open and modal.
        EXPECT_TRUE(exists(in(), dialogs::ABOUT_PATH)) << "the help button leaves the box open";
        EXPECT_EQ(call({"grab", "current"}), dialogs::ABOUT_PATH);

        // Reopened after OK: a box built anew with a logo of its own, the old one freed.
        const std::string logo = cget(dialogs::ABOUT_LOGO, "-image");
        call({dialogs::ABOUT_OK, "invoke"});
        // OK destroys the box and releases its grab.
        EXPECT_FALSE(exists(in(), dialogs::ABOUT_PATH));
        EXPECT_EQ(call({"grab", "current"}), "");
        call({HDR_ABOUT, "invoke"});
        ASSERT_TRUE(exists(in(), dialogs::ABOUT_PATH));
        // A reopened box gets a new image, and lsearch returning -1 shows the old one is no longer
        // among the interpreter's images.
        EXPECT_NE(cget(dialogs::ABOUT_LOGO, "-image"), logo);
        EXPECT_EQ(call({"lsearch", "-exact", call({"image", "names"}), logo}), "-1");
        // Destroying the window while the box is open also removes the box; this also clears the
        // way for the next language's window.
        w_.reset();
        EXPECT_FALSE(exists(in(), dialogs::ABOUT_PATH)) << "the box goes with the window";
    }
}

// ----- the donation reminder -----------------------------------------------------------------------------

TEST(DonationReminder, GivenAtTheFiftiethSuccessAndAtEveryMultipleOf250) {
    // before and shown are the stored state, n the expected new count, remind whether this success
    // reminds, and shown_after the flag to store.
    struct Case {
        std::int64_t before;
        bool shown;
        std::int64_t n;
        bool remind;
        bool shown_after;
    };
    // Rows read as follows. 49→50 reminds. 59→60 with the flag unset reminds too, so a missed 50th
    // is made up later. 249→250 and 499→500 remind again even with the flag set. Negative counts
    // advance without reminding: -251→-250 is no reminder and clears the flag. The maximum value
    // stays as it is without overflowing.
    const Case cases[] = {
        {0, false, 1, false, false},      {48, false, 49, false, false},  {49, false, 50, true, true},
        {50, true, 51, false, true},      {248, true, 249, false, true},  {249, true, 250, true, true},
        {250, true, 251, false, true},    {499, true, 500, true, true},   {749, false, 750, true, true},
        {59, false, 60, true, true},      {-3, false, -2, false, false},  {-251, true, -250, false, false},
        {std::numeric_limits<std::int64_t>::max(), true, std::numeric_limits<std::int64_t>::max(), false, true},
    };
    for (const auto& c : cases) {
        const DonationStep s = donation_step(c.before, c.shown);
        EXPECT_EQ(s.n_successful_ops, c.n) << c.before;
        EXPECT_EQ(s.remind, c.remind) << c.before;
        EXPECT_EQ(s.donation_prompt_shown, c.shown_after) << c.before;
    }
    // Fresh settings: exactly the 50th, 250th and 500th of 500 successes give a reminder.
    std::int64_t n = 0;
    bool shown = false;
    std::vector<std::int64_t> reminders;
    for (int i = 0; i < 500; ++i) {
        const DonationStep s = donation_step(n, shown);
        n = s.n_successful_ops;
        shown = s.donation_prompt_shown;
        if (s.remind) reminders.push_back(n);
    }
    EXPECT_EQ(reminders, (std::vector<std::int64_t>{50, 250, 500}));
}

TEST_F(ShellTest, DonationReminderShowsInTheJournalAndTheBarAndAClickOpensThePage) {
    // The window starts at 48 successes, two short of the first reminder.
    write_config("[general]\ndisclaimer_accepted = true\nn_successful_ops = 48\n");
    w_ = std::make_unique<ZezovUvirazGUI>(in(), services);
    ASSERT_FALSE(w_->journal().pane().empty()) << "the log section gives the journal its pane";
    // One call to succeed raises the stored count by one, as the 48→49 step below shows.
    auto succeed = [&] { w_->for_each_section([&](FormSection& s) { s.operation_succeeded(*w_); }); };
    // The exact and only journal text expected once the reminder has been given.
    const std::string line = "💙 If this tool saves you time, a small donation is always appreciated: "
                             "https://kelvora.org/donate\n";

    succeed();   // the 49th: counted and written, nothing shown
    EXPECT_EQ(stored().n_successful_ops, 49);
    EXPECT_FALSE(stored().donation_prompt_shown);
    // An empty geometry manager means the alert label is not packed, so not shown.
    EXPECT_EQ(call({"winfo", "manager", HDR_DONATION_ALERT}), "");
    EXPECT_EQ(w_->journal().text().find("💙"), std::string::npos);

    succeed();   // the 50th
    EXPECT_EQ(stored().n_successful_ops, 50);
    // The reminder flag is written to disk at the same moment the count reaches 50.
    EXPECT_TRUE(stored().donation_prompt_shown);
    EXPECT_EQ(w_->journal().text(), line);
    EXPECT_EQ(call({"winfo", "manager", HDR_DONATION_ALERT}), "pack");
    // Right after the version label, with 8 pixels on its right.
    call({"update"});
    // The alert sits right of the version label: its x equals the label's x plus its width plus 8
    // pixels of padding.
    EXPECT_EQ(std::stoi(call({"winfo", "x", HDR_DONATION_ALERT})),
              std::stoi(call({"winfo", "x", HDR_VERSION})) + std::stoi(call({"winfo", "width", HDR_VERSION})) + 8);

    succeed();   // the 51st: nothing more
    // The 51st success adds no second line to the journal.
    EXPECT_EQ(w_->journal().text(), line);

    // The open request will fail. The click still makes one request and no message box is shown.
    services.start_failures = {"no browser here"};
    call({"event", "generate", HDR_DONATION_ALERT, "<Button-1>"});
    ASSERT_EQ(services.requests.size(), 1u) << "no box, whether or not the page opened";
    EXPECT_EQ(services.requests[0].kind, "open");
    EXPECT_EQ(services.requests[0].argv, std::vector<std::string>{"https://kelvora.org/donate"});
    EXPECT_EQ(call({"winfo", "manager", HDR_DONATION_ALERT}), "") << "hidden after the click";
    // The flag on disk stays set, so hiding the label does not re-arm the 50th reminder.
    EXPECT_TRUE(stored().donation_prompt_shown) << "hiding the label does not reset the period";

    // The Donate button opens the same page; a rebuild leaves the reminder hidden.
    call({HDR_DONATE, "invoke"});
    EXPECT_EQ(services.requests.back().argv, std::vector<std::string>{"https://kelvora.org/donate"});
    // Only the in-memory count is set, so the next success is the 250th.
    w_->config().n_successful_ops = 249;
    succeed();
    EXPECT_EQ(call({"winfo", "manager", HDR_DONATION_ALERT}), "pack") << "the 250th reminds again";
    // After a rebuild the label is hidden again, while the disk keeps the count of 250.
    w_->rebuild();
    EXPECT_EQ(call({"winfo", "manager", HDR_DONATION_ALERT}), "");
    EXPECT_EQ(stored().n_successful_ops, 250);
}

TEST_F(ShellTest, TheDonationPageIsASettingAndAnAddressThatIsNoWebPageIsNotOpened) {
    // A custom https page is used as stored. An address that is no web page is replaced by the
    // default donation page.
    for (const auto& [stored_url, opened] : std::vector<std::pair<std::string, std::string>>{
             {"https://example.org/give", "https://example.org/give"},
             {"file:///etc/passwd", "https://kelvora.org/donate"}}) {
        SCOPED_TRACE(stored_url);
        // A count of 60 with the flag unset gives a reminder on the next success, as the 59→60
        // table row shows, so the journal line carries the address.
        write_config("[general]\ndisclaimer_accepted = true\ndonation_prompt_shown = false\nn_successful_ops = 60\n"
                     "donation_url = " + stored_url + "\n");
        w_ = std::make_unique<ZezovUvirazGUI>(in(), services);
        services.requests.clear();
        w_->for_each_section([&](FormSection& s) { s.operation_succeeded(*w_); });
        EXPECT_NE(w_->journal().text().find("appreciated: " + opened + "\n"), std::string::npos);
        // The header's Donate button and the About box's donate link make the two requests counted
        // below. Opening the About box and pressing OK request nothing.
        call({HDR_DONATE, "invoke"});
        call({HDR_ABOUT, "invoke"});
        call({"update"});   // Tk hands mouse events only to a mapped window
        call({"event", "generate", dialogs::ABOUT_DONATE, "<Button-1>"});
        call({dialogs::ABOUT_OK, "invoke"});
        ASSERT_EQ(services.requests.size(), 2u);
        for (const auto& r : services.requests) EXPECT_EQ(r.argv, std::vector<std::string>{opened});
        // The donation address survives the settings writes the window made for the count and the
        // flag.
        EXPECT_EQ(stored().donation_url, opened) << "kept through the window's writes";
        w_.reset();
    }
}

// Each saved file and each KML/KMZ export counts one success; a failed save does not.
TEST_F(ShellTest, SavesAndExportsAreCountedFailuresAreNot) {
    kelvora::testing::TempDir tmp;
    kelvora::testing::settings_with_disclaimer_accepted();
    w_ = std::make_unique<ZezovUvirazGUI>(in(), services);
    // A real observation file from the shared test data, loaded in the background until has_file
    // turns true.
    const std::string input = kelvora::testing::shared_data("rinex/mixed211.05o").string();
    w_->form().file.input.set(input);
    w_->_load_file(input);
    ASSERT_TRUE(pump_until(in(), [&] { return w_->has_file(); }, 20000));
    const std::string save = *w_->widget("_btn_save");
    // The save button is idle when it is enabled again and shows its normal label, not a busy one.
    auto idle = [&] {
        return call({save, "cget", "-state"}) == "normal" && call({save, "cget", "-text"}) == settings::T("btn_save");
    };

    // The target folder does not exist, so this save fails.
    w_->form().output.path.set((tmp / "missing" / "out.05o").string());
    call({save, "invoke"});
    // Waits until the button is idle and some service request, which the failure produces here,
    // has been made.
    ASSERT_TRUE(pump_until(in(), [&] { return idle() && !services.requests.empty(); }, 20000));
    // Extra time for a late count to land before checking it stayed at 0.
    pump_ms(in(), 50);
    EXPECT_EQ(w_->config().n_successful_ops, 0) << "a failed save is no success";

    w_->form().output.path.set((tmp / "out.05o").string());
    call({save, "invoke"});
    // The successful save raises the count on disk to 1; the next line then waits for the button
    // to be idle again before exporting.
    ASSERT_TRUE(pump_until(in(), [&] { return stored().n_successful_ops == 1; }, 20000));
    ASSERT_TRUE(pump_until(in(), idle, 20000));

    w_->form().position.x.set("4201575.9");
    w_->form().position.y.set("189508.7");
    w_->form().position.z.set("4779065.1");
    // The scripted save-file dialog answers the export with this path.
    services.paths = {(tmp / "p.kml").string()};
    call({*w_->widget("_btn_export_kml"), "invoke"});
    ASSERT_TRUE(fs::exists(tmp / "p.kml"));
    // The KML export is counted like a save, so the count on disk reaches 2.
    EXPECT_EQ(stored().n_successful_ops, 2);
}

}  // namespace

namespace {

// Screenshots of the disclaimer, the About box and the header bar with its reminder, in both themes and
// two languages, when KELVORA_SHOT_DIR names a folder.
TEST_F(ShellTest, Screenshots) {
    const char* out = std::getenv("KELVORA_SHOT_DIR");
    // Taking screenshots needs an output folder; without one, this test is skipped.
    if (!out) GTEST_SKIP() << "set KELVORA_SHOT_DIR to take screenshots";
    expect_disclaimer = true;   // shown here by the test itself
    // Waits 300 ms for drawing to settle, then captures the window by its X id with the external
    // import command.
    auto shot = [&](const std::string& win, const std::string& name) {
        pump_ms(in(), 300);
        const std::string id = call({"winfo", "id", win});
        std::system(("import -window " + id + " " + out + "/" + name + ".png").c_str());
    };
    for (const char* theme : {"dark", "light"}) {
        for (const char* lang : {"fr", "en"}) {
            const std::string tag = std::string(theme) + "_" + lang;
            // Starting at 49 means the single success below is the 50th, so the header shot shows
            // the reminder.
            write_config(std::string("[general]\ndisclaimer_accepted = true\nn_successful_ops = 49\ntheme = ") +
                         theme + "\nlanguage = " + lang + "\n");
            w_ = std::make_unique<ZezovUvirazGUI>(in(), services);
            // A fixed size and position make the shots comparable between themes and languages.
            call({"wm", "geometry", ".", "1400x800+0+0"});
            w_->for_each_section([&](FormSection& s) { s.operation_succeeded(*w_); });
            shot(HDR_BAR, "header_" + tag);
            {
                // Built directly and scoped, so the dialog is destroyed right after its shot,
                // before the About box opens.
                dialogs::DisclaimerDialog dlg(in(), ".");
                shot(dlg.path(), "disclaimer_" + tag);
            }
            call({HDR_ABOUT, "invoke"});
            shot(dialogs::ABOUT_PATH, "about_" + tag);
            call({dialogs::ABOUT_OK, "invoke"});
            w_.reset();
        }
    }
}

}  // namespace
