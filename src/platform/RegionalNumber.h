#pragma once

#include <QLocale>
#include <QString>
#include <optional>

namespace platform {

// Numbers held as text in the tables (prices, stock, differences), read and written with the user's
// regional decimal separator. Reading is strict: an optional sign, digits, at most one decimal separator
// and an optional exponent, blanks around it allowed; no thousands separators, and a point is no decimal
// separator where the region uses a comma. Writing is the general form: at most 15 significant digits, no
// trailing zeros, no thousands separators (12,5; 12; -0,15 with a decimal comma).
class RegionalNumber {
public:
    explicit RegionalNumber(const QLocale& locale = QLocale());

    QChar decimalSeparator() const { return m_decimal; }

    std::optional<double> toFloat(const QString& text) const;
    std::optional<qint64> toInt(const QString& text) const; // optional sign and digits only
    QString general(double value) const;

    // The messages of a text that is no number.
    static QString notAFloat(const QString& text); // "'%s' is not a valid floating point value"
    static QString notAnInteger(const QString& text); // "'%s' is not a valid integer value"

private:
    QChar m_decimal;
};

} // namespace platform
