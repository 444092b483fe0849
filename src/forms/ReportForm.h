#pragma once

#include "Messages.h"
#include "ReportDates.h"
#include "ReportLists.h"
#include "fields/ControlArrays.h"
#include "mainwindow/CommandTarget.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class DateBox;
class FieldLeaveWatcher;
class QCheckBox;
class QComboBox;
class QFrame;
class QGridLayout;
class QKeyEvent;
class QLabel;
class QLineEdit;
class ReportFileName;
class ReportTextBoxes;

// The report window: a child window of the main window with one frame of criteria boxes (date boxes
// `mskdt`, drop-down lists `cmb`, text boxes `text`, check boxes `chk`) that answers Preview by writing a
// fixed-width text report into its file REPnnn.Prn and showing it in the preview window, and deletes that
// file when it closes.
//
// A window derives from it, builds its boxes in its constructor (addDateRange, addComboBox, addCheckBox,
// and code-range parts such as MemberCodeRange that add their own text boxes), and supplies
// SetFieldLists and its generator. The template does the rest once:
// - first activation: toolbar mode "X" with Preview, Spool and Exit; every activation: the report file
//   forgotten (the next Preview names the first free number again), the window's own boxes reset
//   (resetBoxes), today's date in both date boxes, SetFieldLists, afterFieldLists, the hint panel emptied
//   and, when set, the focus into the activation-focus control; at the first activation the session the
//   reports' rows come through opens alongside, on a thread of its own (streamsRows);
// - Enter or Down in a date box, a list or a text box moves one step along FocusOrder, Up one step back
//   (in a list only while its first item is chosen);
// - entering a date or text box selects its text and shows its hint, entering a check box shows its
//   hint when it has one; leaving a date box checks it
//   ("Information should be entered", "Invalid date format", "From Date should be < To Date");
// - VPSproc: the required-box check for every word; "preview" then checks that the date boxes hold
//   dates, runs the generator and shows the file when it was written;
// - closing deletes the report file when it is still there.
// The window has no key preview: keys do only what the focused control does with them.
class ReportForm : public QWidget, public CommandTarget
{
    Q_OBJECT
public:
    static inline const QString FromDateTip = QStringLiteral("From Date in dd/mm/yyyy format");
    static inline const QString ToDateTip = QStringLiteral("To Date in dd/mm/yyyy format");
    static inline const QString EmptyDataMessage = QStringLiteral("No pending media with this Customer");

    // formName: the key of the window's toolbar state; caption: the window title (" . . ." included).
    ReportForm(const QString& formName, const QString& caption, QWidget* parent = nullptr);
    ~ReportForm() override;

    // ---- CommandTarget
    QString formName() const override { return m_formName; }
    QWidget* formWidget() override { return this; }
    void firstActivation() override;
    void activated() override;
    void VPSproc(QString& operation) override;

    // ---- the controls and state, as the operator and the window's parts see them
    QLineEdit* text(int index) const { return m_arrays.text(index); }
    DateBox* mskdt(int index) const { return m_arrays.mskdt(index); }
    QComboBox* cmb(int index) const { return m_arrays.cmb(index); }
    QCheckBox* chk(int index) const { return m_arrays.chk(index); }
    QFrame* frame() const { return m_frame; }
    const ControlArrays& arrays() const { return m_arrays; }
    QString statusPanelText() const;
    void setStatusPanelText(const QString& text);
    // `ReportFile`: the report file named in this activation; empty until the first Preview names it.
    QString reportFile() const;
    bool reportWritten() const { return ReportWritten; }

    // ---- for the window's parts
    // A text box in the criteria frame, registered as text(index), on its own row or beside the box of
    // the previous call when besidePrevious is set.
    QLineEdit* addTextBox(int index, const QString& label, const QString& toolTip, int maxLength,
                          bool besidePrevious = false);
    // The part that handles F1, typing and leaving of its text boxes; the window keeps it alive.
    void addTextBoxes(ReportTextBoxes* part);
    // The focus walk along FocusOrder from the named control, "D" next or "U" previous.
    void MoveFocus(QChar kind, int index, const QString& direction);

protected:
    // ---- window variables
    QString RequiredFields;
    int RequiredCount = 0;
    QString FocusOrder;
    int FocusCount = 0;
    bool ReportWritten = false;

