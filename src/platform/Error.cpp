/*
 * Builds an Error, caching the description as UTF-8 for what().
 */
#include "platform/Error.h"

namespace plotvane {

Error::Error(QString description, int number)
    : m_description(std::move(description))
    , m_number(number)
    , m_what(m_description.toUtf8())
{}

} // namespace plotvane
