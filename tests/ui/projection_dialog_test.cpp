// The two projection dialogs on the test display, opened from a fake host window: menus chosen through
// the comboboxes, coordinates typed, result texts read back, named projections saved and deleted (the
// file in the test HOME), a grid picked through the scripted file dialog, and nothing running once the
// window is gone.
#include "ui/dialogs/ecef_to_proj_dialog.hpp"
#include "ui/dialogs/geoid_dat_params_dialog.hpp"
#include "ui/dialogs/proj_to_ecef_dialog.hpp"

#include "geodesy/geocentric.hpp"
#include "geodesy/projection_stores.hpp"
#include "settings/i18n.hpp"
#include "settings/remembered.hpp"
#include "test_support.hpp"
#include "ui/theme.hpp"
#include "projection_test_support.hpp"
#include "ui_test_support.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace kelvora::ui::dialogs;
namespace g = kelvora::geodesy;
namespace tk = kelvora::ui::tk;
namespace fs = std::filesystem;
using kelvora::testing::pump_for;
using kelvora::testing::read_file;
using kelvora::testing::TempDir;
using kelvora::testing::write_file;

namespace {

using kelvora::testing::reset_projection_state;

// Gives each dialog a parent toplevel of fixed size. It resets the shared projection state both
// when built and when destroyed, so tests do not see each other's zones, grids or saved
// projections.
struct Host {
    explicit Host(tk::Interp& in) : in_(in) {
        reset_projection_state();
        in.call({"toplevel", ".host"});
        in.call({"wm", "geometry", ".host", "900x700+50+50"});
    }
    ~Host() {
        // try_call, so a host already destroyed by a test does not make the destructor throw.
        in_.try_call({"destroy", ".host"});
        reset_projection_state();
    }
    tk::Interp& in_;
};

// Chooses entry `index` of a read-only combobox as a click in its list does.
void choose(tk::Interp& in, const std::string& cb, int index) {
    // Setting `current` alone does not run the dialog's handler; the virtual event that a click
    // would send is generated as well.
    in.call({cb, "current", index});
    in.call({"event", "generate", cb, "<<ComboboxSelected>>"});
}

void type_into(tk::Interp& in, const std::string& entry, const std::string& text) {
    // Clears the whole entry first, so the text replaces what was there rather than being
    // appended.
    in.call({entry, "delete", 0, "end"});
    in.call({entry, "insert", "end", text});
}

// Reads an entry's current contents.
std::string text_of(tk::Interp& in, const std::string& w) { return in.call({w, "get"}); }
// Reads a label's text, used for error lines and status messages.
std::string label_of(tk::Interp& in, const std::string& w) { return in.call({w, "cget", "-text"}); }
// Whether the widget is placed (packed or gridded) now; independent of when the X server maps it.
bool mapped(tk::Interp& in, const std::string& w) { return !in.call({"winfo", "manager", w}).empty(); }

}  // namespace

