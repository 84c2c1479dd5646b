/*
 * Keeps one replaceable provider for the placemark height text, falling back to a fixed English
 * format.
 */
#include "mapexport/map_texts.hpp"

#include <fmt/format.h>

#include <utility>

namespace kelvora::mapexport {

namespace {
HeightTextProvider& elevation_provider() {
    static HeightTextProvider provider;
    return provider;
}
}  // namespace

void set_kml_desc_elevation_provider(HeightTextProvider provider) { elevation_provider() = std::move(provider); }

std::string kml_desc_elevation(double h) {
    // An empty function tests false, so 12.3456 then gives "12.346 m".
    if (const auto& provider = elevation_provider()) return provider(h);
    return fmt::format("Ellipsoidal height (GRS80): {:.3f} m", h);
}

}  // namespace kelvora::mapexport
