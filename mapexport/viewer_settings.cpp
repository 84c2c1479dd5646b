/*
 * Reads and writes the viewer settings file as a JSON object through parse_file and the raw reader
 * and writer, on which the setting loaders and savers build. Each saver reads the whole object,
 * changes its own keys and writes everything back. Every exception is caught and turned into an
 * empty result or false. The functions without a path first locate the configuration file through
 * on_config_file, which also answers with the fallback when locating fails.
 */
#include "mapexport/viewer_settings.hpp"

#include <system_error>
#include <type_traits>

#include "base/atomic_file.hpp"
#include "base/unicode_text.hpp"
#include "settings/storage.hpp"

namespace kelvora::mapexport {

namespace {

// The parsed file, or nothing when it is absent, unreadable or not JSON.
std::optional<nlohmann::ordered_json> parse_file(const std::filesystem::path& file) {
    try {
        std::error_code ec;
        // A missing file and a failed status check both read as absent without any exception.
        if (!std::filesystem::exists(file, ec) || ec) return std::nullopt;
        const std::optional<std::string> bytes = read_file_bytes(file);
        if (!bytes) return std::nullopt;
        // The parser refuses bytes that are not UTF-8; a leading byte order mark (left by some
        // editors) is skipped rather than making the settings read as empty.
        nlohmann::ordered_json value = nlohmann::ordered_json::parse(skip_bom(*bytes), nullptr, false);
        if (value.is_discarded()) return std::nullopt;
        return value;
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace

nlohmann::ordered_json _read_kml_viewer_raw(const std::filesystem::path& file) {
    std::optional<nlohmann::ordered_json> value = parse_file(file);
    // A top level that is valid JSON but not an object, such as an array, reads as an empty
    // object, so the next save replaces it.
    if (!value || !value->is_object()) return nlohmann::ordered_json::object();
    return std::move(*value);
}

bool _write_kml_viewer_raw(const std::filesystem::path& file, const nlohmann::ordered_json& data) {
    try {
        // dump() refuses text that is not UTF-8: such a value cannot be written, and the write is dropped.
        const std::string text = data.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::strict);
        return try_write_file_atomic(file, text);
    } catch (...) {
        return false;
    }
}

std::string _load_kml_custom_url(const std::filesystem::path& file) {
    const nlohmann::ordered_json data = _read_kml_viewer_raw(file);
    const auto it = data.find("custom_url");
    if (it == data.end() || !it->is_string()) return {};
    // The trimmed view points into data, so it is copied into a string before data goes away.
    return std::string(trim_unicode(it->get_ref<const std::string&>()));
}

bool _save_kml_custom_url(const std::filesystem::path& file, std::optional<std::string_view> url) {
    try {
        nlohmann::ordered_json data = _read_kml_viewer_raw(file);
        // An absent URL and one of only white space both remove the key.
        const std::string_view trimmed = url ? trim_unicode(*url) : std::string_view{};
        if (!trimmed.empty())
            data["custom_url"] = std::string(trimmed);
        else
            data.erase("custom_url");
        return _write_kml_viewer_raw(file, data);
    } catch (...) {
        return false;
    }
}

bool _save_kml_viewer_config(const std::filesystem::path& file, std::string_view mode, std::string_view path) {
    try {
        nlohmann::ordered_json data = _read_kml_viewer_raw(file);
        // Mode and path are stored unchecked; the loader below validates them on reading.
        data["mode"] = std::string(mode);
        data["path"] = std::string(path);
        return _write_kml_viewer_raw(file, data);
    } catch (...) {
        return false;
    }
}

std::optional<ViewerChoice> _load_kml_viewer_config(const std::filesystem::path& file) {
    try {
        const std::optional<nlohmann::ordered_json> data = parse_file(file);
        if (!data || !data->is_object()) return std::nullopt;
        const auto mode = data->find("mode");
        if (mode == data->end() || !mode->is_string()) return std::nullopt;
        const std::string& m = mode->get_ref<const std::string&>();
        if (m != "custom" && m != "system") return std::nullopt;
        const auto path = data->find("path");
        // A missing "path" counts as text and becomes empty, so {"mode":"system"} loads as
        // {"system",""}, while {"mode":"custom","path":"  "} loads as nothing; a path that is kept
        // is returned untrimmed.
        const bool path_is_text = path == data->end() || path->is_string();
        const std::string p = (path != data->end() && path->is_string()) ? path->get<std::string>() : std::string();
        if (m == "custom" && (!path_is_text || trim_unicode(p).empty())) return std::nullopt;
        return ViewerChoice{m, p};
    } catch (...) {
        return std::nullopt;
    }
}

std::filesystem::path _kml_viewer_config_path() { return settings::_app_config_dir() / KML_VIEWER_FILENAME; }

// Locating the file never raises either: without a usable storage tree there is nothing to read or write.
namespace {
// R is the callable's result for a path, so each wrapper's fallback has the same type as what it
// returns.
template <class Fn, class R = std::invoke_result_t<Fn, const std::filesystem::path&>>
R on_config_file(Fn fn, R fallback) {
    try {
        return fn(_kml_viewer_config_path());
    } catch (...) {
        return fallback;
    }
}
}  // namespace

nlohmann::ordered_json _read_kml_viewer_raw() {
    return on_config_file([](const auto& f) { return _read_kml_viewer_raw(f); }, nlohmann::ordered_json::object());
}
bool _write_kml_viewer_raw(const nlohmann::ordered_json& data) {
    return on_config_file([&](const auto& f) { return _write_kml_viewer_raw(f, data); }, false);
}
std::string _load_kml_custom_url() {
    return on_config_file([](const auto& f) { return _load_kml_custom_url(f); }, std::string());
}
bool _save_kml_custom_url(std::optional<std::string_view> url) {
    return on_config_file([&](const auto& f) { return _save_kml_custom_url(f, url); }, false);
}
bool _save_kml_viewer_config(std::string_view mode, std::string_view path) {
    return on_config_file([&](const auto& f) { return _save_kml_viewer_config(f, mode, path); }, false);
}
std::optional<ViewerChoice> _load_kml_viewer_config() {
    return on_config_file([](const auto& f) { return _load_kml_viewer_config(f); }, std::optional<ViewerChoice>());
}

}  // namespace kelvora::mapexport
