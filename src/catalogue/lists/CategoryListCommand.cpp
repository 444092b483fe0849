/*
 * Turns a preview command into a report file and its preview, with the list itself written through
 * a function pointer given at construction. VPSproc sets and clears the status text around
 * Gen_Report_Data and opens the preview only if m_reportWritten was set. Failures while writing
 * are reported inside Gen_Report_Data, so the handler in VPSproc serves what goes wrong around it,
 * such as in ShowPreview.
 */
#include "CategoryListCommand.h"

#include "ErrorText.h"
#include "Messages.h"
#include "ProgramState.h"
#include "WaitCursor.h"
#include "printing/ReportError.h"
#include "printing/ShowPreview.h"

CategoryListCommand::CategoryListCommand(Writer writer, StatusPanel statusPanel)
    : m_writer(writer), m_statusPanel(std::move(statusPanel))
{
}

void CategoryListCommand::VPSproc(const QString& operation, const QString& categoryBox)
{
    if (operation != QLatin1String("preview"))
        return;
    try {
        m_statusPanel(QStringLiteral("Generating, Please Wait ..."));
        Gen_Report_Data(categoryBox);
        m_statusPanel(QString());
        if (m_reportWritten)
            ShowPreview(m_reportFileName);
    } catch (const std::exception& e) {
        Messages::show(QStringLiteral("Unspecified Error : %1 : %2").arg(errorNumber(e)).arg(errorText(e)));
    }
}

void CategoryListCommand::Gen_Report_Data(const QString& categoryBox)
{
    // Cleared first, so a run that fails after an earlier success opens no preview.
    m_reportWritten = false;
    WaitCursor hourglass;
    try {
        m_chosenPath = m_reportFileName.path();
        switch (m_writer(*DbConnection, categoryBox, m_chosenPath)) {
        case CategoryLists::Outcome::Written:
            m_reportWritten = true;
            return;
        case CategoryLists::Outcome::NoCategory:
            // The pointer is restored before the message box, which waits for the user.
            hourglass.restore();
            Messages::show(QStringLiteral("Media Category should be entered!!"), QString(),
                           Messages::Icon::Exclamation);
            return;
        case CategoryLists::Outcome::NoRows:
            hourglass.restore();
            Messages::show(QStringLiteral("No records found for the range"), QString(),
                           Messages::Icon::Exclamation);
            return;
        }
    } catch (const std::exception& e) {
        hourglass.restore();
        showReportWriterError(errorNumber(e), errorText(e));
    }
}
