/*
 * Builds map links for a position: fixed formats for the named providers, with OpenStreetMap for
 * any other name, or a user template with its {lat} and {lon} markers replaced.
 */
#include "mapexport/web_map.hpp"

#include "base/numbers.hpp"

namespace kelvora::mapexport {

// Seven decimals of a degree are about 1.1 cm at the equator (1e-7 × 111 km).
std::string link_coordinate(double degrees) { return format_fixed(degrees, 7); }

std::string _web_map_url(std::string_view provider, double lat, double lon) {
    const std::string la = link_coordinate(lat);
    const std::string lo = link_coordinate(lon);
    if (provider == "otm")
        return "https://opentopomap.org/#marker=" + std::to_string(OTM_MAP_ZOOM) + "/" + la + "/" + lo;
    if (provider == "gew") return "https://earth.google.com/web/search/" + la + "," + lo;
    return "https://www.openstreetmap.org/?mlat=" + la + "&mlon=" + lo + "#map=" + std::to_string(OSM_MAP_ZOOM) +
           "/" + la + "/" + lo;
}

namespace {
std::string replace_all(std::string_view text, std::string_view marker, std::string_view value) {
    std::string out;
    std::size_t from = 0;
    // The search resumes after the marker in the source text, so "{lat},{lat}" gets both replaced
    // and an inserted value is never searched again.
    for (std::size_t at; (at = text.find(marker, from)) != std::string_view::npos; from = at + marker.size()) {
        out.append(text, from, at - from);
        out += value;
    }
    out.append(text, from);
    return out;
}
}  // namespace

std::string _custom_map_url(std::string_view url_template, double lat, double lon) {
    // Latitude goes in first; the longitude pass then runs over that result.
    const std::string with_lat = replace_all(url_template, "{lat}", link_coordinate(lat));
    return replace_all(with_lat, "{lon}", link_coordinate(lon));
}

}  // namespace kelvora::mapexport
