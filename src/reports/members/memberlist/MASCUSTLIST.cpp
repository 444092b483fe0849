/*
 * Exports the customers list to a spreadsheet document and then opens it. The boxes supply the
 * criteria, MemberListSheet writes the file under runExport(), and a callback shows the code
 * reached in the status panel. The success message needs both a written file and a program that
 * took it.
 */
#include "MASCUSTLIST.h"

#include "MemberListBoxes.h"
#include "MemberListSheet.h"
#include "Messages.h"
#include "OfficeDocument.h"
#include "ProgramState.h"
#include "printing/ShowDocument.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>

namespace
{
// The status panel follows the run at most this often, so painting never slows it down.
constexpr qint64 ProgressIntervalMs = 250;
} // namespace

MASCUSTLIST::MASCUSTLIST(QWidget* parent)
    : ReportForm(QStringLiteral("MASCUSTLIST"), QStringLiteral("Customers List . . ."), parent)
{
    m_category = std::make_unique<MemberCategoryBox>(*this);
    m_members = std::make_unique<MemberListRange>(*this);
    addCheckBox(0, QStringLiteral("&All"));
}

MASCUSTLIST::~MASCUSTLIST() = default;

void MASCUSTLIST::SetFieldLists()
{
    // T1 is in neither list; the counts must match the names given.
    RequiredFields = QStringLiteral("T0,T2,T3");
    RequiredCount = 3;
    FocusOrder = QStringLiteral("T0,T2,T3");
    FocusCount = 3;
}

void MASCUSTLIST::Gen_Report_Data()
{
    const MemberListSheet sheet(*DbConnection, {m_category->box()->text(), m_members->fromText(),
                                                m_members->toText(), chk(0)->isChecked()});
    QElapsedTimer sinceShown;
    const MemberListSheet::Progress progress = [this, &sinceShown](const QString& code) {
        // The timer is invalid until first started, so the first code shows at once. After that,
        // calls at 100 and 260 ms would skip the first and show the second.
        if (sinceShown.isValid() && sinceShown.elapsed() < ProgressIntervalMs)
            return;
        sinceShown.start();
        setStatusPanelText(QStringLiteral("Generating, Please Wait ...") + code);
        // repaint() paints immediately, whereas update() would wait for the event loop to run
        // again.
        repaint();
    };
    const QString path = OfficeDocument::documentPath(FileName);
    // The lambda borrows sheet and progress, and progress borrows the timer, so all three must
    // outlive the export.
    const bool written = runExport(
        path, [&sheet, &progress](const QString& file) { return sheet.write(file, progress); },
        EmptyData{QStringLiteral("No Records found for the given range"), Messages::Icon::Exclamation, false},
        FailureMessage::TextAlone);
    if (!written)
        return;
    // Where no program took it, the words that say where it is kept take the place of the success.
    if (ShowDocument(path, QStringLiteral("spreadsheet")))
        Messages::show(QStringLiteral("Generated Successfully"), QString(), Messages::Icon::Information);
}
