// Web-map links and URL templates.
#include <gtest/gtest.h>

#include "mapexport/web_map.hpp"

using namespace kelvora::mapexport;

TEST(WebMap, ProviderLinks) {
    struct Case {
        const char* provider;
        double lat, lon;
        const char* url;
    };
    // Coordinates get seven decimals. OpenTopoMap uses a marker at zoom 17, and OpenStreetMap uses
    // zoom 18 with mlat/mlon. -0.00000001 rounds to -0.0000000 and keeps its sign. "OTM" falls to
    // OpenStreetMap because the codes are matched case-sensitively.
    const Case cases[] = {
        {"otm", 45.5, -73.25, "https://opentopomap.org/#marker=17/45.5000000/-73.2500000"},
        {"osm", 48.8583701, 2.2944813,
         "https://www.openstreetmap.org/?mlat=48.8583701&mlon=2.2944813#map=18/48.8583701/2.2944813"},
        {"gew", -33.8568, 151.2153, "https://earth.google.com/web/search/-33.8568000,151.2153000"},
        // Anything but the exact codes "otm" and "gew" is OpenStreetMap.
        {"OTM", 0.0, -0.00000001, "https://www.openstreetmap.org/?mlat=0.0000000&mlon=-0.0000000#map=18/0.0000000/-0.0000000"},
        {"", 1.0, 2.0, "https://www.openstreetmap.org/?mlat=1.0000000&mlon=2.0000000#map=18/1.0000000/2.0000000"},
        {"url", 1.0, 2.0, "https://www.openstreetmap.org/?mlat=1.0000000&mlon=2.0000000#map=18/1.0000000/2.0000000"},
    };
    for (const Case& c : cases) EXPECT_EQ(_web_map_url(c.provider, c.lat, c.lon), c.url) << c.provider;
}

TEST(WebMap, TemplateIsPlainSubstitution) {
    struct Case {
        const char* tmpl;
        const char* url;
    };
    // Each occurrence of the exact tokens {lat} and {lon} is replaced. Other braces, a different
    // case, inner spaces and percent escapes pass through unchanged, and {{lat}} keeps its outer
    // braces.
    const Case cases[] = {
        {"https://maps.example/?q={lat},{lon}&again={lat}", "https://maps.example/?q=45.5000000,-73.2500000&again=45.5000000"},
        {"{LAT} { lat } {x} {} {{lat}} %20", "{LAT} { lat } {x} {} {45.5000000} %20"},
        {"https://intranet/map", "https://intranet/map"},
        {"", ""},
    };
    // The fixed inputs 45.5 and -73.25 appear as 45.5000000 and -73.2500000.
    for (const Case& c : cases) EXPECT_EQ(_custom_map_url(c.tmpl, 45.5, -73.25), c.url) << c.tmpl;
}
