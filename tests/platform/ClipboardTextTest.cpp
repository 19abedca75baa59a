/*
 * Checks the conversion between clipboard text and a block of cells in both directions. A table of
 * cases feeds the parser, and one round trip sends the formatter's output back through it. Blocks
 * are compared as strings built by show, so a failure prints readable cells.
 */
#include "platform/ClipboardText.h"

#include <gtest/gtest.h>

using platform::formatClipboardBlock;
using platform::parseClipboardBlock;

namespace {

// The name doubles as failure text and, once cleaned up, as the test's name.
struct ParseCase {
    const char* name;
    QString text;
    QList<QStringList> block;
};

// Brackets mark rows and angle brackets mark cells: a row with one empty cell gives "[<>]", while
// an empty block gives an empty string.
std::string show(const QList<QStringList>& block)
{
    std::string out;
    for (const QStringList& row : block) {
        out += "[";
        for (const QString& c : row)
            out += "<" + c.toStdString() + ">";
        out += "]";
    }
    return out;
}

} // namespace

class ClipboardParse : public ::testing::TestWithParam<ParseCase> { };

TEST_P(ClipboardParse, Block)
{
    const ParseCase& c = GetParam();
    EXPECT_EQ(show(parseClipboardBlock(c.text)), show(c.block)) << c.name;
}

// A final break ends the last row without starting another. Quotes enclose a cell only when the
// closing one stands at the cell's end; otherwise they are plain text. A bare line feed inside
// quotes becomes CR LF.
INSTANTIATE_TEST_SUITE_P(Cases, ClipboardParse,
                         ::testing::Values(ParseCase{"one cell", "a", {{"a"}}},
                                           ParseCase{"final break", "a\n", {{"a"}}},
                                           ParseCase{"tabs and rows", "a\tb\nc\td\n", {{"a", "b"}, {"c", "d"}}},
                                           ParseCase{"crlf rows", "a\tb\r\nc\r\n", {{"a", "b"}, {"c"}}},
                                           ParseCase{"empty cells", "\tb\t\n", {{"", "b", ""}}},
                                           ParseCase{"empty line inside", "a\n\nb", {{"a"}, {""}, {"b"}}},
                                           ParseCase{"quoted break", "\"x\ny\"\tz\n", {{"x\r\ny", "z"}}},
                                           ParseCase{"quoted tab and quote", "\"a\tb \"\"c\"\"\"", {{"a\tb \"c\""}}},
                                           ParseCase{"quote inside plain cell", "5\" screen\tx", {{"5\" screen", "x"}}},
                                           ParseCase{"quote not enclosing", "\"Big\" deal\tx", {{"\"Big\" deal", "x"}}},
                                           ParseCase{"unclosed quote", "\"abc\tx", {{"\"abc", "x"}}},
                                           ParseCase{"nothing", "", {}}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             // Test names may hold only letters, digits and underscores, so "crlf
                             // rows" becomes "crlf_rows".
                             for (char& ch : n)
                                 if (!isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             return n;
                         });

TEST(ClipboardFormat, RoundTripsEveryCell)
{
    const QList<QStringList> block{{"plain", "with\ttab", "two\r\nlines"}, {"\"quoted\"", "", "5\" x"}, {"é中"}};
    const QString text = formatClipboardBlock(block);
    EXPECT_EQ(text.count('\n'), 4); // three row ends and the break inside a cell
    EXPECT_EQ(show(parseClipboardBlock(text)), show(block));
}
