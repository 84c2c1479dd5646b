// KML 2.2 placemark documents and the .kml and .kmz files that hold them. Each point becomes one
// placemark clamped to the ground: a viewer's terrain is not the GRS80 ellipsoid, so the ellipsoidal
// height is given in the description only, never as an altitude.
#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace kelvora::mapexport {

// A position to mark: GRS80 latitude and longitude in decimal degrees (north and east positive),
// ellipsoidal height in metres, and the placemark's name.
struct KmlPoint {
    double lat = 0.0;
    double lon = 0.0;
    double h = 0.0;
    std::string name;
};

// The text escaped for XML content: & < > and the double quote, in that order (so an entity already in
// the text is escaped again). Everything else, non-ASCII and control characters included, is unchanged.
std::string esc(std::string_view s);

// The whole KML document of `points` (lines end with LF); the description gives the height in the
// current interface language. A name is made valid UTF-8 and its control characters become "_", so the
// document stays well-formed whatever the name holds. Throws std::invalid_argument when a coordinate or
// height is not finite.
std::string _build_kml_string(const std::vector<KmlPoint>& points);

// Writes the document to `path` (UTF-8, no byte order mark, the platform's text line ends), replacing an
// existing file atomically. The text is built first: a refused point leaves the file untouched.
// File system errors are thrown as std::runtime_error.
void _write_kml_placemark(const std::filesystem::path& path, const std::vector<KmlPoint>& points);

// Writes a ZIP archive to `path` holding the document (LF line ends) as its single deflated member
// "doc.kml", dated with the local time; replaces an existing file atomically.
void _write_kmz_placemark(const std::filesystem::path& path, const std::vector<KmlPoint>& points);

// The archive bytes that _write_kmz_placemark writes, for a given document text.
std::string build_kmz_bytes(std::string_view kml);

}  // namespace kelvora::mapexport
