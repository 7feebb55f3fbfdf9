#include "host/HostProtocol.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace plotvane::host::protocol {

QByteArray encode(const QJsonObject& message)
{
    // Compact JSON escapes every line break inside strings, so one message is one line.
    return QJsonDocument(message).toJson(QJsonDocument::Compact) + '\n';
}

bool decode(const QByteArray& line, QJsonObject* message, QString* error)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(line.trimmed(), &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        *error = parseError.errorString();
        return false;
    }
    if (!document.isObject()) {
        *error = QStringLiteral("not an object");
        return false;
    }
    *message = document.object();
    return true;
}

} // namespace plotvane::host::protocol
