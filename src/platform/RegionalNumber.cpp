#include "platform/RegionalNumber.h"

#include <cmath>

namespace platform {

namespace {
bool isBlank(QChar c)
{
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}
} // namespace

// A locale whose decimal point is not exactly one character falls back to a point, since the
// parser compares single characters.
RegionalNumber::RegionalNumber(const QLocale& locale)
{
    const QString point = locale.decimalPoint();
    m_decimal = point.size() == 1 ? point.at(0) : QLatin1Char('.');
}

std::optional<double> RegionalNumber::toFloat(const QString& text) const
{
    qsizetype i = 0;
    qsizetype end = text.size();
    while (i < end && isBlank(text.at(i)))
        ++i;
    while (end > i && isBlank(text.at(end - 1)))
        --end;
    QByteArray plain;
    plain.reserve(end - i);
    if (i < end && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        plain.append(char(text.at(i++).unicode()));
    // Counts digits on both sides of the separator, so ",5" and "5," pass with a decimal comma
    // while "," alone does not.
    int digits = 0;
    // isDigit also accepts digits of other scripts; the limit of 128 keeps to ASCII, so the cast
    // to char loses nothing.
    while (i < end && text.at(i).isDigit() && text.at(i).unicode() < 128) {
        plain.append(char(text.at(i++).unicode()));
        ++digits;
    }
    if (i < end && text.at(i) == m_decimal) {
        plain.append('.');
        ++i;
        while (i < end && text.at(i).isDigit() && text.at(i).unicode() < 128) {
            plain.append(char(text.at(i++).unicode()));
            ++digits;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (i < end && (text.at(i) == QLatin1Char('e') || text.at(i) == QLatin1Char('E'))) {
        plain.append('e');
        ++i;
        if (i < end && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
            plain.append(char(text.at(i++).unicode()));
        int exponentDigits = 0;
        while (i < end && text.at(i).isDigit() && text.at(i).unicode() < 128) {
            plain.append(char(text.at(i++).unicode()));
            ++exponentDigits;
        }
        if (exponentDigits == 0)
            return std::nullopt;
    }
    // Leftover characters reject the text: with a decimal comma, "1.234,5" stops at the point
    // after "1".
    if (i != end)
        return std::nullopt;
    bool ok = false;
    const double value = plain.toDouble(&ok);
    // An exponent too large for a double, as in "1e999", is refused here.
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<qint64> RegionalNumber::toInt(const QString& text) const
{
    const QString trimmed = text.trimmed();
    qsizetype i = 0;
    if (i < trimmed.size() && (trimmed.at(i) == QLatin1Char('+') || trimmed.at(i) == QLatin1Char('-')))
        ++i;
    // Empty text or a lone sign ends here.
    if (i == trimmed.size())
        return std::nullopt;
    for (qsizetype k = i; k < trimmed.size(); ++k) {
        if (!trimmed.at(k).isDigit() || trimmed.at(k).unicode() >= 128)
            return std::nullopt;
    }
    // The characters are known to be good, so failure now means overflow, as with
    // "9223372036854775808".
    bool ok = false;
    const qint64 value = trimmed.toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

QString RegionalNumber::general(double value) const
{
    // Negative zero also compares equal to 0, so it is written without a sign; infinities and NaN
    // become "0" too.
    if (value == 0 || !std::isfinite(value))
        return QStringLiteral("0");
    // Fifteen digits hide binary rounding noise: 0.1 + 0.2 gives "0.3".
    QString text = QString::number(value, 'g', 15);
    if (text.contains(QLatin1Char('e'))) {
        // 1e+20 is written 1E20 and 1e-07 as 1E-7, as the general form of the tables has it.
        const qsizetype e = text.indexOf(QLatin1Char('e'));
        QString exponent = text.mid(e + 1);
        const bool negative = exponent.startsWith(QLatin1Char('-'));
        exponent.remove(0, exponent.startsWith(QLatin1Char('+')) || negative ? 1 : 0);
        // Keeps at least one digit of the exponent: "07" becomes "7".
        while (exponent.size() > 1 && exponent.startsWith(QLatin1Char('0')))
            exponent.remove(0, 1);
        text = text.left(e) + QLatin1Char('E') + (negative ? QStringLiteral("-") : QString()) + exponent;
    }
    // Done last, as only the mantissa can hold a point: 1.5e-07 ends as "1,5E-7" with a decimal
    // comma.
    text.replace(QLatin1Char('.'), m_decimal);
    return text;
}

QString RegionalNumber::notAFloat(const QString& text)
{
    return QStringLiteral("'%1' is not a valid floating point value").arg(text);
}

QString RegionalNumber::notAnInteger(const QString& text)
{
    return QStringLiteral("'%1' is not a valid integer value").arg(text);
}

} // namespace platform
