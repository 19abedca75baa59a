#pragma once

#include "platform/Result.h"

#include <QObject>
#include <QString>

namespace table {

class ProductTable;

// The product table on disk: SaveProductGrid with the hourly revision copies, and the two exports.
// The moment of the last revision copy lives only here (the window shows it in Label3) and starts long
// past in every run, so the first save of a run always leaves a copy.
// Its date-time texts (copy names, the label) are those of the product table's stamps.
class ProductFile : public QObject
{
    Q_OBJECT

public:
    static constexpr const char* InitialRevisionText = "11-9-2020 14:00:00";
    static constexpr qint64 RevisionInterval = 3600; // seconds

    explicit ProductFile(ProductTable& table, QObject* parent = nullptr);

    // SaveProductGrid: removes the filter, writes settings/wc_data.csv and, when due, a revision copy.
    // Refused (nothing written) while a failed load left the table empty and the file still exists.
    // Without revisionCopy no copy is made and the moment of the last one stays.
    platform::Result<void> save(bool revisionCopy = true);
    bool saveAllowed() const;
    static QString refusedText();

    // RevisionDue: true when the last copy is more than an hour away from now; then moves the moment.
    bool revisionDue();
    QString lastRevisionText() const { return m_lastRevision; }
    void setLastRevisionText(const QString& text);

    // settings/revisions/wc_data_<stamp>.csv, with ":" as "_" and "/" or "\" as "-".
    static QString revisionPath(const QString& stampText);

    // "Export Price List": the table as shown to exports/export_0.csv.
    platform::Result<void> exportPriceList();
    // "Export Products to Excel": the table as shown to lists/testje.xls.
    platform::Result<void> exportExcel();

    static QString priceListPath();
    static QString excelPath();
    static QString revisionFolder();

signals:
    void lastRevisionChanged(const QString& text);

private:
    bool revisionDueAt(const QString& nowText);
    static platform::Result<void> copyWhole(const QString& from, const QString& to);

    ProductTable& m_table;
    QString m_lastRevision = QString::fromLatin1(InitialRevisionText);
};

} // namespace table
