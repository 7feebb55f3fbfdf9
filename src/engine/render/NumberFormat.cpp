#include "engine/render/NumberFormat.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QStringList>

#include <cmath>
#include <optional>
#include <tuple>

using namespace Qt::StringLiterals;

namespace plotvane::engine::render {

namespace {

// Splits a format code into its sections at ';' outside quotes, escapes and brackets.
QStringList sections(const QString& code)
{
    QStringList out;
    QString current;
    bool quoted = false;
    int bracket = 0;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code[i];
        if (c == u'"')
            quoted = !quoted;
        else if (!quoted && c == u'[')
            ++bracket;
        else if (!quoted && c == u']')
            bracket = std::max(0, bracket - 1);
        else if (!quoted && bracket == 0 && c == u'\\' && i + 1 < code.size()) {
            current += c;
            current += code[++i];
            continue;
        } else if (!quoted && bracket == 0 && c == u';') {
            out.append(current);
            current.clear();
            continue;
        }
        current += c;
    }
    out.append(current);
    return out;
}

// A section split into literal text around one numeric pattern, with brackets resolved.
struct Section
{
    QString prefix;
    QString pattern; // digits placeholders, '.', ',', 'E+'
    QString suffix;
    bool percent = false;
    bool date = false;
    bool general = false;
    QString dateCode; // the section with literals kept, for dates
};

bool isDateLetter(QChar c)
{
    const char16_t l = c.toLower().unicode();
    return l == u'y' || l == u'm' || l == u'd' || l == u'h' || l == u's';
}

Section parseSection(const QString& s)
{
    Section out;
    QString* literal = &out.prefix;
    bool inPattern = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (c == u'"') {
            const qsizetype end = s.indexOf(u'"', i + 1);
            const QString text = s.mid(i + 1, (end < 0 ? s.size() : end) - i - 1);
            *literal += text;
            out.dateCode += u'"' + text + u'"';
            i = end < 0 ? s.size() : end;
        } else if (c == u'\\' && i + 1 < s.size()) {
            *literal += s[++i];
            out.dateCode += u'\\' + s[i];
        } else if (c == u'[') {
            const qsizetype end = s.indexOf(u']', i);
            const QString inner = s.mid(i + 1, (end < 0 ? s.size() : end) - i - 1);
            static const QRegularExpression elapsed(u"^(h+|m+|s+)$"_s, QRegularExpression::CaseInsensitiveOption);
            // [h], [mm], [ss]: time elapsed in hours, minutes or seconds.
            if (elapsed.match(inner).hasMatch()) {
                out.date = true;
                out.dateCode += u'[' + inner + u']';
                *literal += u'[' + inner + u']';
            }
            // [$€-407]: a currency symbol and locale; colours and conditions show nothing.
            else if (inner.startsWith(u'$')) {
                const QString symbol = inner.mid(1).section(u'-', 0, 0);
                *literal += symbol;
                out.dateCode += u'"' + symbol + u'"';
            }
            i = end < 0 ? s.size() : end;
        } else if (c == u'_' && i + 1 < s.size()) {
            *literal += u' ';
            ++i;
        } else if (c == u'*' && i + 1 < s.size()) {
            ++i;
        } else if (s.mid(i, 7).compare(u"General"_s, Qt::CaseInsensitive) == 0 || c == u'@') {
            // "@" is the cell's text; a number in a text format shows as in General.
            out.general = true;
            literal = &out.suffix;
            if (c != u'@')
                i += 6;
        } else if (c == u'0' || c == u'#' || c == u'?' || c == u'.'
                   || (c == u',' && !out.date && (inPattern || literal == &out.prefix))) {
            if (!inPattern && !out.pattern.isEmpty()) {
                *literal += c;
                continue;
            }
            inPattern = true;
            out.pattern += c;
            literal = &out.suffix;
        } else if ((c == u'E' || c == u'e') && inPattern && i + 1 < s.size()
                   && (s[i + 1] == u'+' || s[i + 1] == u'-')) {
            out.pattern += u'E';
            out.pattern += s[++i];
        } else {
            if (c == u'%')
                out.percent = true;
            else if (isDateLetter(c) && !(c.toUpper() == u'E'))
                out.date = true;
            inPattern = false;
            *literal += c;
            out.dateCode += c;
            continue;
        }
        if (c != u'"' && c != u'\\' && c != u'[')
            out.dateCode += c;
    }
    return out;
}

