#pragma once

#include <QString>

namespace platform {

// How many times `part` occurs in `text`, counting occurrences that do not overlap, letter case counting.
// 0 when either is empty. Many places use it as "is this item already in the list held as one text", so a
// part standing inside a longer word or number counts too ("12" is found in "112").
int CountOccurrences(const QString& part, const QString& text);

} // namespace platform
