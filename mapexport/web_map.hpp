// Links that show a position on a public web map or through the user's own URL template. Coordinates
// are written fixed-point with seven decimals (about a centimetre), a minus sign when negative.
#pragma once
#include <string>
#include <string_view>

namespace kelvora::mapexport {

inline constexpr int OSM_MAP_ZOOM = 18;  // zoom level of OpenStreetMap links
inline constexpr int OTM_MAP_ZOOM = 17;  // zoom level of OpenTopoMap links

// Latitude or longitude as link text: "45.5000000", "-73.2500000", "-0.0000000".
std::string link_coordinate(double degrees);

// The link for provider "otm" (OpenTopoMap), "gew" (Google Earth web) or anything else (OpenStreetMap).
// The provider is compared exactly, case included.
std::string _web_map_url(std::string_view provider, double lat, double lon);

// `url_template` with every "{lat}" then every "{lon}" replaced by the coordinates; nothing else is
// interpreted or escaped.
std::string _custom_map_url(std::string_view url_template, double lat, double lon);

}  // namespace kelvora::mapexport
