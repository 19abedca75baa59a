#include "shop/ShopLists.h"

#include "platform/ProgramFolder.h"
#include "shop/ShopId.h"

#include <QFile>
#include <QSet>

namespace shop {

namespace {
// The enumerator's value is the slot in both m_tables and m_incomplete: Attributes 0, Terms 1,
// Categories 2, Tags 3. A new kind needs both arrays enlarged, or this index runs past their end.
int indexOf(ShopListKind kind)
{
    return static_cast<int>(kind);
}

void makeEmpty(platform::StringGrid& table)
{
    // Going through zero rows drops the old first row too; shrinking straight to one row could
    // leave its cells in place.
    table.setRowCount(0);
    table.setRowCount(1);
}

RequestKind requestOf(ShopListKind kind)
{
    switch (kind) {
    case ShopListKind::Attributes:
        return RequestKind::FetchShopFilters;
    case ShopListKind::Categories:
        return RequestKind::FetchCategories;
    case ShopListKind::Tags:
        return RequestKind::FetchTags;
    case ShopListKind::Terms:
        break;
    }
    // Terms leaves the switch and returns here, so the function has a return value on every path.
    return RequestKind::FetchAttributeTerms;
}

bool isPaged(ShopListKind kind)
{
    return kind == ShopListKind::Tags || kind == ShopListKind::Terms;
}
} // namespace

ShopLists::ShopLists()
{
    for (auto& t : m_tables) {
        t.setColCount(2);
        t.setRowCount(1);
    }
}

platform::StringGrid& ShopLists::table(ShopListKind kind)
{
    return m_tables[indexOf(kind)];
}

const platform::StringGrid& ShopLists::table(ShopListKind kind) const
{
    return m_tables[indexOf(kind)];
}

QString ShopLists::attributesFile()
{
    return platform::ProgramFolder::file(QStringLiteral("settings/db/atributes.csv"));
}

QString ShopLists::categoriesFile()
{
    return platform::ProgramFolder::file(QStringLiteral("settings/db/categories.csv"));
}

QString ShopLists::tagsFile()
{
    return platform::ProgramFolder::file(QStringLiteral("settings/db/tags.csv"));
}

platform::Result<QString> ShopLists::termsFile(const QString& attributeId)
{
    if (!isShopId(attributeId))
        return platform::Error{QStringLiteral("'%1' is not a valid attribute id").arg(attributeId)};
    return platform::ProgramFolder::file(QStringLiteral("settings/db/atributes_%1.csv").arg(attributeId));
}

QString ShopLists::fileOf(ShopListKind kind)
{
    switch (kind) {
    case ShopListKind::Attributes:
        return attributesFile();
    case ShopListKind::Categories:
        return categoriesFile();
    case ShopListKind::Tags:
        return tagsFile();
    case ShopListKind::Terms:
        break;
    }
    // Terms ends up here with an empty path, because its file name depends on an attribute id;
    // termsFile builds that one.
    return {};
}

platform::Result<QString> ShopLists::attributeIdFromText(const QString& text)
{
    bool ok = false;
    const qlonglong number = text.toLongLong(&ok);
    if (!ok)
        return platform::Error{QStringLiteral("'%1' is not a valid integer value").arg(text)};
    // Printing the parsed number gives one spelling per id: "007" becomes "7", so the same
    // attribute leads to the same term file. "-3" parses but fails the digit check on its sign,
    // and a 19-digit number that still fits qlonglong fails the length limit.
    const QString id = QString::number(number);
    if (!isShopId(id))
        return platform::Error{QStringLiteral("'%1' is not a valid attribute id").arg(text)};
    return id;
}

platform::Result<void> ShopLists::loadFiles()
{
    platform::Result<void> first;
    for (ShopListKind kind : {ShopListKind::Attributes, ShopListKind::Categories, ShopListKind::Tags}) {
        const QString path = fileOf(kind);
        if (!QFile::exists(path))
            continue;
        // first stays a success until one load fails, and later failures do not replace it. The
        // loop goes on either way, so one unreadable file does not keep the other lists from
        // loading.
        if (auto loaded = table(kind).loadFromCSV(path); !loaded && first)
            first = loaded;
        m_incomplete[indexOf(kind)] = false;
    }
    return first;
}

ListDownload ShopLists::download(ShopListSource& source, ShopListKind kind, const ShopSettings& settings,
                                 const QString& attributeId)
{
    ListDownload result;
    result.kind = kind;
    if (kind == ShopListKind::Terms && !isShopId(attributeId)) {
        result.failure = platform::Error{QStringLiteral("'%1' is not a valid attribute id").arg(attributeId)};
        return result;
    }
    result.started = true;
    RequestKind request = requestOf(kind);
    int pages = isPaged(kind) ? MaxPages : 1;
    for (int page = 1; page <= pages; ++page) {
        const auto call = shopCall(request, kind == ShopListKind::Terms ? attributeId : QString(), page);
        if (!call) {
            result.failure = call.error();
            return result;
        }
        ++result.requests;
        auto records = source.fetchList(settings, *call);
        if (!records && isLegacyPath(call->path) && source.lastCallFoundNoRoute()) {
            // A shop without the legacy API (WooCommerce 9 and later): the REST list of the same meaning.
            request = kind == ShopListKind::Attributes ? RequestKind::FetchShopFiltersRest
                                                       : RequestKind::FetchCategoriesRest;
            pages = kind == ShopListKind::Categories ? MaxPages : 1;
            page = 0;
            result.records.clear();
            continue;
        }
        if (!records) {
            result.failure = records.error();
            return result;
        }
        for (const ListRecord& record : *records) {
            if (!isShopId(record.id))
                continue;
            if (kind == ShopListKind::Attributes && record.name.isEmpty())
                continue;
            result.records.append(record);
        }
        if (records->size() < PageSize)
            break;
    }
    return result;
}

platform::Result<void> ShopLists::apply(const ListDownload& download)
{
    // A download that never started must carry its failure, as download guarantees, since it is
    // dereferenced here unchecked.
    if (!download.started)
        return *download.failure;

    // The rows the reset step keeps below the records: the last row for categories and tags, one
    // empty row for attributes and terms.
    platform::StringGrid& t = table(download.kind);
    // Has to be read before the reset below discards the rows. It stays empty for attributes and
    // terms.
    QStringList kept;
    if ((download.kind == ShopListKind::Categories || download.kind == ShopListKind::Tags) && t.rowCount() > 0)
        kept = t.rowCells(t.rowCount() - 1);

    // Every record goes in on top of the one before: the table holds them in reverse. Laid out in one
    // go, as inserting row by row at the top would cost a move of every row for each record.
    const int records = static_cast<int>(download.records.size());
    t.setRowCount(0);
    t.setRowCount(records + 1);
    for (int i = 0; i < records; ++i) {
        // With records a, b, c, row 0 takes index 2 (c) and row 2 takes index 0 (a).
        const ListRecord& record = download.records[records - 1 - i];
        t.setCell(0, i, record.name);
        t.setCell(1, i, record.id);
    }
    t.setRowCells(records, kept);

    // The flag is set before returning so that a later save skips this partial table. A failed
    // attribute fetch also keeps its empty bottom row.
    if (download.failure) {
        m_incomplete[indexOf(download.kind)] = true;
        return *download.failure;
    }
    m_incomplete[indexOf(download.kind)] = false;
    // With no records the empty row is the only one and stays, so the table does not drop to zero
    // rows.
    if (download.kind == ShopListKind::Attributes && t.rowCount() > 1)
        t.removeRow(t.rowCount() - 1);
    return platform::success();
}

platform::Result<void> ShopLists::fetch(ShopListSource& source, ShopListKind kind, const ShopSettings& settings,
                                        const QString& attributeId)
{
    return apply(download(source, kind, settings, attributeId));
}

platform::Result<void> ShopLists::save(ShopListKind kind, const QString& attributeId)
{
    QString path;
    // The path is settled before the incomplete check, so a bad attribute id is reported even when
    // nothing would be written.
    if (kind == ShopListKind::Terms) {
        auto file = termsFile(attributeId);
        if (!file)
            return file.error();
        path = *file;
    } else {
        path = fileOf(kind);
    }
    if (incomplete(kind))
        return platform::success();
    return table(kind).saveToCSV(path);
}

bool ShopLists::incomplete(ShopListKind kind) const
{
    return m_incomplete[indexOf(kind)];
}

void ShopLists::clearTable(ShopListKind kind)
{
    makeEmpty(table(kind));
    // Without this, a failed fetch before the clearing would make save skip the emptied table.
    m_incomplete[indexOf(kind)] = false;
}

QStringList ShopLists::attributeNames() const
{
    const platform::StringGrid& attributes = table(ShopListKind::Attributes);
    QStringList names;
    for (int r = 0; r < attributes.rowCount(); ++r)
        names.append(attributes.cell(0, r));
    return names;
}

bool ShopLists::attributeExists(const QString& name) const
{
    const platform::StringGrid& t = table(ShopListKind::Attributes);
    // The comparison is case-sensitive and includes the empty row of an empty list, so an empty
    // name can match. Callers that mean a real attribute have to rule out the empty name first.
    for (int r = 0; r < t.rowCount(); ++r)
        if (t.cell(0, r) == name)
            return true;
    return false;
}

QStringList ShopLists::filterColumnChoices(const platform::StringGrid* productTable) const
{
    static const QSet<QString> fixedColumns{QStringLiteral("title"),
                                            QStringLiteral("short_description"),
                                            QStringLiteral("long_description"),
                                            QStringLiteral("image1"),
                                            QStringLiteral("image2"),
                                            QStringLiteral("image3")};
    QStringList choices;
    if (!productTable)
        return choices;
    for (int c = 6; c < productTable->colCount(); ++c) {
        // Row 0 of the product table holds the column names. Two columns with the same name both
        // end up in the choices.
        const QString name = productTable->cell(c, 0);
        if (name.isEmpty() || fixedColumns.contains(name) || attributeExists(name))
            continue;
        choices.append(name);
    }
    return choices;
}

void ShopLists::markFilterColumns(platform::StringGrid& productTable) const
{
    // Collected once, so that each product column costs one lookup instead of a scan of the
    // attribute list.
    QSet<QString> names;
    const platform::StringGrid& t = table(ShopListKind::Attributes);
    for (int r = 0; r < t.rowCount(); ++r)
        names.insert(t.cell(0, r));
    // The empty row of an empty list names no attribute; unnamed product columns stay as they are.
    names.remove(QString());
    for (int c = 0; c < productTable.colCount(); ++c) {
        if (!names.contains(productTable.cell(c, 0)))
            continue;
        productTable.setColumnColour(c, FilterColumnColour);
        productTable.setCellColour(c, 0, FilterColumnColour);
    }
}

} // namespace shop
