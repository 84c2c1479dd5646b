// The two JSON stores of the projection dialogs: tolerant reading element by element, the exact file
// layout, the one-time copy of the older custom projection file, and atomic, silent writing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "geodesy/custom_projections.hpp"
#include "geodesy/last_projection_zone.hpp"
#include "geodesy/projection_stores.hpp"
#include "settings/storage_sandbox.hpp"
#include "test_support.hpp"

namespace kelvora::geodesy {
namespace {
namespace fs = std::filesystem;
using kelvora::testing::read_file;
using kelvora::testing::TempDir;
using kelvora::testing::write_file;

// Every call rewrites the same custom_projections.json in dir, so each case replaces the previous
// file.
CustomProjectionStore load_text(const TempDir& dir, const std::string& text) {
    write_file(dir / "custom_projections.json", text);
    return load_custom_projections(dir / "custom_projections.json");
}

// Minimal valid elements: the Lambert element has all seven of its fields, lat2 included, and E0
// written with an exponent is accepted.
const char* LCC_OK = R"({"name": "L", "params": {"lat0": 46, "lon0": 3, "lat1": 44, "lat2": 49, "k0": 1, "E0": 7e5, "N0": 6600000}})";
const char* TM_OK = R"({"name": "T", "params": {"lat0": 0, "lon0": 3, "k0": 0.9996, "E0": 500000, "N0": 0}})";

// A file that is empty, not JSON, or a top-level array gives an empty store; a kind whose value is
// not an array gives no elements for that kind only; each bad element is dropped on its own, and
// valid elements next to it survive.
TEST(CustomProjections, ReadsElementByElement) {
    TempDir dir;
    // One kind per case: the element that must survive ("L"/"T") and the bad ones around it.
    const struct {
        std::string text;
        std::size_t lcc, tm;
    } cases[] = {
        {"", 0, 0},
        {"[1, 2]", 0, 0},
        {"not json", 0, 0},
        {"{\"lcc\": {}, \"tm\": [" + std::string(TM_OK) + "]}", 0, 1},
        {"{\"lcc\": [" + std::string(LCC_OK) + ", 3, {\"name\": \"  \", \"params\": {}}], \"tm\": 5}", 1, 0},
        // A Lambert element without lat2, a number as name, a decimal comma, null, a too large integer.
        {"{\"lcc\": [{\"name\": \"x\", \"params\": {\"lat0\": 46, \"lon0\": 3, \"lat1\": 44, \"k0\": 1, \"E0\": 1, "
         "\"N0\": 1}}, " + std::string(LCC_OK) + "], \"tm\": ["
         "{\"name\": 7, \"params\": {\"lat0\": 0, \"lon0\": 3, \"k0\": 1, \"E0\": 0, \"N0\": 0}},"
         "{\"name\": \"c\", \"params\": {\"lat0\": \"0,5\", \"lon0\": 3, \"k0\": 1, \"E0\": 0, \"N0\": 0}},"
         "{\"name\": \"n\", \"params\": {\"lat0\": null, \"lon0\": 3, \"k0\": 1, \"E0\": 0, \"N0\": 0}},"
         "{\"name\": \"big\", \"params\": {\"lat0\": 1" + std::string(400, '0') + ", \"lon0\": 3, \"k0\": 1, \"E0\": 0, \"N0\": 0}},"
         "{\"name\": \"nan\", \"params\": {\"lat0\": NaN, \"lon0\": 3, \"k0\": 1, \"E0\": 0, \"N0\": 0}},"
         "{\"name\": \"inf\", \"params\": {\"lat0\": \"inf\", \"lon0\": 3, \"k0\": 1, \"E0\": 0, \"N0\": 0}},"
         + std::string(TM_OK) + "], \"other\": 1}", 1, 1},
    };
    for (const auto& c : cases) {
        const CustomProjectionStore s = load_text(dir, c.text);
        EXPECT_EQ(s.lcc.size(), c.lcc) << c.text;
        EXPECT_EQ(s.tm.size(), c.tm) << c.text;
        // When exactly one element survives, it must be the valid one.
        if (s.lcc.size() == 1) { EXPECT_EQ(s.lcc[0].name, "L"); }
        if (s.tm.size() == 1) { EXPECT_EQ(s.tm[0].name, "T"); }
    }
    // Loading a missing file gives an empty store and does not create the file.
    EXPECT_FALSE(fs::exists(dir / "missing.json"));
    EXPECT_EQ(load_custom_projections(dir / "missing.json"), CustomProjectionStore{});
    EXPECT_FALSE(fs::exists(dir / "missing.json"));
}

TEST(CustomProjections, NormalisesFields) {
    TempDir dir;
    // The name is trimmed, numeric strings are parsed ("12.5e1" to 125, " -1.5 " to -1.5), and
    // keys foreign to the kind (lat1 in a Transverse Mercator, "extra") are dropped.
    const CustomProjectionStore s = load_text(dir, R"({"tm": [
      {"name": "  Île perso  ", "params": {"N0": "12.5e1", "lat1": 44, "lat0": " -1.5 ", "lon0": 3, "k0": 1, "E0": 0},
       "ellipsoid": "grs80", "type": "Tangent", "extra": 1},
      {"name": "w", "params": {"lat0": 0, "lon0": 3, "k0": 1, "E0": 0, "N0": 0}, "ellipsoid": "WGS84", "type": "tangent"},
      {"name": "w", "params": {"lat0": 0, "lon0": 3, "k0": 1, "E0": 0, "N0": 0}, "ellipsoid": 84}]})");
    ASSERT_EQ(s.tm.size(), 3u);
    const CustomProjection& e = s.tm[0];
    EXPECT_EQ(e.name, "Île perso");
    const ProjParams expected{{"lat0", -1.5}, {"lon0", 3}, {"k0", 1}, {"E0", 0}, {"N0", 125}};
    EXPECT_EQ(e.params, expected);  // the kind's fields only, in their order
    // The ellipsoid name is upper-cased, and a non-string ellipsoid falls back to GRS80.
    EXPECT_EQ(e.ellipsoid, "GRS80");
    // Only the exact string "tangent" is kept; "Tangent" becomes "secant".
    EXPECT_EQ(e.type, "secant");
    EXPECT_EQ(s.tm[1].ellipsoid, "WGS84");
    EXPECT_EQ(s.tm[1].type, "tangent");
    EXPECT_EQ(s.tm[2].name, "w");  // duplicate names both come back
    EXPECT_EQ(s.tm[2].ellipsoid, "GRS80");
    // The Lambert kind has seven fields; "utm" is not a custom kind and has none.
    EXPECT_EQ(custom_proj_fields("lcc").size(), 7u);
    EXPECT_TRUE(custom_proj_fields("utm").empty());
}