QString withThousands(const QString& digits)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += u',';
        out += digits[i];
    }
    return out;
}

QString applyPattern(double value, const QString& pattern)
{
    const qsizetype e = pattern.indexOf(u'E');
    QString mantissa = e < 0 ? pattern : pattern.left(e);
    // Commas after the last digit placeholder scale by a thousand each.
    while (mantissa.endsWith(u',')) {
        mantissa.chop(1);
        value /= 1000.0;
    }
    const qsizetype dot = mantissa.indexOf(u'.');
    const QString intPart = dot < 0 ? mantissa : mantissa.left(dot);
    const QString fracPart = dot < 0 ? QString() : mantissa.mid(dot + 1);
    int decimals = 0;
    int optionalDecimals = 0;
    for (QChar c : fracPart) {
        if (c == u'0')
            ++decimals;
        else if (c == u'#' || c == u'?')
            ++optionalDecimals;
    }
    // Commas between digit placeholders group thousands.
    const QString trimmedInt = intPart;
    const bool grouping = trimmedInt.contains(u',');
    const int minInt = int(trimmedInt.count(u'0'));

    int exponent = 0;
    if (e >= 0 && value != 0) {
        const int intDigits = std::max(1, int(trimmedInt.count(u'0') + trimmedInt.count(u'#')));
        const int magnitude = int(std::floor(std::log10(value)));
        // "##0.0E+0": with optional integer digits the exponent is a multiple of their number.
        const bool engineering = trimmedInt.contains(u'#') && intDigits > 1;
        exponent =
            engineering ? int(std::floor(double(magnitude) / intDigits)) * intDigits : magnitude - (intDigits - 1);
        value /= std::pow(10.0, exponent);
        // A mantissa that rounds up to another digit (9.996 in "0.00E+00") moves the exponent.
        const int shown = decimals + optionalDecimals;
        const double step = engineering ? intDigits : 1;
        if (std::round(value * std::pow(10.0, shown)) >= std::pow(10.0, intDigits + shown)) {
            exponent += int(step);
            value /= std::pow(10.0, step);
        }
    }
    QString number = QString::number(value, 'f', decimals + optionalDecimals);
    if (optionalDecimals > 0 && number.contains(u'.')) {
        int strip = optionalDecimals;
        while (strip-- > 0 && number.endsWith(u'0'))
            number.chop(1);
        if (number.endsWith(u'.'))
            number.chop(1);
    }
    QString whole = number.section(u'.', 0, 0);
    const QString frac = number.contains(u'.') ? number.section(u'.', 1) : QString();
    if (whole == u"0" && minInt == 0)
        whole.clear();
    while (whole.size() < minInt)
        whole.prepend(u'0');
    // "?" keeps the room of a digit it does not show.
    const qsizetype roomed = minInt + trimmedInt.count(u'?');
    while (whole.size() < roomed)
        whole.prepend(u' ');
    if (grouping)
        whole = withThousands(whole);
    QString out = whole;
    if (!frac.isEmpty())
        out += u'.' + frac;
    else if (dot >= 0 && decimals == 0 && optionalDecimals == 0)
        out += u'.';
    if (e >= 0) {
        const QString expDigits = pattern.mid(e + 2);
        QString exp =
            QString::number(std::abs(exponent)).rightJustified(std::max<qsizetype>(1, expDigits.size()), u'0');
        out += u'E' + QString(exponent < 0 ? u"-"_s : pattern[e + 1] == u'+' ? u"+"_s : QString()) + exp;
    }
    return out;
}

// Whether \a code is a format to interpret: not General, and no longer than the spreadsheet
// lets a format be. A longer one is damage, shown as General rather than read.
bool isFormat(const QString& code)
{
    return !code.isEmpty() && code.size() <= MaxFormatLength && code.compare(u"General"_s, Qt::CaseInsensitive) != 0;
}

