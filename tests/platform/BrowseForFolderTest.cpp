// BrowseForFolder: what of the folder browser's answer reaches the caller.
#include "platform/BrowseForFolder.h"

#include "support/FakePlatform.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

using namespace plotvane;
using namespace Qt::StringLiterals;

namespace {

TEST(BrowseForFolder, GivesTheChosenAbsolutePathAndOpensOnTheStart)
{
    test::FakeFolderBrowser browser;
    // The fake hands out picks in order, one per call.
    browser.picks = {u"/data/Out"_s, u"/"_s};
    EXPECT_EQ(platform::BrowseForFolder(browser, u"Please select folder:"_s, u"/data"_s), u"/data/Out"_s);
    // An empty start folder is passed to the browser as it is.
    EXPECT_EQ(platform::BrowseForFolder(browser, u"Pick"_s, QString()), u"/"_s);
    ASSERT_EQ(browser.calls.size(), 2);
    EXPECT_EQ(browser.calls[0].prompt, u"Please select folder:"_s);
    EXPECT_EQ(browser.calls[0].start, u"/data"_s);
    EXPECT_EQ(browser.calls[1].start, QString());
}

TEST(BrowseForFolder, CancelAndRelativeChoicesGiveTheEmptyText)
{
    test::FakeFolderBrowser browser;
    // An empty pick is a cancel, and a relative path is treated the same way. A third call finds
    // no picks left, which also cancels.
    browser.picks = {QString(), u"data/Out"_s};
    EXPECT_EQ(platform::BrowseForFolder(browser, u"Pick"_s, QString()), QString());
    EXPECT_EQ(platform::BrowseForFolder(browser, u"Pick"_s, QString()), QString());
    EXPECT_EQ(platform::BrowseForFolder(browser, u"Pick"_s, QString()), QString()); // none left: cancel
}

} // namespace
