// The texts that the map export writes into its files, in the interface language. They come through a
// provider that the program sets once the translation tables are loaded; until then (and in tests that
// set nothing) the English texts are used.
#pragma once
#include <functional>
#include <string>

namespace kelvora::mapexport {

// Returns the text of a translation key with the height `h` filled in ("kml_desc_elevation").
using HeightTextProvider = std::function<std::string(double h)>;

// Installs the provider of the placemark description; an empty function restores the English text.
void set_kml_desc_elevation_provider(HeightTextProvider provider);

// "Ellipsoidal height (GRS80): {h:.3f} m" in the current language.
std::string kml_desc_elevation(double h);

}  // namespace kelvora::mapexport
