// Separator detection, line splitting and the Unicode white space / line breaks under them.
#include <gtest/gtest.h>

#include "base/unicode_text.hpp"
#include "geodesy/sources/separators.hpp"

using namespace kelvora::geodesy::sources;
using Fields = std::vector<std::string>;

TEST(Separators, Detection) {
    std::string thirty_blank;
    for (int i = 0; i < 30; ++i) thirty_blank += " \t\n";
    struct Case {
        std::string text;
        const char* sep;
    };
    const Case cases[] = {
        {"", ","},
        {thirty_blank + "1;2;3\n4;5;6\n", ","},  // only the first 30 lines are looked at
        {"1;2;3\n", ";"},
        {"1,5;2,5;3,5\n", ";"},
        {"1.5,2.5,3.5\n", ","},
        {"1,5 2,5 3,5\n", ","},
        {"1.5 2.5 3.5\n", " "},
        {"1.5  2.5\n", " "},                       // two spaces: three pieces at single spaces
        {"X;Y;Z\n1,2,3\n4,5,6\n7,8,9\n", ";"},     // one line with three pieces is enough
        {"a,b\na,b\na,b\nc|d\nc|d\nc|d\nc|d\nc|d\n", "|"},
        {"1\n2\n3\n", ";"},
        {"1\t2\t\n", "\t"},
        {"1\t2\n", "\t"},
        {"1\xE2\x80\xA8" "2;3;4\r\n", ";"},          // U+2028 breaks the line: "2;3;4" is a line
    };
    for (const Case& c : cases) EXPECT_EQ(_detect_separator(c.text), c.sep) << c.text;
}

TEST(Separators, Splitting) {
    struct Case {
        std::string line, sep;
        long long width;
        Fields fields;
    };
    const Case cases[] = {
        {"1; 2 ;;3", ";", 0, {"1", "2", "", "3"}},
        {"   1   2\t3 ", " ", 0, {"1", "2", "3"}},
        {"    ", " ", 0, {}},
        {"    ", ";", 0, {""}},
        {"", ";", 0, {""}},
        {"no separator here ", ";", 0, {"no separator here"}},
        {"1::2::::3", "::", 0, {"1", "2", "", "3"}},
        {"abc   def", std::string(FIXED_MARKER), 3, {"abc", "def"}},
        {"ab c", std::string(FIXED_MARKER), 0, {"a", "b", "c"}},
        {"ab c", std::string(FIXED_MARKER), -4, {"a", "b", "c"}},
        {"éèàxyz", std::string(FIXED_MARKER), 2, {"éè", "àx", "yz"}},  // widths count code points
        {"1\xC2\xA0" "2\xE3\x80\x80" "3", " ", 0, {"1", "2", "3"}},    // no-break and ideographic spaces
        {"\xE2\x80\x83" "a\xC2\xA0;b\x1F", ";", 0, {"a", "b"}},        // trimmed of Unicode white space
    };
    for (const Case& c : cases) EXPECT_EQ(_split_line(c.line, c.sep, c.width), c.fields) << c.line;
}

TEST(UnicodeText, LinesAndTrimming) {
    using V = std::vector<std::string_view>;
    EXPECT_EQ(kelvora::split_unicode_lines(""), V{});
    EXPECT_EQ(kelvora::split_unicode_lines("a\r\nb\rc\n\nd\x0B" "e\x0C" "f\x1C" "g\x1D" "h\x1E" "i\xC2\x85" "j\xE2\x80\xA9" "k\n"),
              (V{"a", "b", "c", "", "d", "e", "f", "g", "h", "i", "j", "k"}));
    EXPECT_EQ(kelvora::split_unicode_lines("x\x1F" "y"), V{"x\x1F" "y"});  // U+001F is white space, no break
    EXPECT_EQ(kelvora::trim_unicode("\xE2\x80\xAF \t\xE1\x9A\x80" "a b\xE2\x80\x8A\x1C"), "a b");
    EXPECT_EQ(kelvora::trim_unicode("\xC0\xA0" "a"), "\xC0\xA0" "a");  // an overlong space is no space
    EXPECT_EQ(kelvora::trim_unicode("\xE2\x80\x8B" "a"), "\xE2\x80\x8B" "a");  // U+200B is not white space
}
