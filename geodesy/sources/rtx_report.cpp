/*
 * Reads the report's bytes, builds an in-memory element tree through expat's callbacks, then walks
 * that tree for the station and the positions. The start, end and text handlers share one Builder
 * through the parser's user data. Each start hangs a new Node under the innermost open element and
 * pushes it, and each end pops it, so the stack mirrors the nesting at every moment. Windows-1252
 * and ISO-8859-15 declarations are served by the unknown-encoding handler. Any failure of the
 * parse becomes an XmlReportError carrying expat's message and position.
 */
#include "geodesy/sources/rtx_report.hpp"

#include <expat.h>

#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "base/atomic_file.hpp"
#include "base/text.hpp"
#include "base/unicode_text.hpp"
#include "geodesy/sources/number_text.hpp"
#include "geodesy/sources/pattern.hpp"

namespace kelvora::geodesy::sources {

namespace {

// An element of the document: its name ("uri local" when it lies in a namespace), attributes, the
// character data before its first child, and its children.
struct Node {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attrs;
    std::string text;
    // Set once the first child element starts; later character data, such as text between or after
    // children, is no longer appended.
    bool text_closed = false;
    std::vector<std::unique_ptr<Node>> children;

    const std::string* attr(std::string_view key) const {
        for (const auto& [k, v] : attrs)
            if (k == key) return &v;
        return nullptr;
    }
    const Node* first_child(std::string_view n) const {
        for (const auto& c : children)
            if (c->name == n) return c.get();
        return nullptr;
    }
    // The first element named `n` strictly below this one, in document order.
    const Node* first_descendant(std::string_view n, const std::string* axis = nullptr) const {
        for (const auto& c : children) {
            if (c->name == n && (!axis || (c->attr("AXIS") && *c->attr("AXIS") == *axis))) return c.get();
            if (const Node* d = c->first_descendant(n, axis)) return d;
        }
        return nullptr;
    }
};

// root owns the whole tree; open holds raw pointers to the elements started but not yet ended,
// innermost last. The pointers stay valid because each Node lives in its own heap block, whatever
// the children vectors do when they grow.
struct Builder {
    std::unique_ptr<Node> root;
    std::vector<Node*> open;
};

void XMLCALL on_start(void* data, const XML_Char* name, const XML_Char** atts) {
    auto* b = static_cast<Builder*>(data);
    auto node = std::make_unique<Node>();
    node->name = name;
    // atts is a null-terminated array of alternating names and values, so it is walked two entries
    // at a time.
    for (std::size_t i = 0; atts[i]; i += 2) node->attrs.emplace_back(atts[i], atts[i + 1]);
    Node* raw = node.get();
    // An empty stack means this is the document element, which becomes the root.
    if (b->open.empty()) {
        b->root = std::move(node);
    } else {
        b->open.back()->text_closed = true;
        b->open.back()->children.push_back(std::move(node));
    }
    b->open.push_back(raw);
}

void XMLCALL on_end(void* data, const XML_Char*) { static_cast<Builder*>(data)->open.pop_back(); }

// Expat may deliver one run of text in several calls, hence append rather than assign.
void XMLCALL on_text(void* data, const XML_Char* s, int len) {
    auto* b = static_cast<Builder*>(data);
    if (!b->open.empty() && !b->open.back()->text_closed) b->open.back()->text.append(s, static_cast<std::size_t>(len));
}

// Single-byte character sets that expat does not know itself but reports are written in.
int XMLCALL on_unknown_encoding(void*, const XML_Char* name, XML_Encoding* info) {
    // Windows-1252 bytes 0x80-0x9F; -1 marks the five bytes it leaves undefined.
    static constexpr std::array<int, 32> cp1252{
        0x20AC, -1,     0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
        0x2039, 0x0152, -1,     0x017D, -1,     -1,     0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, -1,     0x017E, 0x0178};
    // ISO-8859-15 differs from Latin-1 at eight places.
    static constexpr std::array<std::pair<int, int>, 8> latin9{{{0xA4, 0x20AC}, {0xA6, 0x0160}, {0xA8, 0x0161},
                                                                {0xB4, 0x017D}, {0xB8, 0x017E}, {0xBC, 0x0152},
                                                                {0xBD, 0x0153}, {0xBE, 0x0178}}};
    const std::string enc = ascii_lower(name);
    const bool is1252 = enc == "windows-1252" || enc == "cp1252";
    const bool is_latin9 = enc == "iso-8859-15" || enc == "latin-9" || enc == "latin9";
    // Any other encoding name is refused, and the parse then fails.
    if (!is1252 && !is_latin9) return XML_STATUS_ERROR;
    // Start from the identity map, which is Latin-1, then overwrite only the bytes where the
    // requested set differs.
    for (int i = 0; i < 256; ++i) info->map[i] = i;
    if (is1252)
        for (int i = 0; i < 32; ++i) info->map[0x80 + i] = cp1252[static_cast<std::size_t>(i)];
    else
        for (const auto& [byte, cp] : latin9) info->map[byte] = cp;
    // Each byte maps to a single code point, so no conversion callback is needed.
    info->data = nullptr;
    info->convert = nullptr;
    info->release = nullptr;
    return XML_STATUS_OK;
}

std::unique_ptr<Node> parse_document(const std::string& bytes) {
    // Namespace mode: an element in a namespace is named "uri local", so it never matches a plain name.
    std::unique_ptr<std::remove_pointer_t<XML_Parser>, decltype(&XML_ParserFree)> parser(
        XML_ParserCreateNS(nullptr, ' '), &XML_ParserFree);
    if (!parser) throw std::bad_alloc();
    Builder b;
    XML_SetUserData(parser.get(), &b);
    XML_SetElementHandler(parser.get(), on_start, on_end);
    XML_SetCharacterDataHandler(parser.get(), on_text);
    XML_SetUnknownEncodingHandler(parser.get(), on_unknown_encoding, nullptr);
    // Fed in pieces: XML_Parse takes an int length.
    constexpr std::size_t kPiece = 1 << 24;
    // 16 MiB pieces stay within int. A 40 MiB file goes as 16, 16 and 8 MiB, with only the third
    // flagged last; an empty file is one zero-length final call.
    std::size_t at = 0;
    do {
        const std::size_t n = std::min(kPiece, bytes.size() - at);
        const bool last = at + n == bytes.size();
        if (XML_Parse(parser.get(), bytes.data() + at, static_cast<int>(n), last) != XML_STATUS_OK) {
            const XML_Parser p = parser.get();
            throw XmlReportError(std::string(XML_ErrorString(XML_GetErrorCode(p))) + ": line " +
                                 std::to_string(XML_GetCurrentLineNumber(p)) + ", column " +
                                 std::to_string(XML_GetCurrentColumnNumber(p)));
        }
        at += n;
    } while (at < bytes.size());
    return std::move(b.root);
}

}  // namespace

ReportResult _parse_rtx_report(const std::filesystem::path& path) {
    static const Pattern uuid_prefix(R"([0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}_(.+))");
    // Errors of the check itself are ignored; reading the file then decides.
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec))
        throw std::filesystem::filesystem_error("cannot read the report", path, std::make_error_code(std::errc::is_a_directory));
    // A missing file and any other read failure are both reported as no_such_file_or_directory.
    const std::optional<std::string> bytes = read_file_bytes(path);
    if (!bytes)
        throw std::filesystem::filesystem_error("cannot read the report", path,
                                                std::make_error_code(std::errc::no_such_file_or_directory));
    const std::unique_ptr<Node> root = parse_document(*bytes);

    ReportResult result;
    // The station comes from the first OBS_FILE anywhere in the tree; an element with no leading
    // text leaves it empty.
    if (const Node* obs = root->first_descendant("OBS_FILE"); obs && !obs->text.empty()) {
        const std::string_view trimmed = trim_unicode(obs->text);
        // When a lowercase UUID followed by "_" is found, only what follows is kept:
        // "<uuid>_SITE.obs" gives "SITE.obs". Otherwise the trimmed text is kept whole.
        const auto m = uuid_prefix.search(trimmed);
        result.station = std::string(m ? m->group(1) : trimmed);
    }
    // Static, so the pointers handed to first_descendant outlive every call.
    static const std::array<std::string, 3> axes{"X", "Y", "Z"};
    // Only POSITION elements directly under the root count; nested ones are ignored.
    for (const auto& pos : root->children) {
        if (pos->name != "POSITION") continue;
        const Node* ref = pos->first_child("REF_FRAME");
        const Node* ep = pos->first_child("EPOCH");
        std::array<const Node*, 3> coord{};
        // Each axis is the first COORDINATE below the POSITION, at any depth, whose AXIS attribute
        // is that letter.
        for (std::size_t k = 0; k < 3; ++k) coord[k] = pos->first_descendant("COORDINATE", &axes[k]);
        // A position lacking any of the three axes yields no record, without error.
        if (!coord[0] || !coord[1] || !coord[2]) continue;
        FrameRecord r;
        // A missing REF_FRAME or EPOCH gives empty text; with no epoch, the name is the frame
        // alone.
        r.ref = ref ? ref->text : std::string();
        r.epoch = _fmt_epoch(ep ? std::string_view(ep->text) : std::string_view{});
        r.name = r.epoch.empty() ? r.ref : epoch_name(r.ref, r.epoch);
        // A value that is no finite number throws here and ends the whole parse.
        r.x = to_coordinate(coord[0]->text);
        r.y = to_coordinate(coord[1]->text);
        r.z = to_coordinate(coord[2]->text);
        result.frames.push_back(std::move(r));
    }
    return result;
}

}  // namespace kelvora::geodesy::sources