TEST(ProjDialogs, ProjToEcefTypedPointAndOk) {
    KELVORA_REQUIRE_DISPLAY(in);
    Host host(*in);
    tk::ScriptedServices sv;
    ProjToECEFDialog dlg(*in, sv, ".host");
    // Lets the dialog finish its deferred setup before its state is read.
    pump_for(*in, 50);
    // rfind with position 0 is a prefix test, so the dialog is a child of the host window.
    EXPECT_EQ(dlg.path().rfind(".host.", 0), 0u);
    EXPECT_EQ(in->call({"wm", "title", dlg.path()}), "Projected → ECEF Conversion");
    // The dialog opens on UTM, with the projection menu disabled and OK disabled until a valid
    // point exists.
    EXPECT_TRUE(mapped(*in, dlg.widget(ProjectionDialog::PATH_UTM)));
    EXPECT_EQ(in->call({dlg.widget(ProjectionDialog::PATH_PROJECTION), "cget", "-state"}), "disabled");
    EXPECT_EQ(in->call({dlg.widget(ProjectionDialog::PATH_OK), "cget", "-state"}), "disabled");

    // France – métropole, then its conic-zone entry: the CC frame replaces the UTM one.
    choose(*in, dlg.widget(ProjectionDialog::PATH_ZONE), 3);
    // Index 3 of the zone menu is the France mainland entry.
    EXPECT_EQ(dlg.model().system(), "France métropolitaine  (RGF93 / L93)");
    pump_for(*in, 20);
    // Choosing that zone unplaces the UTM frame.
    EXPECT_FALSE(mapped(*in, dlg.widget(ProjectionDialog::PATH_UTM)));
    choose(*in, dlg.widget(ProjectionDialog::PATH_PROJECTION), 1);
    pump_for(*in, 20);
    EXPECT_TRUE(mapped(*in, dlg.widget(ProjectionDialog::PATH_CC)));
    // The conic frame starts with zone 46.
    EXPECT_EQ(text_of(*in, dlg.widget(ProjectionDialog::PATH_CC_ZONE)), "46");
    choose(*in, dlg.widget(ProjectionDialog::PATH_PROJECTION), 0);

    // A comma is accepted as the decimal mark. With the northing still empty, no northing error is
    // shown yet.
    type_into(*in, dlg.widget(ProjectionDialog::PATH_E), "652469,022709");
    EXPECT_EQ(dlg.model().err_N(), "");
    type_into(*in, dlg.widget(ProjectionDialog::PATH_N), "6862035.259420");
    type_into(*in, dlg.widget(ProjectionDialog::PATH_HAE), "100");
    EXPECT_EQ(text_of(*in, dlg.widget(ProjectionDialog::PATH_GEO_DD)), "  48.856600000°     2.352200000°");
    // OK becomes enabled only once easting, northing and height all parse.
    EXPECT_EQ(in->call({dlg.widget(ProjectionDialog::PATH_OK), "cget", "-state"}), "normal");
    // A typed key reaches the model as well.
    in->call({dlg.widget(ProjectionDialog::PATH_N), "icursor", "end"});
    const int before = dlg.model().compute_count();
    kelvora::testing::press_key(*in, dlg.widget(ProjectionDialog::PATH_N), "x");
    pump_for(*in, 20);
    // The key event alone triggered at least one new computation.
    EXPECT_GT(dlg.model().compute_count(), before);
    EXPECT_EQ(label_of(*in, dlg.widget(ProjectionDialog::PATH_ERR_N)), "Invalid northing");
    // An invalid northing replaces the result with a placeholder.
    EXPECT_EQ(text_of(*in, dlg.widget(ProjectionDialog::PATH_RESULT)), "\u2014");
    type_into(*in, dlg.widget(ProjectionDialog::PATH_N), "6862035.259420");

    in->call({dlg.widget(ProjectionDialog::PATH_COPY), "invoke"});
    // Copy puts a four-line text on the clipboard, three of its lines ending in a newline.
    EXPECT_EQ(std::count(sv.clipboard.begin(), sv.clipboard.end(), '\n'), 3);
    in->call({dlg.widget(ProjectionDialog::PATH_OK), "invoke"});
    // OK yields a result, closes the dialog and saves the chosen zone and projection as the last
    // used.
    ASSERT_TRUE(dlg.result());
    EXPECT_EQ(dlg.result()->system_word, "France");
    EXPECT_TRUE(dlg.closed());
    EXPECT_EQ(g::_load_last_zone(), (g::LastZone{"France – métropole", "Lambert 93  (RGF93v2b)"}));
}

TEST(ProjDialogs, EcefToProjShowsAndClosesWithNothing) {
    KELVORA_REQUIRE_DISPLAY(in);
    Host host(*in);
    tk::ScriptedServices sv;
    // An ECEF point built from latitude, longitude and ellipsoidal height, with the semi-minor
    // axis computed as a·(1−f).
    const g::Ecef p = g::_geo_to_ecef(48.8566, 2.3522, 48.2, g::PROJ_A, g::PROJ_A * (1 - g::PROJ_F));
    ECEFToProjDialog dlg(*in, sv, ".host", p.x, p.y, p.z);
    EXPECT_EQ(in->call({"wm", "title", dlg.path()}), "ECEF → Projected Conversion");
    // In this direction the projected fields are outputs, so they are read-only but filled at
    // once.
    EXPECT_EQ(in->call({dlg.widget(ProjectionDialog::PATH_E), "cget", "-state"}), "readonly");
    EXPECT_NE(text_of(*in, dlg.widget(ProjectionDialog::PATH_E)), "");
    // Zone 0 is outside 1–60: an error is shown and the easting is cleared.
    type_into(*in, dlg.widget(ProjectionDialog::PATH_UTM_ZONE), "0");
    EXPECT_EQ(label_of(*in, dlg.widget(ProjectionDialog::PATH_ERR_E)), "Invalid UTM zone (1–60)");
    EXPECT_EQ(text_of(*in, dlg.widget(ProjectionDialog::PATH_E)), "");
    // With a valid zone the result line comes back.
    type_into(*in, dlg.widget(ProjectionDialog::PATH_UTM_ZONE), "31");
    EXPECT_EQ(text_of(*in, dlg.widget(ProjectionDialog::PATH_RESULT)).substr(0, 2), "E=");
    // Constant N: H = h - N.
    in->call({dlg.widget(std::string(ProjectionDialog::PATH_HGT_MODE) + "2"), "invoke"});
    pump_for(*in, 20);
    EXPECT_TRUE(mapped(*in, dlg.widget(ProjectionDialog::PATH_CONST_N)));
    // A comma decimal again: with h = 48.2 and N = 44.2, H = 48.2 − 44.2 = 4.0000.
    type_into(*in, dlg.widget(ProjectionDialog::PATH_CONST_N), "44,2");
    EXPECT_EQ(text_of(*in, dlg.widget(ProjectionDialog::PATH_HAE)), "4.0000");
    // Close leaves the dialog closed without a result.
    in->call({dlg.widget(ProjectionDialog::PATH_CLOSE), "invoke"});
    EXPECT_TRUE(dlg.closed());
}

