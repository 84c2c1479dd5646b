// The viewer launch and the Locate and Export commands: the control flow by tables with a scripted
// chooser, the real chooser driven from a fake host window, and real programs (a fake viewer and a fake
// xdg-open first on PATH) that record the arguments they get.
#include "ui/dialogs/kml_viewer_launch.hpp"
#include "ui/dialogs/map_export.hpp"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "mapexport/viewer_settings.hpp"
#include "settings/i18n.hpp"
#include "settings/storage.hpp"
#include "test_support.hpp"
#include "ui/theme.hpp"
#include "ui/tk/var.hpp"
#include "ui/ui_test_support.hpp"

#include <gtest/gtest.h>

using namespace kelvora::ui::dialogs;
using kelvora::testing::read_file;
using kelvora::testing::ScopedEnv;
using kelvora::testing::TempDir;
using kelvora::testing::write_file;
namespace tk = kelvora::ui::tk;
namespace fs = std::filesystem;
namespace mapexport = kelvora::mapexport;
namespace settings = kelvora::settings;

namespace {

// Gives each test English texts, the dark theme and no remembered viewer choice. Passing an
// error_code to remove means a config file that is already absent is not treated as an error.
struct Fresh {
    Fresh() {
        settings::set_lang("en");
        kelvora::ui::_apply_theme("dark");
        std::error_code ec;
        fs::remove(mapexport::_kml_viewer_config_path(), ec);
    }
    // Switches back to English because ReadingTheFieldsAndNamingTheFiles sets French partway
    // through.
    ~Fresh() { settings::set_lang("en"); }
};

// A main window as far as the launch and the two commands see it: its form texts, its message label
// and its journal are plain values here.
class FakeWindow : public MapExportHost {
public:
    // Tests without a display pass nullptr here. Only the display tests, which drive the real
    // chooser or real programs, hand in the live interpreter.
    explicit FakeWindow(tk::Interp* in) : in_(in) {}
    tk::Interp& interp() override { return *in_; }
    // services_ points at the window's own scripted services unless a test redirects it, as
    // RealProgramsGetTheFileAsOneArgument does to reach real program starts.
    tk::Services& services() override { return *services_; }
    std::string root_window() override { return "."; }
    // Each text is kept with its tag, so tests can compare whole entries such as the browser link
    // line or the export line tagged "info".
    void log_write(std::string_view text, std::string_view tag) override {
        journal.emplace_back(std::string(text), std::string(tag));
    }
    std::array<std::string, 3> xyz_texts() override { return xyz; }
    std::string marker_name() override { return marker; }
    // The colour is only ever set to "ERROR", never cleared, so an empty label_colour shows that
    // no error message has reached this window yet.
    void set_xyz_message(std::string_view text, bool error_colour) override {
        label = std::string(text);
        if (error_colour) label_colour = "ERROR";
    }
    // Counts prompts; the export test expects one per successful export, and Locate and failed
    // exports leave it unchanged.
    void _maybe_prompt_donation() override { ++donations; }

    tk::ScriptedServices scripted;
    tk::Services* services_ = &scripted;
    std::vector<std::pair<std::string, std::string>> journal;
    // The default texts are three valid numbers, so Locate and Export read a position unless a
    // test edits them.
    std::array<std::string, 3> xyz{"4201575.9", "189508.7", "4779065.1"};
    std::string marker = "AAER";
    // Starting with a non-empty label lets tests see that reading three numbers clears the old
    // message.
    std::string label = "old warning", label_colour;
    int donations = 0;

private:
    tk::Interp* in_;
};

// A chooser that answers from a list and records what it was asked.
struct ScriptedChooser {
    std::vector<std::optional<ViewerPick>> answers;
    std::vector<ChooserArgs> asked;
    // The returned function captures this, so the ScriptedChooser must outlive any launcher
    // holding it and must not be moved.
    KmlViewerLauncher::ChooseFn fn() {
        return [this](const ChooserArgs& a) {
            asked.push_back(a);
            // Once the list is used up, every further question is answered with nullopt, which the
            // launcher takes as a cancel.
            if (answers.empty()) return std::optional<ViewerPick>();
            // Answers are consumed front first, so the first question of the first launch gets the
            // first answer, even across several launches on one launcher.
            auto r = answers.front();
            answers.erase(answers.begin());
            return r;
        };
    }
};

}  // namespace

