// The Save button under Xvfb: its refusals, the suffix completion, the replacement question with its
// backup copy, the worker's journal lines, the saved state and the restored button.
#include <gtest/gtest.h>

#include <filesystem>

#include "settings/i18n.hpp"
#include "test_support.hpp"
#include "ui/mainwindow/main_window.hpp"
#include "ui/tk/var.hpp"
#include "ui/tk_fixture.hpp"

using namespace kelvora::ui::mainwindow;
namespace tk = kelvora::ui::tk;
namespace fs = std::filesystem;
using kelvora::testing::pump_until;
using kelvora::testing::read_file;
using kelvora::testing::shared_data;
using kelvora::testing::TempDir;
using kelvora::testing::TkTest;

namespace {

// Fixture for Save button tests: each test builds a real main window on the interpreter of TkTest
// and reads back the message boxes the window asked `services` to show.
class SaveCommandTest : public TkTest {
protected:
    // Sets English and an accepted disclaimer before building the window, so the expected box
    // texts are the English ones and no disclaimer request is recorded first. The input field is
    // filled before the load, and the loop is pumped for up to 20000 ms until the window has a
    // file. An EXPECT is used rather than an ASSERT, so the window is still returned after a
    // timeout.
    std::unique_ptr<ZezovUvirazGUI> loaded_window(const fs::path& file) {
        kelvora::settings::set_lang("en");
        kelvora::testing::settings_with_disclaimer_accepted();
        auto w = std::make_unique<ZezovUvirazGUI>(in(), services);
        w->form().file.input.set(file.string());   // as the file dialog of Browse does
        w->_load_file(file.string());
        EXPECT_TRUE(pump_until(in(), [&] { return w->has_file(); }, 20000));
        return w;
    }
    // The path comes from the window's own widget lookup and is dereferenced without a check, so
    // the name must exist.
    std::string save_button(ZezovUvirazGUI& w) { return *w.widget("_btn_save"); }
    // A save counts as finished only when the button is back to normal and its caption is back to
    // the translated btn_save text. Checking the state alone would accept a button that still
    // shows another caption.
    bool idle(ZezovUvirazGUI& w) {
        return call({save_button(w), "cget", "-state"}) == "normal" &&
               call({save_button(w), "cget", "-text"}) == kelvora::settings::T("btn_save");
    }
    // Keeps only requests of kind "message", in the order they were posted. Tests compare either
    // the whole list or just its last entry.
    std::vector<std::string> box_texts() {
        std::vector<std::string> out;
        for (const auto& r : services.requests)
            if (r.kind == "message") out.push_back(r.message.text);
        return out;
    }
};

}  // namespace

// First half: a window with no file. The button starts disabled, so it is enabled by hand to reach
// the command's own refusal. The inner scope destroys the window before the manual TearDown.
TEST_F(SaveCommandTest, RefusesWithoutAFileOrAnOutputName) {
    kelvora::settings::set_lang("en");
    kelvora::testing::settings_with_disclaimer_accepted();
    {
        ZezovUvirazGUI w(in(), services);
        EXPECT_EQ(call({save_button(w), "cget", "-state"}), "disabled");
        call({save_button(w), "configure", "-state", "normal"});
        call({save_button(w), "invoke"});
        ASSERT_EQ(box_texts(), std::vector<std::string>{"Please load a RINEX file first."});
    }
    // Clears the first window's interpreter state, and the requests are cleared next, so the
    // second check sees only the box of the second window.
    TearDown();

    services.requests.clear();
    auto lw = loaded_window(shared_data("rinex/mixed211.05o"));
    // An output made only of spaces is refused like an empty one.
    lw->form().output.path.set("   ");
    call({save_button(*lw), "invoke"});
    EXPECT_EQ(box_texts(), std::vector<std::string>{"Please set an output file."});
}

