#pragma once

#include "TextKeyFilter.h"
#include "fields/ColumnBounds.h"
#include "fields/ControlArrays.h"
#include "lookup/LookupRequest.h"
#include "mainwindow/CommandTarget.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class DateBox;
class FieldLeaveWatcher;
class QCheckBox;
class QFrame;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QMdiSubWindow;
class QStatusBar;
class QVBoxLayout;
class Transaction;

// The boxes a window paints for one field stage, as field references ("T0", "M0").
struct StagePaint {
    QStringList entry; // painted for entry: back colour EntryFieldColour, plain type
    QStringList idle;  // painted idle: back colour IdleFieldColour, bold type
};

// F1 in a text box: the pick-list to show and the boxes that receive the chosen code and its name.
struct FieldLookup {
    LookupRequest request;
    QLineEdit* codeBox = nullptr;
    QLineEdit* nameBox = nullptr; // may be null
};

// The record window: a child window of the main window with a header frame of fields, the window's mode
// `FormMode` ("Z" idle, "A" adding, "E" editing, "D" deleting), the field lists `RequiredFields` and
// `FocusOrder`, the Enter/Down/Up walk through the fields, field hints in its own status bar, three-stage
// field colouring, checks when a field is left, the commands of the main window's toolbar, and the save
// in one transaction.
//
// A screen derives from it, builds its controls in its constructor (addTextBox, addDateBox, addCheckBox
// inside frame(0)) and supplies the hooks below; everything else is done here once. The window sees
// every key before the focused control does (key preview) and swallows none but the focus keys of its
// boxes.
class DataEntryForm : public QWidget, public CommandTarget
{
    Q_OBJECT
public:
    // Status panel 2: after a reset, while a record is shown idle, while a record is entered.
    static inline const QString ResetHint =
        QStringLiteral(" F4-Add, F5-Edit, F6-Save, F7-Delete, F11-Cancel");
    static inline const QString BrowseHint = QStringLiteral(" F4-Add, F5-Edit, F7-Delete, Ctl+T-Close ");
    static inline const QString EditHint = QStringLiteral(" F6-Save, F11-Cancel ");

    explicit DataEntryForm(QWidget* parent = nullptr);
    ~DataEntryForm() override;

    // ---- CommandTarget
    QWidget* formWidget() override { return this; }
    void firstActivation() override;
    void AEDproc(const QString& operation) override;
    void CmdSave_Click() override;
    void cmdcancel_Click() override;
    // Unloads the window.
    void cmdExit_Click();

    // ---- the designed controls and state, as the operator sees them
    const QString& formMode() const { return FormMode; }
    QString modeWord() const override;
    QLineEdit* text(int index) const { return m_arrays.text(index); }
    DateBox* mskdt(int index) const { return m_arrays.mskdt(index); }
    QCheckBox* chk(int index) const { return m_arrays.chk(index); }
    QListWidget* list(int index) const { return m_arrays.list(index); }
    QFrame* frame(int index) const { return m_frames.value(index); }
    QString statusPanelText(int panel) const;

protected:
    // ---- window variables
    QString FormMode = QStringLiteral("Z");
    bool FirstActivation = true;
    QString RequiredFields;
    int RequiredCount = 0;
    QString FocusOrder;
    int FocusCount = 0;

    // ---- building the window (constructor of the screen)
    // A text box registered as text(index), with its field name as tooltip and its maximum length.
    QLineEdit* addTextBox(int index, QWidget* parent, const QString& toolTip, int maxLength);
    DateBox* addDateBox(int index, QWidget* parent, const QString& toolTip = QString());
    QCheckBox* addCheckBox(int index, QWidget* parent, const QString& caption, const QString& toolTip);
    // A list of check-box items registered as list(index) ("L" entries of FocusOrder). In the list, Enter
    // moves the highlight down and walks on from the last item, Up on the first item walks back, Space
    // ticks or unticks the highlighted item.
    QListWidget* addCheckList(int index, QWidget* parent, const QString& toolTip);
    // A further frame below the others (frame(1) of the grid windows), centred across the window.
    QFrame* addFrame();
    const ControlArrays& arrays() const { return m_arrays; }
    void setStatusPanelText(int panel, const QString& text);
    // The idle field colour (OpenFieldColour) of the control row, its default when it holds none.
    static QColor idleFieldColour();
    // Paints a box's background, leaving its font as it is.
    static void paintBackground(QWidget* box, const QColor& colour);

