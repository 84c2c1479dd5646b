// Shared by the projection dialog tests: a clean start with no stored projection or last zone, no grid
// of the run, nothing remembered, in English and the dark theme.
#pragma once
#include <filesystem>

#include "geodesy/geoid/geoid_grids.hpp"
#include "geodesy/projection_stores.hpp"
#include "settings/i18n.hpp"
#include "settings/remembered.hpp"
#include "ui/theme.hpp"

namespace kelvora::testing {

inline void reset_projection_state() {
    std::error_code ec;
    std::filesystem::remove(geodesy::_custom_proj_path(), ec);
    std::filesystem::remove(geodesy::_last_zone_path(), ec);
    geodesy::GEOID_GRIDS().clear();
    settings::RECENT_GEOIDS.clear();
    settings::LAST_GEOID_DIR.reset();
    settings::set_lang("en");
    ui::_apply_theme("dark");
}

}  // namespace kelvora::testing