TEST(ViewerLaunch, ChoicesActAndLocalOnesAreRemembered) {
    Fresh fresh;
    TempDir dir;
    const std::string prog = (dir / "globe").string();
    write_file(prog, "#!/bin/sh\n");
    const std::string kml = (dir / "A B.kml").string();
    // One row per chooser outcome: the remembered choice before and after, the scripted answers,
    // and the single service request expected.
    struct Case {
        const char* what;
        std::optional<mapexport::ViewerChoice> remembered_before;
        std::vector<std::optional<ViewerPick>> answers;
        std::optional<mapexport::ViewerChoice> remembered_after;
        const char* request;                   // kind of the one service request, "" for none
        std::vector<std::string> argv;
        // How many times the chooser is asked: two when the first pick names a program the
        // launcher then asks about again.
        std::size_t choosers;
    } cases[] = {
        {"cancel", mapexport::ViewerChoice{"system", ""}, {std::nullopt}, mapexport::ViewerChoice{"system", ""}, "",
         {}, 1},
        {"web map", mapexport::ViewerChoice{"custom", prog}, {ViewerPick{"otm", ""}},
         mapexport::ViewerChoice{"custom", prog}, "open", {"https://opentopomap.org/#marker=17/1.5000000/-2.0000000"},
         1},
        {"own link", std::nullopt, {ViewerPick{"url", "https://m.example/{lon}/{lat}"}}, std::nullopt, "open",
         {"https://m.example/-2.0000000/1.5000000"}, 1},
        {"own link empty", std::nullopt, {ViewerPick{"url", ""}}, std::nullopt, "", {}, 1},
        {"system", mapexport::ViewerChoice{"custom", prog}, {ViewerPick{"system", ""}},
         mapexport::ViewerChoice{"system", ""}, "open", {kml}, 1},
        {"program", std::nullopt, {ViewerPick{"custom", prog}}, mapexport::ViewerChoice{"custom", prog}, "launch",
         {prog, kml}, 1},
        {"missing then cancel", std::nullopt, {ViewerPick{"custom", "/gone/globe"}, std::nullopt},
         mapexport::ViewerChoice{"custom", "/gone/globe"}, "", {}, 2},
        {"missing then web", std::nullopt, {ViewerPick{"custom", "/gone/globe"}, ViewerPick{"gew", ""}},
         mapexport::ViewerChoice{"custom", "/gone/globe"}, "open",
         {"https://earth.google.com/web/search/1.5000000,-2.0000000"}, 2},
        {"missing then system", std::nullopt, {ViewerPick{"custom", "/gone/globe"}, ViewerPick{"system", ""}},
         mapexport::ViewerChoice{"system", ""}, "open", {kml}, 2},
        {"second pick not tested", std::nullopt, {ViewerPick{"custom", ""}, ViewerPick{"custom", "/also/gone"}},
         mapexport::ViewerChoice{"custom", "/also/gone"}, "launch", {"/also/gone", kml}, 2},
    };
    // Each case starts with no config file and a new window and chooser, so no request, journal
    // line or answer carries over.
    for (const auto& c : cases) {
        std::error_code ec;
        fs::remove(mapexport::_kml_viewer_config_path(), ec);
        // The remembered choice has to be on disk before the launcher reads it.
        if (c.remembered_before) mapexport::_save_kml_viewer_config(c.remembered_before->mode, c.remembered_before->path);
        FakeWindow w(nullptr);
        ScriptedChooser chooser{c.answers, {}};
        KmlViewerLauncher launcher(w, chooser.fn());
        launcher._launch_kml_viewer(kml, 1.5, -2.0);
        EXPECT_EQ(mapexport::_load_kml_viewer_config(), c.remembered_after) << c.what;
        ASSERT_EQ(chooser.asked.size(), c.choosers) << c.what;
        // With both coordinates given, the first question always allows web maps and names no
        // missing program.
        EXPECT_TRUE(chooser.asked[0].allow_web) << c.what;
        EXPECT_EQ(chooser.asked[0].missing_prog, "") << c.what;
        if (c.choosers == 2) {
            // The second question names the program that was missing; an empty path is shown as
            // "?", as in the last case.
            EXPECT_EQ(chooser.asked[1].missing_prog, c.answers[0]->path.empty() ? "?" : c.answers[0]->path);
            // The repeat question never offers the last custom program again.
            EXPECT_FALSE(chooser.asked[1].last_custom) << c.what;
            EXPECT_TRUE(chooser.asked[1].allow_web) << c.what;
        }
        // Dereferencing tests only the first character: an empty request string means no service
        // call is expected.
        if (*c.request) {
            ASSERT_EQ(w.scripted.requests.size(), 1u) << c.what;
            EXPECT_EQ(w.scripted.requests[0].kind, c.request) << c.what;
            EXPECT_EQ(w.scripted.requests[0].argv, c.argv) << c.what;
        } else {
            EXPECT_TRUE(w.scripted.requests.empty()) << c.what;
        }
        // Only web maps write to the journal, with the whole link.
        const bool web = std::string(c.request) == "open" && c.argv[0].starts_with("https://");
        ASSERT_EQ(w.journal.size(), web ? 1u : 0u) << c.what;
        if (web) {
            EXPECT_EQ(w.journal[0], (std::pair<std::string, std::string>{
                                        "Position opened in the browser: " + c.argv[0] + "\n", "info"}));
        }
    }
}

