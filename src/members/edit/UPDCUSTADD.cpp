/*
 * Shows one member with his referrer, photos and balance for editing, and writes the changes back.
 * The data comes from answers handed over in m_loaded or is read for EditCustCode, and fills boxes
 * that the code addresses by index through m_arrays. The event filter turns keys into focus moves,
 * lookups and filtered typing, while the leave watcher checks a box after the focus has left it.
 * Save gathers the boxes into a record and updates it in a transaction. The member code, the
 * lookup result and a captured photo pass through shared program variables, so the order in which
 * these are set, read and emptied matters.
 */
#include "UPDCUSTADD.h"

#include "BlankText.h"
#include "DateBox.h"
#include "MemberPhotos.h"
#include "Messages.h"
#include "PHOTOCAP.h"
#include "ProgramState.h"
#include "ReferrerBlock.h"
#include "SaveRefusal.h"
#include "TextKeyFilter.h"
#include "fields/ColumnBounds.h"
#include "fields/DateCheck.h"
#include "fields/FieldChecks.h"
#include "fields/FieldHint.h"
#include "fields/FieldLeave.h"
#include "fields/FocusWalk.h"
#include "fields/PhotoBox.h"
#include "fields/StatusColour.h"
#include "lookup/ShowLookupList.h"

#include <QApplication>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <utility>

namespace
{

const QString Message = QStringLiteral("Message");
const QString DateFormat = QStringLiteral("dd/MM/yyyy");
const QColor FrameColour(0x00, 0x80, 0x80);       // &H00808000&
const QColor DescriptionColour(0xFF, 0xFF, 0xC0); // &H00C0FFFF&

// The boxes in tab order, with label, tooltip and maximum length; the balance and the profession's
// description follow the buttons.
struct BoxSpec {
    // The number under which the box is registered in m_arrays; T13 in the focus and required
    // lists means the text box with index 13.
    int index;
    // Empty for the continuation lines of an address, which still take a grid row of their own.
    const char* label;
    const char* toolTip;
    int maxLength;
};
const BoxSpec MemberBoxes[] = {
    {0, "Customer Id.", "Customer Id.", 0}, // the member code's width (MemberCodeColumn)
    {1, "Customer Name", "Customer Name", 60},
    {3, "Address", "Address", 50},
    {4, "", "Address", 50},
    {5, "", "Address", 50},
    {6, "", "Address", 50},
    {7, "Phone (R)", "Residential Phone No.", 50},
    {8, "Phone (O)", "Office Phone No.", 50},
    {9, "Mobile", "Mobile No.", 50},
    {12, "Email", "Email id", 50},
    {13, "Profession", "Profession", 4},
    {10, "Deposit", "Deposite", 12},
};
const BoxSpec ReferrerBoxes[] = {
    {2, "Ref. By", "Ref. By", 100},
    {15, "Name", "Reference Name", 100},
    {16, "Address", "Address", 50},
    {17, "", "Address", 50},
    {18, "", "Address", 50},
    {19, "", "Address", 50},
    {20, "Phone (R)", "Reference Phone", 50},
    {21, "Phone (O)", "Reference Phone (O)", 50},
    {22, "Mobile", "Reference Mobile", 50},
    {14, "Email", "Email id", 50},
};

// handleKey settles printable characters in box 10 before it asks these rules, so for that box
// they see only the other characters.
const KeyFilters TypingRules{true, {0, 2}, {10}};
constexpr int DepositBox = 10;

QString trimmed(const QLineEdit* box)
{
    return trimBlanks(box->text());
}

void paintBack(QWidget* box, const QColor& colour)
{
    QPalette palette = box->palette();
    palette.setColor(QPalette::Base, colour);
    box->setPalette(palette);
}

// Shows a picture file; nothing when there is no such file.
void showPictureIfAny(QLabel* box, const QString& path)
{
    // Cleared first, so that a picture shown earlier does not stay when the new path has no file.
    box->clear();
    if (QFileInfo::exists(path))
        box->setPixmap(QPixmap(path));
}

// Number, two blanks and text: the message of a failed save.
QString numberAndText(const std::exception& e)
{
    // Callers catch std::exception, so the concrete type is found here. A database error formats
    // itself, a photo file error is joined from its number and text, and anything else gets the
    // number 0.
    if (const auto* db = dynamic_cast<const DbError*>(&e))
        return db->numberAndText();
    if (const auto* file = dynamic_cast<const MemberPhotos::PhotoFileError*>(&e))
        return QString::number(file->number()) + QStringLiteral("  ") + file->text();
    return QStringLiteral("0  ") + QString::fromUtf8(e.what());
}

QString textOf(const std::exception& e)
{
    // The same distinction as in numberAndText but without the number, for errors raised while the
    // operator types or leaves a box.
    if (const auto* db = dynamic_cast<const DbError*>(&e))
        return db->text();
    if (const auto* file = dynamic_cast<const MemberPhotos::PhotoFileError*>(&e))
        return file->text();
    return QString::fromUtf8(e.what());
}

void showErrorText(const std::exception& e)
{
    Messages::show(textOf(e), Message, Messages::Icon::Exclamation);
}

} // namespace

