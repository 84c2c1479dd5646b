#include <gtest/gtest.h>

#include <filesystem>

#include "base/executable_dir.hpp"

namespace kelvora {
namespace {

namespace fs = std::filesystem;

TEST(ExecutableDir, SystemPathFirstThenTheStartNameAsGiven) {
    struct Case {
        fs::path self;
        const char* argv0;
        fs::path dir;
    } cases[] = {
        {"/opt/kelvora/bin/kelvora", "kelvora", "/opt/kelvora/bin"},   // started through PATH
        {"/opt/kelvora/bin/kelvora", "", "/opt/kelvora/bin"},
        {"", "/usr/local/bin/kelvora", "/usr/local/bin"},
        {"", "build/bin/kelvora", "build/bin"},                       // relative, kept as given
        {"", "kelvora", "."},                                         // a bare name: the working folder
        {"", "", "."},
    };
    for (const Case& c : cases) EXPECT_EQ(executable_dir_from(c.self, c.argv0), c.dir) << c.self << " " << c.argv0;
}

TEST(ExecutableDir, TheRunningProgramsFolderWhateverItWasStartedAs) {
    // A start name without a folder, as a program found through PATH receives it.
    remember_start_name("base_tests");
    std::error_code ec;
    EXPECT_TRUE(fs::equivalent(executable_dir(), KELVORA_BIN_DIR, ec)) << executable_dir();
    remember_start_name(nullptr);
}

}  // namespace
}  // namespace kelvora
