#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace tools {

class RandomSource;

// The lines of one synonym list, and whether one of them holds a "$" (a value that brings a variable's
// text in has to go the step-by-step way).
struct SynonymLines {
    QStringList lines;
    bool holdsDollar = false;

    explicit SynonymLines(QStringList l = {});
};

// Where a template's synonym lists come from during one run: each list is read once, on first use.
class SynonymSource {
public:
    virtual ~SynonymSource() = default;
    // The lines of list `list` (an index into the names the template was made with); nullptr when the
    // list cannot be read, error() then says why.
    virtual const SynonymLines* lines(int list) = 0;
    virtual QString error() const = 0;
};

// Lists held in memory.
class SynonymsInMemory : public SynonymSource {
public:
    explicit SynonymsInMemory(const QList<QStringList>& lists);
    const SynonymLines* lines(int list) override;
    QString error() const override { return {}; }

private:
    std::vector<SynonymLines> m_lists;
};

// A text machine template, prepared once for a run over many rows.
//
// "$" followed by a column header stands for the row's cell in the first column, from column 1 on,
// whose header is exactly that text (column 0's own header therefore reads as empty); "$" followed by a
// synonym list's name stands for one line of the list, drawn at random. Variables match whatever their
// letter case. Text after "$" that is no variable stays as written.
//
// The variables are replaced step by step, as the text machine always has: for each column in order its
// header's variable, each time followed by every list in list order. All occurrences replaced in one
// step get one value, so a list is drawn once for each step that finds its variable in the text; a value
// that brings a variable's text in again is replaced at a later step. Where a longer variable name
// matches at the same place ($syn_10 beside $syn_1), the longer one wins. A column with an empty header
// and a list with an empty name are not variables.
//
// Most rows take a plan made once from the template; a row whose values hold a "$", or a template where
// a value could complete a variable begun before it, goes through the steps on the text itself. Both
// ways give the same text.
class TextTemplate {
public:
    // text: the template as stored, lines separated by CR LF; every line feed and then every carriage
    // return becomes one blank, so a CR LF line break gives two blanks.
    TextTemplate(const QString& text, const QStringList& headers, const QStringList& listNames);

    // The template's text on one line.
    static QString oneLine(const QString& text);
    const QString& text() const { return m_text; }

    // The lists the template names, in the order they are first drawn.
    QList<int> namedLists() const;

    // The cell of a column of the row, as it was before the run (a column past the end reads as empty).
    using Cells = std::function<QString(int column)>;

    // The text for one row. nullopt when a list could not be read.
    std::optional<QString> expand(const Cells& cells, SynonymSource& lists, RandomSource& random) const;
    // The same, always going through the steps on the text itself.
    std::optional<QString> expandStepwise(const Cells& cells, SynonymSource& lists, RandomSource& random) const;

    // True when rows whose values hold no "$" take the plan.
    bool planned() const { return m_planValid; }

private:
    struct Step {
        QString folded; // the name, case folded
        bool isList = false;
        int source = -1; // list index, or the column CellByHeader finds (-1: none)
        QList<QString> longer; // folded longer names that begin with this one
    };
    struct Piece {
        enum Kind { Literal, Column, Pick } kind = Literal;
        QString literal;
        int index = -1; // into m_planColumns or the picks
    };

    static std::optional<QString> pick(int list, SynonymSource& lists, RandomSource& random);
    void makePlan();

    QString m_text;
    std::vector<Step> m_steps;
    QStringList m_knownFolded; // every variable name, case folded
    bool m_planValid = false;
    std::vector<Piece> m_plan;
    std::vector<int> m_pickLists; // per pick, its list
    std::vector<int> m_planColumns; // per column value the plan uses, its column (-1: empty)
};

} // namespace tools
