// "kml_viewer.json": key order, tolerance of bad files, and the two settings kept apart.
#include <gtest/gtest.h>

#include <filesystem>

#include "mapexport/viewer_settings.hpp"
#include "settings/storage.hpp"
#include "test_support.hpp"

using namespace kelvora::mapexport;
using kelvora::testing::read_file;
using kelvora::testing::ScopedEnv;
using kelvora::testing::TempDir;
using kelvora::testing::write_file;
namespace fs = std::filesystem;

namespace {

// Each test runs with HOME and XDG_CONFIG_HOME in a temporary folder, so nothing reaches the real ones.
class ViewerSettings : public ::testing::Test {
protected:
    void SetUp() override {
        env_.set("HOME", home_.path().string());
        env_.set("XDG_CONFIG_HOME", (home_.path() / ".config").string());
        file_ = home_.path() / "Config" / std::string(KML_VIEWER_FILENAME);
        fs::create_directories(file_.parent_path());
    }
    std::string text() const { return read_file(file_); }

    TempDir home_;
    ScopedEnv env_;
    fs::path file_;
};

}  // namespace

TEST_F(ViewerSettings, KeyOrderAndLayout) {
    EXPECT_EQ(_load_kml_custom_url(file_), "");
    EXPECT_EQ(_load_kml_viewer_config(file_), std::nullopt);
    EXPECT_TRUE(_save_kml_viewer_config(file_, "system", ""));
    EXPECT_EQ(text(), "{\n  \"mode\": \"system\",\n  \"path\": \"\"\n}");
    _save_kml_custom_url(file_, "  https://m.example/{lat}/{lon}\t");
    _save_kml_viewer_config(file_, "custom", "C:\\Programmes\\Globe é\\globe.exe");
    EXPECT_EQ(text(),
              "{\n  \"mode\": \"custom\",\n  \"path\": \"C:\\\\Programmes\\\\Globe é\\\\globe.exe\",\n"
              "  \"custom_url\": \"https://m.example/{lat}/{lon}\"\n}");
    EXPECT_EQ(_load_kml_viewer_config(file_), (ViewerChoice{"custom", "C:\\Programmes\\Globe é\\globe.exe"}));

    // Unknown keys keep their place and value; clearing the template removes only its key.
    write_file(file_, "{\"zoom\": [1, {\"a\": null}], \"custom_url\": \"u\", \"mode\": \"system\", \"path\": \"\", \"z\": 1}");
    _save_kml_custom_url(file_, " \u00a0 ");
    EXPECT_EQ(text(),
              "{\n  \"zoom\": [\n    1,\n    {\n      \"a\": null\n    }\n  ],\n  \"mode\": \"system\",\n"
              "  \"path\": \"\",\n  \"z\": 1\n}");
    _save_kml_custom_url(file_, std::nullopt);  // rewritten although nothing changed
    EXPECT_NE(text().find("\"z\": 1"), std::string::npos);
}

TEST_F(ViewerSettings, ClearingWithoutAFileWritesAnEmptyObject) {
    _save_kml_custom_url(file_, "");
    EXPECT_EQ(text(), "{}");
}

TEST_F(ViewerSettings, BadFilesReadAsEmptyAndAreReplacedBySavedKeys) {
    const std::string bad[] = {"[1, 2]", "42", "\"text\"", "null", "{\"mode\": ", "", "{\"custom_url\": \"\xff\"}"};
    for (const std::string& content : bad) {
        write_file(file_, content);
        EXPECT_TRUE(_read_kml_viewer_raw(file_).empty()) << content;
        EXPECT_EQ(_load_kml_viewer_config(file_), std::nullopt) << content;
        _save_kml_custom_url(file_, "t");
        EXPECT_EQ(text(), "{\n  \"custom_url\": \"t\"\n}") << content;
    }
    // A folder where the file should be reads as empty and a save gives up quietly.
    fs::remove(file_);
    fs::create_directory(file_);
    EXPECT_TRUE(_read_kml_viewer_raw(file_).empty());
    EXPECT_FALSE(_save_kml_viewer_config(file_, "system", ""));
    EXPECT_TRUE(fs::is_directory(file_));
}

TEST_F(ViewerSettings, ByteOrderMarkIsSkipped) {
    // Editors on Windows may add a byte order mark; the template must survive it.
    write_file(file_, "\xEF\xBB\xBF{\"custom_url\": \"u/{lat}\"}");
    EXPECT_EQ(_load_kml_custom_url(file_), "u/{lat}");
    _save_kml_viewer_config(file_, "system", "");
    EXPECT_EQ(text(), "{\n  \"custom_url\": \"u/{lat}\",\n  \"mode\": \"system\",\n  \"path\": \"\"\n}");
}

TEST_F(ViewerSettings, LoadingTolerance) {
    struct Case {
        const char* json;
        std::optional<ViewerChoice> viewer;
        const char* url;
    };
    const Case cases[] = {
        {R"({"mode": "System", "path": ""})", std::nullopt, ""},
        {R"({"mode": 1, "custom_url": 5})", std::nullopt, ""},
        {R"({"mode": "system", "path": 12, "custom_url": null})", ViewerChoice{"system", ""}, ""},
        {R"({"mode": "system"})", ViewerChoice{"system", ""}, ""},
        {R"({"mode": "custom", "path": "  "})", std::nullopt, ""},
        {R"({"mode": "custom"})", std::nullopt, ""},
        {R"({"mode": "custom", "path": ["/bin/x"]})", std::nullopt, ""},
        {R"({"mode": "custom", "path": " /opt/globe ", "custom_url": " https://x/{lat} "})",
         ViewerChoice{"custom", " /opt/globe "}, "https://x/{lat}"},
    };
    for (const Case& c : cases) {
        write_file(file_, c.json);
        EXPECT_EQ(_load_kml_viewer_config(file_), c.viewer) << c.json;
        EXPECT_EQ(_load_kml_custom_url(file_), c.url) << c.json;
    }
    // A trimmed template is returned trimmed but stays as stored until saved again.
    EXPECT_NE(text().find("\" https://x/{lat} \""), std::string::npos);
}

TEST_F(ViewerSettings, FileOfTheUsersConfigFolder) {
    // An older file at the root of the product folder is copied into Config on first use, then only the
    // Config copy changes.
    const fs::path product = kelvora::settings::_config_dir();
    ASSERT_EQ(product.string().rfind(home_.path().string(), 0), 0u) << product;
    write_file(product / "kml_viewer.json", "{\"custom_url\": \"https://old/{lat}\"}");
    EXPECT_EQ(_kml_viewer_config_path(), product / "Config" / "kml_viewer.json");
    EXPECT_EQ(_load_kml_custom_url(), "https://old/{lat}");
    _save_kml_viewer_config("system", "");
    EXPECT_EQ(read_file(_kml_viewer_config_path()),
              "{\n  \"custom_url\": \"https://old/{lat}\",\n  \"mode\": \"system\",\n  \"path\": \"\"\n}");
    EXPECT_EQ(_load_kml_viewer_config(), (ViewerChoice{"system", ""}));
    EXPECT_EQ(read_file(product / "kml_viewer.json"), "{\"custom_url\": \"https://old/{lat}\"}");
}
