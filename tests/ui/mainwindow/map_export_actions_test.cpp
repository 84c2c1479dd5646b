// Locate and Export on the main window under Xvfb: the two buttons in the position row, what they read
// of the form, the message line, the journal line of an export, and Locate through the real chooser.
#include "mapexport/web_map.hpp"
#include "settings/i18n.hpp"
#include "settings/storage.hpp"
#include "ui/mainwindow/main_window.hpp"
#include "ui/mainwindow/map_export_actions.hpp"
#include "ui/theme.hpp"
#include "test_support.hpp"
#include "ui/tk_fixture.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace kelvora::ui::mainwindow;
namespace fs = std::filesystem;
namespace tk = kelvora::ui::tk;
using kelvora::testing::TkTest;

namespace {

// Reads at most n bytes in binary mode and shrinks the string to what was actually read (gcount),
// so a shorter file gives fewer bytes and a file that cannot be opened gives an empty string
// instead of n NUL characters.
std::string first_bytes(const std::string& path, std::size_t n) {
    std::ifstream f(path, std::ios::binary);
    std::string s(n, '\0');
    f.read(s.data(), static_cast<std::streamsize>(n));
    s.resize(static_cast<std::size_t>(f.gcount()));
    return s;
}

// Each window is built in English with the disclaimer already accepted, so button texts compare
// against English strings and no first-run dialog stands in the way; `services` records every
// dialog request and supplies the queued answers.
class MapExportWindowTest : public TkTest {
protected:
    std::unique_ptr<ZezovUvirazGUI> make() {
        kelvora::settings::set_lang("en");
        kelvora::testing::settings_with_disclaimer_accepted();
        return std::make_unique<ZezovUvirazGUI>(in(), services);
    }
    std::string cget(const std::string& w, const char* opt) { return call({w, "cget", opt}); }
};

}  // namespace

TEST_F(MapExportWindowTest, ButtonsStandDisabledInThePositionRow) {
    auto w = make();
    const auto locate = w->widget("_btn_locate_xyz");
    const auto kml = w->widget("_btn_export_kml");
    ASSERT_TRUE(locate && kml);
    EXPECT_EQ(cget(*locate, "-text"), "\U0001F5FA Locate");
    EXPECT_EQ(cget(*kml, "-text"), "\U0001F4BE Export KML/KMZ...");
    // The parent path must start with the row's path plus a dot, so each button has to sit in a
    // frame nested inside the row, not directly in it.
    for (const auto& b : {*locate, *kml})
        EXPECT_TRUE(call({"winfo", "parent", b}).starts_with(*w->widget("_xyz_btn_row") + ".")) << b;
    for (const auto& b : {*locate, *kml}) EXPECT_EQ(cget(b, "-state"), "disabled");
}

// The first export has a Y of "nan", so it must stop at the message line in the error colour
// before any save dialog is asked for; the second uses a decimal comma, which is accepted.
TEST_F(MapExportWindowTest, ExportWritesTheFileJournalsItAndABadPositionOnlySetsTheMessage) {
    auto w = make();
    kelvora::testing::TempDir t;
    const std::string out = (t / "p.kmz").string();
    const auto kml = *w->widget("_btn_export_kml");
    w->form().marker.name.set("AAER");
    auto& p = w->form().position;
    p.x.set("4201575.9");
    p.y.set("nan");
    p.z.set("4779065.1");
    call({kml, "configure", "-state", "normal"});   // the command itself, whatever the button update says
    // Tk ignores invoke on a disabled button, which is why the state is forced to normal just
    // before.
    call({kml, "invoke"});
    EXPECT_EQ(cget(*w->widget("_lbl_xyz_err"), "-text"), kelvora::settings::T("err_xyz_incomplete"));
    EXPECT_EQ(cget(*w->widget("_lbl_xyz_err"), "-fg"), kelvora::ui::palette().ERROR);
    EXPECT_TRUE(services.requests.empty());

    p.y.set("189508,7");
    // The queued answer of the save dialog; its ".kmz" suffix, not the proposed ".kml", decides
    // the archive format.
    services.paths = {out};
    call({kml, "configure", "-state", "normal"});   // the command itself, whatever the button update says
    call({kml, "invoke"});
    ASSERT_EQ(services.requests.size(), 1u);
    EXPECT_EQ(services.requests[0].kind, "save_file");
    // The proposed name is the marker name plus ".kml", whatever suffix the answer then carries.
    EXPECT_EQ(services.requests[0].dialog.initial_file, "AAER.kml");
    EXPECT_EQ(cget(*w->widget("_lbl_xyz_err"), "-text"), "");
    ASSERT_TRUE(fs::exists(out));
    // "PK" opens every ZIP archive, and a KMZ is one.
    EXPECT_EQ(first_bytes(out, 2), "PK");   // a KMZ archive by its suffix
    EXPECT_NE(w->journal().text().find("File exported: " + out), std::string::npos) << w->journal().text();
}

// Invoke returns only once the chooser is closed, so the click on its row is scheduled before the
// button is invoked; the 8000 ms destroy ends the chooser if the click never lands, so the test
// cannot hang.
TEST_F(MapExportWindowTest, LocateWritesThePreviewAndOpensTheChosenWebMap) {
    auto w = make();
    const auto locate = *w->widget("_btn_locate_xyz");
    w->form().marker.name.set("E2E LOCATE");
    auto& p = w->form().position;
    p.x.set("4201575.9");
    p.y.set("189508.7");
    p.z.set("4779065.1");
    tk::Owner o(in());
    // The real chooser opens over the window: the OpenStreetMap row is clicked once it is shown.
    o.after(30, [&] {
        // Processes pending events so the chooser is mapped and its row exists before the click is
        // generated.
        call({"update"});
        // try_call, so a row path that does not exist yet does not throw inside the timer
        // callback.
        in().try_call({"event", "generate", ".kml_viewer_chooser.body.row_osm.icon", "<ButtonPress-1>"});
    });
    o.after(8000, [&] { in().try_call({"destroy", ".kml_viewer_chooser"}); });
    call({locate, "configure", "-state", "normal"});
    call({locate, "invoke"});
    // The preview is written to the data directory, named after the marker with "_locate.kml", and
    // it is removed again so later runs start without it.
    const fs::path preview = kelvora::settings::_data_dir() / "E2E LOCATE_locate.kml";
    ASSERT_TRUE(fs::exists(preview));
    fs::remove(preview);
    ASSERT_EQ(services.requests.size(), 1u);
    // The expected URL comes from the same placemark conversion the window uses, so the test
    // checks that the chosen row and the position reach the opener, not the coordinate maths.
    const auto point = kelvora::ui::dialogs::placemark_of({4201575.9, 189508.7, 4779065.1}, "E2E LOCATE");
    EXPECT_EQ(services.requests[0].argv.at(0), kelvora::mapexport::_web_map_url("osm", point.lat, point.lon));
}
