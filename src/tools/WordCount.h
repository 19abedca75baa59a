#pragma once

#include <QString>

namespace tools {

// The word counts of the long-description template: a word is counted by the blank after it, so a word
// at a line end counts only when a blank follows; variables are counted by their "$".
struct WordCount {
    int total = 0;
    int variables = 0;
    int staticWords() const { return total - variables; }

    static WordCount of(const QString& text);
};

} // namespace tools