TEST_F(SaveCommandTest, SavesOnAWorkerAndReportsInTheJournal) {
    TempDir tmp;
    auto w = loaded_window(shared_data("rinex/mixed211.05o"));
    w->form().observer.observer.set("Dupont");
    EXPECT_FALSE(w->saved_flag());
    // The suffix is completed synchronously by the invoke: the path is checked right after it,
    // before any pumping. For example, site_edited gets the input's .05o.
    w->form().output.path.set((tmp / "site_edited").string());   // no suffix: the input's is added
    call({save_button(*w), "invoke"});
    EXPECT_EQ(w->form().output.path.get(), (tmp / "site_edited.05o").string()) << ::testing::PrintToString(box_texts());
    // Waits for the side log as well as the idle button, because the pipeline reports the log
    // after the saved output.
    ASSERT_TRUE(pump_until(in(), [&] { return idle(*w) && fs::exists(tmp / "site_edited.log"); }, 20000));
    EXPECT_TRUE(w->saved_flag());
    const std::string out = read_file(tmp / "site_edited.05o");
    EXPECT_NE(out.find("Dupont              ABC INSTITUTE"), std::string::npos);
    const std::string journal = w->journal().text();
    EXPECT_NE(journal.find("Processing…"), std::string::npos) << journal;
    EXPECT_NE(journal.find("✔ File saved: " + (tmp / "site_edited.05o").string()), std::string::npos) << journal;
    EXPECT_NE(read_file(tmp / "site_edited.log").find("== JOURNAL =="), std::string::npos);
    // Only the last box is checked, which is the success message naming the final path.
    EXPECT_EQ(box_texts().back(), "File saved:\n" + (tmp / "site_edited.05o").string());
    // 200 ms later the size line shows the written file's size.
    ASSERT_TRUE(pump_until(in(), [&] { return w->form().output.filesize.get().find("✔") != std::string::npos; }));
}

TEST_F(SaveCommandTest, AnExistingOutputIsReplacedOnlyWhenConfirmedWithAnOptionalBackup) {
    TempDir tmp;
    auto w = loaded_window(shared_data("rinex/mixed211.05o"));
    const fs::path out = tmp / "out.05o";
    kelvora::testing::write_file(out, "old contents\n");
    w->form().output.path.set(out.string());

    // A single "no" answers the replacement question. No worker starts, the old file is untouched
    // and the button stays normal.
    services.answers = {tk::Answer::no};   // do not replace
    call({save_button(*w), "invoke"});
    EXPECT_EQ(read_file(out), "old contents\n");
    EXPECT_EQ(call({save_button(*w), "cget", "-state"}), "normal");

    // The first "yes" confirms the replacement and the second accepts the backup. The old contents
    // end up in the output name plus .bak.
    services.answers = {tk::Answer::yes, tk::Answer::yes};   // replace, with a backup copy
    call({save_button(*w), "invoke"});
    ASSERT_TRUE(pump_until(in(), [&] { return idle(*w) && fs::exists(tmp / "out.log"); }, 20000));
    EXPECT_EQ(read_file(tmp / "out.05o.bak"), "old contents\n");
    EXPECT_NE(read_file(out).find("END OF HEADER"), std::string::npos);
}

TEST_F(SaveCommandTest, AFailedSaveLeavesTheFormUnsavedAndRestoresTheButton) {
    TempDir tmp;
    auto w = loaded_window(shared_data("rinex/mixed211.05o"));
    w->form().observer.observer.set("Dupont");
    w->form().output.path.set((tmp / "missing-folder" / "out.05o").string());
    call({save_button(*w), "invoke"});
    // Waits until exactly one box has been posted, which is the error box for the folder that does
    // not exist.
    ASSERT_TRUE(pump_until(in(), [&] { return idle(*w) && box_texts().size() == 1; }, 20000));
    EXPECT_FALSE(w->saved_flag());
    EXPECT_NE(w->journal().text().find("✖ "), std::string::npos);
    EXPECT_EQ(services.requests.back().message.icon, tk::MessageIcon::error);
}

// The button is disabled right after the invoke, which shows the save is running on a worker.
TEST_F(SaveCommandTest, QuittingWaitsForASaveInFlight) {
    TempDir tmp;
    auto w = loaded_window(shared_data("rinex/GRAS00FRA_R_20223151700_15M_01S_MO.rnx"));
    w->form().output.path.set((tmp / "out.rnx").string());
    call({save_button(*w), "invoke"});
    EXPECT_EQ(call({save_button(*w), "cget", "-state"}), "disabled");
    // What _on_quit does first: every section ends its work in flight (the save), running the loop meanwhile.
    w->for_each_section([&](FormSection& s) { s.before_quit(*w); });
    EXPECT_TRUE(idle(*w));
    EXPECT_TRUE(w->saved_flag());
    EXPECT_TRUE(fs::exists(tmp / "out.rnx"));
}
