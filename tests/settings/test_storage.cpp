// Per-user storage locations: the Documents folder from "xdg-user-dir" (run again only when what it reads
// changed) and "user-dirs.dirs", the product,
// Config and data folders, the forward copies from older layouts, and the cached default browse folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>

#include "base/run_program.hpp"
#include "settings/storage.hpp"
#include "storage_sandbox.hpp"
#include "test_support.hpp"

namespace kelvora::settings {
namespace {

namespace fs = std::filesystem;
using testing::StorageSandbox;

TEST(StoragePaths, NormaliseAndCompare) {
    struct Case {
        const char* in;
        bool windows;
        const char* out;
    };
    // Unix cases: doubled slashes, "." parts and a trailing slash go, but ".." is kept unresolved
    // and case is kept. Empty gives "." and "//" gives "/". Windows cases: "/" becomes "\\" and a
    // double-backslash share prefix survives. A drive root keeps its backslash while "C:" stays
    // bare.
    const Case cases[] = {
        {"/a//b/./c/", false, "/a/b/c"},
        {"a/../b", false, "a/../b"},
        {"./a", false, "a"},
        {"", false, "."},
        {"//", false, "/"},
        {"/Data/Geoid", false, "/Data/Geoid"},
        {"C:/grids/a.gtx", true, "C:\\grids\\a.gtx"},
        {"C:\\grids\\\\.\\a.gtx\\", true, "C:\\grids\\a.gtx"},
        {"C:\\Grids\\a.gtx", true, "C:\\Grids\\a.gtx"},
        {"\\\\server\\share\\x", true, "\\\\server\\share\\x"},
        {"C:", true, "C:"},
        {"C:\\", true, "C:\\"},
    };
    for (const auto& c : cases) EXPECT_EQ(normalise_path(c.in, c.windows), c.out) << c.in;
    // `same_path` compares the normalised forms, so a trailing slash or a doubled slash does not
    // matter, but letter case does.
    EXPECT_TRUE(same_path("/home/u/", "/home//u"));
    EXPECT_FALSE(same_path("/home/U", "/home/u"));
}

TEST(StoragePaths, EnvironmentAndTildeExpansion) {
    testing::ScopedEnv env;
    env.set("KELVORA_T", "/x");
    env.set("KELVORA_UNSET", std::nullopt);
    // HOME is given with a trailing slash. The expected results show `expand_tilde` does not
    // double it: "~/Docs" gives "/home/someone/Docs".
    env.set("HOME", "/home/someone/");
    // Unix form: `$NAME` and `${NAME}` expand only for set variables, and an unset one is left as
    // written. A "$" with no name after it stays literal, and "%" means nothing here.
    const std::pair<const char*, const char*> unix_cases[] = {
        {"$KELVORA_T/a", "/x/a"},         {"${KELVORA_T}b", "/xb"},     {"$KELVORA_UNSET/a", "$KELVORA_UNSET/a"},
        {"${KELVORA_UNSET}", "${KELVORA_UNSET}"}, {"a$", "a$"},        {"$ a", "$ a"},
        {"100%", "100%"},
    };
    for (const auto& [in, out] : unix_cases) EXPECT_EQ(expand_env_vars(in), out) << in;
    // Windows form: `%NAME%` is replaced only when NAME is set. A lone "%" with no closing one is
    // left alone.
    const std::pair<const char*, const char*> windows_cases[] = {
        {"%KELVORA_T%\\Docs", "/x\\Docs"}, {"%KELVORA_UNSET%\\D", "%KELVORA_UNSET%\\D"}, {"50%", "50%"}};
    for (const auto& [in, out] : windows_cases) EXPECT_EQ(expand_windows_env_vars(in), out) << in;
    EXPECT_EQ(expand_tilde("~/Docs"), "/home/someone/Docs");
    EXPECT_EQ(expand_tilde("~"), "/home/someone");
    EXPECT_EQ(expand_tilde("a/~"), "a/~");
    // An unknown user after "~" throws instead of being kept literally.
    EXPECT_THROW(expand_tilde("~kelvora_no_such_user/x"), std::runtime_error);
}

TEST(StoragePaths, RegistryValueIsExpandedAndMustNameAFolder) {
    testing::TempDir tmp;
    testing::ScopedEnv env;
    env.set("KELVORA_DOCS", tmp.path().string());
    // The registry value is expanded in Windows form and kept only if it names an existing folder.
    // A folder that has been moved gives nullopt, and so does no value.
    EXPECT_EQ(documents_dir_from_registry_value("%KELVORA_DOCS%"), tmp.path());
    EXPECT_EQ(documents_dir_from_registry_value((tmp.path() / "moved").string()), std::nullopt);
    EXPECT_EQ(documents_dir_from_registry_value(std::nullopt), std::nullopt);
    // Off Windows the registry is never asked.
    EXPECT_EQ(_windows_known_documents_dir(), std::nullopt);
}

// The Documents folder from its two sources. The command ("xdg-user-dir", null: not on PATH) comes
// first; each of its failures falls back to "user-dirs.dirs"; with neither, <home>/Documents.
TEST(StorageDocuments, CommandThenUserDirsFile) {
    struct Case {
        const char* script;
        const char* user_dirs;
        const char* expected;  // relative to the home folder
    };
    const char* documentos = "XDG_DOCUMENTS_DIR=\"$HOME/Documentos\"\n";
    // File-source cases: the value may be in double quotes, single quotes or none. Spaces around
    // "=", a CRLF ending, "~", "${HOME}" and a trailing slash are all accepted. Commented lines, a
    // lower-case name and other variables are ignored. Lines are tried in order, and the first
    // that names an existing folder wins. Values naming the home folder itself, or empty, fall
    // through to Documents.
    const Case cases[] = {
        {nullptr, documentos, "Documentos"},
        {nullptr, "XDG_DOCUMENTS_DIR='$HOME/Documentos'\n", "Documentos"},
        {nullptr, "XDG_DOCUMENTS_DIR=$HOME/Documentos\n", "Documentos"},
        {nullptr, "  XDG_DOCUMENTS_DIR = \"$HOME/Documentos\"  \r\n", "Documentos"},
        {nullptr, "XDG_DOCUMENTS_DIR=\"~/Documentos\"\n", "Documentos"},
        {nullptr, "XDG_DOCUMENTS_DIR=\"${HOME}/Documentos/\"\n", "Documentos"},
        {nullptr, "# XDG_DOCUMENTS_DIR=\"$HOME/Documentos\"\n", "Documents"},
        {nullptr, "xdg_documents_dir=\"$HOME/Documentos\"\nXDG_DESKTOP_DIR=\"$HOME/Documentos\"\n", "Documents"},
        {nullptr, "XDG_DOCUMENTS_DIR=\"$HOME/Absent\"\nXDG_DOCUMENTS_DIR=\"$HOME/Documentos\"\n", "Documentos"},
        {nullptr, "XDG_DOCUMENTS_DIR=\"$HOME/Absent\"\n", "Documents"},
        {nullptr, "XDG_DOCUMENTS_DIR=\"$HOME\"\n", "Documents"},
        {nullptr, "XDG_DOCUMENTS_DIR=\"$HOME/\"\n", "Documents"},
        {nullptr, "XDG_DOCUMENTS_DIR=\"\"\n", "Documents"},
        // An unknown user ends the file source at once, later lines included.
        {nullptr, "XDG_DOCUMENTS_DIR=\"~kelvora_no_such_user/D\"\n" "XDG_DOCUMENTS_DIR=\"$HOME/Documentos\"\n",
         "Documents"},
        {"[ \"$1\" = DOCUMENTS ] || exit 3\necho \"$HOME/FromCmd\"", documentos, "FromCmd"},
        {"printf '  %s/FromCmd\\n\\n' \"$HOME\"", documentos, "FromCmd"},
        {"echo \"$HOME/FromCmd\"", nullptr, "FromCmd"},
        {"echo \"$HOME/FromCmd\"; exit 1", documentos, "Documentos"},
        {"echo '   '", documentos, "Documentos"},
        {"echo \"$HOME\"", documentos, "Documentos"},
        {"echo \"$HOME/\"", nullptr, "Documents"},
        {"echo \"$HOME/Absent\"", documentos, "Documentos"},
        {"printf '%s/FromCmd\\377' \"$HOME\"", documentos, "Documentos"},
        {"echo error >&2; exit 2", documentos, "Documentos"},
    };
    // Command cases: the answer is used only when the command exits with status 0 and its output,
    // trimmed of spaces and blank lines, names an existing folder other than home. The first
    // script shows the command is called with the argument DOCUMENTS. Any failure, including
    // output only on stderr, falls back to the file.
    for (const auto& c : cases) {
        StorageSandbox box;
        // Both candidate folders exist in every case, so the result depends only on what the two
        // sources say.
        box.folder("Documentos");
        box.folder("FromCmd");
        if (c.user_dirs) box.user_dirs(c.user_dirs);
        if (c.script) box.fake_xdg_user_dir(c.script);
        EXPECT_EQ(_documents_dir(), box.home() / c.expected) << (c.script ? c.script : "") << " | " << (c.user_dirs ? c.user_dirs : "");
    }
}

TEST(StorageDocuments, ConfigHomeVariable) {
    StorageSandbox box;
    box.folder("Documentos");
    box.folder("Belgeler");
    box.user_dirs("XDG_DOCUMENTS_DIR=\"$HOME/Documentos\"\n");
    fs::path other = box.folder("elsewhere");
    testing::write_file(other / "user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Belgeler\"\n");
    // XDG_CONFIG_HOME names the folder that holds user-dirs.dirs, and it overrides the one under
    // home/.config.
    box.env().set("XDG_CONFIG_HOME", other.string());
    EXPECT_EQ(_documents_dir(), box.home() / "Belgeler");
    // An empty XDG_CONFIG_HOME counts as unset, so home/.config/user-dirs.dirs is read again.
    box.env().set("XDG_CONFIG_HOME", "");
    EXPECT_EQ(_documents_dir(), box.home() / "Documentos");
    fs::remove(box.home() / ".config/user-dirs.dirs");
    // With the file gone and no command, the result is home/Documents.
    EXPECT_EQ(_documents_dir(), box.home() / "Documents");
}

// The helper is run again only when something it reads has changed; its remembered answer is checked
// afresh each time (a folder since removed is refused).
TEST(StorageDocuments, TheCommandRunsAgainOnlyWhenWhatItReadsChanged) {
    StorageSandbox box;
    box.folder("FromCmd");
    box.folder("Documentos");
    // Each run of the script appends one line to "runs" in the home folder, so the file counts the
    // runs.
    box.fake_xdg_user_dir("echo x >> \"$HOME/runs\"; echo \"$HOME/FromCmd\"");
    EXPECT_EQ(_documents_dir(), box.home() / "FromCmd");
    EXPECT_EQ(_documents_dir(), box.home() / "FromCmd");
    // Two calls gave one run: the second reused the first answer.
    EXPECT_EQ(testing::read_file(box.home() / "runs"), "x\n");
    // Writing user-dirs.dirs changes what the command reads, so the next call runs it again, and
    // the command's answer still wins over the file.
    box.user_dirs("XDG_DOCUMENTS_DIR=\"$HOME/Documentos\"\n");
    EXPECT_EQ(_documents_dir(), box.home() / "FromCmd");
    EXPECT_EQ(testing::read_file(box.home() / "runs"), "x\nx\n");
    fs::remove(box.home() / "FromCmd");
    // The folder the remembered answer names is gone, so the file source answers, and the run
    // count shows the command was not started again.
    EXPECT_EQ(_documents_dir(), box.home() / "Documentos");
    EXPECT_EQ(testing::read_file(box.home() / "runs"), "x\nx\n");
}

// The one slow test: a command that hangs is stopped after 3 seconds and the file is read instead.
TEST(StorageDocuments, HangingCommandTimesOut) {
    StorageSandbox box;
    box.folder("FromFile");
    box.user_dirs("XDG_DOCUMENTS_DIR=\"$HOME/FromFile\"\n");
    // The fake command sleeps far beyond the 3-second limit, so it must be stopped for the call to
    // return.
    box.fake_xdg_user_dir("/bin/sleep 30");
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(_documents_dir(), box.home() / "FromFile");
    auto took = std::chrono::steady_clock::now() - start;
    // At least 2.9 seconds shows the time limit was really waited out. Under 6 seconds shows the
    // 30-second child was not waited for.
    EXPECT_GE(took, std::chrono::milliseconds(2900));
    EXPECT_LT(took, std::chrono::seconds(6));
}

TEST(StorageFolders, TreeAndForwardCopiesFromOlderLayouts) {
    StorageSandbox box;
    box.folder("Documentos");
    box.user_dirs("XDG_DOCUMENTS_DIR=\"$HOME/Documentos\"\n");
    // The older layout sits at home/Documents/Kelvora, while user-dirs.dirs moves Documents to
    // Documentos. Each of the three old files gets distinct text, so the copies can be checked
    // byte for byte.
    const fs::path legacy = box.folder("Documents/Kelvora");
    for (const char* name : {"config.ini", "projections_perso.json", "custom_projections.json"})
        box.file(std::string("Documents/Kelvora/") + name, std::string("old ") + name);
    ::chmod((legacy / "config.ini").c_str(), 0640);
    const auto old_time = fs::file_time_type::clock::now() - std::chrono::hours(24 * 400);
    fs::last_write_time(legacy / "config.ini", old_time);

    const fs::path product = box.home() / "Documentos" / "Kelvora";
    // The first path request builds the new tree and makes the forward copies. All three files
    // land in the product root, and config.ini and custom_projections.json also land in Config.
    // projections_perso.json is not copied into Config.
    EXPECT_EQ(_config_path(), product / "Config" / "config.ini");
    for (const char* name : {"config.ini", "projections_perso.json", "custom_projections.json"})
        EXPECT_EQ(testing::read_file(product / name), std::string("old ") + name) << name;
    EXPECT_EQ(testing::read_file(product / "Config/config.ini"), "old config.ini");
    EXPECT_EQ(testing::read_file(product / "Config/custom_projections.json"), "old custom_projections.json");
    EXPECT_FALSE(fs::exists(product / "Config/projections_perso.json"));
    // The copy keeps the old modification time and the owner/group permission bits, and the legacy
    // file stays where it was.
    EXPECT_EQ(fs::last_write_time(product / "Config/config.ini"), old_time);
    EXPECT_EQ(fs::status(product / "Config/config.ini").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(testing::read_file(legacy / "config.ini"), "old config.ini");

    // Existing destinations are never overwritten; a deleted one comes back from the product folder root.
    testing::write_file(product / "Config/custom_projections.json", "");
    fs::remove(product / "Config/config.ini");
    // A file that appears in the product root after the first call is copied into Config on the
    // next `_app_config_dir` call, so the copies run again on every call.
    testing::write_file(product / "kml_viewer.json", "viewer");
    EXPECT_EQ(_app_config_dir(), product / "Config");
    EXPECT_EQ(testing::read_file(product / "Config/custom_projections.json"), "");
    EXPECT_EQ(testing::read_file(product / "Config/config.ini"), "old config.ini");
    EXPECT_EQ(testing::read_file(product / "Config/kml_viewer.json"), "viewer");
    // `_data_dir` creates Datas, but no settings file is copied into it.
    EXPECT_EQ(_data_dir(), product / "Datas");
    EXPECT_TRUE(fs::is_directory(product / "Datas"));
    EXPECT_FALSE(fs::exists(product / "Datas/config.ini"));
}

TEST(StorageFolders, DocumentsInHomeCopiesNothingFromItself) {
    StorageSandbox box;
    box.file("Documents/Kelvora/projections_perso.json", "p");
    const fs::path product = box.home() / "Documents" / "Kelvora";
    // Here Documents is home/Documents, so the older and newer product folders are the same place.
    // projections_perso.json stays only at the root and is not copied into Config.
    EXPECT_EQ(_config_dir(), product);
    EXPECT_EQ(_app_config_dir(), product / "Config");
    EXPECT_FALSE(fs::exists(product / "Config/projections_perso.json"));
    EXPECT_EQ(testing::read_file(product / "projections_perso.json"), "p");
}

TEST(StorageFolders, UncreatableFoldersStillGivePaths) {
    StorageSandbox box;
    // A plain file where the Documents folder should be makes folder creation impossible.
    box.file("Documents", "a file where the Documents folder should be");
    const fs::path product = box.home() / "Documents" / "Kelvora";
    EXPECT_EQ(_config_dir(), product);
    EXPECT_EQ(_app_config_dir(), product / "Config");
    EXPECT_EQ(_config_path(), product / "Config" / "config.ini");
    // Every path is still returned, built from the same names, and the blocking file is left as it
    // was.
    EXPECT_EQ(_default_browse_dir(), (product / "Datas").string());
    EXPECT_TRUE(fs::is_regular_file(box.home() / "Documents"));
}

TEST(StorageFolders, DefaultBrowseFolderIsWorkedOutOncePerRun) {
    StorageSandbox box;
    const std::string first = _default_browse_dir();
    // The first call picks product/Datas under the default Documents folder and creates it.
    EXPECT_EQ(first, (box.home() / "Documents/Kelvora/Datas").string());
    EXPECT_TRUE(fs::is_directory(first));
    box.env().set("HOME", (box.root() / "other").string());
    // The answer is kept for the rest of the run: a new HOME changes nothing, and the new home is
    // never created.
    EXPECT_EQ(_default_browse_dir(), first);
    EXPECT_FALSE(fs::exists(box.root() / "other"));
}

TEST(RunProgram, AnswersStatusAndMissingPrograms) {
    StorageSandbox box;
    box.fake_xdg_user_dir("echo out; echo err >&2; exit 7");
    // `run_program` finds the fake command by name and returns its exit status and both output
    // streams separately.
    auto answer = run_program("xdg-user-dir", {}, std::chrono::seconds(3));
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->exit_status, 7);
    EXPECT_EQ(answer->out, "out\n");
    EXPECT_EQ(answer->err, "err\n");
    // A missing program makes `find_program` give nullopt and `run_program` give an empty answer,
    // rather than throwing.
    EXPECT_EQ(find_program("kelvora-no-such-program"), std::nullopt);
    EXPECT_FALSE(run_program("kelvora-no-such-program", {}, std::chrono::seconds(1)));
}

}  // namespace
}  // namespace kelvora::settings
