#include "support/FakePlatform.h"

#include "platform/Error.h"

#include <memory>

namespace plotvane::test {

using platform::Answer;
using platform::Buttons;

Answer FakeRuntime::messageBox(const QString& text, Buttons buttons, platform::Icon icon, const QString& boxTitle)
{
    messages.append({text, boxTitle.isEmpty() ? title : boxTitle, buttons, icon});
    if (!answers.empty()) {
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    return buttons == Buttons::YesNo ? Answer::No : Answer::Ok;
}

QString FakeRuntime::inputBox(const QString& prompt, const QString&, const QString&)
{
    inputPrompts.append(prompt);
    if (inputAnswers.empty())
        return {};
    QString a = inputAnswers.front();
    inputAnswers.pop_front();
    return a;
}

void FakeRuntime::doEvents()
{
    ++doEventsCalls;
    if (onDoEvents)
        onDoEvents();
}

double FakeRuntime::rnd()
{
    if (randomValues.empty())
        return 0.5;
    const double v = randomValues.front();
    randomValues.pop_front();
    return v;
}

QStringList FakeRuntime::messageTexts() const
{
    QStringList texts;
    for (const ShownMessage& m : messages)
        texts.append(m.text);
    return texts;
}

static QString settingsPath(const QString& application, const QString& section, const QString& key)
{
    return application + QLatin1Char('/') + section + QLatin1Char('/') + key;
}

QString MemorySettingsStore::read(const QString& application, const QString& section, const QString& key,
                                  const QString& defaultValue)
{
    if (failReads)
        throw Error(QStringLiteral("The settings could not be read."));
    return values.value(settingsPath(application, section, key), defaultValue);
}

void MemorySettingsStore::write(const QString& application, const QString& section, const QString& key,
                                const QString& value)
{
    if (failWrites)
        throw Error(QStringLiteral("The settings could not be written."));
    values.insert(settingsPath(application, section, key), value);
    writtenKeys.append(key);
}

std::optional<QString> MemorySettingsStore::value(const QString& key) const
{
    const QString path = settingsPath(Application, Section, key);
    if (!values.contains(path))
        return std::nullopt;
    return values.value(path);
}

void MemorySettingsStore::setValue(const QString& key, const QString& value)
{
    values.insert(settingsPath(Application, Section, key), value);
}

QString FakeFileDialog::showOpen(const platform::OpenFileRequest& request)
{
    requests.append(request);
    if (picks.empty())
        return request.fileName;
    const QStringList pick = picks.front();
    picks.pop_front();
    if (pick.isEmpty())
        return request.fileName;
    if (pick.size() == 1)
        return pick.front();
    // Several files always come from one folder.
    const QString first = pick.front();
    const qsizetype slash = first.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash == 0 ? QStringLiteral("/") : first.left(slash);
    QStringList names;
    for (const QString& p : pick)
        names.append(p.mid(p.lastIndexOf(QLatin1Char('/')) + 1));
    return platform::joinMultiplePick(folder, names, request.maxFileSize);
}

QString FakeFolderBrowser::browseForFolder(const QString& prompt, const QString& start)
{
    calls.append({prompt, start});
    if (picks.empty())
        return {};
    QString p = picks.front();
    picks.pop_front();
    return p;
}

QString FakeShell::specialFolderPath(int folder)
{
    if (folder == LocalAppData)
        return localAppData;
    return folder == Desktop ? desktop : QString();
}

bool FakeShell::openUrl(const QUrl& url)
{
    opened.append(url);
    return openSucceeds;
}

void FakeSkin::loadSkin(const QString& path, const QString& iniName)
{
    calls.append(QStringLiteral("loadSkin(%1,%2)").arg(path, iniName));
    if (failLoad)
        throw Error(QStringLiteral("The skin could not be loaded."));
}

int FakeSkin::options() const
{
    const_cast<FakeSkin*>(this)->calls.append(QStringLiteral("options()"));
    return currentOptions;
}

void FakeSkin::setOptions(int options)
{
    calls.append(QStringLiteral("setOptions(%1)").arg(options));
    currentOptions = options;
}

void FakeSkin::setFlag(int property, bool value)
{
    calls.append(QStringLiteral("setFlag(%1,%2)").arg(property).arg(value ? u"true" : u"false"));
}

void FakeSkin::applyWindow(qint64)
{
    calls.append(QStringLiteral("applyWindow"));
}

QString MemoryListView::text(int index) const
{
    if (index < 1 || index > items.size())
        throw Error(QStringLiteral("Index out of bounds"), 35600);
    return items.at(index - 1);
}

void MemoryListView::setText(int index, const QString& text)
{
    if (index < 1 || index > items.size())
        throw Error(QStringLiteral("Index out of bounds"), 35600);
    items[index - 1] = text;
}

void MemoryListView::remove(int index)
{
    if (index < 1 || index > items.size())
        throw Error(QStringLiteral("Index out of bounds"), 35600);
    items.removeAt(index - 1);
    if (selected > items.size())
        selected = int(items.size());
}

int MemoryListView::hitTest(const QPoint& position) const
{
    if (hitTestFunction)
        return hitTestFunction(position);
    const int index = position.y() / 10 + 1;
    return position.y() >= 0 && index <= items.size() ? index : 0;
}

void MemoryListView::setColumnWidth(int column, int twips)
{
    while (columnWidths.size() < column)
        columnWidths.append(0);
    columnWidths[column - 1] = twips;
}

void MemoryListView::setMousePointer(Pointer p, const QString& iconPath)
{
    pointer = p;
    pointerIcon = iconPath;
}

namespace {

class FakeHostWorkbook : public platform::SpreadsheetWorkbook
{
public:
    FakeHostWorkbook(FakeSpreadsheetHost& host, FakeSpreadsheetHost::Workbook model)
        : m_host(host)
        , m_model(std::move(model))
    {}

    int worksheetCount() override
    {
        m_host.record(QStringLiteral("worksheetCount"));
        return int(m_model.chartObjects.size());
    }
    int chartObjectCount(int worksheet) override
    {
        m_host.record(QStringLiteral("chartObjectCount(%1)").arg(worksheet));
        return m_model.chartObjects.value(worksheet - 1);
    }
    platform::ExportedChart exportChartObject(int worksheet, int chartObject, const QString& fileName,
                                              const QString& filterName,
                                              const platform::ImageSettings& settings) override
    {
        return exportChart(QStringLiteral("exportChartObject(%1,%2)").arg(worksheet).arg(chartObject),
                           platform::ChartId::onWorksheet(worksheet, chartObject), fileName, filterName, settings,
                           QStringLiteral("Sheet%1").arg(worksheet));
    }
    int chartSheetCount() override
    {
        m_host.record(QStringLiteral("chartSheetCount"));
        return m_model.chartSheets;
    }
    platform::ExportedChart exportChartSheet(int chartSheet, const QString& fileName, const QString& filterName,
                                             const platform::ImageSettings& settings) override
    {
        return exportChart(QStringLiteral("exportChartSheet(%1)").arg(chartSheet),
                           platform::ChartId::ofChartSheet(chartSheet), fileName, filterName, settings,
                           QStringLiteral("Chart%1").arg(chartSheet));
    }

private:
    platform::ExportedChart exportChart(const QString& key, const platform::ChartId& chart, const QString& fileName,
                                        const QString& filterName, const platform::ImageSettings& settings,
                                        const QString& sheetName)
    {
        m_host.record(key);
        m_host.exports.append(fileName + u'|' + filterName);
        m_host.exportSettings.append(settings);
        platform::ExportedChart exported{{}, m_host.imageSize * settings.scale, sheetName};
        for (const QString& text : m_host.issues.value(key))
            exported.issues.append({platform::ChartIssue::Severity::Warning, text, chart});
        for (const QString& text : m_host.notes.value(key))
            exported.issues.append({platform::ChartIssue::Severity::Info, text, chart});
        return exported;
    }

    FakeSpreadsheetHost& m_host;
    FakeSpreadsheetHost::Workbook m_model;
};

class FakeHostApplication : public platform::SpreadsheetApplication
{
public:
    FakeHostApplication(FakeSpreadsheetHost& host, QString name)
        : m_host(host)
        , m_name(std::move(name))
    {
        ++m_host.liveInstances;
    }
    ~FakeHostApplication() override { --m_host.liveInstances; }

    QString name() override
    {
        m_host.record(QStringLiteral("name"));
        return m_name;
    }
    std::unique_ptr<platform::SpreadsheetWorkbook> openWorkbook(const QString& path) override
    {
        m_host.record(QStringLiteral("open"));
        if (!m_host.workbooks.contains(path))
            throw Error(QStringLiteral("%1 could not be opened.").arg(path));
        return std::make_unique<FakeHostWorkbook>(m_host, m_host.workbooks.value(path));
    }
    void setDisplayAlerts(bool on) override
    {
        m_host.record(QStringLiteral("displayAlerts(%1)").arg(on ? u"true" : u"false"));
    }
    void quit() override { m_host.record(QStringLiteral("quit")); }
    bool hostLost() const override { return m_host.lost; }

private:
    FakeSpreadsheetHost& m_host;
    QString m_name;
};

} // namespace

void FakeSpreadsheetHost::record(const QString& key)
{
    calls.append(key);
    if (onCall)
        onCall(key);
    if (lost)
        throw Error(QStringLiteral("The chart host is no longer running. ") + lossText);
    if (key == lostAt) {
        lost = true;
        throw Error(lossText);
    }
    if (failures.contains(key))
        throw Error(failures.value(key));
}

std::unique_ptr<platform::SpreadsheetApplication> FakeSpreadsheetHost::createInstance()
{
    lost = false;
    record(QStringLiteral("create"));
    return std::make_unique<FakeHostApplication>(*this, platform::SpreadsheetHostName);
}

std::unique_ptr<platform::SpreadsheetApplication> FakeSpreadsheetHost::runningInstance()
{
    record(QStringLiteral("running"));
    if (!running)
        throw Error(QStringLiteral("No chart host is running."));
    return std::make_unique<FakeHostApplication>(*this, runningName);
}

} // namespace plotvane::test