UPDCUSTADD::UPDCUSTADD(QWidget* parent) : QDialog(parent), m_arrays(this)
{
    setWindowTitle(QStringLiteral("Update Customer Details . . ."));
    // CustomizeWindowHint drops the default title bar buttons, so the dialog shows a title without
    // a close button and is left through Save, Cancel or Esc.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::MSWindowsFixedSizeDialogHint);
    buildControls();
}

// The boxes are destroyed after this object's members: their last loss of focus must not reach the checks.
UPDCUSTADD::~UPDCUSTADD()
{
    // As a child of the dialog the watcher would otherwise live until the base class destroys the
    // children, boxes included. Deleting it here also takes it out of that list, so it is not
    // deleted twice.
    delete m_leaveWatcher;
}

void UPDCUSTADD::buildControls()
{
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* frame = new QFrame(this);
    frame->setAutoFillBackground(true);
    QPalette framePalette = frame->palette();
    framePalette.setColor(QPalette::Window, FrameColour);
    frame->setPalette(framePalette);
    outer->addWidget(frame, 1);
    auto* row = new QHBoxLayout(frame);
    auto* grid = new QGridLayout;
    row->addLayout(grid, 1);

    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSizeF(8.25);
    font.setBold(true);
    const auto label = [&](const char* caption) {
        auto* l = new QLabel(QString::fromLatin1(caption), frame);
        l->setFont(font);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, l->palette().color(QPalette::HighlightedText));
        l->setPalette(p);
        return l;
    };
    // Creates a box and registers it under its index; text(index) can find it only after this
    // call, which is why the code below calls box first.
    const auto box = [&](const BoxSpec& spec) {
        auto* b = new QLineEdit(frame);
        b->setObjectName(QStringLiteral("text%1").arg(spec.index));
        b->setToolTip(QString::fromLatin1(spec.toolTip));
        // The 0 in the table for box 0 is not used as a length; that limit comes from the member
        // code column.
        b->setMaxLength(spec.index == 0 ? textColumnLength(MemberCodeColumn) : spec.maxLength);
        b->setFont(font);
        m_arrays.addText(spec.index, b);
        return b;
    };

    // Both loops share this row counter, so the referrer's boxes continue below the member's.
    int line = 0;
    for (const BoxSpec& spec : MemberBoxes) {
        grid->addWidget(label(spec.label), line, 0);
        grid->addWidget(box(spec), line, 1);
        // Box 50 has no row in the table because it sits beside the profession code and shows the
        // description belonging to it.
        if (spec.index == 13) {
            auto* description = box({50, "", "Profession Description", 60});
            description->setReadOnly(true);
            paintBack(description, DescriptionColour);
            grid->addWidget(description, line, 2, 1, 2);
        }
        if (spec.index == DepositBox) {
            // Runs after box has applied the table's length, and fits the deposit box to the
            // column's size instead.
            fitAmountBoxLength(text(DepositBox), MemberData::DepositColumns);
            auto* date = new DateBox(frame);
            date->setObjectName(QStringLiteral("mskdt0"));
            date->setToolTip(QStringLiteral("Membership Date"));
            date->setMaxLength(10);
            date->setFont(font);
            m_arrays.addDate(0, date);
            grid->addWidget(label("Mem. Date"), line, 2);
            grid->addWidget(date, line, 3);
        }
        ++line;
    }
    for (const BoxSpec& spec : ReferrerBoxes) {
        grid->addWidget(label(spec.label), line, 0);
        QLineEdit* b = box(spec);
        grid->addWidget(b, line, 1);
        // Boxes 15 to 22 hold the referrer's details and turn white; the code box 2 and the e-mail
        // box 14 keep their colour.
        if (spec.index >= 15)
            paintBack(b, Qt::white);
        ++line;
    }
    auto* balance = box({11, "", "Balance Amount", 50});
    balance->setReadOnly(true);
    paintBack(balance, Qt::white);
    grid->addWidget(balance, line - 1, 2, 1, 2);
    // The code selects the row that Save updates and the photo it replaces, so it can be read but
    // not typed over.
    text(0)->setReadOnly(true);
    text(10)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    text(1)->setMinimumWidth(320);

    auto* side = new QVBoxLayout;
    row->addLayout(side);
    const auto picture = [&](const char* name) {
        auto* p = new PhotoBox(frame);
        p->setObjectName(QString::fromLatin1(name));
        p->setFixedSize(140, 160);
        return p;
    };
    m_memberPhoto = picture("Pic0");
    m_memberPhoto->setCursor(Qt::PointingHandCursor);
    m_referrerPhoto = picture("Pic1");
    m_save = new QPushButton(QStringLiteral("&Save"), frame);
    m_save->setObjectName(QStringLiteral("cmd0"));
    m_cancel = new QPushButton(QStringLiteral("&Cancel"), frame);
    m_cancel->setObjectName(QStringLiteral("cmd1"));
    for (QWidget* w : {static_cast<QWidget*>(m_memberPhoto), static_cast<QWidget*>(m_referrerPhoto),
                       static_cast<QWidget*>(m_save), static_cast<QWidget*>(m_cancel)})
        side->addWidget(w);
    side->addStretch(1);

    auto* status = new QStatusBar(this);
    status->setSizeGripEnabled(false);
    // The loop variable is a reference to the pointer, so each new label is stored in m_panels and
    // not in a copy.
    for (QLabel*& panel : m_panels) {
        panel = new QLabel(status);
        panel->setFrameShape(QFrame::StyledPanel);
        status->addWidget(panel, 1);
    }
    outer->addWidget(status);

    // The tab order: the focus order's boxes, the buttons, then the two display boxes.
    QWidget* previous = nullptr;
    // M0 is the membership date. The same order stands in FocusOrder in showEvent; keep the two
    // alike, or Tab and the Enter and arrow keys will walk the boxes differently.
    const QStringList order = QStringLiteral("T0,T1,T3,T4,T5,T6,T7,T8,T9,T12,T13,T10,M0,T2,T15,T16,T17,T18,"
                                             "T19,T20,T21,T22,T14")
                                  .split(QLatin1Char(','));
    QList<QWidget*> chain;
    for (const QString& ref : order)
        chain << m_arrays.widget(ref);
    chain << m_save << m_cancel << text(11) << text(50);
    // Links each widget to the one before it and also installs the event filter, so a box left out
    // of the chain would lose Esc, the focus keys, F1 and the typing rules.
    for (QWidget* w : std::as_const(chain)) {
        if (previous)
            setTabOrder(previous, w);
        previous = w;
        w->installEventFilter(this);
    }
    // The photo stays outside the tab chain and needs the filter for mouse clicks only.
    m_memberPhoto->installEventFilter(this);

    connect(m_save, &QPushButton::clicked, this, &UPDCUSTADD::cmdSave_Click);
    connect(m_cancel, &QPushButton::clicked, this, &UPDCUSTADD::cmdCancel_Click);
    m_leaveWatcher = new FieldLeaveWatcher(
        m_arrays, [this](QWidget* left) { boxLeft(left); }, this);
}

