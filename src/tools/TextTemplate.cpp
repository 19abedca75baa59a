/*
 * Replaces "$" variables in a template with a row's cells and with randomly drawn synonym lines.
 * The constructor turns headers and list names into an ordered list of steps, and makePlan() runs
 * those steps once on the template to get a list of pieces. expand() joins the pieces with the
 * row's values, and hands over to expandStepwise() when there is no plan or when a value or list
 * holds a "$". Picks are drawn in step order both ways, so the same random numbers lead to the
 * same text.
 */
#include "tools/TextTemplate.h"

#include "tools/RandomSource.h"

#include <QVarLengthArray>
#include <algorithm>

namespace tools {

namespace {
// Letter case is folded one UTF-16 unit at a time, the same way for names and for the text.
QString folded(const QString& text)
{
    QString out = text;
    for (QChar& c : out)
        c = c.toCaseFolded();
    return out;
}

// foldedName has to be folded already, since only the text side is folded here. The length check
// keeps p[i] inside the text.
bool matchesAt(const QString& text, qsizetype at, const QString& foldedName)
{
    if (at + foldedName.size() > text.size())
        return false;
    const QChar* p = text.constData() + at;
    for (qsizetype i = 0; i < foldedName.size(); ++i)
        if (p[i].toCaseFolded() != foldedName.at(i))
            return false;
    return true;
}
} // namespace

SynonymLines::SynonymLines(QStringList l)
    : lines(std::move(l))
{
    // Found out once per list, so expand() need not search the lines for each row.
    holdsDollar = std::any_of(lines.cbegin(), lines.cend(),
                              [](const QString& line) { return line.contains(QLatin1Char('$')); });
}

SynonymsInMemory::SynonymsInMemory(const QList<QStringList>& lists)
{
    for (const QStringList& list : lists)
        m_lists.emplace_back(list);
}

const SynonymLines* SynonymsInMemory::lines(int list)
{
    // An index outside the lists gives nullptr, which pick() and expand() pass on as nullopt.
    return list >= 0 && list < static_cast<int>(m_lists.size()) ? &m_lists[list] : nullptr;
}

QString TextTemplate::oneLine(const QString& text)
{
    QString out = text;
    out.replace(QLatin1Char('\n'), QLatin1Char(' '));
    out.replace(QLatin1Char('\r'), QLatin1Char(' '));
    return out;
}

TextTemplate::TextTemplate(const QString& text, const QStringList& headers, const QStringList& listNames)
    : m_text(oneLine(text))
{
    QStringList known;
    // Empty names stay out, because an empty name would match after every "$".
    for (const QString& name : headers + listNames)
        if (!name.isEmpty())
            known.append(folded(name));
    known.removeDuplicates();

    auto addStep = [&](const QString& name, bool isList, int source) {
        Step step;
        step.folded = folded(name);
        step.isList = isList;
        step.source = source;
        // Only strictly longer names are kept, so a name never blocks itself: with "syn_1" and
        // "syn_10", the step for "syn_1" holds "syn_10" and the step for "syn_10" holds nothing.
        for (const QString& k : known)
            if (k.size() > step.folded.size() && k.startsWith(step.folded))
                step.longer.append(k);
        m_steps.push_back(std::move(step));
    };
    for (int column = 0; column < headers.size(); ++column) {
        const QString& header = headers.at(column);
        if (!header.isEmpty()) {
            // CellByHeader looks from column 1 on, so column 0's own header finds nothing.
            int source = -1;
            for (int c = 1; c < headers.size() && source < 0; ++c)
                if (headers.at(c) == header)
                    source = c;
            addStep(header, false, source);
        }
        // The list steps follow each column, even one with an empty header. Two named columns and
        // three named lists give 2 * (1 + 3) = 8 steps.
        for (int list = 0; list < listNames.size(); ++list)
            if (!listNames.at(list).isEmpty())
                addStep(listNames.at(list), true, list);
    }
    m_knownFolded = known;
    makePlan();
}

QList<int> TextTemplate::namedLists() const
{
    const QString text = folded(m_text);
    QList<int> out;
    // The steps repeat a list once per column, so a list already noted is passed over.
    for (const Step& step : m_steps)
        if (step.isList && !out.contains(step.source) && text.contains(QLatin1Char('$') + step.folded))
            out.append(step.source);
    return out;
}

std::optional<QString> TextTemplate::pick(int list, SynonymSource& lists, RandomSource& random)
{
    const SynonymLines* l = lists.lines(list);
    if (!l)
        return std::nullopt;
    // An empty list stands for empty text and uses up no random number.
    if (l->lines.isEmpty())
        return QString();
    return l->lines.at(random.below(static_cast<int>(l->lines.size())));
}

// The plan: the steps run once on the template, each replaced variable standing in the text as a token
// that matches nothing. Rows whose values hold no "$" then come out the same as by the steps, unless a
// "$" ends up right before a token with text between that begins a variable name: a value could then
// complete that name, and the template is left to the steps.
void TextTemplate::makePlan()
{
    // One place of the working text: a character, or a replaced variable when token is 0 or more.
    struct Item {
        QChar ch;
        int token = -1;
    };
    struct Token {
        Piece::Kind kind;
        int index;
    };
    std::vector<Item> items;
    items.reserve(m_text.size());
    for (QChar c : m_text)
        items.push_back({c, -1});
    std::vector<Token> tokens;
    qsizetype longestName = 0;
    for (const QString& k : m_knownFolded)
        longestName = std::max(longestName, k.size());

    // Works like matchesAt() on items, but a token never matches, so no name is recognised across
    // a replaced variable.
    auto literalMatch = [&](size_t at, const QString& name) {
        if (at + name.size() > items.size())
            return false;
        for (qsizetype i = 0; i < name.size(); ++i) {
            const Item& item = items[at + i];
            if (item.token >= 0 || item.ch.toCaseFolded() != name.at(i))
                return false;
        }
        return true;
    };
    // Looks for a name begun in the text and cut off by a token. With variables "size" and
    // "color", the template "$si$color" becomes "$si" and a token; a color value "ze" would
    // complete "$size", so the answer is true. A "$" directly before a token has an empty run,
    // which begins every name.
    auto hazard = [&] {
        for (size_t i = 0; i < items.size(); ++i) {
            if (items[i].token >= 0 || items[i].ch != u'$')
                continue;
            size_t j = i + 1;
            while (j < items.size() && items[j].token < 0 && qsizetype(j - i - 1) < longestName)
                ++j;
            if (j >= items.size() || items[j].token < 0)
                continue; // no token within reach of any name
            QString run;
            for (size_t k = i + 1; k < j; ++k)
                run.append(items[k].ch.toCaseFolded());
            for (const QString& k : m_knownFolded)
                if (k.size() > run.size() && k.startsWith(run))
                    return true;
        }
        return false;
    };

    for (const Step& step : m_steps) {
        int token = -1;
        std::vector<Item> out;
        for (size_t i = 0; i < items.size();) {
            if (items[i].token < 0 && items[i].ch == u'$' && literalMatch(i + 1, step.folded)
                && std::none_of(step.longer.cbegin(), step.longer.cend(),
                                [&](const QString& longer) { return literalMatch(i + 1, longer); })) {
                // The first match makes the token and later matches of this step share it, which
                // gives them one value.
                if (token < 0) {
                    token = static_cast<int>(tokens.size());
                    if (step.isList) {
                        tokens.push_back({Piece::Pick, static_cast<int>(m_pickLists.size())});
                        m_pickLists.push_back(step.source);
                    } else {
                        tokens.push_back({Piece::Column, static_cast<int>(m_planColumns.size())});
                        m_planColumns.push_back(step.source);
                    }
                    out.reserve(items.size());
                    // Copying starts at the first match, with the items before it; a step without
                    // a match leaves the working text alone.
                    out.assign(items.begin(), items.begin() + static_cast<qsizetype>(i));
                }
                out.push_back({QChar(), token});
                i += 1 + step.folded.size();
                continue;
            }
            if (token >= 0)
                out.push_back(items[i]);
            ++i;
        }
        if (token < 0)
            continue;
        items = std::move(out);
        // Checked after each replacing step, because a later step may replace the "$" that a value
        // could have completed earlier.
        if (hazard()) {
            // What earlier steps stored has to go, or a template without a plan would keep parts
            // of one.
            m_plan.clear();
            m_pickLists.clear();
            m_planColumns.clear();
            m_planValid = false;
            return;
        }
    }

    for (const Item& item : items) {
        if (item.token >= 0) {
            m_plan.push_back({tokens[item.token].kind, QString(), tokens[item.token].index});
            continue;
        }
        if (m_plan.empty() || m_plan.back().kind != Piece::Literal)
            m_plan.push_back({Piece::Literal, QString(), -1});
        m_plan.back().literal.append(item.ch);
    }
    m_planValid = true;
}

std::optional<QString> TextTemplate::expandStepwise(const Cells& cells, SynonymSource& lists,
                                                    RandomSource& random) const
{
    QString text = m_text;
    for (const Step& step : m_steps) {
        qsizetype at = text.indexOf(QLatin1Char('$'));
        if (at < 0)
            break; // nothing any later step could find
        QString out;
        qsizetype copied = 0;
        bool found = false;
        QString value;
        // The search runs over the old text while out is built, so a value is not searched again
        // in its own step. A "$" it brings in can match at a later step.
        for (; at >= 0; at = text.indexOf(QLatin1Char('$'), at)) {
            const bool match = matchesAt(text, at + 1, step.folded)
                && std::none_of(step.longer.cbegin(), step.longer.cend(),
                                [&](const QString& longer) { return matchesAt(text, at + 1, longer); });
            if (!match) {
                ++at;
                continue;
            }
            if (!found) {
                found = true;
                // The value is set at the first match only, so a list is drawn once per step. A
                // column source of -1 leaves it empty.
                if (step.isList) {
                    std::optional<QString> drawn = pick(step.source, lists, random);
                    if (!drawn)
                        return std::nullopt;
                    value = *drawn;
                } else if (step.source >= 0) {
                    value = cells(step.source);
                }
                out.reserve(text.size() + value.size());
            }
            out += QStringView(text).mid(copied, at - copied);
            out += value;
            at += 1 + step.folded.size();
            copied = at;
        }
        if (found) {
            out += QStringView(text).mid(copied);
            text = std::move(out);
        }
    }
    return text;
}

std::optional<QString> TextTemplate::expand(const Cells& cells, SynonymSource& lists, RandomSource& random) const
{
    if (!m_planValid)
        return expandStepwise(cells, lists, random);
    // Values first: one holding a "$" sends the row the step-by-step way before anything is drawn.
    QVarLengthArray<QString, 16> columnValues;
    for (int column : m_planColumns) {
        QString value = column >= 0 ? cells(column) : QString();
        if (value.contains(QLatin1Char('$')))
            return expandStepwise(cells, lists, random);
        columnValues.append(std::move(value));
    }
    // All lists are read before the first draw, so a fallback or a failed read leaves the random
    // source untouched.
    for (int list : m_pickLists) {
        const SynonymLines* l = lists.lines(list);
        if (!l)
            return std::nullopt;
        if (l->holdsDollar)
            return expandStepwise(cells, lists, random);
    }
    QVarLengthArray<QString, 8> picks;
    // The loop above has returned for a list that could not be read, so each pick holds a value.
    for (int list : m_pickLists)
        picks.append(*pick(list, lists, random));
    // The exact length is added up first, so out is reserved once.
    qsizetype size = 0;
    for (const Piece& piece : m_plan)
        size += piece.kind == Piece::Literal ? piece.literal.size()
            : piece.kind == Piece::Column    ? columnValues[piece.index].size()
                                             : picks[piece.index].size();
    QString out;
    out.reserve(size);
    for (const Piece& piece : m_plan) {
        switch (piece.kind) {
        case Piece::Literal:
            out += piece.literal;
            break;
        case Piece::Column:
            out += columnValues[piece.index];
            break;
        case Piece::Pick:
            out += picks[piece.index];
            break;
        }
    }
    return out;
}

} // namespace tools
