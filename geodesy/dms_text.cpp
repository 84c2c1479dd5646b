/*
 * Formats an angle as degrees, minutes and seconds text, carrying seconds that round to 60 into
 * the minutes and minutes into the degrees.
 */
#include "geodesy/dms_text.hpp"

#include <cmath>
#include <stdexcept>

#include "base/numbers.hpp"

namespace kelvora::geodesy {

std::string dms_text(double deg) {
    if (!std::isfinite(deg)) throw std::invalid_argument("angle non fini : " + format_shortest(deg));
    const double a = std::fabs(deg);
    double d = std::trunc(a);
    const double rem = (a - d) * 60.0;
    double m = std::trunc(rem);
    std::string s = format_fixed((rem - m) * 60.0, 5);
    if (s == "60.00000") {  // rounded up to a full minute
        s = "0.00000";
        if (++m == 60.0) {
            m = 0.0;
            ++d;
        }
    }
    // Left-pads with zeros to width w, so 0.5 degree gives seconds "0.00000" padded to
    // "0000.00000", hence 0°30'0000.00000".
    auto zero_pad = [](std::string t, std::size_t w) { return std::string(t.size() < w ? w - t.size() : 0, '0') + t; };
    return format_fixed(d, 0) + "\u00B0" + zero_pad(format_fixed(m, 0), 2) + "'" + zero_pad(s, 10) + "\"";
}

}  // namespace kelvora::geodesy
