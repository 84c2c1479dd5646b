/*
 * Wraps the path-taking store functions with paths under settings::_app_config_dir(), which is
 * resolved on every call. The loaders and savers turn any exception into an empty result or a
 * false return.
 */
#include "geodesy/projection_stores.hpp"

#include "settings/storage.hpp"

namespace kelvora::geodesy {

std::filesystem::path _custom_proj_path() {
    const std::filesystem::path config = settings::_app_config_dir();
    // The Config subfolder sits in the product folder: no second resolution of the Documents folder.
    return custom_proj_path(config, config.parent_path());
}

CustomProjectionStore _load_custom_projections() {
    try {
        // Any exception, whether from the path lookup or from the reader, gives an empty store.
        return load_custom_projections(_custom_proj_path());
    } catch (...) {
        return {};
    }
}

bool _save_custom_projections(const CustomProjectionStore& data) {
    try {
        return save_custom_projections(_custom_proj_path(), data);
    } catch (...) {
        return false;
    }
}

// Unlike the loaders and savers, this lets a failure to find the folder propagate as an exception.
std::filesystem::path _last_zone_path() { return last_zone_path(settings::_app_config_dir()); }

std::optional<LastZone> _load_last_zone() {
    try {
        return load_last_zone(_last_zone_path());
    } catch (...) {
        return std::nullopt;
    }
}

bool _save_last_zone(std::string_view category, std::string_view subsys) {
    try {
        return save_last_zone(_last_zone_path(), category, subsys);
    } catch (...) {
        return false;
    }
}

}  // namespace kelvora::geodesy
