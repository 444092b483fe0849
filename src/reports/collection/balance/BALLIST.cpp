/*
 * Gathers one set of criteria from the window and uses it for a detail file, a summary file or an
 * on-screen check-list. The Listing stores in each row the member's code and the mark it was read
 * with, beside the tick the user can change. Save works from those rows alone, not from the
 * criteria fields, so fields edited after a Listing do not alter what is saved. BlacklistSave
 * compares the remembered mark with the stored one to leave out members changed elsewhere.
 */
#include "BALLIST.h"

#include "BalanceListReport.h"
#include "BalanceListing.h"
#include "BlacklistSave.h"
#include "DesignedFonts.h"
#include "ErrorText.h"
#include "MemberCodeRange.h"
#include "ProgramState.h"
#include "WaitCursor.h"
#include "fields/CodedComboItem.h"
#include "mainwindow/CommandDispatch.h"
#include "mainwindow/CommandWords.h"
#include "printing/ReportError.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace
{

// What a row remembers besides its text: the member's code, and the mark at the time of the
// Listing, which stays as it was when the user changes the tick.
enum ItemData { CodeRole = Qt::UserRole, ListedBlacklistedRole };

} // namespace

BALLIST::BALLIST(QWidget* parent)
    : ReportForm(QStringLiteral("BALLIST"), QStringLiteral("Customerwise Balance List . . ."), parent)
{
    addDateRange(QStringLiteral("Date"), QStringLiteral("-"), true);
    m_codes = std::make_unique<MemberCodeRange>(*this);
    addComboBox(0, QStringLiteral("DVD / VCD"));
    QComboBox* type = addComboBox(1, QStringLiteral("Type"));
    // The entries stand in the order of BalanceCriteria::Type, since criteria() casts the index:
    // entry 1, "Blacklisted", becomes Type::Blacklisted.
    type->addItems({QStringLiteral("All"), QStringLiteral("Blacklisted"), QStringLiteral("Regular")});
    addCheckBox(0, QStringLiteral("&Home Delivery Only"));
    addCheckBox(1, QStringLiteral("&Summary"));

    m_listing = new QPushButton(QStringLiteral("&Listing"), this);
    m_listing->setObjectName(QStringLiteral("cmd0"));
    m_heading = new QLabel(this);
    m_heading->setObjectName(QStringLiteral("lblhdr"));
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("list0"));
    setListFont();
    const QFontMetrics metrics(m_list->font());
    // A row from rowText is 77 characters when its figures fit: 5 + 30 + 4 x 8, and five gaps of
    // 2. The check box in front of it needs room as well.
    m_list->setMinimumWidth(metrics.horizontalAdvance(QString(82, u'M')));
    m_heading->setIndent(metrics.horizontalAdvance(QStringLiteral("MMM")));

    auto* column = new QVBoxLayout;
    column->addWidget(m_listing, 0, Qt::AlignLeft);
    column->addWidget(m_heading);
    column->addWidget(m_list, 1);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addLayout(column);
    row->addStretch(1);
    auto* outer = qobject_cast<QBoxLayout*>(layout());
    // Relies on the form's own layout being a box layout; the cast gives null for any other kind.
    outer->insertLayout(1, row, 1);
    connect(m_listing, &QPushButton::clicked, this, &BALLIST::listingClicked);
}

BALLIST::~BALLIST() = default;

// The check-list and its heading are laid out in columns of characters: "Courier New" 11, or another font of
// fixed pitch, set again over the theme's font before each listing.
void BALLIST::setListFont()
{
    const QFont font = DesignedFonts::fixedPitch(QStringLiteral("Courier New"), 11);
    m_heading->setFont(font);
    m_list->setFont(font);
}

void BALLIST::SetFieldLists()
{
    RequiredFields = QStringLiteral("M0,M1,T0,T1,C0,C1");
    RequiredCount = 6;
    FocusOrder = QStringLiteral("M0,M1,T0,T1,C0,C1,H0,H1");
    FocusCount = 8;
}

