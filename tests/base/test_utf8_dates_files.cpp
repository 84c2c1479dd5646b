#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>

#include "base/atomic_file.hpp"
#include "base/datetime.hpp"
#include "base/utf8.hpp"
#include "test_support.hpp"

namespace kelvora {
namespace {

TEST(Utf8, CountsCodePointsAndReplacesMalformedBytes) {
    EXPECT_EQ(utf8_length("abc"), 3u);
    EXPECT_EQ(utf8_length("Brésil"), 6u);
    EXPECT_EQ(utf8_length("\xF0\x9F\x9B\xB0"), 1u);  // above U+FFFF: one code point
    EXPECT_EQ(utf8_length("a\xFF" "b"), 3u);
    EXPECT_EQ(utf8_decode("\xC3\xA9\xE2\x82"), (std::u32string{U'\u00e9', U'\uFFFD', U'\uFFFD'}));
    EXPECT_EQ(utf8_decode("\xC0\xAF"), (std::u32string{U'\uFFFD', U'\uFFFD'}));  // overlong form refused
    EXPECT_EQ(utf8_encode(U"\u00e9\U0001F6F0"), "\xC3\xA9\xF0\x9F\x9B\xB0");
    EXPECT_EQ(utf8_prefix("éèa", 2), "éè");
}

TEST(Utf8, AsciiForRinexLinesAndDisplayOfBytes) {
    EXPECT_EQ(to_ascii_qmark("Géodésie 🛰 ok"), "G?od?sie ? ok");
    EXPECT_EQ(to_ascii_qmark("a\xFF" "b"), "a?b");
    EXPECT_EQ(bytes_to_display("A\xE9Z"), "A\uFFFDZ");
    EXPECT_EQ(latin1_to_utf8("A\xE9"), "A\u00e9");
    EXPECT_EQ(utf8_nfkd("é"), "e\xCC\x81");
    EXPECT_EQ(utf8_nfkd("ﬁ"), "fi");
    EXPECT_EQ(utf8_nfkd(std::string("é\0ﬁ", 6)), std::string("e\xCC\x81\0fi", 6));  // a NUL does not end the text
}

TEST(Utf8, ControlCharactersInNamesAndPrintedLines) {
    const std::string nul_inside("a\0b", 3);
    EXPECT_EQ(controls_to_underscore(nul_inside), "a_b");
    EXPECT_EQ(controls_to_underscore("\t\x1b[0m\x7f\u0085\u00a0é"), "__[0m__\u00a0é");
    EXPECT_EQ(controls_to_underscore("\xFF" "A"), "\uFFFDA");
    EXPECT_EQ(escape_controls(nul_inside), "a\\x00b");
    EXPECT_EQ(escape_controls("x\x1b]0;t\x07\r\u009b2J"), "x\\x1B]0;t\\x07\\x0D\\u009B2J");
    EXPECT_EQ(escape_controls("line 1\n\tline 2 é \xFF"), "line 1\n\tline 2 é \xFF");
}

TEST(DateTime, FieldsAreValidated) {
    EXPECT_TRUE(DateTime::from_fields(2024, 2, 29));
    EXPECT_FALSE(DateTime::from_fields(2023, 2, 29));
    EXPECT_FALSE(DateTime::from_fields(1900, 2, 29));
    EXPECT_TRUE(DateTime::from_fields(2000, 2, 29));
    EXPECT_FALSE(DateTime::from_fields(0, 1, 1));
    EXPECT_FALSE(DateTime::from_fields(10000, 1, 1));
    EXPECT_FALSE(DateTime::from_fields(2024, 13, 1));
    EXPECT_FALSE(DateTime::from_fields(2024, 1, 1, 24));
    EXPECT_FALSE(DateTime::from_fields(2024, 1, 1, 0, 60));
    EXPECT_FALSE(DateTime::from_fields(2024, 1, 1, 0, 0, 60));
    EXPECT_FALSE(DateTime::from_fields(2024, 1, 1, 0, 0, 0, 1'000'000));
    auto first = DateTime::from_fields(1, 1, 1);
    auto last = DateTime::from_fields(9999, 12, 31, 23, 59, 59, 999'999);
    ASSERT_TRUE(first && last);
    EXPECT_FALSE(last->plus_micros(1));
    EXPECT_FALSE(first->plus_micros(-1));
    EXPECT_EQ(last->to_string(), "9999-12-31 23:59:59.999999");
}

TEST(DateTime, ArithmeticAndText) {
    auto a = *DateTime::from_fields(2021, 12, 31, 23, 59, 59, 500'000);
    auto b = *a.plus_micros(500'000);
    EXPECT_EQ(b.to_string(), "2022-01-01 00:00:00");
    EXPECT_EQ(b.micros_since(a), 500'000);
    EXPECT_EQ(a.to_string(), "2021-12-31 23:59:59.500000");
    EXPECT_EQ(a.day_of_year(), 365);
    EXPECT_EQ(DateTime::from_fields(2024, 12, 31)->day_of_year(), 366);
    EXPECT_EQ(DateTime::from_fields(2024, 5, 7)->weekday(), 1);  // a Tuesday
    EXPECT_EQ(DateTime::from_fields(1, 1, 1)->weekday(), 0);     // a Monday
    EXPECT_LT(a, b);
    auto c = *DateTime::from_fields(1995, 1, 1, 3, 4, 5, 6);
    EXPECT_EQ(c.year(), 1995);
    EXPECT_EQ(c.hour(), 3);
    EXPECT_EQ(c.minute(), 4);
    EXPECT_EQ(c.second(), 5);
    EXPECT_EQ(c.microsecond(), 6);
    EXPECT_EQ(c.plus_seconds(-0.000006)->to_string(), "1995-01-01 03:04:05");
}

TEST(AtomicFile, ReplacesWholeOrLeavesTheOldFile) {
    testing::TempDir dir;
    auto dest = dir / "out.txt";
    write_file_atomic(dest, "first");
    chmod(dest.c_str(), 0640);
    write_file_atomic(dest, "second\r\n");
    EXPECT_EQ(*read_file_bytes(dest), "second\r\n");
    struct stat st{};
    stat(dest.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);  // a replaced file keeps its permissions
    // A destination inside a missing folder fails and leaves nothing behind.
    EXPECT_THROW(write_file_atomic(dir / "missing" / "x.txt", "data"), std::runtime_error);
    EXPECT_FALSE(try_write_file_atomic(dir / "missing" / "x.txt", "data"));
    // A destination that is a folder cannot be replaced: the temporary file is removed.
    std::filesystem::create_directory(dir / "sub");
    EXPECT_THROW(write_file_atomic(dir / "sub", "data"), std::runtime_error);
    int entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 2);  // out.txt and sub only
    EXPECT_FALSE(read_file_bytes(dir / "nothing"));
    EXPECT_EQ(skip_bom("\xEF\xBB\xBF[general]"), "[general]");
}

// The stream form: buffered pieces, reserved room and writes longer than the buffer keep their order;
// a new file gets 0666 less the umask; a writer dropped before commit() leaves nothing behind.
TEST(AtomicFile, StreamWriterPiecesPermissionsAndAbandon) {
    testing::TempDir dir;
    const auto dest = dir / "stream.txt";
    const std::string big(10000, 'b');
    {
        AtomicFileWriter w(dest, 4096);
        w.write("head,");
        std::memcpy(w.reserve(4), "mid,", 4);
        w.advance(4);
        w.write(big);
        w.write(",tail");
        EXPECT_FALSE(std::filesystem::exists(dest));
        w.commit();
        EXPECT_THROW(w.commit(), std::runtime_error);
    }
    EXPECT_EQ(*read_file_bytes(dest), "head,mid," + big + ",tail");
    const mode_t mask = umask(022);  // the test's own thread only: read it back as the writer saw it
    umask(mask);
    struct stat st{};
    stat(dest.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0666u & ~mask);
    {
        AtomicFileWriter w(dir / "dropped.txt");
        w.write("never committed");
    }
    int entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 1);
}

// Bytes copied from another open file by the kernel land between the buffered writes, in order; a
// descriptor the kernel cannot copy from (a pipe) gives the same bytes from memory; a source that ends
// before the bytes asked for fails and leaves the destination as it was.
TEST(AtomicFile, CopyFromFileKeepsOrderFallsBackAndRefusesAShortSource) {
    testing::TempDir dir;
    std::string src_bytes;
    for (int i = 0; i < 50'000; ++i) src_bytes += "line " + std::to_string(i) + "\n";
    const auto src = dir / "src.txt";
    write_file_atomic(src, src_bytes);
    const int fd = ::open(src.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const std::string_view middle = std::string_view(src_bytes).substr(1000, 300'000);
    {
        AtomicFileWriter w(dir / "copy.txt", 4096);
        w.write("head,");
        w.copy_from_file(fd, 1000, middle);
        w.write(",tail");
        w.commit();
    }
    EXPECT_EQ(*read_file_bytes(dir / "copy.txt"), "head," + std::string(middle) + ",tail");

    int pipe_fds[2];
    ASSERT_EQ(::pipe(pipe_fds), 0);
    {
        AtomicFileWriter w(dir / "piped.txt");
        w.copy_from_file(pipe_fds[0], 0, "from memory");
        w.commit();
    }
    ::close(pipe_fds[0]);
    ::close(pipe_fds[1]);
    EXPECT_EQ(*read_file_bytes(dir / "piped.txt"), "from memory");

    write_file_atomic(dir / "short.txt", "old");
    {
        AtomicFileWriter w(dir / "short.txt");
        EXPECT_THROW(w.copy_from_file(fd, src_bytes.size() - 10, std::string(100, 'x')), std::runtime_error);
    }
    ::close(fd);
    EXPECT_EQ(*read_file_bytes(dir / "short.txt"), "old");
    int entries = 0;
    for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, 4);  // no temporary file left
}

// A file of several MB is synced in the background while it is written: its bytes, written in every way
// the writer has, are those committed; dropped before commit() it leaves nothing; a write that fails once
// those syncs have started (the file size limit) fails the writer and leaves the destination as it was.
TEST(AtomicFile, LargeFilesSyncedWhileWrittenKeepTheirBytesAndFailures) {
    testing::TempDir dir;
    std::string src_bytes;
    for (int i = 0; i < 200'000; ++i) src_bytes += "source line " + std::to_string(i) + "\n";  // about 4 MB
    const auto src = dir / "src.txt";
    write_file_atomic(src, src_bytes);
    const int fd = ::open(src.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    const std::string block(3 << 20, 'b');
    std::string expected;
    {
        AtomicFileWriter w(dir / "big.txt", 4096);
        for (int i = 0; i < 2000; ++i) {
            const std::string piece = "piece " + std::to_string(i) + "\n";
            w.write(piece);
            expected += piece;
        }
        w.write(block);
        w.copy_from_file(fd, 0, src_bytes);
        w.write(",tail");
        w.commit();
    }
    expected += block + src_bytes + ",tail";
    EXPECT_EQ(*read_file_bytes(dir / "big.txt"), expected);
    {
        AtomicFileWriter w(dir / "dropped.txt", 4096);
        w.write(block);
        w.write(block);
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "dropped.txt"));
    ::close(fd);

    write_file_atomic(dir / "limited.txt", "old");
    // In a child process of its own: the limit and its signal are the process's.
    const auto write_past_the_limit = [&] {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{rlim_t{5} << 20, rlim_t{5} << 20};
        setrlimit(RLIMIT_FSIZE, &limit);
        bool failed = false;
        try {
            AtomicFileWriter w(dir / "limited.txt", 4096);
            for (int i = 0; i < 3; ++i) w.write(block);
            w.commit();
        } catch (const std::runtime_error&) {
            failed = true;
        }
        int entries = 0;
        for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(dir.path())) ++entries;
        const bool untouched = *read_file_bytes(dir / "limited.txt") == "old";
        std::_Exit(failed && untouched && entries == 3 ? 0 : 1);  // src, big and limited only
    };
    EXPECT_EXIT(write_past_the_limit(), ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace kelvora