QDateTime fromSerial(double serial, bool date1904)
{
    // Times are shown to the nearest second; a time that rounds up to midnight is the next day.
    serial = std::round(serial * 86400.0) / 86400.0;
    const double day = std::floor(serial);
    QDate date;
    if (date1904)
        date = QDate(1904, 1, 1).addDays(qint64(day));
    else // Serial 60 is the 29 February 1900 the 1900 system pretends existed.
        date = day < 60 ? QDate(1899, 12, 31).addDays(qint64(day)) : QDate(1899, 12, 30).addDays(qint64(day));
    const qint64 ms = std::llround((serial - day) * 86400000.0);
    return QDateTime(date, QTime(0, 0).addMSecs(int(std::min<qint64>(ms, 86399999))));
}

QString formatDate(double serial, const QString& code, bool date1904)
{
    if (serial < 0 || serial > 2958465)
        return formatGeneral(serial);
    const QDateTime dt = fromSerial(serial, date1904);
    const QLocale c = QLocale::c();
    const bool ampm = code.contains(u"AM/PM"_s, Qt::CaseInsensitive);
    QString out;
    bool lastWasHour = false;
    for (qsizetype i = 0; i < code.size();) {
        const QChar ch = code[i];
        if (ch == u'"') {
            const qsizetype end = code.indexOf(u'"', i + 1);
            out += code.mid(i + 1, (end < 0 ? code.size() : end) - i - 1);
            i = end < 0 ? code.size() : end + 1;
            continue;
        }
        if (ch == u'\\' && i + 1 < code.size()) {
            out += code[i + 1];
            i += 2;
            continue;
        }
        if (ch == u'[') {
            // [h], [mm], [ss]: whole hours, minutes or seconds since the serial's epoch.
            const qsizetype end = code.indexOf(u']', i);
            const QString inner = code.mid(i + 1, (end < 0 ? code.size() : end) - i - 1);
            const char16_t unit = inner.isEmpty() ? u' ' : inner[0].toLower().unicode();
            const double seconds = std::round(serial * 86400.0);
            const double total = unit == u'h'   ? std::floor(seconds / 3600)
                                 : unit == u'm' ? std::floor(seconds / 60)
                                                : seconds;
            out += QString::number(qint64(total)).rightJustified(inner.size(), u'0');
            lastWasHour = unit == u'h';
            i = end < 0 ? code.size() : end + 1;
            continue;
        }
        if (code.mid(i, 5).compare(u"AM/PM"_s, Qt::CaseInsensitive) == 0) {
            out += dt.time().hour() < 12 ? u"AM"_s : u"PM"_s;
            i += 5;
            continue;
        }
        const char16_t l = ch.toLower().unicode();
        qsizetype run = 1;
        while (i + run < code.size() && code[i + run].toLower() == ch.toLower())
            ++run;
        const int n = int(run);
        if (l == u'y') {
            out += n <= 2 ? QString::number(dt.date().year() % 100).rightJustified(2, u'0')
                          : QString::number(dt.date().year());
        } else if (l == u'm') {
            // "m" after an hour or before seconds is minutes.
            const QStringView rest = QStringView(code).mid(i + run);
            const bool minutes = lastWasHour || rest.trimmed().startsWith(u":s"_s) || rest.startsWith(u":s"_s);
            if (minutes && n <= 2)
                out += QString::number(dt.time().minute()).rightJustified(n, u'0');
            else if (n == 1 || n == 2)
                out += QString::number(dt.date().month()).rightJustified(n, u'0');
            else if (n == 3)
                out += c.monthName(dt.date().month(), QLocale::ShortFormat);
            else if (n == 5)
                out += c.monthName(dt.date().month()).left(1);
            else
                out += c.monthName(dt.date().month());
        } else if (l == u'd') {
            if (n <= 2)
                out += QString::number(dt.date().day()).rightJustified(n, u'0');
            else if (n == 3)
                out += c.dayName(dt.date().dayOfWeek(), QLocale::ShortFormat);
            else
                out += c.dayName(dt.date().dayOfWeek());
        } else if (l == u'h') {
            int h = dt.time().hour();
            if (ampm)
                h = h % 12 == 0 ? 12 : h % 12;
            out += QString::number(h).rightJustified(std::min(n, 2), u'0');
        } else if (l == u's') {
            out += QString::number(dt.time().second()).rightJustified(std::min(n, 2), u'0');
        } else {
            out += QString(run, ch);
        }
        if (l != u':' && l != u' ')
            lastWasHour = l == u'h';
        i += run;
    }
    return out;
}