void BALLIST::resetBoxes()
{
    fillCategoryList(cmb(0), true);
    cmb(1)->setCurrentIndex(0);
}

BalanceCriteria BALLIST::criteria() const
{
    BalanceCriteria c;
    c.dates = reportDates();
    c.category = CodedComboItem::currentCode(*cmb(0));
    c.fromCode = m_codes->fromText();
    c.toCode = m_codes->toText();
    c.homeDeliveryOnly = chk(0)->isChecked();
    // A combo box without a selection reports index -1; the bound turns that into 0, All, so the
    // cast stays within the enum.
    c.type = BalanceCriteria::Type(qBound(0, cmb(1)->currentIndex(), 2));
    return c;
}

void BALLIST::generate()
{
    if (chk(1)->isChecked())
        Gen_Report_Data_Sum();
    else
        Gen_Report_Data();
}

void BALLIST::Gen_Report_Data()
{
    // Criteria are read afresh for each run. The Type choice has no effect here, as
    // detailStatement leaves that filter out; only the summary and the Listing follow it.
    const BalanceListReport report(*DbConnection, criteria(), cmb(0)->currentText().left(50).trimmed());
    runReport([&report](const QString& path) { return report.writeDetail(path); },
              EmptyData{NoRowsMessage, Messages::Icon::Information, false});
}

void BALLIST::Gen_Report_Data_Sum()
{
    setListFont();
    const BalanceListReport report(*DbConnection, criteria(), cmb(0)->currentText().left(50).trimmed());
    runReport([&report](const QString& path) { return report.writeSummary(path); },
              EmptyData{NoRowsMessage, Messages::Icon::Information, false});
}

void BALLIST::listingClicked()
{
    setListFont();
    WaitCursor hourglass;
    QList<ListedMember> members;
    try {
        members = BalanceListing::members(*DbConnection, criteria());
    } catch (const std::exception& e) {
        // The normal cursor comes back before the message opens, here and for the empty result
        // below. Both exits come before the list is cleared, so an earlier listing and its ticks
        // stay in place.
        hourglass.restore();
        showReportWriterError(errorNumber(e), errorText(e));
        return;
    }
    if (members.isEmpty()) {
        hourglass.restore();
        Messages::show(NoRowsMessage, QString(), Messages::Icon::Information);
        return;
    }
    m_list->clear();
    m_heading->setText(BalanceListing::Heading);
    for (const ListedMember& member : members) {
        auto* item = new QListWidgetItem(BalanceListing::rowText(member), m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(member.blacklisted ? Qt::Checked : Qt::Unchecked);
        item->setData(CodeRole, member.code);
        item->setData(ListedBlacklistedRole, member.blacklisted);
    }
    SetCommandEnabled(CommandWords::Save, true);
}

void BALLIST::CmdSave_Click()
{
    // Each row goes along, changed or not, with both marks: a member listed as blacklisted and
    // since unticked gives {code, true, false}.
    QList<BlacklistRow> rows;
    for (int i = 0; i < m_list->count(); ++i) {
        const QListWidgetItem* item = m_list->item(i);
        rows.append({item->data(CodeRole).toString(), item->data(ListedBlacklistedRole).toBool(),
                     item->checkState() == Qt::Checked});
    }
    // The list is emptied after a save, so a second Save without a new Listing ends here.
    if (rows.isEmpty())
        return;
    // The lambda limits the hourglass to the save itself, so it is gone before the message below.
    const QStringList changed = [&rows] {
        WaitCursor hourglass;
        return BlacklistSave::save(*DbConnection, rows);
    }();
    // The remembered marks are out of date once saved; clearing the rows makes a new Listing
    // necessary before further changes.
    m_list->clear();
    if (!changed.isEmpty())
        Messages::show(ChangedElsewhereMessage + changed.join(QStringLiteral(", ")),
                       QStringLiteral("Message"), Messages::Icon::Exclamation);
}
