// KML text, .kml and .kmz files.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>

#include "mapexport/kml_document.hpp"
#include "settings/i18n.hpp"
#include "test_support.hpp"

using namespace kelvora::mapexport;
using kelvora::testing::read_file;
using kelvora::testing::TempDir;
using kelvora::testing::write_file;

namespace {

const std::string kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<kml xmlns=\"http://www.opengis.net/kml/2.2\">\n"
    "<Document>\n";
// This follows the last placemark. With no points, the whole expected document is kHead + kTail.
const std::string kTail = "</Document>\n</kml>\n";

// Builds the exact text expected for one point. Name and description are pasted in as given, so
// callers pass them already escaped. coords is longitude first, then latitude.
std::string placemark(const std::string& name, const std::string& desc, const std::string& coords) {
    return "  <Placemark>\n    <name>" + name + "</name>\n    <description>" + desc +
           "</description>\n    <Point>\n      <altitudeMode>clampToGround</altitudeMode>\n      <coordinates>" +
           coords + "</coordinates>\n    </Point>\n  </Placemark>\n";
}

// Reads n bytes (1 to 4) at offset at as a little-endian unsigned value. The loop starts at the
// highest byte and shifts the earlier ones in below it, so the bytes 50 4B give 0x4B50. at()
// throws std::out_of_range if the archive is shorter than at + n.
std::uint32_t le(const std::string& b, std::size_t at, int n) {
    std::uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b.at(at + static_cast<std::size_t>(i)));
    return v;
}

// Holds what read_single_member takes out of a one-member archive: fields of the local entry and
// two fields of the end record, so a test can check them all.
struct ZipMember {
    std::string name;
    // Compression method from the local header; 8 is deflate.
    unsigned method = 0;
    std::string content;  // inflated
    unsigned entries = 0;  // from the end of central directory record
    unsigned comment_len = 0;
};

// Reads the single member of a ZIP archive by hand: local header, raw deflate data, end record.
ZipMember read_single_member(const std::string& zip) {
    ZipMember m;
    // The archive must begin with the local-header signature. A failed EXPECT is recorded, but
    // parsing still goes on.
    EXPECT_EQ(le(zip, 0, 4), 0x04034b50u);
    m.method = le(zip, 8, 2);
    // The compressed and uncompressed sizes are taken from offsets 18 and 22 of the local header,
    // so the writer must store real sizes there.
    const std::uint32_t csize = le(zip, 18, 4), usize = le(zip, 22, 4);
    // The fixed local header is 30 bytes long, so the name starts at 30 and the packed data at 30
    // + nlen + xlen.
    const std::uint32_t nlen = le(zip, 26, 2), xlen = le(zip, 28, 2);
    m.name = zip.substr(30, nlen);
    const std::string packed = zip.substr(30 + nlen + xlen, csize);
    // The output buffer holds exactly usize bytes. If the data inflated to more, inflate would run
    // out of room and not return Z_STREAM_END.
    m.content.resize(usize);
    z_stream zs{};
    // A window size of -15 asks zlib for raw deflate with no zlib header or checksum, which is how
    // ZIP stores method-8 data.
    EXPECT_EQ(inflateInit2(&zs, -15), Z_OK);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    zs.avail_in = static_cast<uInt>(packed.size());
    zs.next_out = reinterpret_cast<Bytef*>(m.content.data());
    zs.avail_out = static_cast<uInt>(m.content.size());
    // With all the input and a full-size buffer, a single Z_FINISH call must end the stream. Any
    // other result means the stored sizes and the data disagree.
    EXPECT_EQ(inflate(&zs, Z_FINISH), Z_STREAM_END);
    inflateEnd(&zs);
    // Searching backward takes the last occurrence, so matching bytes earlier in the compressed
    // data are not taken for the end record.
    const std::size_t eocd = zip.rfind(std::string("PK\x05\x06", 4));
    EXPECT_NE(eocd, std::string::npos);
    // Offset 10 of the end record is the total number of directory entries, and offset 20 is the
    // length of the archive comment.
    m.entries = le(zip, eocd + 10, 2);
    m.comment_len = le(zip, eocd + 20, 2);
    return m;
}

// Runs a test in one interface language and restores the one before.
class InLanguage {
public:
    // Saves the current language before switching. The destructor then puts it back even if the
    // test returns early, so later tests do not inherit the language.
    explicit InLanguage(std::string_view lang) : saved_(kelvora::settings::current_lang()) {
        kelvora::settings::set_lang(lang);
    }
    ~InLanguage() { kelvora::settings::set_lang(saved_); }

private:
    std::string saved_;
};

}  // namespace

TEST(KmlDocument, TextByteForByte) {
    const InLanguage english("en");
    struct Case {
        std::vector<KmlPoint> points;
        std::string body;
    };
    // There are three cases. No points gives only the head and tail. One point shows coordinates
    // with nine decimals and height with three. Two points show &, <, > and " escaped, an existing
    // &lt; escaped again, ' and é kept, and -0.0004 rounding to -0.000 with its sign kept.
    const Case cases[] = {
        {{}, ""},
        {{{48.85837, 2.294481, 35.0, "Tour"}},
         placemark("Tour", "Ellipsoidal height (GRS80): 35.000 m", "2.294481000,48.858370000")},
        {{{45.5, -73.25, -0.0004, "Mast & Pole <1>"}, {-33.8568, 151.2153, 12.34567, "\"O'Neil\" &lt; é"}},
         placemark("Mast &amp; Pole &lt;1&gt;", "Ellipsoidal height (GRS80): -0.000 m", "-73.250000000,45.500000000") +
             placemark("&quot;O'Neil&quot; &amp;lt; é", "Ellipsoidal height (GRS80): 12.346 m",
                       "151.215300000,-33.856800000")},
    };
    // The whole strings are compared, so any change in whitespace, element order or number format
    // fails the test.
    for (const Case& c : cases) EXPECT_EQ(_build_kml_string(c.points), kHead + c.body + kTail);
}