// The chooser has no answers, so every launch stops after one question and only what that question
// offered is checked. A remembered program is offered only while it exists as a file. A deleted
// path and a directory are not offered. Web maps need both coordinates, but 0.0 counts as a given
// coordinate.
TEST(ViewerLaunch, WhatTheFirstChooserOffers) {
    Fresh fresh;
    TempDir dir;
    const std::string prog = (dir / "globe").string();
    write_file(prog, "#!/bin/sh\n");
    struct Case {
        std::optional<mapexport::ViewerChoice> remembered;
        std::optional<double> lat, lon;
        std::optional<std::string> last_custom;
        bool allow_web;
    } cases[] = {
        {mapexport::ViewerChoice{"custom", prog}, 1.0, 2.0, prog, true},
        {mapexport::ViewerChoice{"custom", (dir / "deleted").string()}, 1.0, std::nullopt, std::nullopt, false},
        {mapexport::ViewerChoice{"custom", dir.path().string()}, std::nullopt, 2.0, std::nullopt, false},
        {mapexport::ViewerChoice{"system", ""}, 0.0, 0.0, std::nullopt, true},
    };
    for (const auto& c : cases) {
        // Nothing is removed between cases; each save replaces the previous remembered choice.
        mapexport::_save_kml_viewer_config(c.remembered->mode, c.remembered->path);
        FakeWindow w(nullptr);
        ScriptedChooser chooser;
        KmlViewerLauncher(w, chooser.fn())._launch_kml_viewer("f.kml", c.lat, c.lon);
        ASSERT_EQ(chooser.asked.size(), 1u);
        EXPECT_EQ(chooser.asked[0].last_custom, c.last_custom) << c.remembered->path;
        EXPECT_EQ(chooser.asked[0].allow_web, c.allow_web) << c.remembered->path;
        // The latitude reaches the chooser unchanged, including a missing one.
        EXPECT_EQ(chooser.asked[0].lat, c.lat);
    }
}

