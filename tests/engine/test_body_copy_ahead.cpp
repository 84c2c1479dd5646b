// The body of a header edit copied into the output ahead of the job: used when everything still matches
// at the end, given up (the destination untouched, no temporary file left) whenever anything does not.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "engine/body_copy_ahead.hpp"
#include "engine/rinex_file.hpp"
#include "test_support.hpp"

namespace kelvora::engine {
namespace {

namespace fs = std::filesystem;
using kelvora::testing::read_file;
using kelvora::testing::TempDir;
using kelvora::testing::write_file;

// Passes value and label straight to the shared test helper that builds one header line.
std::string hl(const std::string& value, const std::string& label) { return kelvora::testing::header_line(value, label); }

// The marker is the only thing that differs between the old and new headers, so "OLD" against "NEW
// MARKER" plus a COMMENT line gives headers of different sizes. Any extra lines in `more` go just
// before END OF HEADER.
std::string header_text(const std::string& marker, const std::string& more = "") {
    return hl("     3.04           OBSERVATION DATA    G", "RINEX VERSION / TYPE") + hl(marker, "MARKER NAME") +
           hl("G    2 C1C L1C", "SYS / # / OBS TYPES") + more + hl("", "END OF HEADER");
}

// A body of a few hundred KB, so that a slice of it is worth a kernel copy.
std::string body_text() {
    // There are 4000 epochs, each an epoch line and one G05 record, so 8000 lines. For example, i
    // = 61 gives minute 01 and seconds 1.0000000, and i = 3600 wraps the minute back to 00.
    std::string b;
    for (int i = 0; i < 4000; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "> 2026 03 12 10 %02d %10.7f  0  1\n", i / 60 % 60, (i % 60) * 1.0);
        b += line;
        b += "G05  20000000.001   100000000.001                                       \n";
    }
    return b;
}

// Files left in a folder whose name starts with a dot (the writers' temporary files).
int hidden_files(const fs::path& dir) {
    int n = 0;
    // Each entry adds the bool as 0 or 1 to the count.
    for (const auto& e : fs::directory_iterator(dir)) n += e.path().filename().string().front() == '.';
    return n;
}

// Puts a '\r' before every '\n'. A text that already held "\r\n" would come out as "\r\r\n", so it
// is only used on texts with plain '\n' ends.
std::string crlf_of(const std::string& text) {
    std::string out;
    for (char ch : text) {
        if (ch == '\n') out += '\r';
        out += ch;
    }
    return out;
}

TEST(BodyCopyAhead, UsedWhenHeaderAndBodyMatchGivenUpOtherwise) {
    const std::string body = body_text();
    const std::string new_header = header_text("NEW MARKER", hl("edited", "COMMENT"));
    // Each value except none breaks one thing the commit compares against what was copied ahead.
    enum class Change { none, room, body_copied, body_changed, other_file, newline, no_origin, lone_line_feed, high_byte };
    struct Case {
        const char* name;
        bool crlf;  // the source's line ends are "\r\n"
        Change change;
        // Whether commit is expected to keep the copied body, which decides what `out` must hold
        // afterwards.
        bool used;
    };
    for (const Case& c : {Case{"all matches", false, Change::none, true},
                          Case{"header of another size", false, Change::room, false},
                          Case{"body held as a copy", false, Change::body_copied, false},
                          Case{"body lost its last line", false, Change::body_changed, false},
                          Case{"loaded from another file of the same bytes", false, Change::other_file, false},
                          Case{"output with other line ends", false, Change::newline, false},
                          Case{"loaded without its origin", false, Change::no_origin, false},
                          Case{"a byte 0xE9 in the body", false, Change::high_byte, false},
                          Case{"\\r\\n: all matches", true, Change::none, true},
                          Case{"\\r\\n: header of another size", true, Change::room, false},
                          Case{"\\r\\n: body lost its last line", true, Change::body_changed, false},
                          Case{"\\r\\n: loaded from another file of the same bytes", true, Change::other_file, false},
                          Case{"\\r\\n: output with \\n line ends", true, Change::newline, false},
                          Case{"\\r\\n: loaded as the window loads", true, Change::no_origin, false},
                          Case{"\\r\\n: one line end a lone \\n", true, Change::lone_line_feed, false},
                          Case{"\\r\\n: a byte 0xE9 in the body", true, Change::high_byte, false}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        // `twin` gets the same bytes as `in`, so the other_file case differs only in which file
        // the lines come from.
        const fs::path in = dir / "in.rnx", twin = dir / "twin.rnx", out = dir / "out.rnx";
        const std::string old_header = c.crlf ? crlf_of(header_text("OLD")) : header_text("OLD");
        std::string bytes = old_header + (c.crlf ? crlf_of(body) : body);
        // rfind finds the last "\r\n", and erasing one char there removes its '\r', so the final
        // body line ends in a lone '\n'.
        if (c.change == Change::lone_line_feed) bytes.erase(bytes.rfind("\r\n"), 1);
        // The search starts halfway through the bytes so the change lands in the body, not the
        // header. It overwrites the leading '2' of a record value.
        if (c.change == Change::high_byte) bytes[bytes.find("20000000.001", bytes.size() / 2)] = '\xe9';
        write_file(in, bytes);
        write_file(twin, bytes);
        // `out` is pre-filled so that a given-up copy can be checked to leave it untouched.
        write_file(out, "the file being replaced\n");
        const std::string_view newline = c.crlf ? "\r\n" : "\n";
        const RinexFile edited = load_rinex_text(new_header);
        std::string seen_header;
        auto ahead = BodyCopyAhead::start(in, out, [&](std::string_view h) {
            seen_header = h;
            // Returns the byte size of the new header encoded with the source's line ends. The
            // room case adds the bool as 1, making the size one byte off.
            return std::optional<std::size_t>(encode_lines(edited.header_lines.views(), newline).size() +
                                              (c.change == Change::room));
        });
        ASSERT_TRUE(ahead);
        // The callback must receive exactly the old header bytes, line ends included.
        EXPECT_EQ(seen_header, old_header);

        // other_file maps the twin, no_origin loads `in` without mapping, and every other case
        // maps `in` itself.
        const RinexFile src = c.change == Change::other_file ? load_rinex_file_mapped(twin)
                              : c.change == Change::no_origin ? load_rinex_file(in)
                                                               : load_rinex_file_mapped(in);
        std::span<const std::string_view> views = src.data_lines.views();
        if (c.change == Change::body_changed) views = views.first(views.size() - 1);
        Lines data;
        data.share_storage_of(src.data_lines);
        // body_copied pushes each line as a fresh copy so the lines no longer point into the
        // source's storage. The other cases append the views unchanged.
        if (c.change == Change::body_copied)
            for (std::string_view l : views) data.push_new(l);
        else data.append(views);
        // Only the newline case flips the output line end, to "\n" for a "\r\n" source and to
        // "\r\n" otherwise.
        const std::string_view out_newline = c.change != Change::newline ? newline : c.crlf ? "\n" : "\r\n";
        const bool used = ahead->commit(edited.header_lines, data, src, out_newline);
        EXPECT_EQ(used, c.used);
        // Destroying the object before reading `out` makes it finish or discard its writing first.
        ahead.reset();
        // When used, `out` is the new header encoded with the source's line ends followed byte for
        // byte by the source after its old header.
        EXPECT_TRUE(read_file(out) == (used ? encode_lines(edited.header_lines.views(), newline) + bytes.substr(old_header.size())
                                            : std::string("the file being replaced\n")));
        EXPECT_EQ(hidden_files(dir.path()), 0);
    }
}

TEST(BodyCopyAhead, NotStartedWhenTheHeadOfTheSourceDoesNotAllowIt) {
    const std::string body = body_text();
    std::string history;
    // 900 lines of 81 bytes make 72,900 bytes, so END OF HEADER falls past the first 65,536 bytes.
    for (int i = 0; i < 900; ++i) history += hl("a long history", "COMMENT");
    const std::string long_header = header_text("OLD", history);
    std::string lone_cr = header_text("OLD") + body;
    // Every '\n' becomes '\r', leaving only lone '\r' line ends.
    for (char& ch : lone_cr)
        if (ch == '\n') ch = '\r';
    struct Case {
        const char* name;
        std::string text;
        // When false, the callback throws, and start must then give no copy instead of passing the
        // exception on.
        bool room_given;
    };
    for (const Case& c : {Case{"header beyond the first 64 KB", long_header + body, true},
                          Case{"no END OF HEADER", body, true}, Case{"\\r line ends", lone_cr, true},
                          Case{"header without a body", header_text("OLD"), true},
                          Case{"the job cannot edit the header", header_text("OLD") + body, false}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        write_file(dir / "in.rnx", c.text);
        auto ahead = BodyCopyAhead::start(dir / "in.rnx", dir / "out.rnx", [&](std::string_view) {
            if (!c.room_given) throw std::invalid_argument("not a header");
            return std::optional<std::size_t>(100);
        });
        EXPECT_FALSE(ahead);
    }
    TempDir dir;
    const auto any_room = [](std::string_view) { return std::optional<std::size_t>(1); };
    EXPECT_FALSE(BodyCopyAhead::start(dir / "missing.rnx", dir / "out.rnx", any_room));
    // A named pipe is not a regular file, so start has to refuse it.
    ASSERT_EQ(::mkfifo((dir / "pipe.rnx").c_str(), 0600), 0);
    EXPECT_FALSE(BodyCopyAhead::start(dir / "pipe.rnx", dir / "out.rnx", any_room));  // returns at once
}

TEST(BodyCopyAhead, DroppedWithoutCommitLeavesNothingBehind) {
    TempDir dir;
    write_file(dir / "in.rnx", header_text("OLD") + body_text());
    auto ahead =
        BodyCopyAhead::start(dir / "in.rnx", dir / "out.rnx", [](std::string_view) { return std::optional<std::size_t>(500); });
    ASSERT_TRUE(ahead);
    // Dropping without a commit must leave no output file and no temporary file.
    ahead.reset();
    EXPECT_FALSE(fs::exists(dir / "out.rnx"));
    EXPECT_EQ(hidden_files(dir.path()), 0);
}

}  // namespace
}  // namespace kelvora::engine
