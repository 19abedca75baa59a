// Template expansion of the text machine, with scripted synonym picks, and the word counts.
#include "tools/TextTemplate.h"

#include "tools/ToolsFixture.h"
#include "tools/WordCount.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

using fixture::ScriptedRandom;
using tools::SynonymsInMemory;
using tools::TextTemplate;

namespace {

struct Row {
    QStringList cells;
    QString cell(int c) const { return cells.value(c); }
};

QString expand(const QString& text, const QStringList& headers, const QStringList& cells,
               const QStringList& listNames = {}, const QList<QStringList>& lists = {}, QList<int> draws = {})
{
    const TextTemplate t(text, headers, listNames);
    SynonymsInMemory memory(lists);
    ScriptedRandom random(draws);
    const Row row{cells};
    std::optional<QString> fast = t.expand([&](int c) { return row.cell(c); }, memory, random);
    ScriptedRandom again(draws);
    std::optional<QString> slow = t.expandStepwise([&](int c) { return row.cell(c); }, memory, again);
    EXPECT_EQ(fast, slow) << qPrintable(text);
    EXPECT_EQ(random.asked, again.asked) << qPrintable(text);
    return fast.value_or(QStringLiteral("<failed>"));
}

// Column 0's header is "stamp", column 6's is empty, as in tables padded with columns without a name.
const QStringList Headers = {"stamp", "id", "title", "size", "Size", "size_eu", "", "brand", "dup", "dup"};
const QStringList Cells = {"1-3-2024", "17", "Old title", "XL", "M", "44", "pad", "Kamri", "first", "second"};

TEST(TextTemplateExpansion, ColumnVariables)
{
    const QList<std::pair<QString, QString>> cases = {
        {"Size $size", "Size XL"},
        {"Size $SIZE", "Size XL"}, // any letter case; "size" is the first column whose header matches it
        {"$Size", "XL"}, // replaced at the step of column 3, by the cell headed exactly "size"
        {"$size_eu", "44"}, // the longer name wins over "size" at the same place
        {"$brand $title", "Kamri Old title"},
        {"$stamp!", "!"}, // column 0's own header finds no column from 1 on
        {"$dup", "first"}, // the first column with that header
        {"$colour stays", "$colour stays"},
        {"from $5 up", "from $5 up"}, // a literal "$" survives columns with an empty header
        {"$", "$"},
        {"two\r\nlines", "two  lines"},
        {"lf\nonly", "lf only"},
        {"no variables", "no variables"},
        {"$$size", "$XL"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(expand(text, Headers, Cells), expected) << qPrintable(text);
}

TEST(TextTemplateExpansion, AValueThatBringsAVariableInIsReplacedAtALaterStepOnly)
{
    QStringList cells = Cells;
    cells[3] = "size $brand"; // brand (column 7) comes later: replaced
    cells[7] = "by $title"; // title (column 2) came before: stays
    EXPECT_EQ(expand("$size", Headers, cells), "size by $title");
}

TEST(TextTemplateExpansion, ListVariablesDrawOncePerStepAndFreshPerRow)
{
    const QStringList names = {"colour", "empty", "syn_1", "syn_10"};
    const QList<QStringList> lists = {{"red", "", "blue"}, {}, {"one"}, {"ten"}};
    EXPECT_EQ(expand("$colour/$COLOUR", Headers, Cells, names, lists, {2}), "blue/blue");
    EXPECT_EQ(expand("[$colour]", Headers, Cells, names, lists, {1}), "[]"); // an empty line is a synonym
    EXPECT_EQ(expand("[$empty]", Headers, Cells, names, lists), "[]");
    EXPECT_EQ(expand("$syn_10 $syn_1", Headers, Cells, names, lists), "ten one");

    const TextTemplate t("$colour $size", Headers, names);
    SynonymsInMemory memory(lists);
    ScriptedRandom random({0, 2});
    const Row row{Cells};
    EXPECT_EQ(t.expand([&](int c) { return row.cell(c); }, memory, random), "red XL");
    EXPECT_EQ(t.expand([&](int c) { return row.cell(c); }, memory, random), "blue XL");
    EXPECT_EQ(random.asked, (QList<int>{3, 3}));
    EXPECT_EQ(t.namedLists(), (QList<int>{0}));
}

TEST(TextTemplateExpansion, ANameThatIsEmptyIsNoVariable)
{
    EXPECT_EQ(expand("$ and $x", {"", "x", ""}, {"", "X"}, {""}, {{"never"}}), "$ and X");
}

TEST(TextTemplateExpansion, AListThatCannotBeReadFailsTheRow)
{
    class Missing : public tools::SynonymSource {
    public:
        const tools::SynonymLines* lines(int) override { return nullptr; }
        QString error() const override { return "gone"; }
    } missing;
    const TextTemplate t("$size $colour", Headers, {"colour"});
    ScriptedRandom random;
    const Row row{Cells};
    EXPECT_FALSE(t.expand([&](int c) { return row.cell(c); }, missing, random).has_value());
    EXPECT_EQ(t.expand([](int) { return QString(); }, missing, random), std::nullopt);
    const TextTemplate without("$size", Headers, {"colour"});
    EXPECT_EQ(without.expand([&](int c) { return row.cell(c); }, missing, random), "XL");
}

// The plan a template is prepared into must give what the steps give, for any template and values,
// including those where a value could complete a variable begun before it.
TEST(TextTemplateExpansion, ThePlanGivesWhatTheStepsGive)
{
    const QStringList headers = {"", "a", "ab", "b", "", "A b", "x$y", "ba"};
    const QStringList names = {"l", "lb", "", "b_1"};
    const QList<QStringList> lists = {{"$a", "q"}, {"L", "b"}, {"z"}, {"B", "$"}};
    const QStringList pieces = {"$", "$a", "$ab", "$A", "$b", "$l",  "$lb",  "$b_1", "a",  "b",
                                " ", "$$", "x",   "y",  "_1", "A b", "$x$y", "\r\n", "$ba"};
    const QStringList values = {"", "a", "b", "$a", "$b", "ab", " ", "$", "x$"};
    QRandomGenerator generator(2026);
    int planned = 0;
    for (int round = 0; round < 3000; ++round) {
        QString text;
        const int length = 1 + generator.bounded(8);
        for (int i = 0; i < length; ++i)
            text += pieces[generator.bounded(pieces.size())];
        QStringList cells;
        for (int c = 0; c < headers.size(); ++c)
            cells.append(round % 2 ? values[generator.bounded(values.size())] : values[generator.bounded(3)]);
        const TextTemplate t(text, headers, names);
        planned += t.planned() ? 1 : 0;
        QList<int> draws;
        for (int i = 0; i < 40; ++i)
            draws.append(generator.bounded(100));
        SynonymsInMemory memory(lists);
        const Row row{cells};
        ScriptedRandom fastRandom(draws);
        ScriptedRandom slowRandom(draws);
        const std::optional<QString> fast = t.expand([&](int c) { return row.cell(c); }, memory, fastRandom);
        const std::optional<QString> slow = t.expandStepwise([&](int c) { return row.cell(c); }, memory, slowRandom);
        ASSERT_EQ(fast, slow) << "template " << qPrintable(text) << " cells " << qPrintable(cells.join('|'));
    }
    EXPECT_GT(planned, 1000); // most templates do take the plan
}

TEST(WordCount, CountsBlanksAndDollars)
{
    const QList<std::tuple<QString, int, int>> cases = {
        {"This $syn_1 product", 2, 1},
        {"word at line end\r\nnext", 3, 0},
        {"", 0, 0},
        {"$a $b ", 2, 2},
    };
    for (const auto& [text, total, variables] : cases) {
        const tools::WordCount count = tools::WordCount::of(text);
        EXPECT_EQ(count.total, total) << qPrintable(text);
        EXPECT_EQ(count.variables, variables) << qPrintable(text);
        EXPECT_EQ(count.staticWords(), total - variables) << qPrintable(text);
    }
}

} // namespace