TEST(ProjDialogs, SaveAndDeleteNamedProjection) {
    KELVORA_REQUIRE_DISPLAY(in);
    Host host(*in);
    tk::ScriptedServices sv;
    ProjToECEFDialog dlg(*in, sv, ".host");
    choose(*in, dlg.widget(ProjectionDialog::PATH_ZONE), 1);  // Transverse Mercator
    pump_for(*in, 20);
    ASSERT_TRUE(mapped(*in, dlg.widget(ProjectionDialog::PATH_TM)));
    const std::string tm = dlg.widget(ProjectionDialog::PATH_TM);
    // A longitude that does not parse stops Save As with a single message and no name prompt.
    type_into(*in, tm + ".e_lon0", "abc");
    in->call({tm + ProjectionDialog::PATH_SAVE_AS, "invoke"});
    ASSERT_EQ(sv.requests.size(), 1u);
    EXPECT_EQ(sv.requests[0].message.text, "⚠ 'abc' is not a valid number");
    type_into(*in, tm + ".e_lon0", "3");

    // The name prompt: an empty name is refused, then a name typed with blanks around is saved trimmed.
    const std::string prompt = dlg.widget(ProjectionDialog::PATH_NAME_PROMPT);
    // The Save As call below only returns once the name prompt is closed, so the prompt is
    // answered from timers of the loop it waits in.
    tk::Owner o(*in);
    o.after(100, [&] {
        in->call({prompt + ".btns.ok", "invoke"});
        EXPECT_EQ(label_of(*in, prompt + ".err"), "⚠ Name cannot be empty");
        type_into(*in, prompt + ".entry", "  Mine  ");
        // Evaluates the entry's Return binding, the same as pressing Return in it.
        in->call({"eval", in->call({"bind", prompt + ".entry", "<Return>"})});  // Return in the entry is OK
    });
    o.after(5000, [&] { in->try_call({"destroy", prompt}); });  // never hang the suite on a lost prompt
    in->call({tm + ProjectionDialog::PATH_SAVE_AS, "invoke"});
    // The name is saved trimmed to "Mine", and the menu shows it with one space on each side.
    EXPECT_EQ(dlg.model().projection_text(), " Mine ");
    EXPECT_EQ(in->call({dlg.widget(ProjectionDialog::PATH_PROJECTION), "cget", "-state"}), "readonly");
    // The stored longitude is shown back formatted to six decimals.
    EXPECT_EQ(text_of(*in, tm + ".e_lon0"), "3.000000");
    EXPECT_EQ(in->call({tm + ProjectionDialog::PATH_DELETE_PROJ, "cget", "-state"}), "normal");
    // The saved name is written to the custom projections file.
    EXPECT_NE(read_file(g::_custom_proj_path()).find("\"Mine\""), std::string::npos);

    // Delete: No keeps it, Yes removes it from the menu and the file.
    sv.answers = {tk::Answer::no, tk::Answer::yes};
    in->call({tm + ProjectionDialog::PATH_DELETE_PROJ, "invoke"});
    // After No, the projection is still in the file.
    EXPECT_EQ(g::_load_custom_projections().tm.size(), 1u);
    in->call({tm + ProjectionDialog::PATH_DELETE_PROJ, "invoke"});
    EXPECT_TRUE(g::_load_custom_projections().tm.empty());
    // After Yes, the menu falls back to the new-projection entry and Delete is disabled.
    EXPECT_EQ(dlg.model().projection_text(), " New projection ");
    EXPECT_EQ(in->call({tm + ProjectionDialog::PATH_DELETE_PROJ, "cget", "-state"}), "disabled");
    EXPECT_EQ(sv.requests.back().message.text, "Permanently delete «Mine»?");
}

