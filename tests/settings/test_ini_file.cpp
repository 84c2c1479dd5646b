// The INI reader and writer: key case, separators, comments, continuation lines, "%" escapes and
// references, texts unreadable as a whole, and the writer's exact bytes.
#include <gtest/gtest.h>

#include "settings/ini_file.hpp"

namespace kelvora::settings {
namespace {

// The section "s" has a value in every form the reader accepts, plus three that `get` refuses. The
// "bad" line ends in a lone "\r", and `raw("bad")` gives exactly "100%". So a bare carriage return
// also ends a line, and the next key is still read.
TEST(IniFile, ReadingRules) {
    auto doc = parse_ini(
        "# comment\n"
        "; another\n"
        "\n"
        "[s]\n"
        "Key = value  \n"
        "colon: a = b\n"
        "hash = a # b ; c\n"
        "  ; indented comment\n"
        "empty =\n"
        "multi = first\n"
        "   second\n"
        "\tthird\n"
        "pct = 100%% of %(key)s\n"
        "chain = <%(pct)s>\r\n"
        "bad = 100%\r"
        "missing = %(nokey)s\n"
        "open = %(key\n"
        "[General]\n"
        "x=1\n");
    ASSERT_TRUE(doc);
    const IniSection* s = doc->section("s");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->get("key"), "value");
    EXPECT_EQ(s->get("Key"), std::nullopt);  // keys are stored lower-case
    // The line is split at its first separator only. Here that is the colon, so the value keeps "a
    // = b" whole.
    EXPECT_EQ(s->get("colon"), "a = b");
    // A "#" or ";" inside a value is kept as text. Only lines that start with one, after any
    // indentation, are comments.
    EXPECT_EQ(s->get("hash"), "a # b ; c");
    EXPECT_EQ(s->get("empty"), "");
    // Lines that begin with spaces or a tab continue the previous value. They are joined with
    // "\n", and their leading whitespace is dropped.
    EXPECT_EQ(s->get("multi"), "first\nsecond\nthird");
    // "%%" gives one "%". "%(key)s" is replaced by the read value of `key`, so "100%% of %(key)s"
    // becomes "100% of value".
    EXPECT_EQ(s->get("pct"), "100% of value");
    // References nest: chain reads pct, which in turn reads key, and the "\r\n" ending is stripped
    // before that.
    EXPECT_EQ(s->get("chain"), "<100% of value>");
    // `raw` returns the stored text without applying escapes. `get` refuses the same text because
    // of the lone "%".
    EXPECT_EQ(*s->raw("bad"), "100%");
    EXPECT_EQ(s->get("bad"), std::nullopt);
    EXPECT_EQ(s->get("missing"), std::nullopt);
    EXPECT_EQ(s->get("open"), std::nullopt);
    EXPECT_EQ(s->get("absent"), std::nullopt);
    EXPECT_FALSE(s->items());  // one unreadable value spoils the whole list
    // Section names keep their case and are matched exactly, unlike keys.
    EXPECT_EQ(doc->section("general"), nullptr);
    ASSERT_TRUE(doc->section("General"));
    EXPECT_EQ(doc->section("General")->get("x"), "1");
}

// `a` and `b` refer to each other. Only keys caught in the loop become unreadable; `c` still
// reads.
TEST(IniFile, ReferenceLoopIsUnreadable) {
    auto doc = parse_ini("[s]\na = %(b)s\nb = %(a)s\nc = ok\n");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->section("s")->get("a"), std::nullopt);
    EXPECT_EQ(doc->section("s")->get("c"), "ok");
}

TEST(IniFile, TextsUnreadableAsAWhole) {
    const char* cases[] = {
        "key = before any section\n[s]\n",
        "[s]\na = 1\n[s]\nb = 2\n",
        "[s]\nTheme = a\ntheme = b\n",
        "[s]\nno separator here\n",
        "[s]\n= value without key\n",
        "[s]\na = \xC3\x28\n",
        "[]\n",
    };
    // Each text must fail as a whole. The cases are a key before any section, a section named
    // twice, two keys equal once lower-cased, a line with no separator, an empty key, a value with
    // bytes the reader refuses, and an empty section name.
    for (const char* text : cases) EXPECT_FALSE(parse_ini(text)) << text;
    // A leading byte order mark is skipped (editors on Windows add one).
    auto doc = parse_ini("\xEF\xBB\xBF[s]\na = 1\n");
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->section("s")->get("a"), "1");
    // Empty text is a valid document with no sections.
    EXPECT_TRUE(parse_ini(""));
}

TEST(IniFile, WriterBytesAndRoundTrip) {
    IniDocument doc;
    doc.add_section("a").entries = {{"k", "v"}, {"empty", ""}, {"pct", "/data/100%"}, {"lines", "x\ny"}};
    doc.add_section("b");
    // The writer always puts " = " after the key, even for an empty value. It doubles every "%",
    // starts each further line of a value with a tab, and ends every section, empty ones included,
    // with a blank line.
    EXPECT_EQ(format_ini(doc),
              "[a]\n"
              "k = v\n"
              "empty = \n"
              "pct = /data/100%%\n"
              "lines = x\n\ty\n"
              "\n"
              "[b]\n"
              "\n");
    // The second argument chooses the line ending. The first 12 bytes show that both the header
    // and the entry use "\r\n".
    EXPECT_EQ(format_ini(doc, "\r\n").substr(0, 12), "[a]\r\nk = v\r\n");
    auto back = parse_ini(format_ini(doc));
    ASSERT_TRUE(back);
    // Reading the written text back gives the same entries in the same order, so the writer's
    // escapes are exactly what the reader undoes.
    EXPECT_EQ(back->section("a")->items(), doc.sections[0].entries);
}

}  // namespace
}  // namespace kelvora::settings
