/*
 * Reads and writes the JSON store of user-defined projections, held as two lists under "lcc" and
 * "tm". custom_proj_path picks the store path, copying a legacy-named file into place when the
 * store is absent. load_custom_projections parses the file, and read_kind keeps only entries with
 * a usable name and every field listed for their kind. custom_projections_text rebuilds the JSON
 * through entries_json, and save_custom_projections writes it atomically.
 */
#include "geodesy/custom_projections.hpp"

#include <sys/stat.h>

#include <fcntl.h>

#include <cmath>
#include <system_error>

#include "base/atomic_file.hpp"
#include "base/numbers.hpp"
#include "base/unicode_text.hpp"
#include "geodesy/ellipsoid.hpp"
#include "geodesy/json_store_format.hpp"

namespace kelvora::geodesy {
namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

// Copies `from` to `to` through a temporary file in the destination folder, keeping permission bits and
// access and modification times, so that a failed copy never leaves a truncated store file.
void copy_with_times(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::path tmp = to;
    tmp += ".copy-tmp";
    fs::remove(tmp, ec);
    // When the copy fails the temporary is removed and the destination is neither created nor
    // changed.
    if (!fs::copy_file(from, tmp, fs::copy_options::overwrite_existing, ec) || ec) {
        fs::remove(tmp, ec);
        return;
    }
    struct stat st {};
    // Times and permission bits go on the temporary before the rename, so the store appears with
    // them already set; if stat fails the copy keeps default ones.
    if (::stat(from.c_str(), &st) == 0) {
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        ::utimensat(AT_FDCWD, tmp.c_str(), times, 0);
        ::chmod(tmp.c_str(), st.st_mode & 07777);
    }
    // When the rename fails the temporary is removed, so no partial store is left behind.
    fs::rename(tmp, to, ec);
    if (ec) fs::remove(tmp, ec);
}

// A parameter value as a finite double: a JSON number, or a string holding a decimal number.
std::optional<double> param_value(const Json& v) {
    std::optional<double> out;
    if (v.is_number_integer() || v.is_number_unsigned() || v.is_number_float())
        out = v.get<double>();
    else if (v.is_string())
        out = parse_float(v.get_ref<const std::string&>());
    // Non-finite values are refused whichever branch produced them, so an entry never holds inf or
    // NaN.
    if (out && !std::isfinite(*out)) return std::nullopt;
    return out;
}

void read_kind(const Json& root, const char* kind, std::vector<CustomProjection>& list) {
    const std::span<const std::string_view> fields = custom_proj_fields(kind);
    const auto member = root.find(kind);
    if (member == root.end() || !member->is_array()) return;
    for (const Json& el : *member) {
        if (!el.is_object()) continue;
        const auto name = el.find("name");
        if (name == el.end() || !name->is_string()) continue;
        // Names are trimmed of Unicode white space, and an entry whose name is empty after
        // trimming, such as "  ", is skipped.
        const std::string_view trimmed = trim_unicode(name->get_ref<const std::string&>());
        if (trimmed.empty()) continue;
        const auto params = el.find("params");
        if (params == el.end() || !params->is_object()) continue;

        CustomProjection entry;
        entry.name = std::string(trimmed);
        bool ok = true;
        // Every field listed for the kind must be present and finite, and one missing or bad value
        // drops the whole entry. Members of params that are not listed are ignored.
        for (std::string_view field : fields) {
            const auto v = params->find(std::string(field));
            const auto value = v == params->end() ? std::nullopt : param_value(*v);
            if (!value) {
                ok = false;
                break;
            }
            entry.params.set(field, *value);
        }
        if (!ok) continue;

        // An unknown or non-string ellipsoid falls back to DEFAULT_ELLIPSOID instead of dropping
        // the entry.
        entry.ellipsoid = std::string(DEFAULT_ELLIPSOID);
        const auto ell = el.find("ellipsoid");
        if (ell != el.end() && ell->is_string() && find_ellipsoid(ell->get_ref<const std::string&>()))
            entry.ellipsoid = ell->get<std::string>();

        // Any type other than exactly "tangent" is read as "secant".
        entry.type = "secant";
        const auto type = el.find("type");
        if (type != el.end() && type->is_string() && type->get_ref<const std::string&>() == "tangent")
            entry.type = "tangent";
        list.push_back(std::move(entry));
    }
}

Json entries_json(const std::vector<CustomProjection>& list) {
    Json arr = Json::array();
    for (const auto& e : list) {
        Json o = Json::object();
        o["name"] = e.name;
        Json params = Json::object();
        for (const auto& [k, v] : e.params) params[k] = v;
        o["params"] = std::move(params);
        o["ellipsoid"] = e.ellipsoid;
        // When type is empty the key is not written, so reading the store again gives "secant".
        if (e.type) o["type"] = *e.type;
        arr.push_back(std::move(o));
    }
    return arr;
}

}  // namespace

fs::path custom_proj_path(const fs::path& config_subdir, const fs::path& product_dir) {
    const fs::path store = config_subdir / CUSTOM_PROJ_FILENAME;
    std::error_code ec;
    // An existing store wins, and legacy files are looked at only when it is absent: config_subdir
    // comes before product_dir, and only the first regular file found is copied.
    if (fs::exists(store, ec)) return store;
    for (const fs::path& dir : {config_subdir, product_dir}) {
        const fs::path legacy = dir / CUSTOM_PROJ_FILENAME_LEGACY;
        if (fs::is_regular_file(legacy, ec)) {
            copy_with_times(legacy, store);
            break;
        }
    }
    // The store path is returned whether or not any file exists there or the copy succeeded.
    return store;
}

CustomProjectionStore load_custom_projections(const fs::path& file) {
    CustomProjectionStore store;
    std::error_code ec;
    // A missing or unreadable file, or one that is not a JSON object, gives an empty store rather
    // than an error.
    if (!fs::exists(file, ec)) return store;
    const auto bytes = read_file_bytes(file);
    if (!bytes) return store;
    const auto root = parse_json_store(*bytes);
    if (!root || !root->is_object()) return store;
    read_kind(*root, "lcc", store.lcc);
    read_kind(*root, "tm", store.tm);
    return store;
}

std::string custom_projections_text(const CustomProjectionStore& data) {
    Json root = Json::object();
    root["lcc"] = entries_json(data.lcc);
    root["tm"] = entries_json(data.tm);
    return json_store_text(root);
}

bool save_custom_projections(const fs::path& file, const CustomProjectionStore& data) {
    try {
        // Any exception while building or writing the text is reported as false.
        return try_write_file_atomic(file, custom_projections_text(data));
    } catch (...) {
        return false;
    }
}

}  // namespace kelvora::geodesy
