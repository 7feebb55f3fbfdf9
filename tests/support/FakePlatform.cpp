#include "support/FakePlatform.h"

#include "platform/Error.h"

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

} // namespace plotvane::test
