// The index by SKU gives what a walk over the rows in table order gives: every row of a text, in order,
// with exact comparison, and the copies of the columns it was asked to keep.
#include "feeds/SkuIndex.h"

#include "feeds/FeedTestSupport.h"

#include <QHash>
#include <gtest/gtest.h>

namespace {

TEST(SkuIndexTest, FindsWhatAWalkFinds)
{
    platform::StringGrid grid;
    QList<QStringList> rows{{"SKU", "Price"}};
    // Enough rows for the table to wrap around, repeated texts far apart, and texts that differ only by
    // case, a blank or an accent.
    for (int n = 0; n < 3000; ++n)
        rows.append(QStringList{QStringLiteral("S%1").arg(n % 1100), QString::number(n)});
    rows.append(QStringList{"s1", "a"});
    rows.append(QStringList{"S1 ", "b"});
    rows.append(QStringList{"Sé", "c"});
    rows.append(QStringList{"", "d"});
    feedtest::fill(grid, rows);
    const feeds::SkuIndex index(grid, 0, {1});

    QHash<QString, QList<int>> walked;
    for (int row = 1; row < grid.rowCount(); ++row)
        walked[grid.cell(0, row)].append(row);
    for (auto it = walked.cbegin(); it != walked.cend(); ++it) {
        EXPECT_EQ(index.rows(it.key()), it.value()) << qPrintable(it.key());
        EXPECT_EQ(index.last(it.key()), it.value().last());
    }
    for (int row = 1; row < grid.rowCount(); ++row)
        ASSERT_EQ(index.copied(row, 0), grid.cell(1, row).toUtf8()) << row;
    EXPECT_EQ(index.first(QStringLiteral("SKU")), -1); // the header is no row
    EXPECT_EQ(index.first(QStringLiteral("S1100")), -1);
    EXPECT_EQ(index.last(QStringLiteral("Se")), -1);
    EXPECT_TRUE(index.rows(QStringLiteral("s2")).isEmpty());

    const feeds::SkuIndex empty(platform::StringGrid{}, 0);
    EXPECT_EQ(empty.first(QStringLiteral("S1")), -1);
}

} // namespace
