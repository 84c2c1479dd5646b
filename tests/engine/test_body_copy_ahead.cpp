// The body of a header edit copied into the output ahead of the job: used when everything still matches
// at the end, given up (the destination untouched, no temporary file left) whenever anything does not.
#include <gtest/gtest.h>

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

std::string hl(const std::string& value, const std::string& label) { return kelvora::testing::header_line(value, label); }

std::string header_text(const std::string& marker, const std::string& more = "") {
    return hl("     3.04           OBSERVATION DATA    G", "RINEX VERSION / TYPE") + hl(marker, "MARKER NAME") +
           hl("G    2 C1C L1C", "SYS / # / OBS TYPES") + more + hl("", "END OF HEADER");
}

// A body of a few hundred KB, so that a slice of it is worth a kernel copy.
std::string body_text() {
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
    for (const auto& e : fs::directory_iterator(dir)) n += e.path().filename().string().front() == '.';
    return n;
}

std::size_t size_of(const Lines& lines) {
    std::size_t n = 0;
    for (std::string_view l : lines) n += l.size();
    return n;
}

TEST(BodyCopyAhead, UsedWhenHeaderAndBodyMatchGivenUpOtherwise) {
    const std::string body = body_text();
    const std::string new_header = header_text("NEW MARKER", hl("edited", "COMMENT"));
    enum class Change { none, room, body_copied, body_changed, other_file, newline, no_origin };
    struct Case {
        const char* name;
        Change change;
        bool used;
    };
    for (const Case& c : {Case{"all matches", Change::none, true}, Case{"header of another size", Change::room, false},
                          Case{"body held as a copy", Change::body_copied, false},
                          Case{"body lost its last line", Change::body_changed, false},
                          Case{"loaded from another file of the same bytes", Change::other_file, false},
                          Case{"output with other line ends", Change::newline, false},
                          Case{"loaded without its origin", Change::no_origin, false}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path in = dir / "in.rnx", twin = dir / "twin.rnx", out = dir / "out.rnx";
        write_file(in, header_text("OLD") + body);
        write_file(twin, header_text("OLD") + body);
        write_file(out, "the file being replaced\n");
        const RinexFile edited = load_rinex_text(new_header);
        std::string seen_header;
        auto ahead = BodyCopyAhead::start(in, out, [&](std::string_view h) {
            seen_header = h;
            return std::optional<std::size_t>(size_of(edited.header_lines) + (c.change == Change::room));
        });
        ASSERT_TRUE(ahead);
        EXPECT_EQ(seen_header, header_text("OLD"));

        const RinexFile src = c.change == Change::other_file ? load_rinex_file_mapped(twin)
                              : c.change == Change::no_origin ? load_rinex_file(in)
                                                               : load_rinex_file_mapped(in);
        std::span<const std::string_view> views = src.data_lines.views();
        if (c.change == Change::body_changed) views = views.first(views.size() - 1);
        Lines data;
        data.share_storage_of(src.data_lines);
        if (c.change == Change::body_copied)
            for (std::string_view l : views) data.push_new(l);
        else data.append(views);
        const bool used = ahead->commit(edited.header_lines, data, src.origin.get(), c.change == Change::newline ? "\r\n" : "\n");
        EXPECT_EQ(used, c.used);
        ahead.reset();
        EXPECT_EQ(read_file(out), used ? new_header + body : "the file being replaced\n");
        EXPECT_EQ(hidden_files(dir.path()), 0);
    }
}

TEST(BodyCopyAhead, NotStartedWhenTheHeadOfTheSourceDoesNotAllowIt) {
    const std::string body = body_text();
    std::string history;
    for (int i = 0; i < 900; ++i) history += hl("a long history", "COMMENT");
    const std::string long_header = header_text("OLD", history);
    std::string crlf;
    for (char ch : header_text("OLD") + body) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
    struct Case {
        const char* name;
        std::string text;
        bool room_given;
    };
    for (const Case& c : {Case{"header beyond the first 64 KB", long_header + body, true},
                          Case{"no END OF HEADER", body, true}, Case{"\\r\\n line ends", crlf, true},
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
        EXPECT_FALSE(BodyCopyAhead::start(dir / "missing.rnx", dir / "out.rnx",
                                          [](std::string_view) { return std::optional<std::size_t>(1); }));
    }
}

TEST(BodyCopyAhead, DroppedWithoutCommitLeavesNothingBehind) {
    TempDir dir;
    write_file(dir / "in.rnx", header_text("OLD") + body_text());
    auto ahead =
        BodyCopyAhead::start(dir / "in.rnx", dir / "out.rnx", [](std::string_view) { return std::optional<std::size_t>(500); });
    ASSERT_TRUE(ahead);
    ahead.reset();
    EXPECT_FALSE(fs::exists(dir / "out.rnx"));
    EXPECT_EQ(hidden_files(dir.path()), 0);
}

}  // namespace
}  // namespace kelvora::engine