// The single scripted failure makes the start or open request fail with that text, so the second
// request is the error box. Program and system picks share the launch wording, while web maps use
// the browser wording.
TEST(ViewerLaunch, FailuresShowTheirBoxAndKeepTheChoice) {
    Fresh fresh;
    TempDir dir;
    const std::string prog = (dir / "globe").string();
    // The scripted services start nothing, so this file only needs to exist for the custom pick.
    write_file(prog, "x");
    struct Case {
        ViewerPick pick;
        const char* text;
    } cases[] = {
        {{"custom", prog}, "Could not launch the program: no such luck"},
        {{"system", ""}, "Could not launch the program: no such luck"},
        {{"osm", ""}, "Could not open the browser: no such luck"},
    };
    for (const auto& c : cases) {
        FakeWindow w(nullptr);
        w.scripted.start_failures = {std::string("no such luck")};
        ScriptedChooser chooser{{c.pick}, {}};
        KmlViewerLauncher(w, chooser.fn())._launch_kml_viewer("f.kml", 1.0, 2.0);
        ASSERT_EQ(w.scripted.requests.size(), 2u) << c.pick.mode;
        const tk::Message& m = w.scripted.requests[1].message;
        EXPECT_EQ(m.icon, tk::MessageIcon::error);
        EXPECT_EQ(m.title, "KML file");
        EXPECT_EQ(m.text, c.text);
        EXPECT_EQ(m.parent, ".");
        EXPECT_TRUE(w.journal.empty());
        // Web picks are not remembered, so only program and system choices are checked to survive
        // the failure.
        if (c.pick.mode != "osm") {
            EXPECT_EQ(mapexport::_load_kml_viewer_config()->mode, c.pick.mode);
        }
    }
}

// A program that writes each argument it gets on a line of its own into `out`.
void write_recorder(const fs::path& prog, const fs::path& out) {
    // Quoting "$@" keeps each argument whole, so the output file has exactly one line per argument
    // the program received.
    write_file(prog, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + out.string() + "'\n");
    // The owner's execute bit makes the script startable; dropping it later makes the start fail.
    fs::permissions(prog, fs::perms::owner_all);
}

