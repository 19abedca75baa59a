/*
 * Takes each blank as a word and each "$" as a variable: "a $b " gives 2 and 1.
 */
#include "tools/WordCount.h"

namespace tools {

WordCount WordCount::of(const QString& text)
{
    WordCount count;
    count.total = static_cast<int>(text.count(QLatin1Char(' ')));
    count.variables = static_cast<int>(text.count(QLatin1Char('$')));
    return count;
}

} // namespace tools
