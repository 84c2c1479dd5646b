// Remembered folders and geoid grids: the bounded most-recent-first list, filling from the settings at
// start, and what every save writes for them.
#include <gtest/gtest.h>

#include <filesystem>

#include "settings/config.hpp"
#include "settings/remembered.hpp"
#include "settings/storage.hpp"
#include "storage_sandbox.hpp"
#include "test_support.hpp"

namespace kelvora::settings {
namespace {

namespace fs = std::filesystem;
using testing::StorageSandbox;

TEST(RememberedGeoids, MostRecentFirstBoundedWithoutDuplicates) {
    std::vector<std::string> list;
    // Sixteen grids go into a list that holds at most 15. The oldest, "/g/1.gtx", falls off the
    // end, which leaves "/g/16.gtx" first and "/g/2.gtx" last.
    for (int i = 1; i <= 16; ++i) remember_in(list, "/g/" + std::to_string(i) + ".gtx");
    ASSERT_EQ(list.size(), 15u);
    EXPECT_EQ(list.front(), "/g/16.gtx");
    EXPECT_EQ(list.back(), "/g/2.gtx");
    // Paths are compared after normalising, so "/g//./5.gtx" matches the stored "/g/5.gtx". The
    // entry moves to the front under its normalised spelling instead of being added twice, and the
    // size stays 15.
    remember_in(list, "/g//./5.gtx");
    EXPECT_EQ(list.size(), 15u);
    EXPECT_EQ(list.front(), "/g/5.gtx");
    EXPECT_EQ(std::count(list.begin(), list.end(), "/g/5.gtx"), 1);
    // Forgetting a path that is not in the list leaves it unchanged.
    forget_in(list, "/g/absent.gtx");
    EXPECT_EQ(list.size(), 15u);
    // The trailing slash is removed by normalising, so this still removes "/g/16.gtx".
    forget_in(list, "/g/16.gtx/");
    EXPECT_EQ(list.size(), 14u);
    EXPECT_EQ(std::count(list.begin(), list.end(), "/g/16.gtx"), 0);
    // A hand-edited file may list more; the next remember cuts the list to 15, the new one included.
    std::vector<std::string> long_list;
    for (int i = 0; i < 20; ++i) long_list.push_back("/h/" + std::to_string(i));
    // Twenty entries plus one new one are cut down to 15, keeping the new entry first.
    remember_in(long_list, "/h/new");
    EXPECT_EQ(long_list.size(), 15u);
    EXPECT_EQ(long_list.front(), "/h/new");
    // Windows separators count as one grid; letter case does not.
    EXPECT_EQ(normalise_path("C:/grids/a.gtx", true), normalise_path("C:\\grids\\a.gtx", true));
    EXPECT_NE(normalise_path("C:\\Grids\\a.gtx", true), normalise_path("C:\\grids\\a.gtx", true));
}

TEST(RememberedGeoids, OperationsSaveTheSettingsFile) {
    StorageSandbox box;
    const fs::path grid = box.file("grids/a.gtx", "x");
    // Remembering saves at once: loading the settings file again shows the grid.
    _remember_geoid_path(grid.string());
    EXPECT_EQ(_load_config().recent_geoids, std::vector<std::string>{grid.string()});
    // The settings file is deleted so that the next forget can show whether it writes the file
    // again.
    fs::remove(_config_path());
    _forget_geoid_path("/not/remembered.gtx");
    ASSERT_TRUE(fs::exists(_config_path()));  // rewritten even when nothing was removed
    _forget_geoid_path(grid.string());
    EXPECT_TRUE(RECENT_GEOIDS.empty());
    // Once the list is empty, the saved text has no "[geoids]" section at all.
    EXPECT_EQ(testing::read_file(_config_path()).find("[geoids]"), std::string::npos);
}

TEST(RememberedFolders, FilledFromSettingsOnlyWhenTheyExist) {
    StorageSandbox box;
    const fs::path obs = box.folder("obs");
    AppSettings c;
    c.dir_input = obs.string();
    c.dir_geoid = (box.home() / "deleted").string();
    c.dir_xyz_import_rtx = obs.string();
    c.dir_xyz_import_free = "";
    for (int i = 0; i < 20; ++i) c.recent_geoids.push_back("/g/" + std::to_string(i));
    // Folders are taken only when they exist on disk. The missing geoid folder and the empty
    // free-import setting both give nullopt. The geoid list is copied whole, all 20 entries, with
    // no cut to 15.
    fill_remembered_from(c);
    EXPECT_EQ(LAST_INPUT_DIR, obs.string());
    EXPECT_EQ(LAST_GEOID_DIR, std::nullopt);
    EXPECT_EQ(LAST_XYZ_IMPORT_DIRS.at("rtx"), obs.string());
    EXPECT_EQ(LAST_XYZ_IMPORT_DIRS.at("free"), std::nullopt);
    EXPECT_EQ(RECENT_GEOIDS.size(), 20u);
    // `at` throws for a key the map does not hold. The map was filled with fixed import names, not
    // with whatever key is asked for.
    EXPECT_THROW(LAST_XYZ_IMPORT_DIRS.at("other"), std::out_of_range);
}

TEST(RememberedFolders, FirstRunSavesWriteTheDefaultBrowseFolder) {
    StorageSandbox box;
    // With nothing remembered, each folder key is written with the default browse folder as its
    // value.
    const std::string d = _default_browse_dir();
    _save_config();
    std::string text = testing::read_file(_config_path());
    for (const char* key : {"input", "geoid", "xyz_import", "xyz_import_free", "xyz_import_ignf_network",
                            "xyz_import_ignf_ppp", "xyz_import_rtx", "xyz_import_scrs"})
        EXPECT_NE(text.find(std::string("\n") + key + " = " + d + "\n"), std::string::npos) << key;

    const fs::path f = box.folder("imports/rtx");
    // `folder_of` gives the folder of a file path, and only the rtx import folder is set.
    LAST_XYZ_IMPORT_DIRS.at("rtx") = folder_of((f / "report.txt").string());
    _save_config();
    text = testing::read_file(_config_path());
    // The generic xyz_import key follows the folder just set for rtx, while the other import keys
    // keep the default.
    EXPECT_NE(text.find("\nxyz_import = " + f.string() + "\n"), std::string::npos);
    EXPECT_NE(text.find("\nxyz_import_rtx = " + f.string() + "\n"), std::string::npos);
    EXPECT_NE(text.find("\nxyz_import_free = " + d + "\n"), std::string::npos);
}

TEST(RememberedFolders, FolderOfAFile) {
    const std::pair<const char*, const char*> cases[] = {
        {"/a/b/c.gtx", "/a/b"}, {"/c.gtx", "/"}, {"c.gtx", "."}, {"a//b/./c.gtx", "a/b"}};
    // `folder_of` normalises before taking the parent. So a root file gives "/", a bare name gives
    // ".", and "a//b/./c.gtx" gives "a/b".
    for (const auto& [in, out] : cases) EXPECT_EQ(folder_of(in), out) << in;
}

}  // namespace
}  // namespace kelvora::settings
