#pragma once

#include "support/FakeStatusLine.h"
#include "table/ProductTable.h"
#include "tools/GridTools.h"
#include "tools/RandomSource.h"

#include <QList>
#include <QStringList>
#include <map>
#include <ostream>

// Readable QStrings in the failure messages of this folder's tests.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace fixture {

// A product row given by the cells that matter: {column, text}.
using Cells = std::map<int, QString>;

inline QStringList productRow(const Cells& cells, int columns)
{
    QStringList row(columns);
    for (const auto& [column, text] : cells)
        row[column] = text;
    return row;
}

// A product table of 30 columns (the header "c0".."c29" unless given) filled by program, each product row
// with an unticked box, and the grid tools on it with status controls of their own.
class ToolsFixture {
public:
    static constexpr int Columns = 30;

    explicit ToolsFixture(const QList<Cells>& rows = {}, QStringList header = {})
    {
        platform::StringGrid& g = table.grid();
        if (header.isEmpty())
            for (int c = 0; c < Columns; ++c)
                header.append(QStringLiteral("c%1").arg(c));
        g.clear(); // the table starts with its design layout
        g.setFixedRows(1);
        g.setColCount(static_cast<int>(header.size()));
        g.appendRow(header);
        for (const Cells& cells : rows)
            g.appendRow(productRow(cells, static_cast<int>(header.size())));
        g.addCheckBoxes(1, -1, false);
    }

    platform::StringGrid& grid() { return table.grid(); }
    QList<int> tickedRows()
    {
        QList<int> out;
        for (int r = 1; r < grid().rowCount(); ++r)
            if (grid().ticked(r))
                out.append(r);
        return out;
    }
    QStringList column(int c)
    {
        QStringList out;
        for (int r = 1; r < grid().rowCount(); ++r)
            out.append(grid().cell(c, r));
        return out;
    }
    void tick(const QList<int>& rows)
    {
        for (int r : rows)
            grid().setTicked(r, true);
    }

    tools::GridToolsHost host()
    {
        tools::GridToolsHost h;
        h.table = &table;
        h.status = &status;
        h.rowCounter = &rowCounter;
        h.tableLocked = [this] { return locked; };
        h.setDropdownEditors = [this](bool on) { options.append(QStringLiteral("dropdown %1").arg(on)); };
        h.setRowSelect = [this](bool on) { options.append(QStringLiteral("rowselect %1").arg(on)); };
        h.setFilterDropDowns = [this](bool on) { options.append(QStringLiteral("filters %1").arg(on)); };
        h.setRowKeys = [this](bool on) { options.append(QStringLiteral("rowkeys %1").arg(on)); };
        return h;
    }

    FakeStatusLine status;
    table::ProductTable table{&status};
    int rowCounter = -1;
    bool locked = false;
    QStringList options;
};

// Draws given in advance (each taken modulo n), and the n of every draw.
class ScriptedRandom : public tools::RandomSource {
public:
    explicit ScriptedRandom(QList<int> script = {})
        : draws(std::move(script))
    {
    }
    int below(int n) override
    {
        asked.append(n);
        const int next = draws.isEmpty() ? 0 : draws.takeFirst();
        return next % n;
    }
    QList<int> draws;
    QList<int> asked;
};

} // namespace fixture