// The fraction nearest \a value whose denominator is at most \a maxDenominator, as
// numerator and denominator (continued fractions).
std::pair<qint64, qint64> nearestFraction(double value, qint64 maxDenominator)
{
    qint64 p0 = 0, q0 = 1, p1 = 1, q1 = 0;
    double x = value;
    for (int step = 0; step < 64; ++step) {
        const double a = std::floor(x);
        if (a > 1e15)
            break;
        const qint64 ai = qint64(a);
        const qint64 q2 = q0 + ai * q1;
        if (q2 > maxDenominator) {
            // The best bound between the last two convergents.
            const qint64 k = (maxDenominator - q0) / std::max<qint64>(1, q1);
            const qint64 pk = p0 + k * p1, qk = q0 + k * q1;
            if (qk > 0 && std::abs(value - double(pk) / double(qk)) < std::abs(value - double(p1) / double(q1)))
                return {pk, qk};
            break;
        }
        const qint64 p2 = p0 + ai * p1;
        p0 = p1;
        q0 = q1;
        p1 = p2;
        q1 = q2;
        if (x - a < 1e-12)
            break;
        x = 1.0 / (x - a);
    }
    return {p1, std::max<qint64>(1, q1)};
}

// "?" placeholders show as spaces where a "0" would show a zero; "#" shows nothing.
QString padded(const QString& digits, const QString& placeholders, bool right)
{
    const qsizetype width = placeholders.size();
    if (digits.size() >= width)
        return digits;
    QString pad;
    for (qsizetype i = 0; i < width - digits.size(); ++i) {
        const QChar p = right ? placeholders[i] : placeholders[digits.size() + i];
        pad += p == u'0' ? u'0' : p == u'?' ? u' ' : QChar();
    }
    pad.remove(QChar());
    return right ? pad + digits : digits + pad;
}

// A section showing a fraction, "# ?/?" or "?/8": the value in whole units (when the section
// has an integer part) and a fraction; nothing when the section has no fraction.
std::optional<QString> formatFraction(double value, const QString& code)
{
    static const QRegularExpression fraction(u"(?:([#0?,]+)( +))?([#0?]+)/([#0?]+|[1-9][0-9]*)"_s);
    // Literal text in quotes or after a backslash is not a fraction.
    QString plain = code;
    static const QRegularExpression literals(u"\"[^\"]*\"|\\\\.|\\[[^\\]]*\\]"_s);
    for (auto it = literals.globalMatch(code); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        plain.replace(m.capturedStart(), m.capturedLength(), QString(m.capturedLength(), u'x'));
    }
    const QRegularExpressionMatch m = fraction.match(plain);
    if (!m.hasMatch())
        return std::nullopt;
    const QString intPart = m.captured(1);
    const QString numerator = m.captured(3);
    const QString denominator = m.captured(4);
    const bool fixed = denominator[0].isDigit();
    const double magnitude = std::abs(value);
    // Past whole numbers of 15 digits, or over a denominator beyond reason, a fraction means
    // nothing: the number shows as in General.
    if (magnitude >= 1e15 || (fixed && (denominator.size() > 9 || denominator.toLongLong() < 1)))
        return formatGeneral(value);
    double whole = intPart.isEmpty() ? 0 : std::floor(magnitude);
    double rest = magnitude - whole;
    qint64 num = 0;
    qint64 den = 1;
    if (fixed) {
        den = denominator.toLongLong();
        num = std::llround(rest * double(den));
    } else {
        std::tie(num, den) =
            nearestFraction(rest, qint64(std::pow(10.0, std::min<qsizetype>(denominator.size(), 6))) - 1);
    }
    if (!intPart.isEmpty() && num == den) {
        whole += 1;
        num = 0;
    }
    QString body;
    if (!intPart.isEmpty()) {
        // A whole number shows its integer digits even where they are optional.
        body = whole == 0 && num != 0 && !intPart.contains(u'0') ? QString() : QString::number(qint64(whole));
        body += m.captured(2);
    }
    if (num == 0 && !intPart.isEmpty())
        body += QString(numerator.size() + 1 + denominator.size(), u' ');
    else
        body += padded(QString::number(num), numerator, true) + u'/'
                + padded(QString::number(den), fixed ? QString() : denominator, false);
    if (value < 0 && (whole != 0 || num != 0))
        body.prepend(u'-');
    // Literal text around the fraction, quotes and escapes resolved.
    auto literal = [](const QString& text) {
        QString out;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (text[i] == u'"') {
                const qsizetype end = text.indexOf(u'"', i + 1);
                out += text.mid(i + 1, (end < 0 ? text.size() : end) - i - 1);
                i = end < 0 ? text.size() : end;
            } else if (text[i] == u'\\' && i + 1 < text.size()) {
                out += text[++i];
            } else if (text[i] == u'[') {
                const qsizetype end = text.indexOf(u']', i);
                i = end < 0 ? text.size() : end;
            } else {
                out += text[i];
            }
        }
        return out;
    };
    return literal(code.left(m.capturedStart())) + body + literal(code.mid(m.capturedEnd()));
}

} // namespace

