#pragma once
// Scripted stand-ins for the platform services. Tests queue the user's answers before the code
// under test asks, and afterwards read what was shown, in order, with every text exactly.

#include "platform/Controls.h"
#include "platform/FileDialog.h"
#include "platform/FileSystem.h"
#include "platform/FolderBrowser.h"
#include "platform/ListView.h"
#include "platform/MainWindow.h"
#include "platform/RuntimeServices.h"
#include "platform/Services.h"
#include "platform/SettingsStore.h"
#include "platform/Shell.h"
#include "platform/SpreadsheetHost.h"

#include <QDir>
#include <QList>
#include <QMap>
#include <QUrl>

#include <deque>
#include <functional>
#include <optional>

namespace plotvane::test {

/// One message box as it was shown.
struct ShownMessage
{
    QString text;
    QString title; ///< the title the box showed (the application title when none was given)
    platform::Buttons buttons = platform::Buttons::Ok;
    platform::Icon icon = platform::Icon::None;
};

class FakeRuntime : public platform::RuntimeServices
{
public:
    // Scripted answers, taken in order. A box without a queued answer gets Ok (for OK boxes)
    // or No (for questions); an input box without one is cancelled.
    std::deque<platform::Answer> answers;
    std::deque<QString> inputAnswers;
    std::deque<double> randomValues; ///< rnd() results; 0.5 when empty

    QList<ShownMessage> messages;
    QStringList inputPrompts;
    int doEventsCalls = 0;
    std::function<void()> onDoEvents; ///< runs inside doEvents(), e.g. a click during a long task
    bool programEnded = false;
    std::optional<double> randomSeed;

    QString folder = QStringLiteral("/opt/plotvane");
    QString title = QStringLiteral("plotvane-tests");
    double secondsSinceMidnight = 3600;
    QPoint cursor;

    platform::Answer messageBox(const QString& text, platform::Buttons buttons, platform::Icon icon,
                                const QString& title) override;
    QString inputBox(const QString& prompt, const QString& title, const QString& proposed) override;
    void doEvents() override;
    QString programFolder() const override { return folder; }
    QString applicationTitle() const override { return title; }
    void setApplicationTitle(const QString& t) override { title = t; }
    void endProgram() override { programEnded = true; }
    void randomize(double seed) override { randomSeed = seed; }
    double rnd() override;
    double timer() const override { return secondsSinceMidnight; }
    QPoint cursorPos() const override { return cursor; }

    /// The texts of all messages shown, in order.
    QStringList messageTexts() const;
};

/// Settings held in memory; can be told to fail.
class MemorySettingsStore : public platform::SettingsStore
{
public:
    QMap<QString, QString> values; ///< "application/section/key" -> value
    bool failReads = false;
    bool failWrites = false;
    QStringList writtenKeys; ///< every key written, in order

    QString read(const QString& application, const QString& section, const QString& key,
                 const QString& defaultValue) override;
    void write(const QString& application, const QString& section, const QString& key, const QString& value) override;

    /// The value under Tarnhollow/Plotvane/key, if any.
    std::optional<QString> value(const QString& key) const;
    void setValue(const QString& key, const QString& value);
};

class FakeFileDialog : public platform::FileDialog
{
public:
    /// Each pick, in order: a list of full paths (empty list: cancel).
    std::deque<QStringList> picks;
    QList<platform::OpenFileRequest> requests;

    QString showOpen(const platform::OpenFileRequest& request) override;
};

class FakeFolderBrowser : public platform::FolderBrowser
{
public:
    std::deque<QString> picks; ///< chosen folders in order; empty text or none left: cancel
    struct Call
    {
        QString prompt, start;
    };
    QList<Call> calls;

    QString browseForFolder(const QString& prompt, const QString& start) override;
};

class FakeShell : public platform::Shell
{
public:
    QString desktop = QStringLiteral("/home/user/Desktop");
    /// The user's data folder: in the tests' private home.
    QString localAppData = QDir::homePath() + QStringLiteral("/.local/share");
    QList<QUrl> opened;
    bool openSucceeds = true;

    QString specialFolderPath(int folder) override;
    bool openUrl(const QUrl& url) override;
};

class FakeSkin : public platform::SkinFramework
{
public:
    QStringList calls; ///< "loadSkin(path,ini)", "options()", "setOptions(n)", "setFlag(p,v)", "applyWindow"
    int currentOptions = 0;
    bool failLoad = false;

    void loadSkin(const QString& path, const QString& iniName) override;
    int options() const override;
    void setOptions(int options) override;
    void setFlag(int property, bool value) override;
    void applyWindow(qint64 window) override;
};

class FakeProgressBar : public platform::ProgressBar
{
public:
    QList<double> values; ///< every value set, in order
    double current = 0;
    QString shownText = QStringLiteral("Progress Bar");

