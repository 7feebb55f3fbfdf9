#pragma once

#include <QString>

namespace plotvane::platform {
class RuntimeServices;
}

namespace plotvane::samples {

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
