/*
 * Builds the window's inputs and sends a preview down one of two paths. The "Address Label" tick
 * decides in generate(): unticked, the criteria go to a PendingListReport that runReport() has
 * written; ticked, an AddressLabelDocument is saved and opened directly. The label path takes only
 * the two member boxes and ignores the dates, the category and "Pending Only".
 */
#include "CUSTWISEPEND.h"

#include "AddressLabelDocument.h"
#include "ErrorText.h"
#include "MemberCodeRange.h"
#include "OfficeDocument.h"
#include "PendingListReport.h"
#include "ProgramState.h"
#include "WaitCursor.h"
#include "fields/CodedComboItem.h"
#include "printing/ShowDocument.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

#include <exception>

CUSTWISEPEND::CUSTWISEPEND(QWidget* parent)
    : ReportForm(QStringLiteral("CUSTWISEPEND"), QStringLiteral("Customerwise Pending List . . ."), parent)
{
    addDateRange(QStringLiteral("Date"), QStringLiteral("-"), true);
    m_members = std::make_unique<MemberCodeRange>(*this);
    addComboBox(0, QStringLiteral("DVD / VCD"))->setToolTip(QStringLiteral("Select DVD / VCD"));
    addCheckBox(0, QStringLiteral("&Pending Only"));
    addCheckBox(1, QStringLiteral("&Address Label"));
}

// Defined here, where MemberCodeRange is a complete type; the header only declares it, and the
// unique_ptr needs the full type to delete it.
CUSTWISEPEND::~CUSTWISEPEND() = default;

void CUSTWISEPEND::SetFieldLists()
{
    // The counts are kept by hand and must match the lists: five required entries, and six in the
    // focus order with H0 added.
    RequiredFields = QStringLiteral("M0,M1,T0,T1,C0");
    RequiredCount = 5;
    FocusOrder = QStringLiteral("M0,M1,T0,T1,C0,H0");
    FocusCount = 6;
}

void CUSTWISEPEND::resetBoxes()
{
    fillCategoryList(cmb(0), true, ReportLists::WithoutCategories::AllAlone);
}

// The labels are no report: nothing is previewed after them, whatever an earlier list left written.
void CUSTWISEPEND::generate()
{
    if (chk(1)->isChecked()) {
        ReportWritten = false;
        Gen_Report_Data_Address();
    } else {
        Gen_Report_Data();
    }
}

void CUSTWISEPEND::Gen_Report_Data()
{
    const PendingListReport report(*DbConnection,
                                   {reportDates(), m_members->fromText(), m_members->toText(),
                                    CodedComboItem::currentCode(*cmb(0)), chk(0)->isChecked()});
    runReport([&report](const QString& path) { return report.write(path); });
}

void CUSTWISEPEND::Gen_Report_Data_Address()
{
    WaitCursor hourglass;
    QString path;
    try {
        const AddressLabelDocument labels(*DbConnection, text(0)->text(), text(1)->text());
        path = OfficeDocument::documentPath(LabelFileName);
        if (!labels.write(path)) {
            // The normal cursor comes back before the message, which would otherwise wait for an
            // answer under the hourglass.
            hourglass.restore();
            Messages::show(QStringLiteral("No records found"), QString(), Messages::Icon::Exclamation);
            text(0)->setFocus(Qt::OtherFocusReason);
            setStatusPanelText(QString());
            // Returning here skips focusFirstBox(), so the focus stays in the first member box for
            // another range to be typed.
            return;
        }
        hourglass.restore();
        setStatusPanelText(QString());
        ShowDocument(path, QStringLiteral("document"));
    } catch (const std::exception& e) {
        hourglass.restore();
        Messages::show(QStringLiteral("Un Anticipated Error %1. %2").arg(errorNumber(e)).arg(errorText(e)));
    }
    // The keys go on where they go after a report.
    focusFirstBox();
}