QString UPDCUSTADD::statusPanelText(int panel) const
{
    // Panels count from 1 for the caller: 1 reads m_panels[0], 2 reads m_panels[1], and any other
    // number gives an empty text.
    return panel >= 1 && panel <= 2 ? m_panels[panel - 1]->text() : QString();
}

// ---- loading

void UPDCUSTADD::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog can get further show events, and loading again would overwrite what has been typed.
    if (!m_firstActivation)
        return;
    m_firstActivation = false;
    // rect() starts at 0,0, so its centre is half the dialog's size; taking that from the screen's
    // centre gives the top left corner.
    if (const QScreen* s = screen())
        move(s->geometry().center() - rect().center());
    // These must be in place before the operator can leave a box, because boxLeft and the focus
    // keys read them. The counts 5 and 23 match the entries in the lists.
    RequiredFields = QStringLiteral("T0,T1,T3,M0,T13");
    RequiredCount = 5;
    FocusOrder =
        QStringLiteral("T0,T1,T3,T4,T5,T6,T7,T8,T9,T12,T13,T10,M0,T2,T15,T16,T17,T18,T19,T20,T21,T22,T14");
    FocusCount = 23;
    // A member handed to it fills its boxes before it shows, so that its first paint shows him. A member it
    // reads itself, or a code naming none, is loaded once the dialog runs, so that it can close again.
    if (m_loaded && !m_loaded->member.isEmpty())
        loadMember();
    else
        QTimer::singleShot(0, this, &UPDCUSTADD::loadMember);
}

