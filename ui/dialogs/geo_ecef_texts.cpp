/*
 * Pure text and parsing helpers for the geographic/ECEF dialogs. The readers turn typed angle and
 * height text into finite, bounded numbers. geo_to_ecef_outcome chains them in order and converts
 * on the named ellipsoid; ecef_to_geo_lines goes the other way and formats both result lines.
 * Exceptions thrown by the parsers and the geodesy conversions are caught here and become empty
 * results, so the dialogs need no try blocks.
 */
#include "ui/dialogs/geo_ecef_texts.hpp"

#include <fmt/format.h>

#include <cmath>
#include <exception>

#include "base/numbers.hpp"
#include "base/unicode_text.hpp"
#include "geodesy/angle.hpp"
#include "geodesy/dms_text.hpp"

namespace kelvora::ui::dialogs {

geodesy::Ellipsoid ellipsoid_or_first(std::string_view name) {
    // An unknown or empty name falls back to the table's first entry instead of failing.
    return geodesy::find_ellipsoid(name).value_or(geodesy::ELLIPSOIDS.front().ellipsoid);
}

std::string ecef_result_line(double x, double y, double z) {
    // For x = 4201234.5 the twelve characters "4201234.5000" are padded to fifteen, giving "X=
    // 4201234.5000".
    return fmt::format("X={:>15.4f}  Y={:>15.4f}  Z={:>15.4f}", x, y, z);
}

std::string ecef_source_line(double x, double y, double z) { return "  " + ecef_result_line(x, y, z); }

std::string GeoToEcefOutcome::message_key() const {
    if (message_field == GeoField::lat) return "xyz_geo_err_lat";
    if (message_field == GeoField::lon) return "xyz_geo_err_lon";
    return {};
}

std::optional<double> read_bounded_angle(std::string_view text, double bound) {
    double v = 0.0;
    try {
        v = geodesy::_parse_angle(text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
    // A non-finite value fails the bounds like any other out-of-range value.
    if (!(v >= -bound && v <= bound)) return std::nullopt;
    return v;
}

std::optional<double> read_height(std::string_view text) {
    return parse_float_comma(trim_unicode(text), NonFinite::refuse);
}

GeoToEcefOutcome geo_to_ecef_outcome(std::string_view lat_text, std::string_view lon_text, std::string_view hae_text,
                                     std::string_view ellipsoid) {
    GeoToEcefOutcome out;
    auto lat = read_bounded_angle(lat_text, 90.0);
    if (!lat) {
        // Only text that is non-blank after trimming earns a message: "  " stops silently, while
        // "abc" or "95" sets the latitude message.
        if (!trim_unicode(lat_text).empty()) out.message_field = GeoField::lat;
        return out;
    }
    auto lon = read_bounded_angle(lon_text, 180.0);
    if (!lon) {
        if (!trim_unicode(lon_text).empty()) out.message_field = GeoField::lon;
        return out;
    }
    auto h = read_height(hae_text);
    // A bad height never sets message_field, so the dialog shows no message for it.
    if (!h) return out;
    const geodesy::Ellipsoid e = ellipsoid_or_first(ellipsoid);
    try {
        out.xyz = geodesy::_geo_to_ecef(*lat, *lon, *h, e.a, e.b());
    } catch (const std::exception&) {
        // A height so large that the coordinates overflow: no result, as for an unreadable height.
    }
    return out;
}

GeoLines geo_lines(const geodesy::Geographic& g) {
    GeoLines l;
    // Zero counts as north or east, because the test is >= 0.
    l.dms = "  " + geodesy::dms_text(g.lat) + (g.lat >= 0 ? " N" : " S") + "   " + geodesy::dms_text(g.lon) +
            (g.lon >= 0 ? " E" : " W") + "   H=" + fmt::format("{:.4f}", g.h) + " m";
    l.dd = fmt::format("  {:.9f}\u00B0     {:.9f}\u00B0   H={:.4f} m", g.lat, g.lon, g.h);
    return l;
}

std::optional<GeoLines> ecef_to_geo_lines(double x, double y, double z, std::string_view ellipsoid) {
    const geodesy::Ellipsoid e = ellipsoid_or_first(ellipsoid);
    try {
        return geo_lines(geodesy::_ecef_to_geo(x, y, z, e.a, e.b()));
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::string geo_lines_clipboard(const std::string& dms, const std::string& dd) {
    // For "  a " and " b" the result is "a\nb", with no trailing line feed.
    return std::string(trim_unicode(dms)) + "\n" + std::string(trim_unicode(dd));
}

std::string frame_coords_text(double x, double y, double z) {
    return fmt::format("X={:.4f}   Y={:.4f}   Z={:.4f}", x, y, z);
}

}  // namespace kelvora::ui::dialogs
