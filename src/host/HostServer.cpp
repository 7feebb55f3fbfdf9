/*
 * Reads requests from a stream one line at a time, decodes each as a JSON object, routes it by its
 * "call" to the served application or to one of its open workbooks, and writes exactly one reply
 * line per request, echoing its id. serve() drives the loop and handle() turns every failure (an
 * unreadable line, an Error, running out of memory or any other std::exception) into an "ok":
 * false reply, so one bad call does not end the loop. Open workbooks live in a map keyed by
 * handles that count up from 1 and are not reused, even after close. The test calls are reached
 * only when the server was built with testHooks and no regular call matched.
 */
#include "host/HostServer.h"

#include "host/HostErrors.h"
#include "host/HostProtocol.h"

#include "platform/Error.h"

#include <exception>
#include <new>
#include <string>

#include <unistd.h>

namespace plotvane::host {

namespace {

using namespace protocol;

// A null or undefined result is left out, so okReply() gives just {"ok":true}, as close and
// displayAlerts reply.
QJsonObject okReply(const QJsonValue& result = {})
{
    QJsonObject reply{{QStringLiteral("ok"), true}};
    if (!result.isUndefined() && !result.isNull())
        reply.insert(QStringLiteral("result"), result);
    return reply;
}

// The export's fields come from encodeExported(); "ok" is added here and "id" later by handle().
QJsonObject exportReply(const platform::ExportedChart& exported)
{
    QJsonObject reply = encodeExported(exported);
    reply.insert(QStringLiteral("ok"), true);
    return reply;
}

// A scale or quality out of range fails the whole call with an Error, so nothing is exported with
// a setting the caller did not ask for.
platform::ImageSettings imageSettings(const QJsonObject& request)
{
    platform::ImageSettings settings;
    QString error;
    if (!decodeImageSettings(request, &settings, &error))
        throw Error(QStringLiteral("The call has %1.").arg(error));
    return settings;
}

// Only a JSON number is accepted: a missing key, or a number sent as a string such as "2", reads
// as the argument being absent.
int intArgument(const QJsonObject& request, const char* key)
{
    const QJsonValue value = request.value(QLatin1String(key));
    if (!value.isDouble())
        throw Error(QStringLiteral("The call lacks its argument \"%1\".").arg(QLatin1String(key)));
    return value.toInt();
}

QString textArgument(const QJsonObject& request, const char* key)
{
    const QJsonValue value = request.value(QLatin1String(key));
    if (!value.isString())
        throw Error(QStringLiteral("The call lacks its argument \"%1\".").arg(QLatin1String(key)));
    return value.toString();
}

// Names the call and whichever chart numbers it carried; for example
// {"call":"exportChartObject","worksheet":2,"chartObject":1} gives "exportChartObject worksheet 2
// chartObject 1".
QString outOfMemory(const QJsonObject& request)
{
    QString what = request.value(QStringLiteral("call")).toString();
    for (const char* key : {"worksheet", "chartObject", "chartSheet"})
        if (request.value(QLatin1String(key)).isDouble())
            what += QStringLiteral(" %1 %2").arg(QLatin1String(key)).arg(request.value(QLatin1String(key)).toInt());
    return QStringLiteral("The chart host ran out of memory in the call %1: the workbook holds more than it can "
                          "draw.")
        .arg(what);
}

} // namespace

HostServer::HostServer(std::unique_ptr<platform::SpreadsheetApplication> application, bool testHooks)
    : m_application(std::move(application))
    , m_testHooks(testHooks)
{}

HostServer::~HostServer() = default;

// The program compares the tag and the version with its own before sending any request.
QByteArray HostServer::greeting()
{
    return encode({{QStringLiteral("host"), HostTag},
                   {QStringLiteral("protocol"), Version},
                   {QStringLiteral("name"), platform::SpreadsheetHostName}});
}

QByteArray HostServer::handle(const QByteArray& line, bool* finished)
{
    *finished = false;
    QJsonObject request;
    QString parseError;
    QJsonObject reply;
    // When the line cannot be read, request stays empty, so the id inserted below is undefined and
    // the reply carries no "id".
    if (!decode(line, &request, &parseError)) {
        reply = {{QStringLiteral("ok"), false},
                 {QStringLiteral("error"),
                  QStringLiteral("The chart host got a request it could not read (%1).").arg(parseError)}};
    } else {
        try {
            // Applied before the call, so it stays set even when the call then fails; a value that
            // is not a bool is ignored.
            const QJsonValue displayAlerts = request.value(QStringLiteral("displayAlerts"));
            if (displayAlerts.isBool())
                m_application->setDisplayAlerts(displayAlerts.toBool());
            reply = dispatch(request.value(QStringLiteral("call")).toString(), request, finished);
        } catch (const Error& e) {
            reply = {{QStringLiteral("ok"), false}, {QStringLiteral("error"), e.description()}};
        } catch (const std::bad_alloc&) {
            // The host's address space is limited (HostMain): a workbook that asks for more
            // fails its call, and the memory it held is free again for the next one.
            reply = {{QStringLiteral("ok"), false}, {QStringLiteral("error"), outOfMemory(request)}};
        } catch (const std::exception& e) {
            reply = {{QStringLiteral("ok"), false}, {QStringLiteral("error"), QString::fromLocal8Bit(e.what())}};
        }
    }
    // testGarbage sets the flag while its own call is dispatched, so its reply is already the
    // nonsense line, and the flag is cleared so the following calls are answered normally.
    if (m_answerNonsense) {
        m_answerNonsense = false;
        return "this is not JSON\n";
    }
    reply.insert(QStringLiteral("id"), request.value(QStringLiteral("id")));
    return encode(reply);
}

QJsonObject HostServer::dispatch(const QString& call, const QJsonObject& request, bool* finished)
{
    // Each known call is compared in turn; a name matching none goes to the test hooks or fails as
    // unknown.
    if (call == Call::Name)
        return okReply(m_application->name());
    if (call == Call::Open) {
        // The handle is taken only after the open and the counting succeeded: anything thrown
        // before emplace stores no workbook and leaves m_nextHandle unchanged. A first open
        // replies 1, a second 2, and one after close 3.
        auto opened = m_application->openWorkbook(textArgument(request, "path"));
        QJsonObject reply = okReply(m_nextHandle);
        if (request.value(QStringLiteral("counts")).toBool())
            reply.insert(QStringLiteral("counts"), encodeCounts(countsOf(*opened)));
        m_workbooks.emplace(m_nextHandle++, std::move(opened));
        return reply;
    }
    if (call == Call::WorksheetCount)
        return okReply(workbook(request).worksheetCount());
    if (call == Call::ChartObjectCount)
        return okReply(workbook(request).chartObjectCount(intArgument(request, "worksheet")));
    if (call == Call::ExportChartObject)
        return exportReply(workbook(request).exportChartObject(
            intArgument(request, "worksheet"), intArgument(request, "chartObject"), textArgument(request, "fileName"),
            textArgument(request, "filterName"), imageSettings(request)));
    if (call == Call::ChartSheetCount)
        return okReply(workbook(request).chartSheetCount());
    if (call == Call::ExportChartSheet)
        return exportReply(
            workbook(request).exportChartSheet(intArgument(request, "chartSheet"), textArgument(request, "fileName"),
                                               textArgument(request, "filterName"), imageSettings(request)));
    if (call == Call::DisplayAlerts) {
        // A missing or non-bool value reads as false and turns alerts off.
        m_application->setDisplayAlerts(request.value(QStringLiteral("value")).toBool());
        return okReply();
    }
    if (call == Call::Close) {
        // The next workbook starts from a clean host: nothing of this one stays open.
        m_workbooks.clear();
        // Alerts go back to on, so a displayAlerts sent for the last workbook does not carry over
        // to the next.
        m_application->setDisplayAlerts(true);
        return okReply();
    }
    if (call == Call::Quit) {
        // If quit throws, finished stays false and the workbooks stay open; otherwise serve()
        // sends this reply and returns 0.
        m_application->quit();
        m_workbooks.clear();
        *finished = true;
        return okReply();
    }
    if (m_testHooks)
        return runTestHook(call, request);
    throw Error(QStringLiteral("The chart host does not know the call \"%1\".").arg(call));
}

platform::SpreadsheetWorkbook& HostServer::workbook(const QJsonObject& request)
{
    // A handle that is absent or no number fails as a missing argument; one not in the map, such
    // as a handle from before close, fails as an unknown workbook.
    const auto it = m_workbooks.find(intArgument(request, "workbook"));
    if (it == m_workbooks.end())
        throw Error(HostErrors::unknownWorkbook());
    return *it->second;
}

QJsonObject HostServer::runTestHook(const QString& call, const QJsonObject& request)
{
    if (call == Call::TestExit)
        ::_exit(request.value(QStringLiteral("code")).toInt());
    if (call == Call::TestHang) {
        // pause() returns only after a caught signal, and the loop waits again, so nothing but a
        // terminating signal ends the process.
        for (;;)
            ::pause();
    }
    if (call == Call::TestGarbage) {
        m_answerNonsense = true;
        return okReply();
    }
    throw Error(QStringLiteral("The chart host does not know the call \"%1\".").arg(call));
}

int HostServer::serve(std::FILE* in, std::FILE* out)
{
    // Each reply is flushed at once, because the program blocks waiting for it.
    const auto send = [out](const QByteArray& line) {
        std::fwrite(line.constData(), 1, size_t(line.size()), out);
        std::fflush(out);
    };
    send(greeting());

    std::string line;
    for (int c = std::fgetc(in);; c = std::fgetc(in)) {
        // A partial line left without its "\n" is dropped unanswered.
        if (c == EOF)
            return 0; // the program closed the pipe: nobody is left to serve
        if (c != '\n') {
            // A line may hold exactly MaxLineLength bytes; one byte more before its "\n" ends the
            // process with code 3, sending no reply.
            if (qsizetype(line.size()) >= MaxLineLength)
                return 3;
            line.push_back(char(c));
            continue;
        }
        // An empty line is still handled: it fails to decode and gets an error reply.
        const QByteArray request = QByteArray::fromStdString(line);
        line.clear();
        bool finished = false;
        send(handle(request, &finished));
        if (finished)
            return 0;
    }
}

} // namespace plotvane::host
