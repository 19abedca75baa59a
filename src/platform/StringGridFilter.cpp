// The grid's filters: which rows are shown.
#include "platform/StringGrid.h"
#include "platform/StringGridImpl.h"

#include <unordered_set>

namespace platform {

using namespace grid;

// --- filters ------------------------------------------------------------------------------------

void StringGrid::setFilter(const QList<FilterCondition>& conditions)
{
    // Only stores the conditions; the shown rows stay as they are until applyFilter runs.
    d->conditions = conditions;
}

QList<StringGrid::FilterCondition> StringGrid::filter() const
{
    return d->conditions;
}

void StringGrid::applyFilter()
{
    assertUiThread(this);
    struct Compiled {
        int column;
        std::vector<QByteArray> storage;
        std::unordered_set<std::string_view> accepted;
    };
    std::vector<Compiled> compiled;
    compiled.reserve(d->conditions.size());
    for (const FilterCondition& c : d->conditions) {
        Compiled& k = compiled.emplace_back();
        k.column = c.column;
        k.storage.reserve(c.accepted.size());
        for (const QString& v : c.accepted)
            k.storage.push_back(v.toUtf8());
        // The set holds views into the bytes of storage, so both live in the same Compiled and
        // storage is filled first.
        for (const QByteArray& v : k.storage)
            k.accepted.insert(sv(v));
    }

    beginResetModel();
    for (std::size_t t = 0; t < d->rows.size(); ++t) {
        Row& r = d->rows[t];
        bool hidden = false;
        if (static_cast<int>(t) >= d->fixed) {
            for (const Compiled& k : compiled) {
                // A row must pass every condition, and any one accepted value passes a condition.
                // With column 1 accepting A or B and column 2 accepting X, the row B, X shows and
                // B, Y is hidden. An empty accepted list hides every non-fixed row.
                if (!k.accepted.count(sv(r.cells.utf8(k.column)))) {
                    hidden = true;
                    break;
                }
            }
        }
        // Overwrites the result of an earlier filter, so applying again does not narrow it
        // further.
        r.hidden = hidden;
    }
    // Must be set before rebuildShown, which reads it; without conditions the filter is off and
    // shown is emptied.
    d->filterActive = !compiled.empty();
    d->rebuildShown();
    endResetModel();
}

void StringGrid::removeLastFilter()
{
    assertUiThread(this);
    if (!d->filterActive) {
        // Conditions stored but not applied are forgotten too; no row changes, so no reset is
        // needed.
        d->conditions.clear();
        return;
    }
    beginResetModel();
    d->dropFilter();
    endResetModel();
}

bool StringGrid::filterActive() const
{
    return d->filterActive;
}

QStringList StringGrid::distinctValues(int column, bool skipEmpty) const
{
    QStringList out;
    std::unordered_set<std::string_view> seen;
    for (std::size_t t = d->fixed; t < d->rows.size(); ++t) {
        const QByteArrayView v = d->rows[t].cells.utf8(column);
        if (skipEmpty && v.isEmpty())
            continue;
        // True only for the first occurrence: A, B, A gives A, B.
        if (seen.insert(sv(v)).second)
            out.append(QString::fromUtf8(v));
    }
    return out;
}

} // namespace platform
