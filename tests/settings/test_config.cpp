// The settings file: reading with per-value fallbacks, the writer's exact output and what it keeps from
// the file, "%" in paths, byte order marks, atomic replacement, and the fresh reads of the engine.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "settings/config.hpp"
#include "settings/current_theme.hpp"
#include "settings/i18n.hpp"
#include "settings/ini_file.hpp"
#include "settings/storage.hpp"
#include "storage_sandbox.hpp"
#include "test_support.hpp"

namespace kelvora::settings {
namespace {

namespace fs = std::filesystem;
using testing::StorageSandbox;

// Default browse folder passed to every read. Any directory that falls back shows exactly this
// string, so a test can tell a fallback from a stored value.
const std::string D = "/docs/Kelvora/Datas";

AppSettings read(const std::string& text) { return config_from_text(text, D); }

TEST(ConfigRead, DefaultsWithoutFileOrWhenUnreadable) {
    // std::nullopt stands for no file at all, so every field takes its built-in default.
    const AppSettings none = config_from_text(std::nullopt, D);
    EXPECT_EQ(none.language, std::nullopt);
    EXPECT_EQ(none.theme, "light");
    EXPECT_FALSE(none.disclaimer_accepted);
    EXPECT_EQ(none.n_successful_ops, 0);
    EXPECT_EQ(none.rnx_channel_priority, "CPWYMNSLXIQ");
    EXPECT_FALSE(none.rnx_channel_priority_was_invalid);
    EXPECT_EQ(none.xyz_check_min_m, 6000000.0);
    EXPECT_EQ(none.xyz_check_max_margin_m, 50000.0);
    // All eight directory fields default to the folder given to the reader.
    for (const std::string* dir : {&none.dir_input, &none.dir_geoid, &none.dir_xyz_import, &none.dir_xyz_import_free,
                                   &none.dir_xyz_import_ignf_network, &none.dir_xyz_import_ignf_ppp,
                                   &none.dir_xyz_import_rtx, &none.dir_xyz_import_scrs})
        EXPECT_EQ(*dir, D);
    EXPECT_TRUE(none.recent_geoids.empty());
    // Unreadable as a whole: nothing of the file is used.
    EXPECT_EQ(read("[general]\ntheme = dark\n[general]\n"), none);
    // A byte that is not valid UTF-8 also makes the whole text unreadable, so the theme = dark
    // line before it is lost with everything else.
    EXPECT_EQ(read("[general]\ntheme = dark\n\xFF\n"), none);
}

TEST(ConfigRead, LeadingByteOrderMarkIsSkipped) {
    // The three mark bytes at the very start are skipped, and the section header right after them
    // is still recognized.
    const AppSettings c = read("\xEF\xBB\xBF[general]\ntheme = dark\ndisclaimer_accepted = true\n");
    EXPECT_EQ(c.theme, "dark");
    EXPECT_TRUE(c.disclaimer_accepted);
}

TEST(ConfigRead, EachValueFallsBackOnItsOwn) {
    struct Case {
        const char* text;
        std::function<void(const AppSettings&)> check;
    };
    // Each case shows one bad value falling back alone while its neighbours are still read.
    // Section names are case-sensitive, so [General] is ignored, but key names are not.
    const Case cases[] = {
        {"[general]\nn_successful_ops = 12.5\n", [](auto& c) { EXPECT_EQ(c.n_successful_ops, 0); }},
        {"[general]\nn_successful_ops = 12\n", [](auto& c) { EXPECT_EQ(c.n_successful_ops, 12); }},
        {"[general]\ndisclaimer_accepted = tru\ndonation_prompt_shown = YES\nn_successful_ops = -3\n",
         [](auto& c) {
             // "tru" is no boolean and falls back to false. YES counts as true, and a negative
             // count is accepted as it is.
             EXPECT_FALSE(c.disclaimer_accepted);
             EXPECT_TRUE(c.donation_prompt_shown);
             EXPECT_EQ(c.n_successful_ops, -3);
         }},
        {"[general]\nlanguage =\ntheme =\n",
         [](auto& c) {
             // A key with an empty value reads as an empty string rather than as missing: language
             // becomes "" instead of nullopt, and theme becomes "" instead of light.
             EXPECT_EQ(c.language, "");
             EXPECT_EQ(c.theme, "");
         }},
        {"[General]\ntheme = dark\n", [](auto& c) { EXPECT_EQ(c.theme, "light"); }},
        {"[xyz_check]\nmin_distance_m = 6000000,5\nmax_margin_m = 1e+16\n",
         [](auto& c) {
             // A decimal comma is accepted, so 6000000,5 reads as 6000000.5, and 1e+16 is taken
             // with no upper limit.
             EXPECT_EQ(c.xyz_check_min_m, 6000000.5);
             EXPECT_EQ(c.xyz_check_max_margin_m, 1e16);
         }},
        {"[xyz_check]\nmin_distance_m = 6,000,000\nmax_margin_m =\n",
         [](auto& c) {
             // With thousands separators the value is unreadable and falls back to 6000000. An
             // empty numeric value falls back to 50000, unlike the empty strings of [general].
             EXPECT_EQ(c.xyz_check_min_m, 6000000.0);
             EXPECT_EQ(c.xyz_check_max_margin_m, 50000.0);
         }},
        {"[directories]\ninput =\nxyz_import_rtx =\n",
         [](auto& c) {
             // An empty input folder falls back to D, but an empty xyz_import_rtx stays empty, so
             // the two kinds of directory key treat emptiness differently.
             EXPECT_EQ(c.dir_input, D);
             EXPECT_EQ(c.dir_xyz_import_rtx, "");
         }},
        {"[directories]\nxyz_import_ign = /a\nxyz_import_ppp = /p\n",
         [](auto& c) {
             // The keys xyz_import_ign and xyz_import_ppp fill the ignf_network and ignf_ppp
             // fields. The next case shows that the full key name wins when both are present.
             EXPECT_EQ(c.dir_xyz_import_ignf_network, "/a");
             EXPECT_EQ(c.dir_xyz_import_ignf_ppp, "/p");
         }},
        {"[directories]\nxyz_import_ign = /a\nxyz_import_ignf_network = /new\n",
         [](auto& c) { EXPECT_EQ(c.dir_xyz_import_ignf_network, "/new"); }},
        {"[directories]\nxyz_import = /b\n",
         [](auto& c) {
             // A lone xyz_import fills its own field and every per-source folder that has no key
             // of its own.
             for (const std::string* d : {&c.dir_xyz_import, &c.dir_xyz_import_free, &c.dir_xyz_import_ignf_network,
                                          &c.dir_xyz_import_ignf_ppp, &c.dir_xyz_import_rtx, &c.dir_xyz_import_scrs})
                 EXPECT_EQ(*d, "/b");
         }},
        {"[directories]\ninput = /data/100%\ngeoid = /data/100%%\nXYZ_Import: /g\n",
         [](auto& c) {
             // A single % makes input unreadable, so it falls back to D, while %% reads back as
             // one %. XYZ_Import: /g reaches xyz_import_scrs because key names ignore case, ':'
             // separates like '=', and scrs inherits from xyz_import.
             EXPECT_EQ(c.dir_input, D);
             EXPECT_EQ(c.dir_geoid, "/data/100%");
             EXPECT_EQ(c.dir_xyz_import_scrs, "/g");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        c.check(read(c.text));
    }
}

TEST(ConfigRead, ChannelPriorityCheck) {
    struct Case {
        const char* stored;  // null: no key
        const char* priority;
        bool was_invalid;
    };
    // Spaces and commas are dropped and letters are raised before checking. The cases show that
    // all eleven letters must appear and no other letter may, so a reordering or an extra C
    // passes. A short list, an empty value, Z or a non-ASCII tail is flagged and replaced by the
    // default. A lone % is unreadable rather than invalid, so the default comes without the flag.
    const Case cases[] = {
        {nullptr, "CPWYMNSLXIQ", false},
        {"c p w y m n s l x i q", "CPWYMNSLXIQ", false},
        {"c,p,w,y,m,n,s,l,x,i,q", "CPWYMNSLXIQ", false},
        {"QICPWYMNSLX", "QICPWYMNSLX", false},
        {"CPWYMNSLXIQC", "CPWYMNSLXIQC", false},
        {"CPWYMNSLXI", "CPWYMNSLXIQ", true},
        {"", "CPWYMNSLXIQ", true},
        {"CPWYMNSLXIQZ", "CPWYMNSLXIQ", true},
        {"CPWYMNSLXIQ\xC3\xA9", "CPWYMNSLXIQ", true},
        {"100%", "CPWYMNSLXIQ", false},  // unreadable value: the fallback, which passes
    };
    for (const auto& c : cases) {
        std::string text = "[rnx_downgrade]\n";
        // A null stored value leaves the key out, which tests the no-key default without the
        // invalid flag.
        if (c.stored) text += std::string("channel_priority = ") + c.stored + "\n";
        const AppSettings s = read(text);
        EXPECT_EQ(s.rnx_channel_priority, c.priority) << text;
        EXPECT_EQ(s.rnx_channel_priority_was_invalid, c.was_invalid) << text;
    }
}

TEST(ConfigRead, GeoidListKeepsExistingFilesInNumberOrder) {
    testing::TempDir tmp;
    for (const char* f : {"a.gtx", "b.gtx", "c.gtx", "d.gtx"}) testing::write_file(tmp / f, "x");
    fs::create_directory(tmp / "folder.gtx");
    const std::string t = tmp.path().string();
    const AppSettings c = read("[geoids]\npath2 = " + t + "/b.gtx\npath10 = " + t + "/c.gtx\npath1 = " + t +
                               "//./a.gtx\npath3 = " + t + "/gone.gtx\npathx = " + t + "/d.gtx\ngrid1 = " + t +
                               "/d.gtx\npath4 = " + t + "/folder.gtx\nPath007 = " + t + "/d.gtx\npath5 =\n");
    // Keys are ordered by their number, so 10 comes after 7: path1 (with //./ collapsed), path2,
    // Path007, path10. path3 is missing, path4 is a folder and path5 is empty, so all three drop
    // out. pathx and grid1 are not numbered path keys.
    EXPECT_EQ(c.recent_geoids, (std::vector<std::string>{t + "/a.gtx", t + "/b.gtx", t + "/d.gtx", t + "/c.gtx"}));
    // One unreadable value empties the whole list.
    EXPECT_TRUE(read("[geoids]\npath1 = " + t + "/a.gtx\npath2 = " + t + "/100%\n").recent_geoids.empty());
}

// The update u sets only some fields. The rest come from stored, r and ctx, and the expected text
// shows which source wins for each key.
TEST(ConfigWrite, ExactBytesOfAFullSave) {
    RememberedState r;
    r.last_input_dir = "/obs";
    // at() requires the rtx and scrs keys to exist already in a default RememberedState.
    r.last_xyz_import_dirs.at("rtx") = "/imports/rtx";
    r.last_xyz_import_dirs.at("scrs") = "";
    r.recent_geoids = {"/g/b.gtx", "/g/a.gtx"};
    SettingsUpdate u;
    u.disclaimer_accepted = true;
    u.n_successful_ops = 7;
    u.xyz_check_max_margin_m = 5e-05;
    // This is written normalized as QICPWYMNSLX, with the commas dropped and the letters raised.
    u.rnx_channel_priority = "q,i,c,p,w,y,m,n,s,l,x";
    AppSettings stored;
    stored.donation_prompt_shown = true;
    stored.xyz_check_min_m = 1e16;
    // The context gives language fr, theme dark, default folder D and LF line endings. Language
    // and theme come from here when the update has none.
    WriterContext ctx{"fr", "dark", D, "\n"};
    // In this trace, xyz_import is written with the rtx folder, while the empty scrs entry and
    // every unset folder are written as D. The geoids keep their list order as path1 and path2.
    // min_distance_m comes from stored and max_margin_m from the update, both in exponent form.
    EXPECT_EQ(config_text(u, stored, r, ctx),
              "[general]\n"
              "language = fr\n"
              "theme = dark\n"
              "disclaimer_accepted = true\n"
              "donation_prompt_shown = true\n"
              "n_successful_ops = 7\n"
              "\n"
              "[directories]\n"
              "input = /obs\n"
              "geoid = /docs/Kelvora/Datas\n"
              "xyz_import = /imports/rtx\n"
              "xyz_import_free = /docs/Kelvora/Datas\n"
              "xyz_import_ignf_network = /docs/Kelvora/Datas\n"
              "xyz_import_ignf_ppp = /docs/Kelvora/Datas\n"
              "xyz_import_rtx = /imports/rtx\n"
              "xyz_import_scrs = /docs/Kelvora/Datas\n"
              "\n"
              "[geoids]\n"
              "path1 = /g/b.gtx\n"
              "path2 = /g/a.gtx\n"
              "\n"
              "[xyz_check]\n"
              "min_distance_m = 1e+16\n"
              "max_margin_m = 5e-05\n"
              "\n"
              "[rnx_downgrade]\n"
              "channel_priority = QICPWYMNSLX\n"
              "\n");
    // An invalid priority in the update keeps the stored one; an empty language or theme the current ones.
    u.rnx_channel_priority = "XYZ";
    // An empty language in the update counts as none, so ctx's fr is still written.
    u.language = "";
    stored.rnx_channel_priority = "QICPWYMNSLX";
    const std::string text = config_text(u, stored, r, ctx);
    EXPECT_NE(text.find("channel_priority = QICPWYMNSLX\n"), std::string::npos);
    EXPECT_NE(text.find("language = fr\n"), std::string::npos);
    // Only the newline changes. The 29-byte prefix is "[general]\r\n" (11 bytes) plus "language =
    // fr\r\n" (15) plus "the" (3), so every line, section headers included, ends in CRLF.
    ctx.newline = "\r\n";
    EXPECT_EQ(config_text(u, stored, r, ctx).substr(0, 29), "[general]\r\nlanguage = fr\r\nthe");
}

TEST(ConfigWrite, PercentInPathsIsStoredAndReadBack) {
    RememberedState r;
    r.last_input_dir = "/data/100%";
    r.recent_geoids = {"/g/50%.gtx"};
    // The context's own default folder /d% must be doubled where it is written as well.
    const std::string text = config_text({}, AppSettings{}, r, WriterContext{"en", "light", "/d%", "\n"});
    EXPECT_NE(text.find("input = /data/100%%\n"), std::string::npos);
    EXPECT_NE(text.find("geoid = /d%%\n"), std::string::npos);
    EXPECT_NE(text.find("path1 = /g/50%%.gtx\n"), std::string::npos);
    // Reading with a different default shows that the values come from the file and not from a
    // fallback.
    const AppSettings back = config_from_text(text, "/elsewhere");
    EXPECT_EQ(back.dir_input, "/data/100%");
    EXPECT_EQ(back.dir_geoid, "/d%");
}

TEST(ConfigWrite, TextsThatAreNotUtf8AreNotStored) {
    RememberedState r;
    r.last_input_dir = "/data/\xE9t\xE9";
    r.recent_geoids = {"/g/\xFF.gtx", "/g/a.gtx"};
    SettingsUpdate u;
    u.theme = "\xFF";
    // Values that are not UTF-8 are dropped on write. The input folder falls back to D, the theme
    // to ctx's dark, and the bad geoid disappears, so the good one becomes path1.
    const std::string text = config_text(u, AppSettings{}, r, WriterContext{"en", "dark", D, "\n"});
    // The text must stay parseable, since one bad byte would make a later read discard the whole
    // file.
    EXPECT_TRUE(parse_ini(text));
    EXPECT_NE(text.find("input = " + D + "\n"), std::string::npos);
    EXPECT_NE(text.find("theme = dark\n"), std::string::npos);
    EXPECT_NE(text.find("[geoids]\npath1 = /g/a.gtx\n\n"), std::string::npos);
}

// Through the real file in a private home folder.
TEST(ConfigFile, SaveKeepsWhatTheUpdateLacks) {
    // The sandbox points HOME at a temporary folder and clears the remembered folders, so the
    // settings path and its defaults belong to this test alone.
    StorageSandbox box;
    const fs::path file = _config_path();
    EXPECT_EQ(_load_config(), config_from_text(std::nullopt, _default_browse_dir()));
    EXPECT_FALSE(fs::exists(file));  // reading never creates the file

    // The file includes an unknown [extra] section and a decimal comma, and the save below is
    // checked against both.
    testing::write_file(file,
                        "[general]\nlanguage = es\ntheme = dark\ndisclaimer_accepted = true\n"
                        "donation_prompt_shown = on\nn_successful_ops = 41\n\n"
                        "[extra]\nkept = no\n\n"
                        "[xyz_check]\nmin_distance_m = 123,5\nmax_margin_m = 7\n\n"
                        "[rnx_downgrade]\nchannel_priority = QICPWYMNSLX\n");
    // An empty update stores the current theme and language, so they are fixed or captured before
    // the save.
    set_current_theme("light");
    const std::string lang = current_lang();
    // With no argument the update is empty. Disclaimer, count, thresholds and priority are kept
    // from the file.
    EXPECT_TRUE(_save_config());
    const AppSettings after = _load_config();
    EXPECT_TRUE(after.disclaimer_accepted);
    EXPECT_TRUE(after.donation_prompt_shown);
    EXPECT_EQ(after.n_successful_ops, 41);
    EXPECT_EQ(after.xyz_check_min_m, 123.5);
    EXPECT_EQ(after.xyz_check_max_margin_m, 7.0);
    EXPECT_EQ(after.rnx_channel_priority, "QICPWYMNSLX");
    EXPECT_EQ(after.language, lang);  // an empty update stores the current language and theme
    EXPECT_EQ(after.theme, "light");
    const std::string text = testing::read_file(file);
    // Sections the writer does not produce are dropped, and an empty remembered geoid list writes
    // no [geoids] section at all.
    EXPECT_EQ(text.find("[extra]"), std::string::npos);
    EXPECT_EQ(text.find("[geoids]"), std::string::npos);
    const std::string d = _default_browse_dir();
    // The sandbox cleared the remembered folders, so all eight directory keys are written with the
    // default browse folder.
    EXPECT_NE(text.find("[directories]\ninput = " + d + "\ngeoid = " + d + "\nxyz_import = " + d +
                        "\nxyz_import_free = " + d + "\nxyz_import_ignf_network = " + d +
                        "\nxyz_import_ignf_ppp = " + d + "\nxyz_import_rtx = " + d +
                        "\nxyz_import_scrs = " + d + "\n\n"),
              std::string::npos);

    // The main window's whole settings: its values win, an invalid priority keeps the stored one.
    AppSettings mine = after;
    mine.language = "pt_br";
    mine.disclaimer_accepted = false;
    // XYZ is invalid, so the stored QICPWYMNSLX is written rather than the default.
    mine.rnx_channel_priority = "XYZ";
    _save_config(as_update(mine));
    const AppSettings again = _load_config();
    EXPECT_EQ(again.language, "pt_br");
    EXPECT_FALSE(again.disclaimer_accepted);
    EXPECT_EQ(again.rnx_channel_priority, "QICPWYMNSLX");
    set_current_theme("dark");
}

TEST(ConfigFile, ByteOrderMarkNoLongerLosesTheSettings) {
    StorageSandbox box;
    // The save must read through the mark, so the disclaimer and count survive and the rewritten
    // file starts with [general] without the mark.
    testing::write_file(_config_path(), "\xEF\xBB\xBF[general]\ndisclaimer_accepted = true\nn_successful_ops = 5\n");
    _save_config();
    const std::string text = testing::read_file(_config_path());
    EXPECT_EQ(text.substr(0, 9), "[general]");
    EXPECT_NE(text.find("disclaimer_accepted = true\n"), std::string::npos);
    EXPECT_NE(text.find("n_successful_ops = 5\n"), std::string::npos);
}

TEST(ConfigFile, FailedWriteIsSilentAndLeavesNoTemporaryFile) {
    StorageSandbox box;
    const fs::path file = _config_path();
    // Creating file/blocker leaves a non-empty folder at the settings path, which the written file
    // cannot replace.
    fs::create_directories(file / "blocker");  // a folder where the file should be: the rename fails
    EXPECT_FALSE(_save_config());  // said, so the window can report it
    EXPECT_TRUE(fs::is_directory(file));
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(file.parent_path())) ++entries;
    // Only the blocking folder remains next to it, so the temporary file written for the
    // replacement was removed.
    EXPECT_EQ(entries, 1u);
    // Reading a folder gives the defaults, so the theme is light.
    EXPECT_EQ(_load_config().theme, "light");
}

TEST(ConfigFile, EngineReadsFollowHandEdits) {
    StorageSandbox box;
    EXPECT_EQ(_rnx_channel_priority(), "CPWYMNSLXIQ");
    testing::write_file(_config_path(), "[rnx_downgrade]\nchannel_priority = QICPWYMNSLX\n"
                                        "[xyz_check]\nmin_distance_m = 10\n");
    // Each engine query reads the file again, so a hand edit shows up at once. The missing
    // max_margin_m still gives 50000.
    EXPECT_EQ(_rnx_channel_priority(), "QICPWYMNSLX");
    EXPECT_EQ(_xyz_check_thresholds(), std::make_pair(10.0, 50000.0));
    testing::write_file(_config_path(), "[rnx_downgrade]\nchannel_priority = CPW\n");
    // CPW lacks letters, so the status reports the default with was_invalid set.
    auto status = _rnx_channel_priority_status();
    EXPECT_EQ(status.priority, "CPWYMNSLXIQ");
    EXPECT_TRUE(status.was_invalid);
}

TEST(ConfigFile, StoredLanguageAppliedOnlyWhenSupported) {
    StorageSandbox box;
    const std::string before = current_lang();
    testing::write_file(_config_path(), "[general]\nlanguage = klingon\n");
    // klingon is not supported, so the current language is left as it was. pt_br below is applied.
    _load_lang_from_config();
    EXPECT_EQ(current_lang(), before);
    testing::write_file(_config_path(), "[general]\nlanguage = pt_br\n");
    _load_lang_from_config();
    EXPECT_EQ(current_lang(), "pt_br");
    // Puts back the language captured at the start so later tests are not affected.
    set_lang(before);
}

TEST(ConfigDonationUrl, OnlyWebAddressesReplaceTheDefaultAndOnlyAnOwnOneIsWritten) {
    // With no key, the built-in donation address is used.
    EXPECT_EQ(read("").donation_url, "https://kelvora.org/donate");
    struct Case {
        const char* stored;
        const char* read_as;
    };
    const Case cases[] = {
        {"https://example.org/give?x=1%%20y", "https://example.org/give?x=1%20y"},   // the file doubles %
        {"HTTP://example.org", "HTTP://example.org"},
        {"file:///etc/passwd", "https://kelvora.org/donate"},
        {"--help", "https://kelvora.org/donate"},
        {"https://", "https://kelvora.org/donate"},
        {"https:///path", "https://kelvora.org/donate"},
        {"javascript:alert(1)", "https://kelvora.org/donate"},
    };
    for (const auto& c : cases) {
        const AppSettings s = read(std::string("[general]\ndonation_url = ") + c.stored + "\n");
        EXPECT_EQ(s.donation_url, c.read_as) << c.stored;
    }
    const WriterContext ctx{"en", "light", D, "\n"};
    // The program's own address is not written, so files stay as they were; another one is kept.
    EXPECT_EQ(config_text({}, AppSettings{}, RememberedState{}, ctx).find("donation_url"), std::string::npos);
    AppSettings stored;
    stored.donation_url = "https://example.org/give";
    std::string text = config_text({}, stored, RememberedState{}, ctx);
    // When it is written, donation_url comes right after n_successful_ops at the end of [general].
    EXPECT_NE(text.find("n_successful_ops = 0\ndonation_url = https://example.org/give\n\n"), std::string::npos);
    EXPECT_EQ(config_from_text(text, D).donation_url, "https://example.org/give");
    // An update that is no web address keeps the stored one.
    SettingsUpdate u;
    // An update that is no web address is rejected, and the stored address is written instead.
    u.donation_url = "file:///tmp/x";
    text = config_text(u, stored, RememberedState{}, ctx);
    EXPECT_NE(text.find("donation_url = https://example.org/give\n"), std::string::npos);
}

}  // namespace
}  // namespace kelvora::settings