void UPDCUSTADD::loadMember()
{
    try {
        // Answers handed over are used once: the exchange empties m_loaded while it passes them
        // on. Without them the member is read here, and a failure lands in the catch below.
        const MemberEditLoad load = m_loaded ? *std::exchange(m_loaded, std::nullopt)
                                             : MemberEditLoad::read(*DbConnection, EditCustCode);
        const Recordset& member = load.member;
        // The dialog has nothing to edit, so it closes with a rejected result, and the code is
        // emptied here because this path returns before the common clearing below.
        if (member.isEmpty()) {
            Messages::show(QStringLiteral("Invalid Customer Id."), QString(), Messages::Icon::Exclamation);
            EditCustCode.clear();
            reject();
            return;
        }
        const QString code = member.text(QStringLiteral("FCUSTCODE"));
        text(0)->setText(code);
        text(1)->setText(member.text(QStringLiteral("FCUSTNAME")));
        // FADDR1 to FADDR4 go to boxes 3 to 6: i = 0 reads FADDR1 into box 3, i = 3 reads FADDR4
        // into box 6.
        for (int i = 0; i < 4; ++i)
            text(3 + i)->setText(member.text(QStringLiteral("FADDR%1").arg(i + 1)));
        text(7)->setText(member.text(QStringLiteral("FPHONER")));
        text(8)->setText(member.text(QStringLiteral("FPHONEO")));
        text(9)->setText(member.text(QStringLiteral("FMOBILE")));
        text(10)->setText(member.money(QStringLiteral("FDEPOSIT")).plainText());
        text(12)->setText(member.text(QStringLiteral("FEMAIL")));
        text(13)->setText(member.text(QStringLiteral("FPROFCODE")));
        text(50)->setText(load.profession);
        const QDate joined = member.date(QStringLiteral("FDOM"));
        // A null FDOM is shown as the box's empty date.
        mskdt(0)->setMaskedText(joined.isValid() ? joined.toString(DateFormat) : QString(DateBox::EmptyDate));
        showMemberPhoto(code);
        text(2)->setText(member.text(QStringLiteral("FREFBY")));
        const Recordset& referrer = load.referrer;
        // Without a member row for FREFBY the details come from those stored with this member, and
        // there is no photo to show. Otherwise the referrer's own row supplies them. Both calls
        // pass box 14, so loading fills the e-mail too.
        if (referrer.isEmpty()) {
            m_referrerPhoto->clear();
            showReferrerDetails(m_arrays, MemberData::storedReferrer(member), text(14));
        } else {
            showReferrerDetails(m_arrays, MemberData::referrerFromMember(referrer), text(14));
            showReferrerPhoto(referrer.text(QStringLiteral("FCUSTCODE")));
        }
        showBalance(load.outstanding);
    } catch (const std::exception& e) {
        Messages::show(numberAndText(e));
    }
    // Emptied after success and failure alike, so the code serves one opening only.
    EditCustCode.clear();
    text(0)->setFocus(Qt::OtherFocusReason);
}

