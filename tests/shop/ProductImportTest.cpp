// The import's cell rules: the clean-up before an insert and "Change Values".
#include "shop/ProductImport.h"

#include <gtest/gtest.h>

using shop::ProductImport;

namespace {

TEST(ImportCleanUp, TouchesOnlyAPlainStockAndAPlainPrice)
{
    const struct {
        const char* stock;
        const char* cleanStock;
        const char* price;
        const char* cleanPrice;
    } cases[] = {
        {"12.000", "12", "9.95", "9,95"},
        {"-4.000", "-4", "-0.5", "-0,5"},
        {"3.0005", "3.0005", "1.234,50", "1.234,50"},
        {"1.000.000", "1.000.000", "1.234.567", "1.234.567"},
        {".000", ".000", ".5", ",5"},
        {"12", "12", "12", "12"},
        {"12.000 ", "12.000 ", "9.95 EUR", "9.95 EUR"},
        {"", "", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stock);
        // A stock loses a ".000" that follows plain digits with an optional minus: 12.000 becomes
        // 12. In 3.0005 another digit follows, 1.000.000 has two points, .000 has no digit before
        // it, and a trailing blank spoils the match.
        EXPECT_EQ(ProductImport::cleanStock(QString::fromUtf8(c.stock)), QString::fromUtf8(c.cleanStock));
        // A price gets a comma for its single point, with or without digits before it: .5 becomes
        // ,5. A second point, an existing comma or trailing text leaves it alone.
        EXPECT_EQ(ProductImport::cleanPrice(QString::fromUtf8(c.price)), QString::fromUtf8(c.cleanPrice));
        // A second run changes nothing more.
        EXPECT_EQ(ProductImport::cleanStock(QString::fromUtf8(c.cleanStock)), QString::fromUtf8(c.cleanStock));
        EXPECT_EQ(ProductImport::cleanPrice(QString::fromUtf8(c.cleanPrice)), QString::fromUtf8(c.cleanPrice));
    }
}

TEST(ImportChangeValues, ReplacesFillsAndChangesCase)
{
    using Case = ProductImport::CaseOption;
    // With fill set, an empty cell takes the new text and from is ignored; without it, from is
    // replaced whatever its letter case, so Red RED red gives Blue three times. The case option is
    // applied to the outcome.
    const struct {
        const char* cell;
        const char* from;
        const char* to;
        bool fill;
        Case option;
        const char* result;
    } cases[] = {
        {"Red RED red", "red", "Blue", false, Case::NoChanges, "Blue Blue Blue"},
        {"aaaa", "aa", "b", false, Case::NoChanges, "bb"}, // non-overlapping, left to right
        {"Red", "", "Blue", false, Case::NoChanges, "Red"}, // an empty "Change Value" replaces nothing
        {"", "x", "Blue", true, Case::NoChanges, "Blue"},
        {"red", "red", "Blue", true, Case::Upper, "RED"}, // fill never replaces, but the case still applies
        {"größe xl", "", "", false, Case::Upper, "GRößE XL"}, // only a to z change
        {"GRÖSSE XL", "", "", false, Case::Lower, "grÖsse xl"},
        {"rED bIKE  x-l", "", "", false, Case::Camel, "Red Bike  X-l"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cell);
        ProductImport::ChangeRequest request;
        request.from = QString::fromUtf8(c.from);
        request.to = QString::fromUtf8(c.to);
        request.fillEmpty = c.fill;
        // Camel lowers a word and raises its first letter; a blank starts a new word but a hyphen
        // does not, so x-l becomes X-l.
        request.caseOption = c.option;
        EXPECT_EQ(ProductImport::changeCell(QString::fromUtf8(c.cell), request), QString::fromUtf8(c.result));
    }
}

TEST(ImportChangeValues, RewritesEveryColumnOfTheNameInTickedRowsOnly)
{
    ProductImport import;
    platform::StringGrid& grid = import.grid();
    grid.setColCount(16);
    grid.setRowCount(3);
    // The column name is matched with its letter case and may occur more than once: Kleur in 13
    // and 15 is meant, kleur in 14 is not.
    grid.setCell(13, 0, QStringLiteral("Kleur"));
    grid.setCell(14, 0, QStringLiteral("kleur"));
    grid.setCell(15, 0, QStringLiteral("Kleur"));
    for (int row = 1; row <= 2; ++row)
        for (int column = 13; column <= 15; ++column)
            grid.setCell(column, row, QStringLiteral("rood"));
    grid.addCheckBoxes(1);
    grid.setTicked(1, true);

    ProductImport::ChangeRequest request;
    request.columnName = QStringLiteral("Kleur");
    // Unlike the column name, the cell text is matched without regard to case: ROOD finds rood,
    // which becomes red and then, by Camel, Red.
    request.from = QStringLiteral("ROOD");
    request.to = QStringLiteral("red");
    request.caseOption = ProductImport::CaseOption::Camel;
    // The result 2 stands for cells 13 and 15 of row 1; row 2 is not ticked.
    EXPECT_EQ(import.changeValues(request), 2);
    EXPECT_EQ(grid.rowCells(1).mid(13), (QStringList{"Red", "rood", "Red"}));
    EXPECT_EQ(grid.rowCells(2).mid(13), (QStringList{"rood", "rood", "rood"}));
}

} // namespace
