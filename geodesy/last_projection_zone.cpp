/*
 * Loads and saves the last chosen zone through the JSON store format. Loading goes step by step,
 * from file existence through reading the bytes and parsing to checking the shape, and gives an
 * empty optional at the first failure. Saving builds an ordered object, so "category" always
 * precedes "subsys" in the file.
 */
#include "geodesy/last_projection_zone.hpp"

#include <system_error>

#include "base/atomic_file.hpp"
#include "base/unicode_text.hpp"
#include "geodesy/json_store_format.hpp"

namespace kelvora::geodesy {
namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

fs::path last_zone_path(const fs::path& config_subdir) { return config_subdir / LAST_ZONE_FILENAME; }

std::optional<LastZone> load_last_zone(const fs::path& file) {
    std::error_code ec;
    // The error_code overload makes a filesystem error count as an absent file instead of
    // throwing.
    if (!fs::exists(file, ec)) return std::nullopt;
    const auto bytes = read_file_bytes(file);
    if (!bytes) return std::nullopt;
    const auto root = parse_json_store(*bytes);
    if (!root || !root->is_object()) return std::nullopt;
    const auto cat = root->find("category");
    // Only the blank test uses the trimmed text; the stored category keeps its spaces.
    if (cat == root->end() || !cat->is_string() || trim_unicode(cat->get_ref<const std::string&>()).empty())
        return std::nullopt;
    const auto sub = root->find("subsys");
    LastZone out{cat->get<std::string>(), ""};
    if (sub != root->end() && !sub->is_null()) {
        // A subsys of any other type spoils the whole record, not just that field.
        if (!sub->is_string()) return std::nullopt;
        out.subsys = sub->get<std::string>();
    }
    return out;
}

bool save_last_zone(const fs::path& file, std::string_view category, std::string_view subsys) {
    // Any exception while building or writing the text becomes false, so callers never see a
    // throw.
    try {
        Json root = Json::object();
        root["category"] = std::string(category);
        root["subsys"] = std::string(subsys);
        return try_write_file_atomic(file, json_store_text(root));
    } catch (...) {
        return false;
    }
}

}  // namespace kelvora::geodesy