void UPDCUSTADD::showMemberPhoto(const QString& code)
{
    showPictureIfAny(m_memberPhoto, MemberPhotos::memberPhoto(code));
}

void UPDCUSTADD::showReferrerPhoto(const QString& code)
{
    showPictureIfAny(m_referrerPhoto, MemberPhotos::memberPhoto(code));
}

// Only an amount owed is shown, on red; otherwise the box is empty on the dialog's own colour.
void UPDCUSTADD::showBalance(Money balance)
{
    // An amount of 150 is shown on red, while zero and a negative balance both leave the box
    // empty.
    if (balance > Money()) {
        text(11)->setText(balance.plainText());
        StatusColour::show(text(11), StatusColour::alarm());
    } else {
        text(11)->clear();
        StatusColour::clear(text(11), palette().color(QPalette::Button));
    }
}

// ---- photos

// The pending capture is kept until a new capture replaces it, Save stores it or Cancel or Esc drops it.
void UPDCUSTADD::memberPhotoClicked()
{
    // Set before the capture window opens; what comes out of it is then read from
    // CapturedPhotoFile.
    PhotoCustCode = text(0)->text();
    ShowPhotoCapture(this);
    showCapturedPhoto();
}

void UPDCUSTADD::showCapturedPhoto()
{
    // Without a capture, or when its file is gone, the photo already on display stays.
    if (CapturedPhotoFile.isEmpty() || !QFileInfo::exists(CapturedPhotoFile))
        return;
    m_memberPhoto->setPixmap(QPixmap(CapturedPhotoFile));
    text(1)->setFocus(Qt::OtherFocusReason);
}

// ---- save and cancel

MemberRecord UPDCUSTADD::memberOnScreen() const
{
    // Uses the same box numbers as loadMember, so a column added to one needs its line in the
    // other. The code is trimmed because it names both the row to update and the photo.
    MemberRecord r;
    r.code = trimmed(text(0));
    r.name = SqlSafeText(text(1)->text());
    r.referrer = SqlSafeText(text(2)->text());
    for (int i = 0; i < 4; ++i)
        r.address[i] = SqlSafeText(text(3 + i)->text());
    r.phoneResidence = SqlSafeText(text(7)->text());
    r.phoneOffice = SqlSafeText(text(8)->text());
    r.mobile = SqlSafeText(text(9)->text());
    r.email = text(12)->text();
    r.profession = text(13)->text();
    r.deposit = MemberData::depositOf(trimmed(text(10)));
    r.memberSince = dateFromText(mskdt(0)->maskedText());
    r.referrerName = SqlSafeText(text(15)->text());
    // Boxes 16 to 19 are the referrer's four address lines, stored as entries 0 to 3.
    for (int i = 0; i < 4; ++i)
        r.referrerAddress[i] = SqlSafeText(text(16 + i)->text());
    r.referrerPhoneResidence = SqlSafeText(text(20)->text());
    r.referrerPhoneOffice = SqlSafeText(text(21)->text());
    r.referrerMobile = SqlSafeText(text(22)->text());
    r.referrerEmail = text(14)->text();
    return r;
}