// Polls for up to 500 × 10 ms = 5 s. The extra 50 ms gives the script time to finish writing,
// since the shell creates the redirect target before the loop prints.
bool wait_for_file(const fs::path& p) {
    for (int i = 0; i < 500 && !fs::exists(p); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    return fs::exists(p);
}

TEST(ViewerLaunch, RealProgramsGetTheFileAsOneArgument) {
    KELVORA_REQUIRE_DISPLAY(in);
    Fresh fresh;
    TempDir dir;
    const fs::path bin = dir / "bin";
    fs::create_directories(bin);
    // The recorder named xdg-open sits first on PATH and receives the file when the system viewer
    // is picked.
    write_recorder(bin / "xdg-open", dir / "xdg.txt");
    write_recorder(dir / "my viewer", dir / "viewer.txt");
    ScopedEnv env;
    env.prepend_path(bin);
    // A hostile name: spaces, quotes, a command substitution, a separator and a leading dash.
    const std::string kml = (dir / "-x $(touch pwned); 'q' \"d\" `id`.kml").string();

    // Recorded like the scripted services but forwarded to real Tk services for program starts and
    // system opens. Other requests, such as the error box, stay scripted and are recorded in
    // requests.
    struct RealStarts : tk::ScriptedServices {
        explicit RealStarts(tk::Interp& in) : real(in) {}
        std::optional<std::string> start_program(const std::vector<std::string>& a, bool share) override {
            requests.push_back({"launch", {}, {}, a});
            return real.start_program(a, share);
        }
        std::optional<std::string> open_with_system_why(std::string_view t) override { return real.open_with_system_why(t); }
        tk::TkServices real;
    } services(*in);
    FakeWindow w(in.get());
    w.services_ = &services;
    // The two answers serve two launches on the same launcher: the custom viewer first, then the
    // system opener.
    ScriptedChooser chooser{{ViewerPick{"custom", (dir / "my viewer").string()}, ViewerPick{"system", ""}}, {}};
    KmlViewerLauncher launcher(w, chooser.fn());
    launcher._launch_kml_viewer(kml, 1.0, 2.0);
    ASSERT_TRUE(wait_for_file(dir / "viewer.txt"));
    // The whole file name on a single line proves it arrived as one argument, with nothing split
    // or expanded.
    EXPECT_EQ(read_file(dir / "viewer.txt"), kml + "\n");
    launcher._launch_kml_viewer(kml, 1.0, 2.0);
    ASSERT_TRUE(wait_for_file(dir / "xdg.txt"));
    EXPECT_EQ(read_file(dir / "xdg.txt"), kml + "\n");
    // Had the name passed through a shell, the command substitution would have created a file
    // called pwned.
    EXPECT_FALSE(fs::exists("pwned"));
    EXPECT_FALSE(fs::exists(dir / "pwned"));

    // A program that cannot be started: its system message in the box.
    fs::permissions(dir / "my viewer", fs::perms::owner_read);
    ScriptedChooser again{{ViewerPick{"custom", (dir / "my viewer").string()}}, {}};
    // Called without coordinates.
    KmlViewerLauncher(w, again.fn())._launch_kml_viewer(kml);
    ASSERT_FALSE(services.requests.empty());
    EXPECT_EQ(services.requests.back().kind, "message");
    EXPECT_TRUE(services.requests.back().message.text.starts_with("Could not launch the program: cannot start "))
        << services.requests.back().message.text;
}

// The real chooser runs while _launch_kml_viewer waits for it. After 30 ms, update maps it and a
// click on the OSM row picks that map. The destroy after 8 s only ends a chooser that is still
// open, so a missed click cannot hang the test.
TEST(ViewerLaunch, TheRealChooserOverAFakeWindow) {
    KELVORA_REQUIRE_DISPLAY(in);
    Fresh fresh;
    FakeWindow w(in.get());
    // No ChooseFn is given, so the launcher shows its own chooser window.
    KmlViewerLauncher launcher(w);
    tk::Owner o(*in);
    o.after(30, [&] {
        in->call({"update"});
        in->call({"event", "generate", ".kml_viewer_chooser.body.row_osm.icon", "<ButtonPress-1>"});
    });
    o.after(8000, [&] { in->try_call({"destroy", ".kml_viewer_chooser"}); });
    launcher._launch_kml_viewer("/tmp/f.kml", 48.8583701, 2.2944813);
    EXPECT_EQ(in->call({"winfo", "exists", ".kml_viewer_chooser"}), "0");
    ASSERT_EQ(w.scripted.requests.size(), 1u);
    // The OpenStreetMap link puts the coordinates, with seven decimals, both in mlat/mlon and
    // after map=18.
    EXPECT_EQ(w.scripted.requests[0].argv[0],
              "https://www.openstreetmap.org/?mlat=48.8583701&mlon=2.2944813#map=18/48.8583701/2.2944813");
    EXPECT_EQ(w.journal.size(), 1u);
}

TEST(MapExport, ReadingTheFieldsAndNamingTheFiles) {
    Fresh fresh;
    using A = std::array<std::string, 3>;
    // A comma is read as the decimal point, surrounding blanks are ignored, and exponents are
    // allowed.
    EXPECT_EQ(read_xyz_texts(A{" 12,5 ", "-7,25\t", "3e2"}), (std::array<double, 3>{12.5, -7.25, 300.0}));
    // Rejected: an empty field, trailing letters, more than one comma, nan, infinities and a value
    // like 1e400 that overflows a double.
    for (const A& bad : {A{"1", "2", ""}, A{"12a", "2", "3"}, A{"1,234,5", "2", "3"}, A{"nan", "2", "3"},
                         A{"1", "inf", "3"}, A{"1", "2", "1e400"}, A{"1", "-infinity", "3"}})
        EXPECT_FALSE(read_xyz_texts(bad)) << bad[0] << "|" << bad[1] << "|" << bad[2];

    struct Name {
        const char* marker;
        const char* placemark;
        const char* stem;
    } names[] = {{"  AAER ", "AAER", "AAER"}, {"", "Position", "Kelvora_position"},
                 {"A/B:C", "A/B:C", "A_B_C"}, {"...", "...", "Kelvora_position"}};
    for (const auto& n : names) {
        EXPECT_EQ(placemark_of({4201575.9, 189508.7, 4779065.1}, n.marker).name, n.placemark);
        EXPECT_EQ(kml_stem(n.marker), n.stem);
    }
    // The default stem stays the same in French. The Locate file is named from the trimmed marker
    // plus _locate.kml.
    settings::set_lang("fr");
    EXPECT_EQ(kml_stem(""), "Kelvora_position");
    EXPECT_EQ(locate_file_path("/d", " AAER").string(), "/d/AAER_locate.kml");

    // Only the last path element counts, and its .kmz suffix is matched in any case. A bare
    // ".kmz", a trailing dot and a folder named .kmz do not count.
    for (const char* kmz : {"/a/b.kmz", "x.KMZ", "/a.kml/b.Kmz"}) EXPECT_TRUE(is_kmz_path(kmz)) << kmz;
    for (const char* kml : {"/a/b.kmz.kml", "b.txt", "/a.kmz/b", ".kmz", "b.kmz.", "/a/kmz"})
        EXPECT_FALSE(is_kmz_path(kml)) << kml;

    // A point on the X axis at 6378137 m, the WGS84 equatorial radius, must give latitude 0,
    // longitude 0 and height 0.
    const auto p = placemark_of({6378137.0, 0.0, 0.0}, "E");
    EXPECT_NEAR(p.lat, 0.0, 1e-12);
    EXPECT_NEAR(p.lon, 0.0, 1e-12);
    EXPECT_NEAR(p.h, 0.0, 1e-6);
}

TEST(MapExport, LocateWritesItsOwnPreviewAndShowsIt) {
    Fresh fresh;
    FakeWindow w(nullptr);
    ScriptedChooser chooser;
    MapExportActions actions(w, chooser.fn());
    // A user export under the marker's own name must stay untouched by Locate, which writes the
    // separate _locate file.
    const fs::path exported = settings::_data_dir() / "AAER.kml";
    write_file(exported, "the user's export");
    // A comma decimal and surrounding blanks are accepted in Locate too.
    w.xyz = {"4201575,9", "189508.7", " 4779065.1 "};
    w.marker = " AAER ";
    actions._on_locate_xyz();
    EXPECT_EQ(w.label, "");
    EXPECT_EQ(w.label_colour, "");
    const fs::path preview = settings::_data_dir() / "AAER_locate.kml";
    ASSERT_TRUE(fs::exists(preview));
    EXPECT_NE(read_file(preview).find("<name>AAER</name>"), std::string::npos);
    EXPECT_EQ(read_file(exported), "the user's export");
    ASSERT_EQ(chooser.asked.size(), 1u);
    EXPECT_TRUE(chooser.asked[0].allow_web);
    EXPECT_NEAR(*chooser.asked[0].lat, 48.8, 0.1);
    EXPECT_NEAR(*chooser.asked[0].lon, 2.58, 0.01);
    // Locate writes no journal line and never counts towards the donation prompt.
    EXPECT_TRUE(w.journal.empty());
    EXPECT_EQ(w.donations, 0);

    // A second Locate with another position replaces the preview.
    w.xyz = {"6378137", "0", "0"};
    actions._on_locate_xyz();
    // Coordinates are written longitude first, with nine decimals, and the new position overwrites
    // the file.
    EXPECT_NE(read_file(preview).find("<coordinates>0.000000000,0.000000000"), std::string::npos);

    // A position that is no number: the message, no file, no chooser.
    fs::remove(preview);
    w.xyz[2] = "nan";
    actions._on_locate_xyz();
    EXPECT_EQ(w.label, "\u26a0 Enter valid X, Y, Z values before converting");
    EXPECT_EQ(w.label_colour, "ERROR");
    EXPECT_FALSE(fs::exists(preview));
    // The count stays at two: an unreadable position never reaches the chooser.
    EXPECT_EQ(chooser.asked.size(), 2u);

    // A data folder that cannot hold the file: the error box, no chooser.
    w.xyz[2] = "0";
    const fs::path data = settings::_data_dir();
    // A plain file in place of the data folder makes writing fail; it is removed right after so
    // later tests can recreate the folder.
    fs::remove_all(data);
    write_file(data, "a file where the folder should be");
    actions._on_locate_xyz();
    fs::remove(data);
    // This window's first service request is the error box, since Locate reaches the viewer only
    // through the chooser.
    ASSERT_EQ(w.scripted.requests.size(), 1u);
    EXPECT_EQ(w.scripted.requests[0].message.title, "KML file");
    EXPECT_TRUE(w.scripted.requests[0].message.text.starts_with("Could not write the KML file: "));
    EXPECT_EQ(chooser.asked.size(), 2u);
}

TEST(MapExport, ExportAsksWritesByTheSuffixJournalsAndCounts) {
    Fresh fresh;
    TempDir dir;
    FakeWindow w(nullptr);
    ScriptedChooser chooser;
    MapExportActions actions(w, chooser.fn());
    w.marker = "A/B";
    // The save dialog answers in order: cancel, an upper-case .KMZ, a .kmz.kml name, and a folder
    // that does not exist.
    w.scripted.paths = {std::nullopt, (dir / "p.KMZ").string(), (dir / "p.kmz.kml").string(),
                        (dir / "no" / "such" / "x.kml").string()};

    actions._on_export_kml();   // cancelled
    ASSERT_EQ(w.scripted.requests.size(), 1u);
    const tk::FileDialog& d = w.scripted.requests[0].dialog;
    EXPECT_EQ(w.scripted.requests[0].kind, "save_file");
    EXPECT_EQ(d.title, "\U0001F4BE Export KML/KMZ...");
    EXPECT_EQ(d.initial_dir, settings::_data_dir().string());
    // The initial file name is the stem of "A/B" plus .kml.
    EXPECT_EQ(d.initial_file, "A_B.kml");
    EXPECT_EQ(d.default_ext, ".kml");
    EXPECT_EQ(d.filetypes, (std::vector<std::pair<std::string, std::string>>{{"KML", "*.kml *.KML"},
                                                                              {"KMZ", "*.kmz *.KMZ"}}));
    EXPECT_EQ(w.label, "");   // the old warning went as soon as three numbers were read
    EXPECT_TRUE(w.journal.empty());
    EXPECT_EQ(w.donations, 0);

    actions._on_export_kml();
    // The suffix decides the format: .KMZ gives a zip archive starting with PK, while .kmz.kml
    // ends in .kml and gives plain XML.
    EXPECT_EQ(read_file(dir / "p.KMZ").substr(0, 2), "PK");
    actions._on_export_kml();
    EXPECT_EQ(read_file(dir / "p.kmz.kml").substr(0, 5), "<?xml");
    ASSERT_EQ(w.journal.size(), 2u);
    EXPECT_EQ(w.journal[0], (std::pair<std::string, std::string>{"File exported: " + (dir / "p.KMZ").string() + "\n",
                                                                 "info"}));
    // One donation prompt per successful export.
    EXPECT_EQ(w.donations, 2);

    actions._on_export_kml();   // into a missing folder
    EXPECT_EQ(w.scripted.requests.back().kind, "message");
    EXPECT_TRUE(w.scripted.requests.back().message.text.starts_with("Could not write the KML file: "));
    // A failed write adds neither a journal line nor a donation prompt.
    EXPECT_EQ(w.journal.size(), 2u);
    EXPECT_EQ(w.donations, 2);

    // An empty Y field stops Export before the save dialog and shows the error message.
    w.xyz[1] = "";
    const std::size_t asked = w.scripted.requests.size();
    actions._on_export_kml();
    EXPECT_EQ(w.scripted.requests.size(), asked);   // no dialog
    EXPECT_EQ(w.label_colour, "ERROR");
}