    // ---- hooks every screen supplies
    // The browse list (NavRecordset): the codes of the window's records in the designed order, the code
    // in the first field. Read once, at the first activation; later activations give it back as it is,
    // and a save or delete of a record code (savedRecordCode, browseRecordAdded, browseRecordDeleted)
    // puts the one code in or takes it out, so the table is not read again.
    virtual Recordset BrowseQuery() = 0;
    // Sets RequiredFields, RequiredCount, FocusOrder and FocusCount; runs at the end of every activation.
    virtual void SetFieldLists() = 0;
    // The boxes painted for each stage: "H" when a command starts, "D" when data entry starts, "A" at a
    // reset. Another letter paints nothing.
    virtual StagePaint fieldStage(const QString& stage) const = 0;
    // The statements of the save, inside its transaction. False: the screen refused (and said why); the
    // transaction is rolled back and the window stays as it is. A DbError rolls back and is shown.
    virtual bool saveStatements(Transaction& transaction) = 0;

    // ---- hooks with a default
    // The number of records before this code in the browse order of the list (the window's browse codes
    // as they stand before the code is added), or -1 (the default) when the screen cannot tell: the
    // browse list is then read again.
    virtual int browsePlace(const Recordset& browseList, const QString& code);
    // The code of the record the save just wrote, or empty (the default): the browse list is then read
    // again after every save. An added code is put into the list at its place; an edited record keeps
    // its place.
    virtual QString savedRecordCode() const { return QString(); }
    // The typing rules of the text boxes (none).
    virtual KeyFilters keyFilters() const { return {}; }
    // The boxes whose amounts are saved into DECIMAL columns (none). Each refuses an amount its column
    // cannot store when it is left and when a save begins, before the screen's own checks.
    virtual QList<AmountBox> amountBoxes() const { return {}; }
    // The text between a box's tooltip and its maximum length in the field hint.
    virtual QString fieldHintText() const { return QStringLiteral(",Maximum length "); }
    // The text after the maximum length in the hint of a box tagged "F1" (none).
    virtual QString lookupHintText() const { return QString(); }
    // The box of the record's key, enabled at a reset and when a command starts (none).
    virtual QWidget* keyBox() const { return nullptr; }
    // Steps of the screen inside a reset, after the fields are emptied (nothing).
    virtual void resetExtras() {}
    // The screen's own toolbar changes after a reset has set the browse toolbar (none).
    virtual void browseToolbarExtras() {}
    // Enter or Down in the last entry of FocusOrder (nothing).
    virtual void FocusOrderEnd() {}
    // A further check of date box 0 once its own date checks passed; false after its own message, with
    // the focus sent back (accepts).
    virtual bool DateRule(DateBox* box);
    // Whether date box `index`, left forward or back with a text that is no date, shows "Invalid date
    // format" and keeps the focus (date box 0 only).
    virtual bool formatCheckedDate(int index) const { return index == 0; }
    // F1 in text(index): the list to show, or nothing when the box has no lookup in the current mode.
    virtual std::optional<FieldLookup> lookupFor(int textIndex) const;
    // The screen's checks of text(index) once the shared leave check passed (none). A check that refuses
    // the box calls markFieldRefused().
    virtual void checkField(int textIndex);
    // What "add" ("A"), "edit" ("E") and "delete" ("D") clear, fill and focus, after the shared steps.
    virtual void modeSteps(const QString& mode);
    // The save's test of the required fields: CheckMandatoryFields over RequiredFields. A screen that keeps
    // its own field table answers here instead; false stops the save with nothing written.
    virtual bool requiredFieldsFilled();
    // The words added under the list of empty required boxes for this one (requiredFieldsFilled): where
    // its code table holds no row yet, where to make one. None by default.
    virtual QString missingFieldNote(const FieldRef&) const { return QString(); }
    // The window is in front again after another was: what it read ahead of the clerk may be out of date.
    virtual void activatedAgain() {}
    // Steps of the screen between the required-field test and the transaction (the confirm-user dialog,
    // value limits); false stops the save with nothing written.
    virtual bool beforeSaveTransaction() { return true; }
    // After a save's transaction was rolled back, because the screen refused or a statement failed, and
    // before the failure is shown: the screen puts back what the save changed on screen (a drawn number)
    // and shows a refusal it held back, so no message waits while the transaction holds its locks.
    virtual void saveRolledBack() {}
    // After the commit: the screen's message. The browse recordset is requeried and the window reset
    // afterwards in any case.
    virtual void afterSaveCommitted() {}
    // Inside afterSaveCommitted: whether the line to the server dropped before the commit's answer came and
    // the server, asked again, had the save stored (Transaction::Committed::FoundAfterLostAnswer). The
    // screen tells the clerk the save is stored, so that it is not made twice.
    bool commitFoundAfterLostAnswer() const { return m_commitFoundAfterLostAnswer; }
    // At the first activation, before the first reset (the grid windows set their grid up).
    virtual void beforeFirstReset() {}