// The member's columns in one transaction; a captured photo is copied beside his photo before it and put
// in place after the commit. A failure writes nothing and keeps the dialog open with what it holds.
void UPDCUSTADD::cmdSave_Click()
{
    // The required boxes come first, then the deposit's form; the record is built only when both
    // pass, so depositOf works on an amount that has been checked.
    if (!CheckMandatoryFields(m_arrays, RequiredFields, RequiredCount))
        return;
    if (!checkAmountBox(text(DepositBox), MemberData::DepositColumns))
        return;
    const MemberRecord record = memberOnScreen();
    try {
        // Stays empty without a capture, and then no photo is placed. Staging comes before the
        // transaction, so a copy that fails throws before any column is updated.
        MemberPhotos::StagedPhoto staged;
        if (!CapturedPhotoFile.isEmpty())
            staged = MemberPhotos::StagedPhoto::stage(CapturedPhotoFile);
        Transaction transaction(*DbConnection);
        MemberData::updateMember(transaction, record);
        transaction.commit();
        if (!staged.isEmpty())
            staged.place(record.code);
    } catch (const std::exception& e) {
        // showIfSaveRefused gets the error first, and only one it does not report is shown with
        // number and text. Returning without accept keeps the dialog open.
        if (!showIfSaveRefused(e))
            Messages::show(numberAndText(e));
        return;
    }
    accept();
}

void UPDCUSTADD::cmdCancel_Click()
{
    // Dropped before closing, so that a photo taken for this member is not still pending when
    // another is opened.
    MemberPhotos::discardCapture();
    reject();
}

// ---- boxes and keys

