#pragma once

#include <QChar>

namespace plotvane::platform {

/// The Windows-1252 code (1 to 255) of \a c, or 0 when \a c is not one of the 255 characters
/// those codes stand for. The five codes Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90,
/// 0x9D) stand for the control characters of the same value. The folder scan's name test and the
/// sample record's scrambling both count characters in this code page.
int windows1252Code(QChar c);
/// The character that the Windows-1252 code \a code (1 to 255) stands for.
QChar windows1252Char(int code);

} // namespace plotvane::platform