TEST(ProjDialogs, GridPickedThroughTheFileDialogAndNothingAfterClose) {
    KELVORA_REQUIRE_DISPLAY(in);
    Host host(*in);
    TempDir dir;
    const fs::path grid = dir / "b.grd";
    // A small grid whose nodes all hold 44.25, so any point inside it reads N = 44.25.
    write_file(grid, "DSAA\n2 2\n-5 10\n40 50\n-100 100\n44.25 44.25\n44.25 44.25\n");
    write_file(dir / "x.txt", "x");
    tk::ScriptedServices sv;
    // The file chooser answers in turn: cancelled, then a text file that is no grid, then the
    // grid.
    sv.paths = {std::nullopt, (dir / "x.txt").string(), grid.string()};
    ProjToECEFDialog dlg(*in, sv, ".host");
    type_into(*in, dlg.widget(ProjectionDialog::PATH_E), "500000");
    type_into(*in, dlg.widget(ProjectionDialog::PATH_N), "4983000");
    // The geoid mode with no grid: the chooser opens 50 ms later (here cancelled).
    in->call({dlg.widget(std::string(ProjectionDialog::PATH_HGT_MODE) + "1"), "invoke"});
    // Switching to geoid mode asks for a file only from a timer, so nothing has been requested
    // yet.
    EXPECT_TRUE(sv.requests.empty());
    pump_for(*in, 150);
    ASSERT_EQ(sv.requests.size(), 1u);
    EXPECT_EQ(sv.requests[0].kind, "open_file");
    // The chooser offers nine file types.
    EXPECT_EQ(sv.requests[0].dialog.filetypes.size(), 9u);
    EXPECT_EQ(label_of(*in, dlg.widget(ProjectionDialog::PATH_HEIGHT_LINE)), "⚠ No grid available");
    // The invalid file is refused with a message, yet its folder is still remembered as the last
    // geoid folder.
    in->call({dlg.widget(ProjectionDialog::PATH_BROWSE), "invoke"});
    EXPECT_EQ(sv.requests.back().message.title, "Invalid grid");
    EXPECT_EQ(kelvora::settings::LAST_GEOID_DIR, dir.path().string());
    in->call({dlg.widget(ProjectionDialog::PATH_BROWSE), "invoke"});
    EXPECT_EQ(sv.requests.back().message.title, "Grille chargée — vérification");
    pump_for(*in, 20);
    EXPECT_TRUE(mapped(*in, dlg.widget(ProjectionDialog::PATH_GRID_MENU)));
    EXPECT_EQ(text_of(*in, dlg.widget(ProjectionDialog::PATH_GRID_MENU)), "b.grd");
    // Once the grid is loaded, the N field shows the grid's value with a sign and four decimals.
    EXPECT_EQ(text_of(*in, dlg.widget(ProjectionDialog::PATH_CONST_N)), "+44.2500");
    EXPECT_EQ(in->call({dlg.widget(ProjectionDialog::PATH_SAVE_GRID), "cget", "-state"}), "normal");
    in->call({dlg.widget(ProjectionDialog::PATH_SAVE_GRID), "invoke"});
    // Saving the grid adds it to the recent list.
    EXPECT_EQ(kelvora::settings::RECENT_GEOIDS.size(), 1u);
    EXPECT_EQ(in->call({dlg.widget(ProjectionDialog::PATH_DELETE_GRID), "cget", "-state"}), "normal");

    // Back to mode 0 with the grids gone, then mode 1 again and Cancel before the timer: nothing runs.
    g::GEOID_GRIDS().clear();
    kelvora::settings::RECENT_GEOIDS.clear();
    in->call({dlg.widget(std::string(ProjectionDialog::PATH_HGT_MODE) + "0"), "invoke"});
    in->call({dlg.widget(std::string(ProjectionDialog::PATH_HGT_MODE) + "1"), "invoke"});
    const std::size_t asked = sv.requests.size();
    // The easting entry's Tk variable is kept, to write to it after the dialog has closed.
    std::string cb_var = in->call({dlg.widget(ProjectionDialog::PATH_E), "cget", "-textvariable"});
    in->call({dlg.widget(ProjectionDialog::PATH_CANCEL), "invoke"});
    EXPECT_TRUE(dlg.closed());
    pump_for(*in, 150);
    // Cancel before the timer fired: the chooser never opened.
    EXPECT_EQ(sv.requests.size(), asked);
    const int runs = dlg.model().compute_count();
    // A write to the variable after closing does not start a computation, so the dialog's variable
    // traces are gone.
    in->call({"set", cb_var, "123"});
    EXPECT_EQ(dlg.model().compute_count(), runs);
    EXPECT_FALSE(dlg.result());
}

