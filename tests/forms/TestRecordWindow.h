#pragma once

// A small record window built on DataEntryForm alone, to prove the template before any real screen uses
// it. It keeps MOVIETYPE rows: text(2) the code, text(1) the name; its other boxes exist for the focus walk
// "T2,T0,T1,T3,T4,T5,M0,T6,T7,H0".

#include "DataEntryForm.h"

#include "BlankText.h"
#include "Connection.h"
#include "DateBox.h"
#include "Messages.h"
#include "ProgramState.h"
#include "fields/FieldLeave.h"
#include "fields/FormClearing.h"

#include <QCheckBox>
#include <QFrame>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include <functional>

class TestRecordWindow : public DataEntryForm
{
public:
    explicit TestRecordWindow(QWidget* parent = nullptr, const QString& name = QStringLiteral("TESTREC"))
        : DataEntryForm(parent), m_name(name)
    {
        setWindowTitle(QStringLiteral("Test Record . . ."));
        auto* layout = new QVBoxLayout(frame(0));
        const QList<std::pair<int, QString>> boxes{
            {2, QStringLiteral("Code")},  {0, QStringLiteral("Movie Id.")}, {1, QStringLiteral("Movie Name")},
            {3, QStringLiteral("Box 3")}, {4, QStringLiteral("Box 4")},     {5, QStringLiteral("Box 5")}};
        for (const auto& [index, tip] : boxes)
            layout->addWidget(addTextBox(index, frame(0), tip, index == 1 ? 100 : 10));
        layout->addWidget(addDateBox(0, frame(0), QStringLiteral("Date")));
        layout->addWidget(addTextBox(6, frame(0), QStringLiteral("Price"), 12));
        layout->addWidget(addTextBox(7, frame(0), QStringLiteral("Location"), 20));
        layout->addWidget(addCheckBox(0, frame(0), QStringLiteral("&Flag"), QStringLiteral("Flag")));
        layout->addWidget(addCheckList(0, frame(0), QStringLiteral("Items")));
        setControlTag(text(0), QStringLiteral("F1"));
    }

    // Three unticked items in list(0) (the window's clearing empties it).
    void fillList()
    {
        list(0)->clear();
        for (const QString& item :
             {QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Third")}) {
            auto* entry = new QListWidgetItem(item, list(0));
            entry->setCheckState(Qt::Unchecked);
        }
    }

    QString formName() const override { return m_name; }

    void display_record(Recordset& rsdisp, QString& tagname) override
    {
        shown << tagname;
        ClearFormFields(this);
        const std::optional<QString> code = codeOnDisplay(rsdisp);
        const Recordset row = code ? readRow(*code) : Recordset();
        if (!row.isEmpty()) {
            text(2)->setText(row.text(QStringLiteral("FMOVIETYPE")));
            text(1)->setText(row.text(QStringLiteral("FTYPEDESC")));
        }
    }

    // The lists the tests want; SetFieldLists puts them in place at each activation.
    void useLists(const QString& required, int requiredCount)
    {
        m_required = required;
        m_requiredCount = requiredCount;
        SetFieldLists();
    }

    // Replaces the save's required-field test when set (a screen with its own field table).
    std::function<bool()> ownRequiredCheck;

    // The focus walk the tests want (the default has no list entry).
    void useFocusOrder(const QString& order, int count)
    {
        m_focusOrder = order;
        m_focusCount = count;
        SetFieldLists();
    }

    QStringList shown;                // display_record calls, by word
    QList<int> fieldChecks;           // the screen's own leave checks that ran, by box
    bool refuseChecks = false;        // the screen's own leave checks refuse their box
    QList<int> formatChecked{0};      // the date boxes with the "Invalid date format" test
    std::function<void()> onRollback; // runs when a rolled-back save is reported to the screen
    int activations = 0;              // browse lists read
    int rowsRead = 0;                 // records read by their code

protected:
    Recordset BrowseQuery() override
    {
        ++activations;
        return DbConnection->query(QStringLiteral("SELECT FMOVIETYPE FROM MOVIETYPE ORDER BY FMOVIETYPE"));
    }
    Recordset readRow(const QString& code)
    {
        ++rowsRead;
        return DbConnection->query(QStringLiteral("SELECT * FROM MOVIETYPE WHERE FMOVIETYPE = ?"), {code});
    }
    int browsePlace(const Recordset&, const QString& code) override
    {
        return DbConnection
            ->scalar(QStringLiteral("SELECT COUNT(*) FROM MOVIETYPE WHERE FMOVIETYPE < ?"), {code})
            .toInt();
    }
    QString savedRecordCode() const override { return trimBlanks(text(2)->text()); }
    void SetFieldLists() override
    {
        RequiredFields = m_required;
        RequiredCount = m_requiredCount;
        FocusOrder = m_focusOrder;
        FocusCount = m_focusCount;
    }
    StagePaint fieldStage(const QString& stage) const override
    {
        const QStringList data{QStringLiteral("T1"), QStringLiteral("T3"), QStringLiteral("T4"),
                               QStringLiteral("T5"), QStringLiteral("T6"), QStringLiteral("T7"),
                               QStringLiteral("M0")};
        if (stage == QLatin1String("H"))
            return {{QStringLiteral("T0"), QStringLiteral("T2")}, data};
        if (stage == QLatin1String("D"))
            return {data, {QStringLiteral("T0"), QStringLiteral("T2")}};
        if (stage == QLatin1String("A"))
            return {{}, data + QStringList{QStringLiteral("T0"), QStringLiteral("T2")}};
        return {};
    }
    KeyFilters keyFilters() const override { return {true, {2}, {6}}; }
    QWidget* keyBox() const override { return text(0); }
    QString lookupHintText() const override { return QStringLiteral(", Press F1 for Help"); }
    void FocusOrderEnd() override { chk(0)->setFocus(); }
    bool formatCheckedDate(int index) const override { return formatChecked.contains(index); }
    void checkField(int textIndex) override
    {
        fieldChecks << textIndex;
        if (refuseChecks)
            markFieldRefused();
    }
    void saveRolledBack() override
    {
        if (onRollback)
            onRollback();
    }
    bool requiredFieldsFilled() override
    {
        return ownRequiredCheck ? ownRequiredCheck() : DataEntryForm::requiredFieldsFilled();
    }
    void modeSteps(const QString& mode) override
    {
        if (mode == QLatin1String("A")) {
            ClearFormFields(this);
            SetFieldColours(QStringLiteral("D"));
            text(0)->setText(QStringLiteral("NEW"));
            text(2)->setFocus();
        } else if (mode == QLatin1String("E")) {
            text(1)->setFocus();
        }
    }
    bool saveStatements(Transaction& transaction) override
    {
        if (FormMode == QLatin1String("A"))
            transaction.connection().execute(
                QStringLiteral("INSERT INTO MOVIETYPE (FMOVIETYPE, FTYPEDESC) VALUES (?, ?)"),
                {trimBlanks(text(2)->text()), trimBlanks(text(1)->text())});
        return true;
    }

private:
    QString m_name;
    QString m_required = QStringLiteral("T2,T0,T1");
    int m_requiredCount = 3;
    QString m_focusOrder = QStringLiteral("T2,T0,T1,T3,T4,T5,M0,T6,T7,H0");
    int m_focusCount = 10;
};
