/*
 * Turns the three XYZ entry texts from the host into a geocentric point, converts it to GRS80
 * latitude, longitude and height, and writes it as a one-placemark KML or KMZ. _on_locate_xyz
 * writes to a fixed-name file in the data folder and hands it, with its position, to the
 * KmlViewerLauncher. _on_export_kml asks for a save path and writes there. Both stop at an
 * unreadable position, with the message shown in the host's XYZ area, or at a write exception,
 * shown in an error box.
 */
#include "ui/dialogs/map_export.hpp"

#include <cmath>
#include <exception>
#include <vector>

#include "base/numbers.hpp"
#include "base/text.hpp"
#include "base/unicode_text.hpp"
#include "engine/file_names.hpp"
#include "geodesy/ellipsoid.hpp"
#include "geodesy/geocentric.hpp"
#include "settings/i18n.hpp"
#include "settings/storage.hpp"
#include "ui/dialogs/viewer_dialog_parts.hpp"

namespace kelvora::ui::dialogs {

std::optional<std::array<double, 3>> read_xyz_texts(const std::array<std::string, 3>& texts) {
    std::array<double, 3> out{};
    for (std::size_t i = 0; i < 3; ++i) {
        // Commas become dots, so "12,5" parses as 12.5. A single text that fails to parse or is
        // infinite or NaN rejects all three.
        std::string t = texts[i];
        for (char& c : t)
            if (c == ',') c = '.';
        auto v = parse_float(trim_unicode(t));
        if (!v || !std::isfinite(*v)) return std::nullopt;
        out[i] = *v;
    }
    return out;
}

mapexport::KmlPoint placemark_of(const std::array<double, 3>& xyz, std::string_view marker_name) {
    // Expects find_ellipsoid to find GRS80 and dereferences the result directly. b() supplies the
    // semi-minor axis for the conversion.
    const auto grs80 = *geodesy::find_ellipsoid("GRS80");
    const geodesy::Geographic g = geodesy::_ecef_to_geo(xyz[0], xyz[1], xyz[2], grs80.a, grs80.b());
    const std::string_view name = trim_unicode(marker_name);
    // A blank or whitespace-only marker name falls back to the translated default name.
    return {g.lat, g.lon, g.h, name.empty() ? settings::T("kml_default_marker_name") : std::string(name)};
}

std::string kml_stem(std::string_view marker_name) {
    return engine::_safe_filename(trim_unicode(marker_name), KML_STEM_FALLBACK);
}

// Compares the extension of the last path component without regard to case, so "a.KMZ" counts. A
// name with no dot, such as ".kmz", whose only dot comes first, or one that ends in a dot is
// rejected.
bool is_kmz_path(std::string_view path) {
    const std::string name = last_component(path);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot == 0 || dot + 1 == name.size()) return false;
    return equals_ci(std::string_view(name).substr(dot), ".kmz");
}

// The file is <data_dir>/<stem><LOCATE_SUFFIX>.kml, so the same marker name overwrites the same
// file each time.
std::filesystem::path locate_file_path(const std::filesystem::path& data_dir, std::string_view marker_name) {
    return data_dir / (kml_stem(marker_name) + std::string(LOCATE_SUFFIX) + ".kml");
}

MapExportActions::MapExportActions(MapExportHost& host, KmlViewerLauncher::ChooseFn choose)
    : host_(host), launcher_(host, std::move(choose)) {}

std::optional<std::array<double, 3>> MapExportActions::read_position() {
    auto xyz = read_xyz_texts(host_.xyz_texts());
    if (!xyz) {
        host_.set_xyz_message(settings::T("err_xyz_incomplete"), true);
        return std::nullopt;
    }
    // Success clears any earlier incomplete-position message.
    host_.set_xyz_message("", false);
    return xyz;
}

// Any std::exception from `write` becomes an error box and a false result, so callers stop before
// launching or logging.
template <class Write>
bool MapExportActions::write_or_report(Write&& write) {
    try {
        write();
        return true;
    } catch (const std::exception& e) {
        tk::Message m;
        m.icon = tk::MessageIcon::error;
        m.title = settings::T("kml_err_title");
        m.text = settings::T("kml_err_write", {{"ex", std::string(e.what())}});
        m.parent = host_.root_window();
        host_.services().message(m);
        return false;
    }
}

void MapExportActions::_on_locate_xyz() {
    auto xyz = read_position();
    if (!xyz) return;
    const std::string marker = host_.marker_name();
    const mapexport::KmlPoint point = placemark_of(*xyz, marker);
    const std::filesystem::path file = locate_file_path(settings::_data_dir(), marker);
    if (!write_or_report([&] { mapexport::_write_kml_placemark(file, {point}); })) return;
    // The placemark's own latitude and longitude are passed on, so the chooser can offer the web
    // maps.
    launcher_._launch_kml_viewer(file.string(), point.lat, point.lon);
}

void MapExportActions::_on_export_kml() {
    auto xyz = read_position();
    if (!xyz) return;
    const std::string marker = host_.marker_name();
    tk::FileDialog d;
    d.title = settings::T("xyz_btn_export_kml");
    d.initial_dir = settings::_data_dir().string();
    d.initial_file = kml_stem(marker) + ".kml";
    d.default_ext = ".kml";
    d.filetypes = {{"KML", "*.kml *.KML"}, {"KMZ", "*.kmz *.KMZ"}};
    d.parent = host_.root_window();
    const auto chosen = host_.services().save_file(d);
    // A cancelled dialog or an empty path ends the export without writing anything.
    if (!chosen || chosen->empty()) return;
    const mapexport::KmlPoint point = placemark_of(*xyz, marker);
    const std::filesystem::path file(*chosen);
    const bool ok = write_or_report([&] {
        // The format follows the chosen name's extension, not the selected file-type filter.
        if (is_kmz_path(*chosen))
            mapexport::_write_kmz_placemark(file, {point});
        else
            mapexport::_write_kml_placemark(file, {point});
    });
    if (!ok) return;
    host_.log_write(settings::T("kml_exported", {{"path", file.string()}}) + "\n", "info");
    // Reached only after a successful write and journal entry.
    host_._maybe_prompt_donation();
}

}  // namespace kelvora::ui::dialogs
