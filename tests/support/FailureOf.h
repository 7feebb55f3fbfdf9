#pragma once

#include "platform/Error.h"

#include <QString>

namespace plotvane::test {

/// The description \a call fails with, or "no error" when it returns.
template <typename Call>
QString failureOf(Call&& call)
{
    try {
        call();
    } catch (const Error& e) {
        return e.description();
    }
    return QStringLiteral("no error");
}

} // namespace plotvane::test
