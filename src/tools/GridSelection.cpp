/*
 * Decides which product rows a selection rule matches, ticks them and supplies the status wording
 * for each rule. tickWhere() clears the ticks and passes each row to meetsRule(), which judges the
 * raw cell text without converting it to a number. A new rule needs a case in both meetsRule() and
 * ruleText().
 */
#include "tools/GridSelection.h"

#include "table/ProductColumn.h"

namespace tools {

namespace {

bool isZero(QByteArrayView cell)
{
    // Only the single character "0" matches; "0.00", "00" and an empty cell do not.
    return cell.size() == 1 && cell.front() == '0';
}

// Everything but "0" passes, including an empty cell and "-3". A rule that must leave out negative
// stock has to ask isNegative() too.
bool hasStock(QByteArrayView stock)
{
    return !isZero(stock);
}

bool isNegative(QByteArrayView stock)
{
    return stock.contains('-');
}
} // namespace

bool GridSelection::meetsRule(SelectionRule rule, const platform::CellRow& row)
{
    using namespace table;
    // These views do not own their bytes, so they are used only while the row is at hand.
    const QByteArrayView id = row.utf8(ProductColumn::Id);
    const QByteArrayView price = row.utf8(ProductColumn::Price);
    const QByteArrayView stock = row.utf8(ProductColumn::Stock);
    const QByteArrayView image = row.utf8(ProductColumn::FirstImage);
    switch (rule) {
    case SelectionRule::WithId:
        return !id.isEmpty();
    case SelectionRule::ZeroPrice:
        return isZero(price);
    case SelectionRule::StockAndZeroPrice:
        return isZero(price) && hasStock(stock) && !isNegative(stock);
    case SelectionRule::StockWithoutId:
        return hasStock(stock) && id.isEmpty();
    case SelectionRule::NoImage:
        return image.isEmpty();
    case SelectionRule::WithImage:
        return !image.isEmpty();
    case SelectionRule::StockNoImagePriced:
        // Priced means not exactly "0", so an empty price cell also counts as priced.
        return hasStock(stock) && image.isEmpty() && !isZero(price);
    case SelectionRule::StockImagePriced:
        return hasStock(stock) && !image.isEmpty() && !isZero(price);
    }
    // Reached only by a value outside the enumerators. Without a default case, a compiler can warn
    // when a new rule is left out of the switch.
    return false;
}

QString GridSelection::ruleText(SelectionRule rule)
{
    // Each text starts with a blank because the caller puts the number directly before it.
    switch (rule) {
    case SelectionRule::WithId:
        return QStringLiteral(" rows selected.");
    case SelectionRule::ZeroPrice:
        return QStringLiteral(" rows selected with 0 price");
    case SelectionRule::StockAndZeroPrice:
        return QStringLiteral(" rows selected with stock & no price!");
    case SelectionRule::StockWithoutId:
        return QStringLiteral(" rows selected with stock but no ID");
    case SelectionRule::NoImage:
        return QStringLiteral(" rows selected with no image.");
    case SelectionRule::WithImage:
        return QStringLiteral(" rows selected with image");
    case SelectionRule::StockNoImagePriced:
        return QStringLiteral(" rows selected with stock & NO image");
    case SelectionRule::StockImagePriced:
        return QStringLiteral(" rows selected with stock & image");
    }
    return {};
}

int GridSelection::tickAll(platform::StringGrid& grid)
{
    grid.setAllTicked(true);
    // Row 0 is the header row and is not counted; qMax keeps a grid without rows from giving -1.
    return qMax(0, grid.rowCount() - 1);
}

void GridSelection::untickAll(platform::StringGrid& grid)
{
    grid.setAllTicked(false);
}

int GridSelection::tickWhere(platform::StringGrid& grid, SelectionRule rule)
{
    // Clearing first makes the result exactly the matching rows rather than an addition to earlier
    // ticks.
    grid.setAllTicked(false);
    int count = 0;
    const int rows = grid.rowCount();
    for (int row = 1; row < rows; ++row) {
        if (!meetsRule(rule, grid.cellRow(row)))
            continue;
        grid.setTicked(row, true);
        ++count;
    }
    return count;
}

} // namespace tools