// Two-space indentation, "lcc" before "tm", and within an element name, params, ellipsoid, then
// type, which is left out when empty. Whole numbers keep ".0", very small and very large values
// use exponent form ("1e-05", "1e+16"), non-ASCII text is written as is, and there is no final
// newline.
TEST(CustomProjections, WritesTheExactLayout) {
    TempDir dir;
    CustomProjectionStore s;
    s.lcc.push_back({"Lyon é–", {{"lat0", 46}, {"lon0", 3}, {"lat1", 45.25}, {"lat2", 46.75}, {"k0", 1},
                                {"E0", 1700000}, {"N0", 1e-05}}, "GRS80", "tangent"});
    s.tm.push_back({"T", {{"lat0", 0}, {"lon0", 1e16}, {"k0", 0.9996}, {"E0", 500000}, {"N0", 0}}, "WGS84", std::nullopt});
    const fs::path file = dir / "custom_projections.json";
    ASSERT_TRUE(save_custom_projections(file, s));
    EXPECT_EQ(read_file(file), R"({
  "lcc": [
    {
      "name": "Lyon é–",
      "params": {
        "lat0": 46.0,
        "lon0": 3.0,
        "lat1": 45.25,
        "lat2": 46.75,
        "k0": 1.0,
        "E0": 1700000.0,
        "N0": 1e-05
      },
      "ellipsoid": "GRS80",
      "type": "tangent"
    }
  ],
  "tm": [
    {
      "name": "T",
      "params": {
        "lat0": 0.0,
        "lon0": 1e+16,
        "k0": 0.9996,
        "E0": 500000.0,
        "N0": 0.0
      },
      "ellipsoid": "WGS84"
    }
  ]
})");
    // Reading back completes the type; saving right after reading writes it.
    CustomProjectionStore back = load_custom_projections(file);
    // The missing type comes back as "secant"; once it is cleared, the whole store equals the one
    // saved.
    EXPECT_EQ(back.tm[0].type, "secant");
    back.tm[0].type.reset();
    EXPECT_EQ(back, s);

    // An empty store still writes both keys with empty arrays.
    EXPECT_EQ(custom_projections_text({}), "{\n  \"lcc\": [],\n  \"tm\": []\n}");
    // A failed write reports false and leaves nothing half-written.
    EXPECT_FALSE(save_custom_projections(dir / "no" / "such" / "dir.json", s));
}

