/*
 * Turns points into KML text by plain string building, then stores it either as a text file or
 * packed into a ZIP archive built in memory. _build_kml_string checks each point before appending
 * it, so a non-finite point throws before any file is touched. build_kmz_bytes makes an empty
 * in-memory libzip archive, adds the text as one deflated member, closes the archive and reads the
 * finished bytes back from the buffer source, and _write_kmz_placemark hands those bytes to the
 * atomic writer.
 */
#include "mapexport/kml_document.hpp"

#include <cmath>
#include <ctime>
#include <memory>
#include <stdexcept>

#include "base/atomic_file.hpp"
#include "base/numbers.hpp"
#include "base/utf8.hpp"
#include "mapexport/zip_library.hpp"
#include "settings/i18n.hpp"

namespace kelvora::mapexport {

std::string esc(std::string_view s) {
    std::string out;
    // The reserve is only a lower bound: each entity grows the output, so "a<b" becomes the six
    // characters "a&lt;b".
    out.reserve(s.size());
    for (char c : s) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string _build_kml_string(const std::vector<KmlPoint>& points) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n"
        "<Document>\n";
    for (const KmlPoint& p : points) {
        // The raw name goes into the message; nothing has been returned or written yet, so the
        // caller gets no partial document.
        if (!std::isfinite(p.lat) || !std::isfinite(p.lon) || !std::isfinite(p.h))
            throw std::invalid_argument("KML point \"" + p.name + "\": coordinates must be finite numbers");
        out += "  <Placemark>\n";
        // XML 1.0 refuses most control characters and a document declared UTF-8 must be valid UTF-8.
        out += "    <name>" + esc(controls_to_underscore(p.name)) + "</name>\n";
        out += "    <description>" + esc(settings::T("kml_desc_elevation", {{"h", p.h}})) + "</description>\n";
        out += "    <Point>\n";
        out += "      <altitudeMode>clampToGround</altitudeMode>\n";
        // KML puts longitude before latitude. Nine decimals of a degree are about 0.1 mm at the
        // equator (1e-9 × 111 km). No third value is given, so the ground clamp decides the
        // height.
        out += "      <coordinates>" + format_fixed(p.lon, 9) + "," + format_fixed(p.lat, 9) + "</coordinates>\n";
        out += "    </Point>\n";
        out += "  </Placemark>\n";
    }
    out += "</Document>\n</kml>\n";
    return out;
}

void _write_kml_placemark(const std::filesystem::path& path, const std::vector<KmlPoint>& points) {
    write_text_file_native(path, _build_kml_string(points));
}

namespace {

[[noreturn]] void zip_fail(const char* what, const char* detail) {
    throw std::runtime_error(std::string("KMZ archive: ") + what + ": " + detail);
}

struct SourceFree {
    // Lets a unique_ptr release the buffer source on every exit path, throws included.
    void operator()(zip_source_t* s) const { zip_library().source_free(s); }
};

// Ends a failed archive and throws with libzip's reason.
[[noreturn]] void archive_fail(zip_t* archive, const char* what) {
    const ZipLibrary& z = zip_library();
    const std::string detail = z.strerror(archive);
    z.discard(archive);
    zip_fail(what, detail.c_str());
}

}  // namespace

std::string build_kmz_bytes(std::string_view kml) {
    const ZipLibrary& z = zip_library();
    // The archive is built in memory, then written like every other file of the program (temporary
    // file and rename), so a failure never leaves a truncated archive behind.
    zip_error_t err;
    z.error_init(&err);
    std::unique_ptr<zip_source_t, SourceFree> buffer(z.source_buffer_create(nullptr, 0, 0, &err));
    // When creating the buffer fails, archive stays null and err already holds the reason reported
    // below.
    zip_t* archive = buffer ? z.open_from_source(buffer.get(), ZIP_TRUNCATE, &err) : nullptr;
    if (!archive) {
        const std::string detail = z.error_strerror(&err);
        z.error_fini(&err);
        zip_fail("cannot create", detail.c_str());
    }
    z.error_fini(&err);
    z.source_keep(buffer.get());  // the buffer outlives the archive: its bytes are read after closing

    // With freep 0 libzip does not copy the text, so kml must stay alive until close reads it.
    zip_source_t* member = z.source_buffer(archive, kml.data(), kml.size(), 0);
    if (!member) archive_fail(archive, "cannot add doc.kml");
    const zip_int64_t index = z.file_add(archive, "doc.kml", member, ZIP_FL_ENC_GUESS);
    if (index < 0) {
        // A failed add leaves the member source with the caller, so it is freed here before the
        // archive is discarded.
        z.source_free(member);
        archive_fail(archive, "cannot add doc.kml");
    }
    const auto idx = static_cast<zip_uint64_t>(index);
    if (z.set_file_compression(archive, idx, ZIP_CM_DEFLATE, 0) != 0 ||
        z.file_set_mtime(archive, idx, std::time(nullptr), 0) != 0)
        archive_fail(archive, "cannot set up doc.kml");
    // A failed close leaves the archive open, which is why archive_fail still discards it.
    if (z.close(archive) != 0) archive_fail(archive, "cannot write");

    // After the close the buffer source holds the complete archive; opening it starts reading from
    // its first byte.
    if (z.source_open(buffer.get()) != 0) zip_fail("cannot read back", z.error_strerror(z.source_error(buffer.get())));
    std::string bytes;
    char chunk[65536];
    for (;;) {
        const zip_int64_t n = z.source_read(buffer.get(), chunk, sizeof chunk);
        if (n < 0) {
            const std::string detail = z.error_strerror(z.source_error(buffer.get()));
            z.source_close(buffer.get());
            zip_fail("cannot read back", detail.c_str());
        }
        // A read of zero bytes marks the end of the archive.
        if (n == 0) break;
        bytes.append(chunk, static_cast<std::size_t>(n));
    }
    z.source_close(buffer.get());
    return bytes;
}

void _write_kmz_placemark(const std::filesystem::path& path, const std::vector<KmlPoint>& points) {
    write_file_atomic(path, build_kmz_bytes(_build_kml_string(points)));
}

}  // namespace kelvora::mapexport