TEST(KmlDocument, EscapeOrderAndUntouchedCharacters) {
    // & has to be replaced before the other characters. Otherwise the & produced for < would
    // itself become &amp;.
    EXPECT_EQ(esc("a&b<c>d\"e"), "a&amp;b&lt;c&gt;d&quot;e");
    EXPECT_EQ(esc("&lt;"), "&amp;lt;");
    // esc itself leaves the apostrophe, newline, tab, the 0x01 byte and non-ASCII letters alone.
    // The next test still expects control characters in names to come out as underscores in the
    // built document.
    EXPECT_EQ(esc("O'Neil\n\t\x01 ü"), "O'Neil\n\t\x01 ü");
}

// Control characters are not allowed in XML 1.0 and the document is declared UTF-8: a name from a
// header with an escape, a NUL or a byte that is not UTF-8 must still give a well-formed document.
TEST(KmlDocument, NamesWithControlCharactersOrMalformedBytes) {
    // The length 8 keeps the embedded NUL. Each control character becomes one underscore,
    // including U+0085, which is two bytes in UTF-8. The invalid byte E9 before A becomes U+FFFD.
    const std::pair<std::string, std::string> cases[] = {
        {std::string("A\0B\x01\x1b[1m", 8), "A_B__[1m"},
        {"a\tb\u0085", "a_b_"},
        {"ST\xE9" "A", "ST\uFFFDA"},
    };
    for (const auto& [name, shown] : cases) {
        // Only the name is checked; the height and coordinates do not matter here.
        const std::string kml = _build_kml_string({{1.0, 2.0, 3.0, name}});
        EXPECT_NE(kml.find("<name>" + shown + "</name>"), std::string::npos) << kml;
    }
}

TEST(KmlDocument, DescriptionInTheInterfaceLanguage) {
    // The wording of the description follows the interface language set here, including the space
    // before the colon in the French text.
    const InLanguage french("fr");
    const std::string kml = _build_kml_string({{1.0, 2.0, 35.0, "P"}});
    EXPECT_NE(kml.find("<description>Hauteur ellipsoïdale (GRS80) : 35.000 m</description>"), std::string::npos) << kml;
}

TEST(KmlDocument, KmlAndKmzFilesHoldTheSameText) {
    TempDir dir;
    const std::vector<KmlPoint> pts{{48.85837, 2.294481, 35.0, "Tour é"}, {0.0, -0.0, 0.0, "Zero"}};
    // Both files are compared with this one string, so the .kml file and the doc.kml inside the
    // .kmz must hold identical bytes.
    const std::string expected = _build_kml_string(pts);

    // The longer old content shows the file is replaced whole rather than overwritten in place
    // with a leftover tail.
    write_file(dir / "a.kml", "old content that is longer than nothing at all");
    _write_kml_placemark(dir / "a.kml", pts);
    EXPECT_EQ(read_file(dir / "a.kml"), expected);  // replaced whole, LF on this system, no BOM

    _write_kmz_placemark(dir / "a.kmz", pts);
    const ZipMember m = read_single_member(read_file(dir / "a.kmz"));
    EXPECT_EQ(m.name, "doc.kml");
    EXPECT_EQ(m.method, 8u);  // deflate
    EXPECT_EQ(m.content, expected);
    // The end record lists one entry and no archive comment.
    EXPECT_EQ(m.entries, 1u);
    EXPECT_EQ(m.comment_len, 0u);

    // An external unzip listing checks that a standard tool can read the archive, not only the
    // hand parser above.
    const auto listing = kelvora::testing::run_process({"unzip", "-l", (dir / "a.kmz").string()});
    EXPECT_EQ(listing.exit_code, 0) << listing.err;
    EXPECT_NE(listing.out.find("doc.kml"), std::string::npos);
    EXPECT_NE(listing.out.find("1 file"), std::string::npos);
}

TEST(KmlDocument, FailuresLeaveFilesAlone) {
    TempDir dir;
    // The NaN is in the second point, so a writer that wrote the first placemark before checking
    // would already have touched the file.
    const std::vector<KmlPoint> bad{{48.0, 2.0, 1.0, "ok"}, {std::nan(""), 2.0, 1.0, "nan"}};
    write_file(dir / "keep.kml", "keep");
    write_file(dir / "keep.kmz", "keep");
    // An infinite longitude is refused too, already when the text is built.
    EXPECT_THROW(_build_kml_string({{1.0, HUGE_VAL, 1.0, "inf"}}), std::invalid_argument);
    EXPECT_THROW(_write_kml_placemark(dir / "keep.kml", bad), std::invalid_argument);
    EXPECT_THROW(_write_kmz_placemark(dir / "keep.kmz", bad), std::invalid_argument);
    // After a refused write, the existing files are unchanged byte for byte.
    EXPECT_EQ(read_file(dir / "keep.kml"), "keep");
    EXPECT_EQ(read_file(dir / "keep.kmz"), "keep");

    const std::vector<KmlPoint> good{{1.0, 2.0, 3.0, "P"}};
    // A missing parent folder raises runtime_error, and no folder is created to make the write
    // succeed.
    EXPECT_THROW(_write_kml_placemark(dir / "missing" / "x.kml", good), std::runtime_error);
    EXPECT_THROW(_write_kmz_placemark(dir / "missing" / "x.kmz", good), std::runtime_error);
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}