TEST(CustomProjections, LegacyFileCopiedOnce) {
    TempDir dir;
    const fs::path config = dir / "Config", product = dir.path();
    fs::create_directories(config);
    write_file(product / "projections_perso.json", "{\"lcc\": [" + std::string(LCC_OK) + "]}");
    // The legacy file is backdated by a day so that a copy keeping the modification time can be
    // told apart from a fresh write.
    const auto old_time = fs::last_write_time(product / "projections_perso.json") - std::chrono::hours(24);
    fs::last_write_time(product / "projections_perso.json", old_time);

    // custom_proj_path copies the product-folder legacy file into Config under the new name, keeps
    // the source, and keeps its modification time.
    fs::path p = custom_proj_path(config, product);
    EXPECT_EQ(p, config / "custom_projections.json");
    ASSERT_TRUE(fs::is_regular_file(p));
    EXPECT_EQ(read_file(p), read_file(product / "projections_perso.json"));
    EXPECT_EQ(fs::last_write_time(p), old_time);
    EXPECT_TRUE(fs::exists(product / "projections_perso.json"));
    EXPECT_EQ(load_custom_projections(p).lcc.size(), 1u);

    // The older file in the Config folder wins over the one in the product folder; an existing store
    // file is never replaced.
    fs::remove(p);
    // After the store is removed, a legacy file in Config is taken rather than the product one;
    // once the store exists, later changes to either legacy file are not copied.
    write_file(config / "projections_perso.json", "{}");
    EXPECT_EQ(read_file(custom_proj_path(config, product)), "{}");
    write_file(product / "projections_perso.json", "changed");
    write_file(config / "projections_perso.json", "changed");
    EXPECT_EQ(read_file(custom_proj_path(config, product)), "{}");

    TempDir empty;
    // With no store and no legacy file, the path is returned but nothing is created.
    EXPECT_FALSE(fs::exists(custom_proj_path(empty.path(), empty.path())));
}

// The category must be a non-blank string and is kept untrimmed; subsys may be a string, null or
// absent (the last two read as ""). Extra keys are ignored, a UTF-8 byte order mark is accepted,
// and text that is not UTF-8 is rejected.
TEST(LastZone, ReadsOnlyASoundRecord) {
    TempDir dir;
    const fs::path file = last_zone_path(dir.path());
    EXPECT_EQ(file, dir / "last_projection_zone.json");
    // Before any write the file does not exist, so there is no record.
    EXPECT_FALSE(load_last_zone(file));
    const struct {
        const char* text;
        std::optional<LastZone> expected;
    } cases[] = {
        {"[\"UTM\"]", std::nullopt},
        {R"({"category": "   ", "subsys": "UTM"})", std::nullopt},
        {R"({"category": 3})", std::nullopt},
        {R"({"category": "UTM", "subsys": 5})", std::nullopt},
        {R"({"category": "UTM", "subsys": []})", std::nullopt},
        {R"({"category": "UTM", "subsys": null})", LastZone{"UTM", ""}},
        {R"({"category": "UTM"})", LastZone{"UTM", ""}},
        {R"({"x": 1, "category": " UTM ", "subsys": "UTM", "y": 2})", LastZone{" UTM ", "UTM"}},
        {"\xEF\xBB\xBF{\"category\": \"UTM\", \"subsys\": \"\"}", LastZone{"UTM", ""}},
        {"{\"category\": \"\xE9\"}", std::nullopt},  // not UTF-8
    };
    for (const auto& c : cases) {
        write_file(file, c.text);
        EXPECT_EQ(load_last_zone(file), c.expected) << c.text;
    }
}