// A ".dat" grid goes through the reading dialog, proposed with the file's stem as label.
TEST(ProjDialogs, DatGridAsksItsReadingParameters) {
    KELVORA_REQUIRE_DISPLAY(in);
    Host host(*in);
    TempDir dir;
    // Four lines of latitude, longitude and N, all at 44.25.
    write_file(dir / "RAF.dat", "40 -5 44.25\n40 10 44.25\n50 -5 44.25\n50 10 44.25\n");
    tk::ScriptedServices sv;
    sv.paths = {(dir / "RAF.dat").string()};
    ProjToECEFDialog dlg(*in, sv, ".host");
    // The real reading dialog, confirmed as it opens.
    tk::Owner o(*in);
    // After 150 ms, finds the reading dialog among the dialog's children and presses its load
    // button, so the browse call below can return.
    o.after(150, [&] {
        for (const auto& c : tk::split_list(in->call({"winfo", "children", dlg.path()})))
            if (c.find(GeoidDatParamsDialog::PATH_STEM) != std::string::npos)
                in->call({c + GeoidDatParamsDialog::LOAD_BTN, "invoke"});
    });
    in->call({dlg.widget(ProjectionDialog::PATH_BROWSE), "invoke"});
    // The grid is registered under its file name, labelled with the stem, and selected in the
    // dialog.
    ASSERT_TRUE(g::find_geoid_grid("RAF.dat"));
    EXPECT_EQ(g::find_geoid_grid("RAF.dat")->label(), "RAF");
    EXPECT_EQ(dlg.model().grid_text(), "RAF.dat");
}

// Screenshots of both dialogs in both themes and two languages, when KELVORA_SHOT_DIR names a folder.
TEST(ProjDialogs, Screenshots) {
    const char* out = std::getenv("KELVORA_SHOT_DIR");
    if (!out) GTEST_SKIP() << "set KELVORA_SHOT_DIR to take screenshots";
    KELVORA_REQUIRE_DISPLAY(in);
    // Each theme and language pair gets its own host, so saved zones do not carry over from one
    // pair to the next.
    for (const char* theme : {"dark", "light"}) {
        for (const char* lang : {"fr", "en"}) {
            Host host(*in);
            kelvora::settings::set_lang(lang);
            kelvora::ui::_apply_theme(theme);
            tk::ScriptedServices sv;
            {
                // The last zone is saved before the dialog is built, so the dialog opens on it.
                g::_save_last_zone("Lambert conique", "");
                ProjToECEFDialog dlg(*in, sv, ".host");
                type_into(*in, dlg.widget(ProjectionDialog::PATH_E), "652469.02");
                type_into(*in, dlg.widget(ProjectionDialog::PATH_N), "6862035.26");
                in->call({dlg.widget(std::string(ProjectionDialog::PATH_HGT_MODE) + "2"), "invoke"});
                // Waits for drawing to settle before the capture by X id.
                pump_for(*in, 300);
                const std::string id = in->call({"winfo", "id", dlg.path()});
                std::system(("import -window " + id + " " + out + "/proj_" + theme + "_" + lang + ".png").c_str());
            }
            {
                g::_save_last_zone("France – métropole", "Coniques Conformes  (RGF93v2b / CC42–50)");
                const g::Ecef p = g::_geo_to_ecef(47.2, 3.0, 248.2, g::PROJ_A, g::PROJ_A * (1 - g::PROJ_F));
                ECEFToProjDialog dlg(*in, sv, ".host", p.x, p.y, p.z);
                // Raised so nothing covers it in the capture; the longer wait lets its results
                // fill in.
                in->call({"raise", dlg.path()});
                pump_for(*in, 600);
                const std::string id = in->call({"winfo", "id", dlg.path()});
                std::system(("import -window " + id + " " + out + "/ecef_" + theme + "_" + lang + ".png").c_str());
            }
        }
    }
}
