#pragma once

#include "LabelRun.h"
#include "LabelSelection.h"
#include "LabelSheet.h"
#include "mainwindow/CommandTarget.h"

#include <QWidget>

#include <optional>

class DateBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

// The window "Barcode Labels . . .": labels with the code as Code 128 for discs (a range of media codes,
// the discs purchased between two dates, one category, or the discs of the last import: the code and the
// title under the bars) and member
// cards (a range of member codes or the members registered between two dates: the shop's name, the
// member's name, the bars and the code), on the label sheet chosen (three A4 sheets and a continuous roll,
// margins and gaps in millimetres, kept for this counter in its settings file) from the first free label of
// a sheet partly used. Preview shows the real pages, Print prints them on a printer chosen in the print
// dialog, Save as PDF writes them into a file named in the save dialog. A run that cannot be printed (no
// row, a code its label cannot hold) says why before anything is printed.
class BARLABELS : public QWidget, public CommandTarget
{
    Q_OBJECT
public:
    enum Choice {
        DiscsByCode,
        DiscsPurchased,
        DiscsOfCategory,
        DiscsOfLastImport, // the discs the last import of discs brought into the shop
        MembersByCode,
        MembersRegistered,
        ChoiceCount
    };

    explicit BARLABELS(QWidget* parent = nullptr);
    ~BARLABELS() override;

    // ---- CommandTarget
    QString formName() const override { return QStringLiteral("BARLABELS"); }
    QWidget* formWidget() override { return this; }
    void firstActivation() override;
    void activated() override;
    // "preview" and "print" as the window's buttons.
    void VPSproc(QString& operation) override;

    // ---- what the operator does
    void showPreview();
    void printLabels();
    // The file written, or an empty text when nothing was written.
    QString saveAsPdf();

    // ---- the window's parts as the operator sees them
    QComboBox* choiceList() const { return m_choice; }
    QLineEdit* fromCode() const { return m_fromCode; }
    QLineEdit* toCode() const { return m_toCode; }
    DateBox* fromDate() const { return m_fromDate; }
    DateBox* toDate() const { return m_toDate; }
    QComboBox* categoryList() const { return m_category; }
    QComboBox* sheetList() const { return m_sheetList; }
    QDoubleSpinBox* lengthBox(int index) const { return m_lengths[index]; }
    QSpinBox* firstRowBox() const { return m_firstRow; }
    QSpinBox* firstColumnBox() const { return m_firstColumn; }
    QString statusText() const;
    // The sheet as the boxes hold it.
    LabelSheet sheet() const;

    // The boxes of lengths, in order.
    enum Length { LabelWidth, LabelHeight, Top, Left, ColumnGap, RowGap, LengthCount };

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void choiceMade();
    void sheetChosen();
    void showSheet(const LabelSheet& sheet);
    void lookupCode(QLineEdit* box);
    // The labels the boxes ask for, or nothing (a message said why).
    std::optional<LabelRun> prepareRun();
    bool boxesHoldChoice();
    QList<LabelSelection::Item> selectedItems();
    QString title() const;

    QComboBox* m_choice = nullptr;
    QLineEdit* m_fromCode = nullptr;
    QLineEdit* m_toCode = nullptr;
    DateBox* m_fromDate = nullptr;
    DateBox* m_toDate = nullptr;
    QComboBox* m_category = nullptr;
    QComboBox* m_sheetList = nullptr;
    QDoubleSpinBox* m_lengths[LengthCount] = {};
    QSpinBox* m_firstRow = nullptr;
    QSpinBox* m_firstColumn = nullptr;
    QPushButton* m_preview = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_pdf = nullptr;
    QLabel* m_status = nullptr;
    bool m_sheetShown = false;
};