TEST(LastZone, WritesTheExactLayout) {
    TempDir dir;
    const fs::path file = last_zone_path(dir.path());
    // Written with two-space indentation, raw UTF-8 and no final newline, and read back unchanged.
    ASSERT_TRUE(save_last_zone(file, "France – Outre-mer", "La Réunion  (RGR92 — UTM 40S)"));
    EXPECT_EQ(read_file(file),
              "{\n  \"category\": \"France – Outre-mer\",\n  \"subsys\": \"La Réunion  (RGR92 — UTM 40S)\"\n}");
    EXPECT_EQ(load_last_zone(file), (LastZone{"France – Outre-mer", "La Réunion  (RGR92 — UTM 40S)"}));
    // A directory that does not exist makes the save return false.
    EXPECT_FALSE(save_last_zone(dir / "none" / "x.json", "UTM", ""));
}

// The wrappers find both files in the Config subfolder of the user's storage tree, and the older custom
// projection file in the product folder.
TEST(ProjectionStores, InTheUserConfigFolder) {
    // The sandbox supplies its own home folder; the stores live under Documents/Kelvora/Config
    // inside it.
    kelvora::testing::StorageSandbox box;
    const fs::path config = box.home() / "Documents" / "Kelvora" / "Config";
    // Loading before any save returns nothing and creates no file.
    EXPECT_FALSE(_load_last_zone());
    EXPECT_EQ(_load_custom_projections(), CustomProjectionStore{});
    EXPECT_FALSE(fs::exists(config / "custom_projections.json"));

    EXPECT_TRUE(_save_last_zone("UTM", "UTM"));
    EXPECT_EQ(_last_zone_path(), config / "last_projection_zone.json");
    EXPECT_EQ(_load_last_zone(), (LastZone{"UTM", "UTM"}));

    // The legacy file sits in the product folder, Documents/Kelvora, and is copied into Config on
    // the first lookup; after the emptied store is saved, loading gives an empty store, so the
    // legacy file is not copied again, and it stays in place.
    box.file("Documents/Kelvora/projections_perso.json", "{\"tm\": [" + std::string(TM_OK) + "]}");
    EXPECT_EQ(_custom_proj_path(), config / "custom_projections.json");
    CustomProjectionStore s = _load_custom_projections();
    ASSERT_EQ(s.tm.size(), 1u);
    s.tm.clear();
    EXPECT_TRUE(_save_custom_projections(s));
    EXPECT_EQ(_load_custom_projections(), CustomProjectionStore{});
    EXPECT_TRUE(fs::exists(box.home() / "Documents" / "Kelvora" / "projections_perso.json"));

    // A home folder that cannot hold the program's folders (a plain file): nothing is written, nothing fails.
    // (Unsetting HOME would fall back on the user database, that is on the real home folder.)
    box.file("not-a-folder", "x");
    // HOME now points at a regular file, so no folder can be created: both saves return false,
    // loading does not throw, and the file is left as it was.
    box.env().set("HOME", (box.home() / "not-a-folder").string());
    EXPECT_FALSE(_save_last_zone("UTM", ""));
    EXPECT_FALSE(_save_custom_projections({}));
    EXPECT_NO_THROW(_load_custom_projections());
    EXPECT_EQ(read_file(box.home() / "not-a-folder"), "x");
}

}  // namespace
}  // namespace kelvora::geodesy
