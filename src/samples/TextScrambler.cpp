#include "samples/TextScrambler.h"

#include "platform/CodePage.h"
#include "platform/Error.h"
#include "platform/RuntimeServices.h"

namespace plotvane::samples {

using platform::windows1252Char;
using platform::windows1252Code;

namespace {

int keyCode(const QString& key, qsizetype position)
{
    const int code = windows1252Code(key.at(position));
    return code != 0 ? code : int('?');
}

void requireKey(const QString& text, const QString& key)
{
    if (key.isEmpty() && !text.isEmpty())
        throw Error(QStringLiteral("Invalid procedure call or argument"), ErrorNumber::InvalidProcedureCall);
}

/// Runs \a combine on the code of every character that has one, with the code of the key
/// character at its position; other characters are copied.
template <typename Combine>
QString transform(platform::RuntimeServices& runtime, const QString& text, const QString& key, Combine combine)
{
    requireKey(text, key);
    QString result;
    result.reserve(text.size());
    qsizetype keyPosition = 0;
    for (const QChar c : text) {
        runtime.doEvents();
        const int b = keyCode(key, keyPosition);
        keyPosition = keyPosition + 1 < key.size() ? keyPosition + 1 : 0;
        const int a = windows1252Code(c);
        result.append(a == 0 ? c : windows1252Char(combine(a, b)));
    }
    return result;
}

} // namespace

QString ScrambleText(platform::RuntimeServices& runtime, const QString& text, const QString& key)
{
    return transform(runtime, text, key, [](int a, int b) {
        const int v = a + b;
        return v > 255 ? v - 255 : v;
    });
}

QString UnscrambleText(platform::RuntimeServices& runtime, const QString& text, const QString& key)
{
    return transform(runtime, text, key, [](int d, int e) {
        const int v = d - e;
        return v <= 0 ? v + 255 : v;
    });
}

} // namespace plotvane::samples