    // ---- procedures of the frame for the screens
    void ResetForm();
    void SetFieldColours(const QString& stage);
    // kind and index name the control that has the focus; direction "D" next, "U" previous.
    void MoveFocus(QChar kind, int index, const QString& direction);
    // Reads the browse list again and hands it to NavRecordset.
    void requeryNavRecordset();
    // The code of the record on which rsdisp stands (the browse list, or a recordset of full rows whose
    // first field is the code), by which display_record reads the record; nothing when rsdisp stands on
    // no row.
    static std::optional<QString> codeOnDisplay(const Recordset& rsdisp);
    // A record added or deleted by the screen's own code: the browse list follows without a read.
    void browseRecordAdded(const QString& code);
    void browseRecordDeleted(const QString& code);
    // Gives the focus to the window itself when a control of it holds the focus (before the fields are
    // disabled for idle).
    void takeFocusFromFields();
    // The leave handlers of a text and a date box (the shared part, then the screen's checks). The date
    // handler answers false when the box refused to be left.
    void textBoxLeft(QLineEdit* box);
    bool dateBoxLeft(DateBox* box);
    // Called by the screen's check of a text box when it refuses the box: a save that began by checking
    // the focused box stops there (other screens' saves go on whatever their checks show).
    void markFieldRefused() { m_fieldRefused = true; }
    // The record a key box found: shown for editing, or, while deleting, handed to DeleteRecord.
    void takeFoundRecord(Recordset& found);
    // Deletes the record on display after its question (screens that delete from their key box).
    virtual void DeleteRecord() {}
    // The control of this window that holds (or last held) the focus.
    QWidget* activeControl() const;

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void wireControls();
    void orderFramesForTab();
    void subWindowActivated(QMdiSubWindow* window);
    void laterActivation();
    void showActivationError(long number, const QString& text);
    bool handleKey(QWidget* control, QKeyEvent* key);
    void windowKeyDown(QWidget* control, int key);
    bool textKeyDown(QLineEdit* box, int index, QKeyEvent* key);
    bool focusKey(QChar kind, int index, int key);
    bool listKeyDown(QListWidget* list, int index, int key);
    void runLookup(int textIndex);
    void showFieldHint(QLineEdit* box);
    bool runFocusedLeaveCheck();
    bool amountBoxFits(int textIndex);
    bool amountBoxesFit();

    void giveBrowseList();

    Recordset m_browseList; // the window's own browse codes; NavRecordset is a copy while it is active
    bool m_commitFoundAfterLostAnswer = false; // the last save's commit (commitFoundAfterLostAnswer)
    ControlArrays m_arrays;
    QList<QFrame*> m_frames;
    QVBoxLayout* m_frameLayout = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QLabel* m_panels[2] = {};
    FieldLeaveWatcher* m_leaveWatcher = nullptr;
    QMdiSubWindow* m_subWindow = nullptr;
    bool m_wired = false;
    bool m_inFront = false;
    bool m_unloading = false;
    bool m_fieldRefused = false;
};