    // ---- building the window (constructor of the screen)
    DateBox* addDateBox(int index, const QString& label, const QString& toolTip, bool besidePrevious = false);
    // mskdt(0) and mskdt(1), with the tooltips FromDateTip and ToDateTip.
    void addDateRange(const QString& fromLabel = QStringLiteral("From Date"),
                      const QString& toLabel = QStringLiteral("To Date"), bool oneRow = false);
    QComboBox* addComboBox(int index, const QString& label);
    QCheckBox* addCheckBox(int index, const QString& caption);
    // The control that receives the focus at every activation (none by default).
    void setActivationFocus(QWidget* control) { m_activationFocus = control; }

    // ---- hooks every window supplies
    // Sets RequiredFields, RequiredCount, FocusOrder and FocusCount; runs at every activation.
    virtual void SetFieldLists() = 0;
    // The window's generator.
    virtual void Gen_Report_Data() = 0;

    // ---- hooks with a default
    // Step 4 of every activation: the window's own boxes back to their reset contents (nothing).
    virtual void resetBoxes() {}
    // After SetFieldLists at every activation (nothing).
    virtual void afterFieldLists() {}
    // The lists resetBoxes and afterFieldLists fill from the database, read together before them (none).
    virtual QList<ReportLists::List> listsFilled() const { return {}; }
    // The generator "preview" runs: Gen_Report_Data unless the window chooses another.
    virtual void generate() { Gen_Report_Data(); }
    // Whether the generator reads its rows as they come (Connection::stream): the session they come
    // through is then opened with the window, beside what the window reads as it opens, so that the first
    // report of a session does not wait for it (true unless the window reads otherwise).
    virtual bool streamsRows() const { return true; }

    // ---- for the generators
    // Writes the window's report file: `write` gets the file's path and writes the whole report there
    // (nothing appears under that name unless it completes), answering false when no row matched. The
    // frame clears ReportWritten, shows the hourglass, names the file when this activation has not yet,
    // and sets ReportWritten when the report was written. No row: the empty-data message (with the given
    // icon) and the focus into the first date box. A failure: the report writers' error message.
    using ReportWriter = std::function<bool(const QString& path)>;
    void runReport(const ReportWriter& write, const QString& emptyMessage = EmptyDataMessage,
                   Messages::Icon emptyIcon = Messages::Icon::Information);
    // The same frame for a file of the window's own that is no report file (an export): the file is the
    // given path, and ReportWritten stays false, so nothing is previewed and closing leaves the file. True
    // when the file was written.
    bool runExport(const QString& path, const ReportWriter& write, const QString& emptyMessage);
    // What a run that finds no row shows, and whether the focus then goes into the first date box.
    struct EmptyData {
        QString message = EmptyDataMessage;
        Messages::Icon icon = Messages::Icon::Information;
        bool focusFirstBox = true;
    };
    // How a failed run is reported: the report writers' error message, or the error's text alone (no
    // icon, no title of its own).
    enum class FailureMessage { ReportWriterError, TextAlone };
    bool runExport(const QString& path, const ReportWriter& write, const EmptyData& empty,
                   FailureMessage failure);
    void runReport(const ReportWriter& write, const EmptyData& empty);
    // The date boxes as read for this run.
    ReportDates reportDates() const;
    // The focus into the window's first box: the first date box, else the first of FocusOrder.
    void focusFirstBox();
    // Fills a list with "All" and the media categories; chooses "All" when asked (nothing otherwise).
    void fillCategoryList(QComboBox* list, bool chooseAll,
                          ReportLists::WithoutCategories without = ReportLists::WithoutCategories::NoItem);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void addRow(const QString& label, QWidget* control, bool besidePrevious);
    void wireControls();
    bool handleKey(QWidget* control, QKeyEvent* key);
    bool textKeyDown(QLineEdit* box, int index, QKeyEvent* key);
    bool walkKey(QChar kind, int index, int key);
    void showFieldHint(QLineEdit* box, const QString& between);
    void boxLeft(QWidget* box);
    void dateBoxLeft(DateBox* box, int index);
    bool datesAreDates();
    ReportTextBoxes* partOf(int textIndex) const;
    bool runWriter(const std::function<QString()>& path, const ReportWriter& write, const EmptyData& empty,
                   FailureMessage failure = FailureMessage::ReportWriterError);

    QString m_formName;
    ControlArrays m_arrays;
    QFrame* m_frame = nullptr;
    QGridLayout* m_grid = nullptr;
    int m_rows = 0;
    int m_column = 0;
    QLabel* m_panel = nullptr;
    FieldLeaveWatcher* m_leaveWatcher = nullptr;
    QList<ReportTextBoxes*> m_parts;
    QPointer<QWidget> m_activationFocus;
    std::unique_ptr<ReportFileName> m_fileName;
    bool m_wired = false;
    bool m_shown = false;
    bool m_unloading = false;
};
