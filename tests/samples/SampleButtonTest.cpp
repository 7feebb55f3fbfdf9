// "Load Sample/Example Files" in the main window, with the sample workbooks the build wrote
// beside the program.
#include "app/Form1.h"
#include "platform/WorkbookListWidget.h"
#include "samples/SampleFiles.h"

#include "support/FakePlatform.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QPushButton>

#include <gtest/gtest.h>

namespace plotvane::samples {
namespace {

using namespace Qt::StringLiterals;

TEST(SampleButton, AFirstStartListsEverySampleOnceHoweverOftenItIsPressed)
{
    test::FakePlatform platform;
    platform.runtime.folder = QStringLiteral(PLOTVANE_PROGRAM_DIR);
    app::Form1 form(platform.services());
    platform::Services services = platform.services();
    RecordSampleFiles(services);

    // Listed from the user's copies.
    const QDir shipped(QStringLiteral(PLOTVANE_PROGRAM_DIR "/Samples"));
    const QDir copies(sampleFolder(services));
    QStringList expected;
    for (const QString& name : shipped.entryList({u"*.xlsx"_s}, QDir::Files))
        expected.append(copies.filePath(name));
    ASSERT_GE(expected.size(), 4);

    form.PushButton9->click();
    platform.runtime.answers.push_back(platform::Answer::Yes);
    form.PushButton9->click();

    QStringList listed;
    for (int i = 1; i <= form.ListView1->count(); ++i)
        listed.append(form.ListView1->text(i));
    listed.sort();
    expected.sort();
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(platform.runtime.messages.size(), 2);
    ASSERT_EQ(platform.shell.opened.size(), 1);
    EXPECT_EQ(platform.shell.opened[0].toLocalFile(), copies.path() + u'/');
}

} // namespace
} // namespace plotvane::samples