    void setValue(double value) override
    {
        current = value;
        values.append(value);
    }
    double value() const override { return current; }
    void setText(const QString& text) override { shownText = text; }
    QString text() const override { return shownText; }
};

/// A list control held in memory, for the list logic without widgets.
class MemoryListView : public platform::ListView
{
public:
    QStringList items;
    int selected = 0;
    QStringList columns;
    QList<int> columnWidths;
    QList<int> ensureVisibleCalls;
    Pointer pointer = ArrowPointer;
    QString pointerIcon;
    std::function<int(const QPoint&)> hitTestFunction; ///< default: y / 10 + 1 when in range

    int count() const override { return int(items.size()); }
    QString text(int index) const override;
    void setText(int index, const QString& text) override;
    void add(const QString& text) override { items.append(text); }
    void addMany(const QStringList& texts) override { items.append(texts); }
    void remove(int index) override;
    void clear() override
    {
        items.clear();
        selected = 0;
    }
    int selectedIndex() const override { return selected; }
    void setSelected(int index) override { selected = index; }
    int hitTest(const QPoint& position) const override;
    void ensureVisible(int index) override { ensureVisibleCalls.append(index); }
    void addColumn(const QString& header) override { columns.append(header); }
    void setColumnWidth(int column, int twips) override;
    void setMousePointer(Pointer p, const QString& iconPath) override;
    Pointer mousePointer() const override { return pointer; }
};

/// A main window without widgets: memory list, recording progress bar, and an output-folder
/// field whose change handler can be observed.
class FakeMainWindow : public platform::MainWindow
{
public:
    int pointer = DefaultPointer;
    QList<int> pointerHistory; ///< every pointer value set, in order
    MemoryListView list;
    FakeProgressBar progress;
    QString outputFolder;
    std::function<void(const QString&)> onOutputFolderChange;

    int mousePointer() const override { return pointer; }
    void setMousePointer(int p) override
    {
        pointer = p;
        pointerHistory.append(p);
    }
    platform::ListView& workbookList() override { return list; }
    platform::ProgressBar& progressBar() override { return progress; }
    QString outputFolderText() const override { return outputFolder; }
    void setOutputFolderText(const QString& text) override
    {
        const bool changed = text != outputFolder;
        outputFolder = text;
        if (changed && onOutputFolderChange)
            onOutputFolderChange(text);
    }
};

/// Chart hosts held in memory. Workbooks are scripted by path; every call of every instance is
/// recorded under a key, and any call can be made to fail with a description.
class FakeSpreadsheetHost : public platform::SpreadsheetHostFactory
{
public:
    struct Workbook
    {
        QList<int> chartObjects; ///< chart objects per worksheet
        int chartSheets = 0;
    };

    QMap<QString, Workbook> workbooks; ///< paths that open; any other path fails to open

    /// Keys of the calls made, in order: "create", "running", "name", "open", "worksheetCount",
    /// "chartObjectCount(i)", "exportChartObject(i,j)", "chartSheetCount", "exportChartSheet(k)",
    /// "displayAlerts(false)", "quit".
    QStringList calls;
    /// The file names and filters of the exports, in order ("<file>|JPEG").
    QStringList exports;
    /// The settings of the exports, in order.
    QList<platform::ImageSettings> exportSettings;
    /// The size of every chart's image at scale 1; worksheet i is named "Sheet<i>", chart sheet k "Chart<k>".
    QSize imageSize{480, 288};
    /// Call key -> the description it fails with.
    QMap<QString, QString> failures;
    /// Export call key -> the texts of the drawing problems it reports as warnings.
    QMap<QString, QStringList> issues;
    /// Export call key -> the texts of the notes (severity Info) it reports, after its warnings.
    QMap<QString, QStringList> notes;

    bool running = false; ///< whether runningInstance() finds one
    QString runningName = platform::SpreadsheetHostName;
    /// The call key at which the instance's host is lost: that call fails with lossText, every
    /// later one fails too, and hostLost() holds until the next instance is created.
    QString lostAt;
    QString lossText = QStringLiteral("The chart host ended unexpectedly (it crashed).");
    bool lost = false;
    int liveInstances = 0;                      ///< instances created and not yet dropped
    std::function<void(const QString&)> onCall; ///< runs at each call, with its key

    std::unique_ptr<platform::SpreadsheetApplication> createInstance() override;
    std::unique_ptr<platform::SpreadsheetApplication> runningInstance() override;

    /// Records  key and throws its scripted failure, if any.
    void record(const QString& key);
};

/// All fakes together, with the real local file system, as one set of services.
struct FakePlatform
{
    FakeRuntime runtime;
    MemorySettingsStore settings;
    platform::LocalFileSystem fileSystem;
    FakeShell shell;
    FakeFileDialog fileDialog;
    FakeFolderBrowser folderBrowser;
    FakeSkin skin;
    FakeSpreadsheetHost spreadsheetHost;

    platform::Services services()
    {
        return {runtime, settings, fileSystem, shell, fileDialog, folderBrowser, skin, &spreadsheetHost};
    }
};

} // namespace plotvane::test
