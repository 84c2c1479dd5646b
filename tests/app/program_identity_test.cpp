// Program identity: the executable kind follows only the file name the program was started under.
#include "app/program_identity.hpp"
#include "app/startup.hpp"
#include "test_support.hpp"

#include <cstdlib>
#include <filesystem>

#include <gtest/gtest.h>

using namespace kelvora::app;

// Each case gives a start name, the stem exe_stem must take from it, and whether is_cli_exe counts
// that stem as the command-line executable.
TEST(ProgramIdentity, ExecutableKindByStartName) {
    struct Case {
        const char* argv0;
        const char* stem;
        bool cli;
    };
    const Case cases[] = {
        {"kelvora-cli", "kelvora-cli", true},
        {"/opt/kelvora/Kelvora-CLI", "kelvora-cli", true},
        {"./KELVORA-CLI.exe", "kelvora-cli", true},
        {"kelvora-cli.EXE", "kelvora-cli", true},
        {"bin/kelvora", "kelvora", false},
        {"kelvora-clix", "kelvora-clix", false},
        {"kelvora_cli", "kelvora_cli", false},
        {"kelvora-cli.", "kelvora-cli.", false},        // a trailing dot is no extension
        {".kelvora-cli", ".kelvora-cli", false},        // nor is a leading one
        {"kelvora-cli.tar.gz", "kelvora-cli.tar", false},
        {"/usr/bin/", "", false},
        {"", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argv0);
        // The folder is dropped and letters are lowered, so "/opt/kelvora/Kelvora-CLI" gives
        // "kelvora-cli"; only the last extension goes, so "kelvora-cli.tar.gz" keeps ".tar".
        EXPECT_EQ(exe_stem(c.argv0), c.stem);
        // Only the exact stem "kelvora-cli" counts, so near names such as "kelvora-clix" and
        // "kelvora_cli" are windowed names.
        EXPECT_EQ(is_cli_exe(exe_stem(c.argv0)), c.cli);
    }
}

TEST(ProgramIdentity, NamesAndPlatform) {
    EXPECT_EQ(APP_NAME, "Kelvora");
    EXPECT_EQ(APP_VERSION, "1.10");
    EXPECT_EQ(APP_VERSION_FULL, "1.10.11");
    // Exactly one platform flag may be true in any build.
    EXPECT_EQ(int(kelvora::IS_WINDOWS) + int(kelvora::IS_MACOS) + int(IS_LINUX), 1);
    if constexpr (IS_LINUX) {
        EXPECT_EQ(gui_exe_display_name(), "kelvora");
    }
}

TEST(ProgramIdentity, BundledToolkitLibrariesAreNamedOnlyWhenPresent) {
    kelvora::testing::TempDir t;
    kelvora::testing::ScopedEnv env;
    // TCL_LIBRARY starts with a system value and TK_LIBRARY starts unset, so the checks below can
    // see whether either one changes.
    env.set("TCL_LIBRARY", "/system/tcl");
    env.set("TK_LIBRARY", std::nullopt);
    point_toolkit_at_bundled_libraries(t.path());   // neither folder there: nothing changes
    EXPECT_STREQ(std::getenv("TCL_LIBRARY"), "/system/tcl");
    EXPECT_EQ(std::getenv("TK_LIBRARY"), nullptr);
    // With only the tk folder present, only TK_LIBRARY is set, and TCL_LIBRARY keeps its system
    // value.
    std::filesystem::create_directory(t / "tk");
    point_toolkit_at_bundled_libraries(t.path());
    EXPECT_STREQ(std::getenv("TCL_LIBRARY"), "/system/tcl");
    EXPECT_EQ(std::string(std::getenv("TK_LIBRARY")), (t / "tk").string());
    // Once the tcl folder exists, its path replaces the value that TCL_LIBRARY already held.
    std::filesystem::create_directory(t / "tcl");
    point_toolkit_at_bundled_libraries(t.path());
    EXPECT_EQ(std::string(std::getenv("TCL_LIBRARY")), (t / "tcl").string());
}
