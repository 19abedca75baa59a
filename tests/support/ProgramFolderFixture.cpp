/*
 * Builds a temporary program folder and points the program's global hooks (folder, key folder,
 * clock, dialogs, browser, file manager) at it and at the fixture's own recorders. The hooks are
 * shared by the whole process, so two of these fixtures must not live at the same time: the second
 * would take them over and the first to go would clear them. The file helpers take paths relative
 * to the temporary folder, and writeStandardFiles() uses them to lay out the files for a start.
 */
#include "ProgramFolderFixture.h"

#include "platform/ProgramFolder.h"
#include "platform/ProtectedValue.h"
#include "platform/UiBridge.h"

#include <QDir>
#include <QFile>

namespace fixture {

const QDateTime ProgramFolderFixture::moment(QDate(2024, 3, 3), QTime(14, 5, 9));

bool RecordedFolders::open(const QString& folder)
{
    // A missing folder is refused and leaves no entry in `opened`.
    if (!QDir(folder).exists())
        return false;
    opened.append(folder);
    return true;
}

ProgramFolderFixture::ProgramFolderFixture()
{
    for (const char* folder : {"settings", "settings/db", "settings/revisions", "settings/templates",
             "settings/textfiles", "updates", "orders", "exports", "lists", "crawlers", "keys"})
        QDir(m_dir.path()).mkpath(QLatin1String(folder));
    platform::ProgramFolder::set(m_dir.path());
    // Has to come before writeStandardFiles(), which protects the shop secret for the settings
    // file.
    platform::ProtectedValue::setKeyFolder(file(QStringLiteral("keys")));
    platform::Clock::setCurrent(&clock);
    platform::Dialogs::setCurrent(&dialogs);
    platform::UrlOpener::setCurrent(&urls);
    app::FolderOpener::setCurrent(&folders);
    platform::UiBridge::reset();
}

ProgramFolderFixture::~ProgramFolderFixture()
{
    // The hooks hold pointers to members of this object, so they are cleared here, before those
    // members are destroyed.
    app::FolderOpener::setCurrent(nullptr);
    platform::UrlOpener::setCurrent(nullptr);
    platform::Dialogs::setCurrent(nullptr);
    platform::Clock::setCurrent(nullptr);
    platform::ProtectedValue::setKeyFolder({});
    platform::ProgramFolder::set({});
    platform::UiBridge::reset();
}

QString ProgramFolderFixture::file(const QString& relative) const
{
    return m_dir.path() + QLatin1Char('/') + relative;
}

// Replaces the whole file. The parent folder must exist already, and a file that cannot be opened
// is passed over silently.
void ProgramFolderFixture::write(const QString& relative, const QByteArray& bytes) const
{
    QFile f(file(relative));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(bytes);
}

// An empty string still takes up a line: "a" and "" give "a", CR LF, CR LF. An empty list gives an
// empty file.
void ProgramFolderFixture::writeLines(const QString& relative, const QStringList& lines) const
{
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + "\r\n";
    write(relative, bytes);
}

void ProgramFolderFixture::writeTable(const QString& relative, const QList<QStringList>& rows) const
{
    // The widest row sets the column count, and shorter rows are filled up with quoted empty
    // fields: beside a row of three cells, a row holding just "d" is written as "d","","".
    int columns = 0;
    for (const QStringList& row : rows)
        columns = std::max(columns, static_cast<int>(row.size()));
    QByteArray bytes("\xEF\xBB\xBF");
    for (const QStringList& row : rows) {
        for (int c = 0; c < columns; ++c) {
            if (c > 0)
                bytes += ',';
            QString cell = c < row.size() ? row.at(c) : QString();
            // Quotes inside a cell are doubled so they do not end the field: 5" wheel is written
            // as "5"" wheel".
            cell.replace(QLatin1String("\""), QLatin1String("\"\""));
            bytes += '"' + cell.toUtf8() + '"';
        }
        bytes += "\r\n";
    }
    write(relative, bytes);
}

// A missing file and an empty one both give an empty array; use exists() to tell them apart.
QByteArray ProgramFolderFixture::read(const QString& relative) const
{
    QFile f(file(relative));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool ProgramFolderFixture::exists(const QString& relative) const
{
    return QFile::exists(file(relative));
}

// Bare file names sorted by name, without subfolders; a missing folder gives an empty list.
QStringList ProgramFolderFixture::filesIn(const QString& relativeFolder) const
{
    return QDir(file(relativeFolder)).entryList(QDir::Files, QDir::Name);
}

// productRows() fills its cells by position in this list (4 is price, 13 is Kleur), so a column
// inserted before "Kleur" shifts the values under the wrong names.
QStringList ProgramFolderFixture::header()
{
    return {QString(), "id", "sku", "info", "price", "stock", "category", "title", "short_description",
        "long_description", "image1", "image2", "image3", "Kleur", "Maat", "Materiaal", "Merk", "Gewicht", "Seizoen",
        "Breedte", "Hoogte", "Lengte", "Garantie", "Land", "Type", "Model", "Velg", "Inch", "hash", "EAN"};
}

// Odd rows carry a stamp and no shop id, even rows the reverse. Row 6, for example, has id 1006,
// SKU-6, price "6,50", stock 6, Banden and Blauw. Columns not set here stay empty.
QList<QStringList> ProgramFolderFixture::productRows(int products)
{
    QList<QStringList> rows{header()};
    for (int n = 1; n <= products; ++n) {
        QStringList row(header().size());
        row[0] = n % 2 ? QStringLiteral("1-3-2024 10:00:00") : QString();
        row[1] = n % 2 ? QString() : QString::number(1000 + n);
        row[2] = QStringLiteral("SKU-%1").arg(n);
        row[4] = QStringLiteral("%1,50").arg(n);
        // Stock runs from 0 to 6, so products 7 and 14 are out of stock.
        row[5] = QString::number(n % 7);
        row[6] = n % 3 ? QStringLiteral("Verlichting") : QStringLiteral("Banden");
        row[7] = QStringLiteral("Product %1").arg(n);
        row[13] = n % 2 ? QStringLiteral("Rood") : QStringLiteral("Blauw");
        rows.append(row);
    }
    return rows;
}

void ProgramFolderFixture::writeStandardFiles(int products) const
{
    writeLines(QStringLiteral("settings/settings.qzr"), {QLatin1String(shopUrl), QLatin1String(consumerKey),
        platform::ProtectedValue::protect(QLatin1String(consumerSecret))});
    // Both names are columns of header(), so the filter list matches the product table.
    writeLines(QStringLiteral("settings/non_show_filters.txt"), {QStringLiteral("Gewicht"), QStringLiteral("EAN")});
    // The header row comes on top of `products`: 20 products make 21 rows, and 0 leaves the header
    // alone.
    writeTable(QStringLiteral("settings/wc_data.csv"), productRows(products));
    // The log windows load theirs at start-up too.
    writeTable(QStringLiteral("settings/db/product_log.csv"), {{QString(), QString(), QString()}});
    writeTable(QStringLiteral("settings/db/images_id.csv"), {{QString(), QString(), QString()}});
    writeTable(QStringLiteral("settings/db/upsell_ids.csv"), {{QStringLiteral("Woo_ID"), QStringLiteral("Upsell Woo_ID")}});
    writeTable(QStringLiteral("settings/db/cross_sell_ids.csv"),
        {{QStringLiteral("hash"), QStringLiteral("woo_id"), QStringLiteral("sku")}});
    // The feed window's settings and price table.
    writeLines(QStringLiteral("settings/stock_settings.csv"),
        {QStringLiteral("false"), QStringLiteral("false"), QString(), QString(), QStringLiteral("FR"), QString(),
            QStringLiteral("false")});
    writeTable(QStringLiteral("settings/calc_grid.csv"),
        {{QStringLiteral("Timestamp"), QStringLiteral("SKU"), QStringLiteral("Price"), QStringLiteral("Minimum price"),
            QStringLiteral("Best price"), QStringLiteral("Stock"), QStringLiteral("Difference"), QStringLiteral("Rule")}});
    // The order export settings window loads its three files at start-up.
    writeLines(QStringLiteral("settings/av_settings.txt"),
        {QString(), QString(), QString(), QString(), QString(), QString(), QStringLiteral("orders/"), QString(),
            QStringLiteral("0"), QStringLiteral("0"), QString(), QString(), QString(), QString(), QStringLiteral("0"),
            QStringLiteral("orders")});
    // Creates the file with no bytes in it, so it exists but holds no entries.
    write(QStringLiteral("order_log.txt"), QByteArray());
    writeTable(QStringLiteral("settings/woo_contacts.csv"),
        {{QString(), QStringLiteral("DEB NR"), QStringLiteral("Woo customer ID"), QStringLiteral("Name")}});
}

} // namespace fixture
