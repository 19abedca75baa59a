#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace platform {

// One table row held compactly: the UTF-8 text of its cells back to back and where each cell ends.
// A product table of 100,000 rows by 48 columns would need millions of QStrings otherwise; this keeps
// it near the size of its file. Cells past size() read as empty.
class CellRow
{
public:
    CellRow() = default;
    explicit CellRow(const QStringList& cells);

    int size() const { return static_cast<int>(m_ends.size()); }
    bool isEmpty() const { return m_ends.empty(); }

    QByteArrayView utf8(int column) const;
    QString cell(int column) const { return QString::fromUtf8(utf8(column)); }
    void setCell(int column, const QString& text) { setCellUtf8(column, text.toUtf8()); }
    void setCellUtf8(int column, QByteArrayView utf8);

    // Adds a cell after the last one (the readers build rows this way).
    void append(QByteArrayView utf8);
    void resize(int columns);
    void clear();
    void reserve(qsizetype bytes, int columns);

    QStringList toStringList(int columns = -1) const;
    qsizetype byteSize() const { return m_text.size(); }

    friend bool operator==(const CellRow& a, const CellRow& b);

private:
    qsizetype begin(int column) const { return column == 0 ? 0 : m_ends[column - 1]; }

    QByteArray m_text;
    std::vector<std::uint32_t> m_ends;
};

} // namespace platform
