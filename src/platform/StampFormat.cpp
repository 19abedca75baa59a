/*
 * Converts moments to text and back through one Qt pattern. The two patterns, regional or given,
 * are normalised, joined by a blank and compiled once into an immutable StampPattern that copies
 * of a StampFormat share. Writing hands the pattern string to QLocale; reading walks the compiled
 * tokens from left to right, with one position moving through the text, and gives nothing as soon
 * as a token does not fit. Both directions must rest on the same normalised pattern, or a written
 * text would no longer read back.
 */
#include "platform/StampFormat.h"

#include "platform/Clock.h"

#include <QList>
#include <algorithm>

namespace platform {

namespace {

// U+200B is a zero-width space, not a direction mark, but it is just as invisible, and
// QChar::isSpace does not report it, so it is passed over here as well.
bool isBidiMark(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0x200E || u == 0x200F || u == 0x061C || u == 0x200B;
}

// The digit value of the code point at pos (any script, also beyond U+FFFF), advancing pos; -1 if none.
int digitAt(const QString& text, qsizetype& pos)
{
    if (pos >= text.size())
        return -1;
    char32_t code = text[pos].unicode();
    qsizetype width = 1;
    // Digits of some scripts lie beyond U+FFFF and take two UTF-16 units. Half a pair on its own
    // keeps width 1 and has no digit value.
    if (text[pos].isHighSurrogate() && pos + 1 < text.size() && text[pos + 1].isLowSurrogate()) {
        code = QChar::surrogateToUcs4(text[pos], text[pos + 1]);
        width = 2;
    }
    const int value = QChar::digitValue(code);
    // The position moves only past a real digit, so a caller can try a place and go on from there
    // with another kind of token.
    if (value >= 0)
        pos += width;
    return value;
}

// Up to maxDigits digits at pos; nullopt when there is none.
std::optional<int> numberAt(const QString& text, qsizetype& pos, int maxDigits, int* count = nullptr)
{
    // The callers ask for at most four digits, so the value cannot overflow. With maxDigits 2,
    // "2024" yields 20 and leaves pos on the "24".
    int value = 0;
    int digits = 0;
    while (digits < maxDigits) {
        qsizetype next = pos;
        const int d = digitAt(text, next);
        if (d < 0)
            break;
        value = value * 10 + d;
        pos = next;
        ++digits;
    }
    // The count is needed beside the value because leading zeros vanish from it: "0024" is 24, but
    // four digits.
    if (count)
        *count = digits;
    if (digits == 0)
        return std::nullopt;
    return value;
}

void skipMarks(const QString& text, qsizetype& pos)
{
    while (pos < text.size() && isBidiMark(text[pos]))
        ++pos;
}

// Marks are passed together with blanks, so a mark between two blanks does not end the run.
void skipSpace(const QString& text, qsizetype& pos)
{
    while (pos < text.size() && (text[pos].isSpace() || isBidiMark(text[pos])))
        ++pos;
}

// The index of the longest candidate found at pos (case-insensitive), advancing pos; -1 if none.
int nameAt(const QString& text, qsizetype& pos, const QStringList& names)
{
    int best = -1;
    qsizetype bestSize = 0;
    for (int i = 0; i < names.size(); ++i) {
        const QString& name = names[i];
        // Taking the longest match keeps "Jan" from winning over "January" and leaving "uary"
        // unread. Empty names never match, because a candidate must be longer than the best so
        // far, which starts at 0.
        if (name.size() > bestSize && QStringView(text).mid(pos, name.size()).compare(name, Qt::CaseInsensitive) == 0) {
            best = i;
            bestSize = name.size();
        }
    }
    // With no match bestSize is 0 and pos stays where it was.
    pos += bestSize;
    return best;
}

} // namespace

// A pattern split into fields and literals, with the locale's month names and AM/PM texts, so that a
// parse does no locale look-ups.
class StampPattern {
public:
    enum class Kind { Literal, Space, Day, DayName, Month, MonthName, Year, Hour, Minute, Second, Msec, AmPm };
    struct Token {
        Kind kind;
        QString text; // literals
    };

    StampPattern(const QString& pattern, const QLocale& locale)
    {
        tokenise(pattern);
        for (int m = 1; m <= 12; ++m) {
            for (auto format : {QLocale::LongFormat, QLocale::ShortFormat}) {
                // Names and numbers grow in step, four entries a month: indices 0 to 3 belong to
                // month 1, 4 to 7 to month 2. Standalone forms are included because some languages
                // inflect a month name inside a date.
                m_monthNames << locale.monthName(m, format) << locale.standaloneMonthName(m, format);
                m_monthNumbers << m << m;
            }
        }
        for (int d = 1; d <= 7; ++d) {
            // Day names have no number list, since the parser only passes over them.
            for (auto format : {QLocale::LongFormat, QLocale::ShortFormat})
                m_dayNames << locale.dayName(d, format) << locale.standaloneDayName(d, format);
        }
        // Pairs of AM and PM texts: the locale's, then the English ones; index parity tells them apart.
        const QString pairs[][2] = {{locale.amText(), locale.pmText()},
                                    {QStringLiteral("AM"), QStringLiteral("PM")},
                                    {QStringLiteral("a.m."), QStringLiteral("p.m.")}};
        // A pair with one empty text is left out whole; adding half of it would shift the parity
        // that parse reads as AM or PM.
        for (const auto& pair : pairs) {
            if (!pair[0].isEmpty() && !pair[1].isEmpty())
                m_amPm << pair[0] << pair[1];
        }
    }

