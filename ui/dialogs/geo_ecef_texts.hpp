// What the geographic/ECEF dialogs compute and show, as plain functions: reading the typed latitude,
// longitude and height and the ECEF result of the geographic-to-ECEF dialog, the result lines of the
// ECEF-to-geographic dialog, and the coordinate text of a frame card. No Tk here.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "geodesy/ellipsoid.hpp"
#include "geodesy/geocentric.hpp"

namespace kelvora::ui::dialogs {

// The ellipsoid of that name, the table's first (GRS80) for a name the table lacks.
geodesy::Ellipsoid ellipsoid_or_first(std::string_view name);

// "X=" x "  Y=" y "  Z=" z, each with four decimals right-aligned in 15 characters (">15.4f").
std::string ecef_result_line(double x, double y, double z);
// The source line of the ECEF-to-geographic dialog: two blanks before the result line's text.
std::string ecef_source_line(double x, double y, double z);

enum class GeoField { lat, lon, hae };

// The outcome of one recomputation of the geographic-to-ECEF dialog. The checks run latitude, then
// longitude, then height, and stop at the first that fails: an empty (or blank) latitude or longitude
// stops without a message, a text that does not read as an angle, reads as a non-finite value or lies
// outside +-90 (+-180) stops with that field's message; a height that does not read as a finite number
// (empty included) stops without a message.
struct GeoToEcefOutcome {
    std::optional<GeoField> message_field;   // lat or lon: the field whose message is to be shown
    std::optional<geodesy::Ecef> xyz;        // the result, when every check passed
    // The translation key of the message ("xyz_geo_err_lat" / "xyz_geo_err_lon"), "" when none.
    std::string message_key() const;
};
GeoToEcefOutcome geo_to_ecef_outcome(std::string_view lat, std::string_view lon, std::string_view hae,
                                     std::string_view ellipsoid);

// The latitude or longitude as the dialog reads it: the angle text and its bounds, or nothing.
std::optional<double> read_bounded_angle(std::string_view text, double bound);
// The height as the dialog reads it: decimal comma accepted, blanks around, finite only.
std::optional<double> read_height(std::string_view text);

// The two result lines of the ECEF-to-geographic dialog.
struct GeoLines {
    std::string dms;   // "  " DMS lat " N|S" "   " DMS lon " E|W" "   H=" h(.4f) " m"
    std::string dd;    // "  " lat(.9f) "°     " lon(.9f) "°   H=" h(.4f) " m"
};
GeoLines geo_lines(const geodesy::Geographic& g);
// The lines of the position on the named ellipsoid; nothing when the position cannot be converted
// (a non-finite coordinate).
std::optional<GeoLines> ecef_to_geo_lines(double x, double y, double z, std::string_view ellipsoid);
// The copy-all text: both lines trimmed, joined by one line feed, none at the end.
std::string geo_lines_clipboard(const std::string& dms, const std::string& dd);

// The coordinates of a frame card: "X=" x "   Y=" y "   Z=" z, four decimals each, no padding.
std::string frame_coords_text(double x, double y, double z);

}  // namespace kelvora::ui::dialogs
