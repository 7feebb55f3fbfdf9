/*
 * Maps characters to and from Windows-1252: codes below 0x80 and from 0xA0 to 0xFF equal their
 * Unicode value, and only 0x80 to 0x9F use the HighCodes table, searched linearly one way and
 * indexed the other.
 */
#include "platform/CodePage.h"

#include <array>

namespace plotvane::platform {

namespace {

/// The characters of the Windows-1252 codes 0x80 to 0x9F; the undefined codes keep their value.
constexpr std::array<char16_t, 32> HighCodes = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

} // namespace

int windows1252Code(QChar c)
{
    const char16_t u = c.unicode();
    if (u == 0)
        return 0;
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    // A match at index i means code 0x80 + i, so index 5 gives 0x85.
    for (std::size_t i = 0; i < HighCodes.size(); ++i) {
        if (HighCodes[i] == u)
            return int(0x80 + i);
    }
    return 0;
}

QChar windows1252Char(int code)
{
    if (code >= 0x80 && code <= 0x9F)
        return QChar(HighCodes[std::size_t(code - 0x80)]);
    return QChar(char16_t(code));
}

} // namespace plotvane::platform