QString formatGeneral(double value)
{
    if (!std::isfinite(value))
        return u"#NUM!"_s;
    if (value == 0)
        return u"0"_s;
    const double magnitude = std::abs(value);
    // Whole numbers, the commonest case by far (row numbers, years, counts: a long series has
    // hundreds of thousands of them), read as their digits, which integer formatting gives
    // without the cost of formatting a double.
    if (magnitude < 1e11 && value == std::trunc(value))
        return QString::number(qint64(value));
    QString out;
    if (magnitude >= 1e11 || magnitude < 1e-9) {
        out = QString::number(value, 'E', 5);
        const qsizetype e = out.indexOf(u'E');
        QString mantissa = out.left(e);
        if (mantissa.contains(u'.')) {
            while (mantissa.endsWith(u'0'))
                mantissa.chop(1);
            if (mantissa.endsWith(u'.'))
                mantissa.chop(1);
        }
        return mantissa + out.mid(e);
    }
    const int intDigits = std::max(1, int(std::floor(std::log10(magnitude))) + 1);
    out = QString::number(value, 'f', std::max(0, 10 - intDigits));
    if (out.contains(u'.')) {
        while (out.endsWith(u'0'))
            out.chop(1);
        if (out.endsWith(u'.'))
            out.chop(1);
    }
    if (out == u"-0")
        out = u"0"_s;
    return out;
}

bool isDateFormat(const QString& formatCode)
{
    if (!isFormat(formatCode))
        return false;
    return parseSection(sections(formatCode)[0]).date;
}

QString formatNumber(double value, const QString& formatCode, bool date1904)
{
    if (!std::isfinite(value) || !isFormat(formatCode))
        return formatGeneral(value);
    const QStringList parts = sections(formatCode);
    QString code = parts[0];
    bool negativeSection = false;
    if (value < 0 && parts.size() >= 2) {
        code = parts[1];
        negativeSection = true;
    } else if (value == 0 && parts.size() >= 3) {
        code = parts[2];
    }
    const Section section = parseSection(code);
    if (!section.date)
        if (const std::optional<QString> fraction = formatFraction(negativeSection ? std::abs(value) : value, code))
            return *fraction;
    if (section.date && section.pattern.isEmpty())
        return formatDate(value, section.dateCode, date1904);
    double v = negativeSection ? std::abs(value) : value;
    if (section.percent)
        v *= 100.0;
    const bool sign = !negativeSection && v < 0;
    QString body;
    if (section.general)
        body = formatGeneral(std::abs(v));
    else if (!section.pattern.isEmpty())
        body = applyPattern(std::abs(v), section.pattern);
    QString out = section.prefix + body + section.suffix;
    if (sign && (section.general || !section.pattern.isEmpty()) && body.contains(QRegularExpression(u"[1-9]"_s)))
        out.prepend(u'-');
    return out;
}

} // namespace plotvane::engine::render
