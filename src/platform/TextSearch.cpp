#include "platform/TextSearch.h"

namespace platform {

int CountOccurrences(const QString& part, const QString& text)
{
    if (part.isEmpty() || text.isEmpty())
        return 0;
    int count = 0;
    qsizetype from = 0;
    while ((from = text.indexOf(part, from, Qt::CaseSensitive)) >= 0) {
        ++count;
        from += part.size(); // go on right after the occurrence: occurrences never overlap
    }
    return count;
}

} // namespace platform