bool UPDCUSTADD::eventFilter(QObject* watched, QEvent* event)
{
    auto* control = qobject_cast<QWidget*>(watched);
    if (!control)
        return QDialog::eventFilter(watched, event);
    if (control == m_memberPhoto) {
        // Only the left button starts a capture; other events of the photo go on to the base
        // class.
        if (event->type() == QEvent::MouseButtonPress &&
            static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            memberPhotoClicked();
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }
    // A key that handleKey reports as handled stops here and does not reach the box; any other
    // continues to the widget as usual.
    if (event->type() == QEvent::KeyPress && control == QApplication::focusWidget() &&
        handleKey(control, static_cast<QKeyEvent*>(event)))
        return true;
    if (event->type() == QEvent::FocusIn) {
        // Buttons are watched too but are neither text nor date boxes, so they leave the hint as
        // it is and are not cast to a line edit.
        if (const std::optional<FieldRef> ref = m_arrays.referenceOf(control);
            ref && (ref->kind == FieldRef::Text || ref->kind == FieldRef::Date))
            showFieldHint(static_cast<QLineEdit*>(control));
    }
    return QDialog::eventFilter(watched, event);
}

bool UPDCUSTADD::handleKey(QWidget* control, QKeyEvent* key)
{
    // Tested before the kind of control, so Esc cancels from the buttons as well as from the
    // boxes.
    if (key->key() == Qt::Key_Escape) {
        cmdCancel_Click();
        return true;
    }
    const std::optional<FieldRef> ref = m_arrays.referenceOf(control);
    // Combinations with Ctrl, Alt or Meta are left to Qt, which keeps copy, paste and the button
    // shortcuts working. Shift is not in the mask, so capitals still go through the typing rules.
    if (!ref || (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    if (ref->kind != FieldRef::Text && ref->kind != FieldRef::Date)
        return false;
    try {
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Down:
            MoveFocusAlong(m_arrays, FocusOrder, FocusCount, ref->kind, ref->index, QStringLiteral("D"));
            return true;
        case Qt::Key_Up:
            MoveFocusAlong(m_arrays, FocusOrder, FocusCount, ref->kind, ref->index, QStringLiteral("U"));
            return true;
        case Qt::Key_F1:
            // In the date box F1 is swallowed without opening a list.
            if (ref->kind == FieldRef::Text)
                runLookup(ref->index);
            return true;
        default:
            break;
        }
        // Keys such as Left or Home carry no text and go to the box unfiltered, as does typing in
        // the date box.
        if (ref->kind != FieldRef::Text || key->text().size() != 1)
            return false;
        const QChar typed = key->text().at(0);
        // The answer is negated because true means swallowed: a character the amount box takes
        // gives false and is typed normally, one it refuses gives true and disappears.
        if (ref->index == DepositBox && typed.isPrint())
            return !amountBoxTakes(text(DepositBox), MemberData::DepositColumns, typed);
        // Three outcomes: no character drops the key, the same character is left for the box to
        // type, and a different one is inserted here in its place.
        const std::optional<QChar> kept = filterTypedCharacter(TypingRules, ref->index, typed);
        if (!kept)
            return true;
        if (*kept == typed)
            return false;
        // insert replaces selected text and respects the maximum length, as normal typing does,
        // and the original key is then swallowed.
        static_cast<QLineEdit*>(control)->insert(QString(*kept));
        return true;
    } catch (const std::exception& e) {
        // Exceptions must not pass through Qt's event handling, so an error from a lookup or a
        // check ends here as a message.
        showErrorText(e);
        return true;
    }
}

// F1 in "Ref. By" lists every member, in "Profession" the professions; Esc in the list empties both boxes.
void UPDCUSTADD::runLookup(int textIndex)
{
    // The name goes to the box paired with the code: 2 with 15 for the referrer, 13 with 50 for
    // the profession. Other boxes have no list.
    QLineEdit* nameBox = nullptr;
    if (textIndex == 2) {
        ShowLookupList(MemberData::memberLookup());
        nameBox = text(15);
    } else if (textIndex == 13) {
        ShowLookupList(MemberData::professionLookup());
        nameBox = text(50);
    } else {
        return;
    }
    text(textIndex)->setText(LookupCode);
    nameBox->setText(LookupName);
    // Emptied after copying, so that a later lookup does not pick up this choice.
    LookupCode.clear();
    LookupName.clear();
}

void UPDCUSTADD::showFieldHint(QLineEdit* box)
{
    // With the whole content selected, the first character typed replaces it. The hint goes to the
    // panel that statusPanelText counts as 1.
    box->selectAll();
    m_panels[0]->setText(FieldHint(*box));
}

void UPDCUSTADD::boxLeft(QWidget* box)
{
    const std::optional<FieldRef> ref = m_arrays.referenceOf(box);
    if (!ref)
        return;
    try {
        // The general check for required boxes comes first, and its verdict decides whether the
        // checks below still apply.
        const LeaveVerdict verdict = checkBoxOnLeave(m_arrays, RequiredFields, box);
        if (ref->kind == FieldRef::Date) {
            auto* date = static_cast<DateBox*>(box);
            // A blank date is not a format error; M0 is in RequiredFields, so its absence is a
            // matter for the required check. A filled one is tested on moving back as well as
            // forward.
            if ((verdict == LeaveVerdict::MovedBack || verdict == LeaveVerdict::Passed) && !date->isBlank() &&
                !IsValidDate(date->maskedText())) {
                Messages::show(QStringLiteral("Invalid date format"), QString(), Messages::Icon::Exclamation);
                date->setFocus(Qt::OtherFocusReason);
            }
            return;
        }
        // Only a box that passed is looked up, so moving back out of the referrer's code causes no
        // query and no message.
        if (verdict == LeaveVerdict::Passed && ref->index == 2)
            checkReferrer();
        // Towards Save the save itself checks the deposit, so it is refused once.
        if (verdict == LeaveVerdict::Passed && ref->index == DepositBox &&
            FocusTarget::current().widget != m_save)
            checkAmountBox(text(DepositBox), MemberData::DepositColumns);
    } catch (const std::exception& e) {
        showErrorText(e);
    }
}

// A referrer who is a member: his current details (not his e-mail) and his photo. An empty box leaves
// the typed details of a referrer who is no member.
void UPDCUSTADD::checkReferrer()
{
    const QString code = trimmed(text(2));
    if (code.isEmpty()) {
        m_referrerPhoto->clear();
        return;
    }
    const Recordset referrer = MemberData::member(*DbConnection, code);
    // The operator is returned to the code box, where he can correct the code or blank it to type
    // the details by hand; the details on screen are untouched.
    if (referrer.isEmpty()) {
        Messages::show(QStringLiteral("Invalid Reference. To continue with manual leave blank and continue"),
                       QString(), Messages::Icon::Information);
        text(2)->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The null pointer stands where loadMember passes box 14, so an e-mail already in that box
    // stays.
    showReferrerDetails(m_arrays, MemberData::referrerFromMember(referrer), nullptr);
    showReferrerPhoto(referrer.text(QStringLiteral("FCUSTCODE")));
}
