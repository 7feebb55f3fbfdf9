/*
 * Tests the error reporting. errorReportText lays out a description, a tag with "at line" and a
 * step number, and a request. ErrorTrap runs numbered steps, catches whatever a step throws, shows
 * it in an OK box titled Application Error, and goes on to the next step. It counts failures and
 * keeps the last message and the last step number. report() shows an outcome under a step, and
 * stepIf runs an action when its condition holds or when the condition throws.
 */
#include "platform/ErrorReport.h"

#include "support/FakePlatform.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace plotvane;
using plotvane::test::FakeRuntime;

namespace {

// Tags end with a blank; the report appends "at line N" to them.
const QString LoadTag = QStringLiteral("in Quillmere2021/08/31.Form1.Form_Load ");
const QString SavingTag = QStringLiteral("in Quillmere2021/08/31.Form1.PushButton2_Click ");

/// A routine without a trap of its own.
void failingRoutine()
{
    throw Error(QStringLiteral("Path not found"), ErrorNumber::PathNotFound);
}

} // namespace

TEST(ErrorReport, TextHasDescriptionTagLineAndRequestInOrder)
{
    // The description and the tag are separated by CR LF, and two CRs come before the request.
    EXPECT_EQ(errorReportText(QStringLiteral("Object required"), SavingTag, 120),
              QStringLiteral("Object required\r\nin Quillmere2021/08/31.Form1.PushButton2_Click at line 120\r\r"
                             "Please email screenshot of this message to support@plotvane.org"));
}

TEST(ErrorReport, FailingStepShowsApplicationErrorBoxAndProcedureGoesOn)
{
    FakeRuntime runtime;
    ErrorTrap trap(runtime, SavingTag);
    QStringList ran;

    trap.step(118, [&] { ran << QStringLiteral("118"); });
    // step returns false when its body throws.
    const bool completed = trap.step(120, [&] { throw Error(QStringLiteral("Object required")); });
    trap.step(122, [&] { ran << QStringLiteral("122"); });

    EXPECT_FALSE(completed);
    EXPECT_EQ(ran, (QStringList{QStringLiteral("118"), QStringLiteral("122")}));
    ASSERT_EQ(runtime.messages.size(), 1);
    const test::ShownMessage& box = runtime.messages.front();
    EXPECT_EQ(box.title, QStringLiteral("Application Error"));
    EXPECT_EQ(box.buttons, platform::Buttons::Ok);
    EXPECT_EQ(box.icon, platform::Icon::Exclamation);
    EXPECT_EQ(box.text.split(QStringLiteral("\r\n")).front(), QStringLiteral("Object required"));
    EXPECT_TRUE(box.text.contains(QStringLiteral("PushButton2_Click at line 120\r\r")));
}

TEST(ErrorReport, EachFailingStepIsReportedOnce)
{
    FakeRuntime runtime;
    ErrorTrap trap(runtime, LoadTag);
    trap.step(102, [] { throw Error(QStringLiteral("first")); });
    // Exceptions other than Error are caught too, and their message text is used.
    trap.step(104, [] { throw std::runtime_error("second"); });
    trap.step(106, [] {});

    ASSERT_EQ(runtime.messages.size(), 2);
    EXPECT_TRUE(runtime.messages[0].text.startsWith(QStringLiteral("first\r\n")));
    EXPECT_TRUE(runtime.messages[0].text.contains(QStringLiteral("at line 102")));
    EXPECT_TRUE(runtime.messages[1].text.startsWith(QStringLiteral("second\r\n")));
    EXPECT_TRUE(runtime.messages[1].text.contains(QStringLiteral("at line 104")));
    // Each failing step counts once, and lastFailure keeps the most recent message.
    EXPECT_EQ(trap.failures(), 2);
    EXPECT_EQ(trap.lastFailure(), QStringLiteral("second"));
}

TEST(ErrorReport, OutcomeOfACompletedStepIsReportedUnderItsNumber)
{
    FakeRuntime runtime;
    ErrorTrap trap(runtime, LoadTag);
    EXPECT_TRUE(trap.step(110, [] {}));
    // report shows an outcome even after a step completed, and counts it as a failure.
    trap.report(110, QStringLiteral("Saved, but not all of it."));

    ASSERT_EQ(runtime.messages.size(), 1);
    EXPECT_EQ(runtime.messages[0].text, errorReportText(QStringLiteral("Saved, but not all of it."), LoadTag, 110));
    EXPECT_EQ(runtime.messages[0].title, QStringLiteral("Application Error"));
    EXPECT_EQ(trap.failures(), 1);
    // line() is the number of the last step run.
    EXPECT_EQ(trap.line(), 110);
}

TEST(ErrorReport, RoutineWithoutTrapIsReportedUnderCallersTagAndStep)
{
    FakeRuntime runtime;
    ErrorTrap trap(runtime, SavingTag);
    // An Error thrown deep in a call reaches the step and is reported under the caller's tag and
    // step 130.
    trap.step(130, [] { failingRoutine(); });

    ASSERT_EQ(runtime.messages.size(), 1);
    EXPECT_TRUE(runtime.messages.front().text.startsWith(
        QStringLiteral("Path not found\r\nin Quillmere2021/08/31.Form1.PushButton2_Click at line 130\r\r")));
}

TEST(ErrorReport, FailingConditionRunsTheActionAsIfItHeld)
{
    FakeRuntime runtime;
    ErrorTrap trap(runtime, LoadTag);
    bool actionRan = false;
    // A condition that throws is reported at the condition's step, and the action then runs as if
    // the condition had held.
    trap.stepIf(
        104, []() -> bool { throw Error(QStringLiteral("Bad file name")); }, //
        106, [&] { actionRan = true; });

    EXPECT_TRUE(actionRan);
    ASSERT_EQ(runtime.messages.size(), 1);
    EXPECT_TRUE(runtime.messages.front().text.contains(QStringLiteral("at line 104")));
}

TEST(ErrorReport, FalseConditionSkipsTheAction)
{
    FakeRuntime runtime;
    ErrorTrap trap(runtime, LoadTag);
    bool actionRan = false;
    trap.stepIf(
        104, [] { return false; }, 106, [&] { actionRan = true; });
    EXPECT_FALSE(actionRan);
    EXPECT_TRUE(runtime.messages.isEmpty());
}

TEST(ErrorReport, LineIsZeroBeforeTheFirstStep)
{
    FakeRuntime runtime;
    ErrorTrap trap(runtime, LoadTag);
    // No step has run yet.
    EXPECT_EQ(trap.line(), 0);
    reportUntrappedError(runtime, QStringLiteral("in Quillmere2021/08/31.Form1.Text1_Change "),
                         Error(QStringLiteral("Disk full")));
    ASSERT_EQ(runtime.messages.size(), 1);
    EXPECT_TRUE(runtime.messages.front().text.contains(QStringLiteral("Text1_Change at line 0\r\r")));
}
