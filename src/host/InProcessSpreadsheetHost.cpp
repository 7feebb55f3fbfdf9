/*
 * Serves the application and workbook interfaces by calling the chart engine directly in this
 * process. Each application creates one InstanceState, shared with every workbook it opens, which
 * records whether it has quit; every method on both checks it first, so after quit() any call on
 * the application or its workbooks throws the hasQuit error. The engine reports failures through
 * error outputs or negative counts, and these become Error exceptions carrying the engine's text.
 * The factory always makes a new instance and never finds a running one.
 */
#include "host/InProcessSpreadsheetHost.h"

#include "host/HostErrors.h"

#include "engine/Workbook.h"
#include "platform/Error.h"

#include <memory>

namespace plotvane::host {

namespace {

/// Shared by an instance and the workbooks it opened: once it has quit, all of them fail.
struct InstanceState
{
    bool quit = false;

    void check() const
    {
        if (quit)
            throw Error(HostErrors::hasQuit());
    }
};

class InProcessWorkbook : public platform::SpreadsheetWorkbook
{
public:
    // Holding the shared state keeps it alive after the application is destroyed, so the workbook
    // still learns whether it quit.
    InProcessWorkbook(std::shared_ptr<InstanceState> state, std::unique_ptr<engine::Workbook> workbook)
        : m_state(std::move(state))
        , m_workbook(std::move(workbook))
    {}

    int worksheetCount() override
    {
        m_state->check();
        return m_workbook->worksheetCount();
    }

    int chartObjectCount(int worksheet) override
    {
        m_state->check();
        QString error;
        const int count = m_workbook->chartObjectCount(worksheet, &error);
        // A negative count means failure; error then holds the engine's description.
        if (count < 0)
            throw Error(error);
        return count;
    }

    platform::ExportedChart exportChartObject(int worksheet, int chartObject, const QString& fileName,
                                              const QString& filterName,
                                              const platform::ImageSettings& settings) override
    {
        m_state->check();
        QString error;
        engine::Issues issues;
        QSize size;
        if (!m_workbook->exportChartObject(worksheet, chartObject, fileName, filterName, &error, &issues, settings,
                                           &size))
            throw Error(error);
        // The sheet name is looked up only after a successful export, for the reply's sheetName.
        return {issues, size, m_workbook->worksheetName(worksheet)};
    }

    int chartSheetCount() override
    {
        m_state->check();
        return m_workbook->chartSheetCount();
    }

    platform::ExportedChart exportChartSheet(int chartSheet, const QString& fileName, const QString& filterName,
                                             const platform::ImageSettings& settings) override
    {
        m_state->check();
        QString error;
        engine::Issues issues;
        QSize size;
        if (!m_workbook->exportChartSheet(chartSheet, fileName, filterName, &error, &issues, settings, &size))
            throw Error(error);
        // Chart sheets are named by their own list, not by a worksheet.
        return {issues, size, m_workbook->chartSheetName(chartSheet)};
    }

private:
    std::shared_ptr<InstanceState> m_state;
    std::unique_ptr<engine::Workbook> m_workbook;
};

class InProcessApplication : public platform::SpreadsheetApplication
{
public:
    QString name() override
    {
        m_state->check();
        return platform::SpreadsheetHostName;
    }

    std::unique_ptr<platform::SpreadsheetWorkbook> openWorkbook(const QString& path) override
    {
        m_state->check();
        QString error;
        std::unique_ptr<engine::Workbook> workbook = engine::Workbook::open(path, &error);
        if (!workbook)
            throw Error(error);
        // Every workbook gets the same state pointer as this application.
        return std::make_unique<InProcessWorkbook>(m_state, std::move(workbook));
    }

    // The value is ignored; only the check runs, so the call fails after quit and otherwise does
    // nothing.
    void setDisplayAlerts(bool) override { m_state->check(); }

    void quit() override
    {
        // Checking first makes a second quit throw hasQuit as well.
        m_state->check();
        m_state->quit = true;
    }

private:
    std::shared_ptr<InstanceState> m_state = std::make_shared<InstanceState>();
};

} // namespace

std::unique_ptr<platform::SpreadsheetApplication> createInProcessApplication()
{
    return std::make_unique<InProcessApplication>();
}

std::unique_ptr<platform::SpreadsheetApplication> InProcessHostFactory::createInstance()
{
    return createInProcessApplication();
}

std::unique_ptr<platform::SpreadsheetApplication> InProcessHostFactory::runningInstance()
{
    // In-process instances are private to their creator, so none can be found.
    throw Error(HostErrors::noneRunning());
}

} // namespace plotvane::host
