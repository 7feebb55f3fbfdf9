#pragma once

#include <QString>

namespace plotvane::platform {
class RuntimeServices;
}

namespace plotvane::samples {

/// The Windows-1252 code (1 to 255) of \a c, or 0 when \a c is not one of the 255 characters
/// those codes stand for. The five codes Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90,
/// 0x9D) stand for the control characters of the same value.
int windows1252Code(QChar c);
/// The character that the Windows-1252 code \a code (1 to 255) stands for.
QChar windows1252Char(int code);

/// Scrambles \a text with \a key, character by character: the Windows-1252 code of each character
/// plus the code of the next key character (the key starts over after its last character),
/// less 255 when the sum exceeds 255. Characters that have no Windows-1252 code pass unchanged
/// (they still use up a key character), so every text, whatever its characters, comes back from
/// UnscrambleText(). The result has as many characters as \a text. Lets pending window events run
/// once per character. Throws plotvane::Error when \a key is empty and \a text is not.
QString ScrambleText(platform::RuntimeServices& runtime, const QString& text, const QString& key);

/// Undoes ScrambleText() with the same \a key: the code of each character less the key code,
/// plus 255 when the difference is 0 or less. Lets pending window events run once per character.
/// Throws plotvane::Error when \a key is empty and \a text is not.
QString UnscrambleText(platform::RuntimeServices& runtime, const QString& text, const QString& key);

} // namespace plotvane::samples
