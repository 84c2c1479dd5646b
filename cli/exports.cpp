/*
 * Checks, then writes, the position exports that follow the RINEX output. The effective ECEF
 * position is converted to geographic coordinates on an ellipsoid, then written either as a
 * placemark file or as one delimited text line per job. check_exports must pass before
 * write_exports runs, since write_exports assumes a usable position. File names come from one base
 * built from the marker and the source stem.
 */
#include "cli/exports.hpp"

#include <filesystem>

#include "base/atomic_file.hpp"
#include "base/numbers.hpp"
#include "base/text.hpp"
#include "cli/cli_error.hpp"
#include "cli/destination.hpp"
#include "cli/dms_text.hpp"
#include "engine/file_names.hpp"
#include "geodesy/ellipsoid.hpp"
#include "geodesy/geocentric.hpp"
#include "mapexport/kml_document.hpp"
#include "settings/i18n.hpp"
#include "settings/storage.hpp"

namespace kelvora::cli {

namespace fs = std::filesystem;

namespace {

geodesy::Geographic geographic_on(const Xyz& xyz, std::string_view ellipsoid) {
    // Callers pass only "GRS80" or a name from xyz_ellipsoid, so the lookup result is dereferenced
    // directly.
    const geodesy::Ellipsoid e = *geodesy::find_ellipsoid(ellipsoid);
    return geodesy::_ecef_to_geo(xyz[0], xyz[1], xyz[2], e.a, e.b());
}

// The ellipsoid of a coordinate-export kind.
std::string_view xyz_ellipsoid(std::string_view kind) { return kind == "DMSW" || kind == "DDW" ? "WGS84" : "GRS80"; }

// Lowercased so that ".KMZ" and ".kmz" count alike.
std::string lower_ext(const fs::path& p) { return ascii_lower(p.extension().string()); }

fs::path placemark_path(const KmlJob& job, const std::string& export_base) {
    const std::string default_ext = job.kind == "kml" ? ".kml" : ".kmz";
    if (!job.name || job.name->empty()) return settings::_data_dir() / (export_base + default_ext);
    fs::path p(*job.name);
    const std::string ext = lower_ext(p);
    // Under --kmz, "point1" becomes "point1.kmz", "a.KML" is kept as KML, and "a.txt" becomes
    // "a.txt.kmz".
    if (ext != ".kml" && ext != ".kmz") p = fs::path(p.string() + default_ext);
    const PathText pt = make_path(p.string());
    // A name with its own folder is kept even when that folder is missing, unlike the RINEX
    // destination.
    if (pt.is_absolute() || pt.folder() != ".") return p;
    return settings::_data_dir() / pt.name();
}

}  // namespace

void check_exports(const CliCommand& c, const std::optional<Xyz>& effective_xyz,
                   const PositionErrorCheck& position_error) {
    // When no export is asked, even a missing position passes.
    if (c.kml_jobs.empty() && c.dms_dd_jobs.empty()) return;
    if (!effective_xyz)
        throw CliError("Position XYZ inconnue (absente de l'en-tête et non fournie via --xyz) : --kml, --kmz et "
                       "--dmsw/--dmsg/--ddw/--ddg impossibles");
    if (position_error)
        if (auto msg = position_error(*effective_xyz)) throw CliError("[" + c.in_path.value_or("") + "] " + *msg);
    // A quote left anywhere in the name is refused.
    for (const auto& job : c.kml_jobs)
        if (job.name && job.name->find('"') != std::string::npos)
            throw CliError("--" + job.kind + " contient un guillemet (\") au milieu du nom : « " + *job.name +
                           " ». Vérifiez qu'il n'y en a qu'un seul en début et un seul en fin de valeur.");
}

void write_exports(const CliCommand& c, const Xyz& xyz, const std::string& effective_marker,
                   std::vector<std::string>& log_lines) {
    if (c.kml_jobs.empty() && c.dms_dd_jobs.empty()) return;
    // One base, built from the marker and the source stem, names every export file of the run.
    const std::string export_base = engine::_safe_filename(effective_marker, make_path(c.in_path.value_or("")).stem());

    for (const auto& job : c.kml_jobs) {
        const geodesy::Geographic g = geographic_on(xyz, "GRS80");
        const std::string name = effective_marker.empty() ? settings::T("kml_default_marker_name") : effective_marker;
        const fs::path path = placemark_path(job, export_base);
        const std::vector<mapexport::KmlPoint> points{{g.lat, g.lon, g.h, name}};
        // The writer follows the final extension, not the switch.
        const bool kmz = lower_ext(path) == ".kmz";
        if (kmz) mapexport::_write_kmz_placemark(path, points);
        else mapexport::_write_kml_placemark(path, points);
        log_lines.push_back(std::string(kmz ? "KMZ" : "KML") + " écrit : " + path.string());
    }

    for (const auto& job : c.dms_dd_jobs) {
        const geodesy::Geographic g = geographic_on(xyz, xyz_ellipsoid(job.kind));
        std::vector<std::string> fields;
        if (!effective_marker.empty()) fields.push_back(effective_marker);
        if (job.kind.starts_with("DMS")) {
            fields.push_back(_cli_dms_str(g.lat));
            // The letter follows the sign, so a latitude or longitude of zero counts as N or E.
            fields.push_back(g.lat >= 0 ? "N" : "S");
            fields.push_back(_cli_dms_str(g.lon));
            fields.push_back(g.lon >= 0 ? "E" : "W");
        } else {
            fields.push_back(format_fixed(g.lat, 9));
            fields.push_back(format_fixed(g.lon, 9));
        }
        fields.push_back(format_fixed(g.h, 4));
        std::string line;
        // The separator goes between fields only; for a DD job with ';' the line reads
        // "SITE;45.123456789;5.987654321;312.4567".
        for (std::size_t i = 0; i < fields.size(); ++i) line += (i ? std::string(1, job.sep) : std::string()) + fields[i];
        // Two jobs of the same kind name the same file.
        const fs::path out_txt = settings::_data_dir() / (export_base + "_" + job.kind + ".txt");
        write_file_atomic(out_txt, line + "\n");
        log_lines.push_back(job.kind + " écrit : " + out_txt.string());
    }
}

}  // namespace kelvora::cli
