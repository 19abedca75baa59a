#include "shop/ProductImport.h"

#include "platform/ClipboardText.h"
#include "platform/ProgramFolder.h"
#include "platform/TextList.h"
#include "table/MainForm.h"
#include "table/ProductColumn.h"
#include "table/ProductTable.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace shop {

namespace col = table::ProductColumn;

namespace {

bool isDigits(QStringView text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

QStringView unsigned_(QStringView text)
{
    return text.startsWith(QLatin1Char('-')) ? text.mid(1) : text;
}

QChar asciiUpper(QChar c)
{
    return (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ? QChar(c.unicode() - 32) : c;
}

QChar asciiLower(QChar c)
{
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ? QChar(c.unicode() + 32) : c;
}

} // namespace

ProductImport::ProductImport()
{
    m_grid.setFixedRows(1);
    m_grid.setColCount(col::Designed);
    m_grid.setRowCount(2);
    m_grid.addCheckBoxes(1);
    // Every cell is text the user may edit, column 0 (the source's stamp) included.
    m_grid.setEditable(true);
    m_grid.setCellEditablePredicate([](int, int) { return true; });
}

// --- drops ---------------------------------------------------------------------------------------

platform::Result<void> ProductImport::dropFile(const QString& path)
{
    m_grid.setAllTicked(false);
    const QString upper = path.toUpper();
    platform::Result<void> loaded;
    if (upper.contains(QLatin1String(".CSV")))
        loaded = m_grid.loadFromCSV(path);
    else if (upper.contains(QLatin1String(".XLS")))
        loaded = m_grid.loadFromWorkbook(path);
    else
        return platform::success();
    if (!loaded)
        return loaded;
    // Boxes are positional and survive a load; rows that came with the file get theirs unticked.
    m_grid.addCheckBoxes(1);
    m_grid.setAllTicked(false);
    return platform::success();
}

bool ProductImport::dropText(int column, int row, const QString& text)
{
    if (row < m_grid.fixedRows())
        return false;
    if (!m_grid.pasteBlock(column, row, platform::parseClipboardBlock(text)))
        return false;
    cleanUp();
    return true;
}

// --- clean-up -------------------------------------------------------------------------------------

QString ProductImport::cleanStock(const QString& stock)
{
    // Only "12.000" as a whole number written with three zero decimals; "3.0005" or "1.000.000" are
    // other numbers and stay.
    if (stock.endsWith(QLatin1String(".000")) && isDigits(unsigned_(QStringView(stock).chopped(4))))
        return stock.chopped(4);
    return stock;
}

QString ProductImport::cleanPrice(const QString& price)
{
    // A price with one decimal point and nothing else but digits; "1.234,50" already has its comma.
    const QStringView digits = unsigned_(price);
    const qsizetype dot = digits.indexOf(QLatin1Char('.'));
    if (dot < 0 || digits.indexOf(QLatin1Char('.'), dot + 1) >= 0)
        return price;
    const QStringView whole = digits.left(dot);
    const QStringView fraction = digits.mid(dot + 1);
    if (!isDigits(fraction) || !(whole.isEmpty() || isDigits(whole)))
        return price;
    QString out = price;
    out[price.size() - digits.size() + dot] = QLatin1Char(',');
    return out;
}

void ProductImport::cleanUp()
{
    for (int row = 1; row < m_grid.rowCount(); ++row) {
        const QString stock = m_grid.cell(col::Stock, row);
        if (const QString clean = cleanStock(stock); clean != stock)
            m_grid.setCell(col::Stock, row, clean);
        const QString price = m_grid.cell(col::Price, row);
        if (const QString clean = cleanPrice(price); clean != price)
            m_grid.setCell(col::Price, row, clean);
    }
}

// --- ticks ----------------------------------------------------------------------------------------

void ProductImport::selectAll(int& rowCounter)
{
    m_grid.addCheckBoxes(1);
    m_grid.setAllTicked(true);
    rowCounter = std::max(m_grid.rowCount() - 1, 0);
}

void ProductImport::deselectAll(int& rowCounter)
{
    m_grid.setAllTicked(false);
    rowCounter = 0;
}

QString ProductImport::selectedText(int count)
{
    return QString::number(count) + QStringLiteral(" rows selected.");
}

// --- Change Values --------------------------------------------------------------------------------

QString ProductImport::camelCase(const QString& text)
{
    QString out(text.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = asciiLower(text[i]);
        out[i] = (i == 0 || text[i - 1] == QLatin1Char(' ')) ? asciiUpper(c) : c;
    }
    return out;
}

QString ProductImport::changeCell(const QString& cell, const ChangeRequest& request)
{
    QString out = cell;
    if (request.fillEmpty) {
        if (out.isEmpty())
            out = request.to;
    } else if (!request.from.isEmpty()) {
        out.replace(request.from, request.to, Qt::CaseInsensitive);
    }
    switch (request.caseOption) {
    case CaseOption::Upper:
        std::transform(out.begin(), out.end(), out.begin(), asciiUpper);
        break;
    case CaseOption::Lower:
        std::transform(out.begin(), out.end(), out.begin(), asciiLower);
        break;
    case CaseOption::Camel:
        out = camelCase(out);
        break;
    case CaseOption::NoChanges:
        break;
    }
    return out;
}

int ProductImport::changeValues(const ChangeRequest& request)
{
    const QList<int> columns = m_grid.columnsNamed(request.columnName);
    int changed = 0;
    for (int row = 1; row < m_grid.rowCount(); ++row) {
        if (!m_grid.ticked(row))
            continue;
        for (int column : columns) {
            const QString cell = m_grid.cell(column, row);
            const QString out = changeCell(cell, request);
            if (out != cell) {
                m_grid.setCell(column, row, out);
                ++changed;
            }
        }
    }
    return changed;
}

QStringList ProductImport::columnChoices(const platform::StringGrid& productTable)
{
    QStringList names;
    for (int column = 1; column < productTable.colCount(); ++column) {
        const QString name = productTable.cell(column, 0);
        if (!name.isEmpty())
            names << name;
    }
    return names;
}

// --- exclude list ---------------------------------------------------------------------------------

QString ProductImport::excludeFile()
{
    return platform::ProgramFolder::file(QStringLiteral("settings/exclude_import.txt"));
}

platform::Result<void> ProductImport::loadExcludeList()
{
    platform::TextList list;
    if (platform::Result<void> loaded = list.loadFromFile(excludeFile()); !loaded)
        return loaded;
    m_excludeList = list.lines();
    return platform::success();
}

// --- insert and images ----------------------------------------------------------------------------

int ProductImport::appendNewProducts(table::ProductTable& table)
{
    platform::StringGrid& products = table.grid();
    // The SKUs a walk over the table would find, and those appended below as they come.
    QSet<QString> skus;
    skus.reserve(products.rowCount());
    for (int row = 1; row < products.rowCount(); ++row)
        skus.insert(products.cell(col::Sku, row));

    const int width = std::min(m_grid.colCount(), products.colCount());
    const QString stamp = table.stampNow(); // one moment for the whole insert
    const QByteArray stampUtf8 = stamp.toUtf8();
    std::vector<platform::CellRow> added;
    for (int row = 1; row < m_grid.rowCount(); ++row) {
        if (!m_grid.ticked(row))
            continue;
        const platform::CellRow& source = m_grid.cellRow(row);
        const QString sku = source.cell(col::Sku);
        if (sku.isEmpty() || source.utf8(col::Id) == "woo_id" || skus.contains(sku))
            continue;
        platform::CellRow cells;
        cells.append(stampUtf8);
        cells.append({});
        for (int column = col::Sku; column < width; ++column)
            cells.append(source.utf8(column));
        added.push_back(std::move(cells));
        skus.insert(sku);
    }
    const int inserted = static_cast<int>(added.size());
    // One insertion for all: a view on the table would otherwise lay itself out again for every row.
    products.appendRows(std::move(added));
    return inserted;
}

int ProductImport::updateImages(table::ProductTable& table) const
{
    platform::StringGrid& products = table.grid();
    // SKU -> the product rows holding it, top to bottom, as the walk over the table meets them.
    QHash<QString, QList<int>> rowsBySku;
    rowsBySku.reserve(products.rowCount());
    for (int row = 1; row < products.rowCount(); ++row) {
        const QString sku = products.cell(col::Sku, row);
        if (!sku.isEmpty())
            rowsBySku[sku].append(row);
    }
    int changed = 0;
    for (int row = 1; row < m_grid.rowCount(); ++row) {
        const QString url = m_grid.cell(col::FirstImage, row);
        if (url.isEmpty())
            continue;
        const auto found = rowsBySku.constFind(m_grid.cell(col::Sku, row));
        if (found == rowsBySku.constEnd())
            continue;
        for (int target : *found) {
            if (!products.cell(col::FirstImage, target).isEmpty())
                continue;
            products.setCell(col::FirstImage, target, url);
            products.setTicked(target, true);
            ++changed;
        }
    }
    return changed;
}

platform::Result<int> insertSelectedProducts(ProductImport& import, table::MainForm& main)
{
    if (main.tableLocked())
        return platform::Error{tableLockedMessage()};
    import.cleanUp();
    table::ProductTable& products = main.productTable();
    // Hidden rows are rows of the table too: the SKU test must see them, and the save writes them.
    products.removeLastFilter();
    const int inserted = import.appendNewProducts(products);
    // Written directly, without a revision copy.
    if (!main.saveProductGrid(false))
        return platform::Error{QString()};
    // The file holds every row now and the start action reads it back. The rows on screen go first, so
    // that a large table is not held twice while its file is read; the cursor keeps its place, as the
    // reload stamps its row. Should the reload fail, the empty table refuses to be saved over the file.
    const int column = products.currentColumn();
    const int row = products.currentRow();
    products.grid().clearRowsAfter(0);
    products.setCurrentCell(column, row);
    main.startAction();
    return inserted;
}

platform::Result<int> updateProductImages(const ProductImport& import, table::MainForm& main)
{
    if (main.tableLocked())
        return platform::Error{tableLockedMessage()};
    return import.updateImages(main.productTable());
}

QString insertedMessage(int count)
{
    return QString::number(count)
        + QStringLiteral(" products succesfully added to the maingrid. Make Sure You upload them to Your "
                         "Woocommerce Shop as well.");
}

QString tableLockedMessage()
{
    return QStringLiteral("The product table is in use by a running job. Try again when the job has finished.");
}

} // namespace shop