    std::optional<QDateTime> parse(const QString& input) const
    {
        const QString text = input.trimmed();
        qsizetype pos = 0;
        // A pattern without a day or month leaves -1 here, which makes the QDate invalid and the
        // parse fail. Missing time fields count as 0.
        int year = -1, month = -1, day = -1, hour = 0, minute = 0, second = 0;
        int amPm = -1; // 0 AM, 1 PM
        for (const Token& token : m_tokens) {
            skipMarks(text, pos);
            switch (token.kind) {
            case Kind::Space:
                // A blank in the pattern accepts a run of white space of any length, also none.
                skipSpace(text, pos);
                break;
            case Kind::Literal:
                for (QChar c : token.text) {
                    if (isBidiMark(c))
                        continue;
                    // Marks are ignored on both sides, in the literal and in the text, and letters
                    // are compared without case.
                    skipMarks(text, pos);
                    if (pos >= text.size() || text[pos].toCaseFolded() != c.toCaseFolded())
                        return std::nullopt;
                    ++pos;
                }
                break;
            case Kind::Year: {
                int digits = 0;
                const auto v = numberAt(text, pos, 4, &digits);
                // Exactly four digits are demanded, so "24" is refused and not read as the year
                // 24.
                if (!v || digits != 4)
                    return std::nullopt;
                year = *v;
                break;
            }
            case Kind::Day:
            case Kind::Month:
            case Kind::Hour:
            case Kind::Minute:
            case Kind::Second:
            case Kind::Msec: {
                // The width of the field in the pattern does not matter: "dd" also reads "7".
                // Milliseconds are read to get past them, but the result is built to the second.
                const auto v = numberAt(text, pos, token.kind == Kind::Msec ? 3 : 2);
                if (!v)
                    return std::nullopt;
                if (token.kind == Kind::Day)
                    day = *v;
                else if (token.kind == Kind::Month)
                    month = *v;
                else if (token.kind == Kind::Hour)
                    hour = *v;
                else if (token.kind == Kind::Minute)
                    minute = *v;
                else if (token.kind == Kind::Second)
                    second = *v;
                break;
            }
            case Kind::MonthName: {
                const int i = nameAt(text, pos, m_monthNames);
                if (i < 0)
                    return std::nullopt;
                month = m_monthNumbers[i];
                break;
            }
            case Kind::DayName:
                // The name must be a known one, but it has no say in the date.
                if (nameAt(text, pos, m_dayNames) < 0)
                    return std::nullopt;
                break;
            case Kind::AmPm: {
                const int i = nameAt(text, pos, m_amPm);
                // A missing AM/PM text is no failure: amPm stays -1 and the hour is taken as a
                // 24-hour one.
                if (i >= 0)
                    amPm = i % 2;
                break;
            }
            }
        }
        skipSpace(text, pos);
        if (amPm < 0 && pos < text.size()) {
            // A time written with an AM/PM text under a pattern that has none.
            const int i = nameAt(text, pos, m_amPm);
            if (i >= 0)
                amPm = i % 2;
            skipSpace(text, pos);
        }
        // Anything left over means the text is not a stamp of this pattern.
        if (pos != text.size())
            return std::nullopt;
        // The modulo handles twelve: 12 AM becomes 0, 12 PM stays 12, 3 PM becomes 15. An hour
        // outside 1 to 12, such as 15 with PM, is already a 24-hour value and is kept.
        if (amPm >= 0 && hour >= 1 && hour <= 12)
            hour = (hour % 12) + (amPm == 1 ? 12 : 0);
        const QDate date(year, month, day);
        const QTime time(hour, minute, second);
        // Each field was read without a range check, so 31 February or minute 75 is caught here.
        if (!date.isValid() || !time.isValid())
            return std::nullopt;
        // This is local time, the counterpart of the toLocalTime in toText.
        QDateTime moment(date, time);
        if (!moment.isValid())
            return std::nullopt;
        return moment;
    }

private:
    void tokenise(const QString& pattern)
    {
        // Neighbouring characters gather in one Literal token and neighbouring blanks in one Space
        // token, whether they were quoted or not.
        auto literal = [this](QChar c) {
            if (c.isSpace()) {
                if (m_tokens.isEmpty() || m_tokens.last().kind != Kind::Space)
                    m_tokens.append({Kind::Space, {}});
                return;
            }
            if (m_tokens.isEmpty() || m_tokens.last().kind != Kind::Literal)
                m_tokens.append({Kind::Literal, {}});
            m_tokens.last().text += c;
        };
        for (qsizetype i = 0; i < pattern.size();) {
            const QChar c = pattern[i];
            if (c == u'\'') {
                ++i;
                // Two quotes outside a quoted part stand for one quote character; inside one they
                // do too, so 'o''clock' gives the literal o'clock. A quote that is never closed
                // runs to the end of the pattern.
                if (i < pattern.size() && pattern[i] == u'\'') {
                    literal(u'\'');
                    ++i;
                    continue;
                }
                while (i < pattern.size()) {
                    if (pattern[i] == u'\'') {
                        if (i + 1 < pattern.size() && pattern[i + 1] == u'\'') {
                            literal(u'\'');
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    literal(pattern[i++]);
                }
                continue;
            }
            // The run length tells a number from a name: "d" and "dd" are a day number, "ddd" and
            // "dddd" a day name, and likewise for M.
            qsizetype run = 1;
            while (i + run < pattern.size() && pattern[i + run] == c)
                ++run;
            switch (c.unicode()) {
            case u'd':
                m_tokens.append({run >= 3 ? Kind::DayName : Kind::Day, {}});
                break;
            case u'M':
                m_tokens.append({run >= 3 ? Kind::MonthName : Kind::Month, {}});
                break;
            case u'y':
                m_tokens.append({Kind::Year, {}});
                break;
            case u'h':
            case u'H':
                // Both letters give the same token; whether the hour is a 12-hour one is settled
                // in parse by the AM/PM text found.
                m_tokens.append({Kind::Hour, {}});
                break;
            case u'm':
                m_tokens.append({Kind::Minute, {}});
                break;
            case u's':
                m_tokens.append({Kind::Second, {}});
                break;
            case u'z':
                m_tokens.append({Kind::Msec, {}});
                break;
            case u't':
                break;
            case u'a':
            case u'A':
                // AM/PM is written with two different letters, "AP" or "ap", so the run of equal
                // letters does not measure it.
                run = 1;
                if (i + 1 < pattern.size() && (pattern[i + 1] == u'p' || pattern[i + 1] == u'P'))
                    run = 2;
                m_tokens.append({Kind::AmPm, {}});
                break;
            default:
                for (qsizetype k = 0; k < run; ++k)
                    literal(c);
                break;
            }
            i += run;
        }
    }

    QList<Token> m_tokens;
    QStringList m_monthNames;
    QList<int> m_monthNumbers;
    QStringList m_dayNames;
    QStringList m_amPm;
};

QString StampFormat::normalisePattern(const QString& pattern)
{
    QString out;
    bool skipBlank = false;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (c == u'\'') {
            // A quoted literal is copied as it is, doubled quotes included.
            const qsizetype start = i++;
            while (i < pattern.size()) {
                // A quote ends the literal unless another follows it; a doubled one is stepped
                // over as a pair.
                if (pattern[i] == u'\'' && (i + 1 >= pattern.size() || pattern[i + 1] != u'\'')) {
                    ++i;
                    break;
                }
                i += pattern[i] == u'\'' ? 2 : 1;
            }
            out += pattern.mid(start, i - start);
            skipBlank = false;
            continue;
        }
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern[i + run] == c)
            ++run;
        if (c == u'y') {
            // A run of any length becomes four: "dd/MM/yy" turns into "dd/MM/yyyy".
            out += QStringLiteral("yyyy");
            skipBlank = false;
        } else if (c == u't') {
            // The zone name goes with its brackets ("(t)") and one blank beside it.
            if (out.endsWith(u'(') && i + run < pattern.size() && pattern[i + run] == u')') {
                out.chop(1);
                ++run;
            }
            if (!out.isEmpty() && out.back().isSpace()) {
                // The blank before the zone is preferred: "HH:mm:ss (t)" loses the brackets, then
                // the blank, and ends as "HH:mm:ss".
                while (!out.isEmpty() && out.back().isSpace())
                    out.chop(1);
            } else {
                // With no blank before the zone, the run of blanks right after it goes instead: "t
                // HH:mm" becomes "HH:mm".
                skipBlank = true;
            }
        } else if (skipBlank && c.isSpace()) {
            skipBlank = false;
        } else {
            out += QString(run, c);
            skipBlank = false;
        }
        i += run;
    }
    return out.trimmed();
}

// The long time format is taken for its seconds; the zone name it often carries is removed by
// normalisePattern.
StampFormat::StampFormat(const QLocale& locale)
    : StampFormat(locale.dateFormat(QLocale::ShortFormat), locale.timeFormat(QLocale::LongFormat), locale)
{
}

// m_pattern is built from m_format, so m_format must stay declared before it in the class.
StampFormat::StampFormat(const QString& datePattern, const QString& timePattern, const QLocale& locale)
    : m_locale(locale)
    , m_format(normalisePattern(datePattern) + u' ' + normalisePattern(timePattern))
    , m_pattern(std::make_shared<const StampPattern>(m_format, locale))
{
}

QString StampFormat::format() const
{
    return m_format;
}

QString StampFormat::toText(const QDateTime& moment) const
{
    return m_locale.toString(moment.toLocalTime(), m_format);
}

std::optional<QDateTime> StampFormat::parse(const QString& text) const
{
    return m_pattern->parse(text);
}

QString StampFormat::now() const
{
    return toText(Clock::current().now());
}

} // namespace platform
