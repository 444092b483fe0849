/*
 * Lets the operator browse, add, edit and delete members with their referrer, categories and
 * photo, by filling in the hooks of DataEntryForm. FormMode ("A", "E", "D", or "Z" when idle)
 * decides most branches. Leaving the code box reads the member into m_calledUp, and display_record
 * takes it from there. A save runs through beforeSaveTransaction, which stages the photo, and
 * saveStatements, which writes the rows; afterSaveCommitted then places the photo, or
 * saveRolledBack drops it. m_drawnCode carries a new member's code between these steps.
 */
#include "MASCUST.h"

#include "AddressPrintQueue.h"
#include "BlankText.h"
#include "Clock.h"
#include "Connection.h"
#include "DateBox.h"
#include "MemberCode.h"
#include "Messages.h"
#include "PHOTOCAP.h"
#include "ProgramState.h"
#include "ReferrerBlock.h"
#include "fields/CodedComboItem.h"
#include "fields/DateCheck.h"
#include "fields/EmptyCodeTable.h"
#include "fields/FieldChecks.h"
#include "fields/FormClearing.h"
#include "fields/PhotoBox.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>

#include <algorithm>
#include <utility>

namespace
{

const QString Message = QStringLiteral("Message");
const QString DateFormat = QStringLiteral("dd/MM/yyyy");

QString trimmed(const QLineEdit* box)
{
    return trimBlanks(box->text());
}

// The words after which display_record shuts the fields again, as the member is then only looked
// at.
bool isBrowseWord(const QString& word)
{
    return word == QLatin1String("first") || word == QLatin1String("previous") ||
           word == QLatin1String("next") || word == QLatin1String("last");
}

// Shows a picture file in a photo box; a file that cannot be read is a file error.
void showPicture(QLabel* box, const QString& path)
{
    // The pixmap is null both for a missing file and for one Qt cannot decode, so both give error
    // 53. The throw comes before the box is touched, which keeps its old picture.
    const QPixmap picture(path);
    if (picture.isNull())
        throw MemberPhotos::PhotoFileError(53, QStringLiteral("File not found: %1").arg(path));
    box->setPixmap(picture);
}

// The referrer's photo, or the placeholder when he has none.
void showReferrerPhoto(QLabel* box, const QString& code)
{
    const QString photo = MemberPhotos::memberPhoto(code);
    // The placeholder passes the same check, so this can throw as well and the callers have to be
    // ready for it.
    showPicture(box, QFileInfo::exists(photo) ? photo : MemberPhotos::placeholder());
}

QString errorNumber(const std::exception& e)
{
    // A cast of a pointer gives null when the type does not fit, so the types are tried in turn;
    // an exception of another kind has no number and is shown with "0".
    if (const auto* db = dynamic_cast<const DbError*>(&e))
        return QString::number(db->number());
    if (const auto* file = dynamic_cast<const MemberPhotos::PhotoFileError*>(&e))
        return QString::number(file->number());
    return QStringLiteral("0");
}

QString errorText(const std::exception& e)
{
    if (const auto* db = dynamic_cast<const DbError*>(&e))
        return db->text();
    if (const auto* file = dynamic_cast<const MemberPhotos::PhotoFileError*>(&e))
        return file->text();
    return QString::fromUtf8(e.what());
}

} // namespace

MASCUST::MASCUST(QWidget* parent) : DataEntryForm(parent)
{
    setObjectName(QStringLiteral("MASCUST"));
    setWindowTitle(QStringLiteral("Customer Details . . ."));
    buildControls();
}

// The boxes, created in the order the Tab key walks them.
void MASCUST::buildControls()
{
    QFrame* header = frame(0);
    auto* grid = new QGridLayout(header);
    int row = 0;
    int column = 0; // 0: the member's side, 3: the referrer's side
    // The lambdas hold row and column by reference. Each control goes into the current row and
    // moves row on, so setting row to 0 and column to 3 further down starts the referrer's side at
    // the top.
    auto label = [&](const QString& caption) { grid->addWidget(new QLabel(caption, header), row, column); };
    auto box = [&](const QString& caption, int index, const QString& toolTip, int maxLength) {
        label(caption);
        QLineEdit* edit = addTextBox(index, header, toolTip, maxLength);
        grid->addWidget(edit, row++, column + 1, 1, 2);
        return edit;
    };
    auto photoBox = [&](const QString& caption) {
        label(caption);
        auto* photo = new PhotoBox(header);
        photo->setFixedSize(120, 150);
        grid->addWidget(photo, row++, column + 1, 1, 2);
        return photo;
    };

    box(QStringLiteral("Customer Id."), 0, QStringLiteral("Customer Id."),
        textColumnLength(MemberCodeColumn));
    box(QStringLiteral("Customer Name"), 1, QStringLiteral("Customer Name"), 60);
    // Boxes 3 to 6 are the four address lines; only the first has a caption.
    for (int i = 3; i <= 6; ++i)
        box(i == 3 ? QStringLiteral("Address") : QString(), i, QStringLiteral("Address"), 50);
    box(QStringLiteral("Phone (R)"), 7, QStringLiteral("Residential Phone No."), 50);
    box(QStringLiteral("Phone (O)"), 8, QStringLiteral("Office Phone No."), 50);
    box(QStringLiteral("Mobile"), 9, QStringLiteral("Mobile No."), 50);
    box(QStringLiteral("Email"), 12, QStringLiteral("Email id"), 50);
    label(QStringLiteral("Profession"));
    grid->addWidget(addTextBox(13, header, QStringLiteral("Profession"), 4), row++, column + 1);
    // row has already moved on, so the profession's own row is one back. The code box takes a
    // single column there, which leaves column 2 free for the description.
    const int professionRow = row - 1;
    box(QStringLiteral("Deposit"), 10, QStringLiteral("Deposite"), 12)
        ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    label(QStringLiteral("Mem. Date"));
    grid->addWidget(addDateBox(0, header, QStringLiteral("Membership Date")), row++, column + 1);
    label(QStringLiteral("Membership Details"));
    QListWidget* categories = addCheckList(0, header, QStringLiteral("Membership for"));
    categories->setMinimumHeight(90);
    grid->addWidget(categories, row++, column + 1, 1, 2);
    m_memberPhoto = photoBox(QStringLiteral("Member Photo"));
    m_memberPhoto->setObjectName(QStringLiteral("Pic0"));
    m_memberPhoto->setCursor(Qt::PointingHandCursor);

    row = 0;
    column = 3;
    box(QStringLiteral("Ref. By"), 2, QStringLiteral("Ref. By"), 100);
    box(QStringLiteral("Name"), 15, QStringLiteral("Reference Name"), 100);
    for (int i = 16; i <= 19; ++i)
        box(i == 16 ? QStringLiteral("Address") : QString(), i, QStringLiteral("Address"), 50);
    box(QStringLiteral("Phone (R)"), 20, QStringLiteral("Reference Phone"), 50);
    box(QStringLiteral("Phone (O)"), 21, QStringLiteral("Reference Phone (O)"), 50);
    box(QStringLiteral("Mobile"), 22, QStringLiteral("Reference Mobile"), 50);
    box(QStringLiteral("E-mail"), 11, QStringLiteral("Reference Email id"), 50);
    m_referrerPhoto = photoBox(QStringLiteral("Ref. By Photo"));
    m_referrerPhoto->setObjectName(QStringLiteral("Pic1"));
    grid->addWidget(addCheckBox(0, header, QStringLiteral("&Print Address"), QString()), row++, column + 1);
    label(QStringLiteral("Remarks"));
    m_remarks = new QLabel(header);
    m_remarks->setObjectName(QStringLiteral("lbrem"));
    grid->addWidget(m_remarks, row++, column + 1, 1, 2);

    // Box 50 shows the description of the profession code. It is read-only and takes no focus, so
    // being created last does not put it into the Tab order; checkProfession and showMember fill
    // it.
    QLineEdit* profession = addTextBox(50, header, QStringLiteral("Employee Name"), 60);
    profession->setReadOnly(true);
    profession->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(profession, professionRow, 2);
    grid->setColumnMinimumWidth(2, 220);
    grid->setColumnMinimumWidth(5, 220);
    m_memberPhoto->installEventFilter(this);
}

// ---- activation and the window's own keys

void MASCUST::firstActivation()
{
    DataEntryForm::firstActivation();
    // Up in "&Print Address" goes back to the referrer's e-mail box; this filter sees the key before the
    // template's key preview.
    chk(0)->removeEventFilter(this);
    // Qt runs the filter installed last first. The base class must therefore have had its turn
    // above, or a filter it puts on the box would see the key before this one.
    chk(0)->installEventFilter(this);
}

bool MASCUST::eventFilter(QObject* watched, QEvent* event)
{
    // The event type is tested before the cast, which is valid only for that type. Returning true
    // ends the event here, so the box itself never gets the click.
    if (watched == m_memberPhoto && event->type() == QEvent::MouseButtonPress &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        memberPhotoClicked();
        return true;
    }
    if (watched == chk(0) && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Up && FormMode != QLatin1String("Z")) {
        text(11)->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return DataEntryForm::eventFilter(watched, event);
}

// ---- hooks

// The browse codes, with every category for the list of a command begun without a member.
Recordset MASCUST::BrowseQuery()
{
    // One call brings the codes, the categories and whether there are professions at all. Edit and
    // Delete later fill the list from m_categories without reading again.
    MemberBrowse browse = MemberData::browse(*DbConnection);
    m_categories = std::move(browse.categories);
    m_noProfessionYet = !browse.professionsHeld;
    return browse.codes;
}

QString MASCUST::missingFieldNote(const FieldRef& box) const
{
    // m_noProfessionYet has three states: true for an empty profession table, false for one with
    // rows, and no value when it is not known. Not known counts as false, so no note is given on a
    // guess.
    if (box == FieldRef{FieldRef::Text, 13} && m_noProfessionYet.value_or(false))
        return EmptyCodeTable::message(EmptyCodeTable::Table::Profession);
    return QString();
}

void MASCUST::activatedAgain()
{
    // What was read earlier may no longer hold when the window comes back, so the answer goes back
    // to "not known" until the next read.
    m_noProfessionYet.reset();
}

// The browse list is in code order: a new member's place is found in it, without counting the table.
int MASCUST::browsePlace(const Recordset& browseList, const QString& code)
{
    const QVector<Recordset::Row>& codes = browseList.rows();
    // The search halves the list, which works only while the list is sorted by this same
    // comparison, without regard to case. With A01, A03 and A05 held, A04 gets place 2; a code
    // after all of them gets 3, the size of the list.
    const auto place =
        std::lower_bound(codes.cbegin(), codes.cend(), code, [](const Recordset::Row& row, const QString& c) {
            return QString::compare(row.value(0).toString(), c, Qt::CaseInsensitive) < 0;
        });
    return int(place - codes.cbegin());
}

QString MASCUST::savedRecordCode() const
{
    // While a member is being added the code box holds only the placeholder; the real code is the
    // one saveStatements drew.
    return FormMode == QLatin1String("A") ? m_drawnCode : trimmed(text(0));
}

void MASCUST::SetFieldLists()
{
    // T is a text box, M a date box and L a list, followed by its index. The two counts are kept
    // by hand and must match their lists: 5 required fields and 24 stops in the focus order.
    RequiredFields = QStringLiteral("T0,T1,T3,M0,T13");
    RequiredCount = 5;
    FocusOrder =
        QStringLiteral("T0,T1,T3,T4,T5,T6,T7,T8,T9,T12,T13,T10,M0,L0,T2,T15,T16,T17,T18,T19,T20,T21,T22,T11");
    FocusCount = 24;
}

StagePaint MASCUST::fieldStage(const QString& stage) const
{
    QStringList data;
    // 14 is left out because no such box is created, and 50 because it only shows the text of box
    // 13.
    for (int i : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 18, 19, 20, 21, 22})
        data << QStringLiteral("T%1").arg(i);
    data << QStringLiteral("M0") << QStringLiteral("L0");
    const QStringList code{QStringLiteral("T0")};
    // "H" and "D" hand back the same two lists the other way round. modeSteps asks for "D" when
    // the code box is shut and the entry goes on in the data boxes. "A" puts every field in the
    // second list.
    if (stage == QLatin1String("H"))
        return {code, data};
    if (stage == QLatin1String("D"))
        return {data, code};
    if (stage == QLatin1String("A"))
        return {{}, code + data};
    return {};
}

KeyFilters MASCUST::keyFilters() const
{
    // 0, 2 and 13 are the boxes that take codes (member, referrer, profession), and 10 is the
    // deposit.
    return {true, {0, 2, 13}, {10}};
}

QList<AmountBox> MASCUST::amountBoxes() const
{
    return {{10, MemberData::DepositColumns}};
}

QWidget* MASCUST::keyBox() const
{
    return text(0);
}

void MASCUST::resetExtras()
{
    // The capture handed over and its staged copy both go, so the photo of one member cannot be
    // saved with the next.
    MemberPhotos::discardCapture();
    m_staged = {};
    m_memberPhoto->clear();
    m_referrerPhoto->clear();
    m_remarks->clear();
}

std::optional<FieldLookup> MASCUST::lookupFor(int textIndex) const
{
    switch (textIndex) {
    case 0:
        // A new member's code is drawn at the save, so there is nothing to look up while adding.
        if (FormMode == QLatin1String("A"))
            return std::nullopt;
        return FieldLookup{MemberData::memberLookup(), text(0), text(1)};
    case 2:
        // Each lookup names the code box and the box for the text that belongs to it: 2 goes with
        // the referrer's name in 15, and 13 with the description in 50.
        return FieldLookup{MemberData::memberLookup(), text(2), text(15)};
    case 13:
        return FieldLookup{MemberData::professionLookup(), text(13), text(50)};
    default:
        return std::nullopt;
    }
}

// ---- starting a command

void MASCUST::modeSteps(const QString& mode)
{
    // Tells the two ways to begin Edit or Delete apart: with a member on display the command works
    // on him at once, without one the cursor goes to the code box to ask for him.
    const bool memberShown = !trimmed(text(0)).isEmpty();
    if (mode == QLatin1String("A")) {
        ClearFormFields(this);
        SetFieldColours(QStringLiteral("D"));
        // The box shows a placeholder because the code is drawn only inside the save transaction;
        // an entry given up before that uses up no code.
        text(0)->setText(MemberCode::Placeholder);
        text(0)->setEnabled(false);
        mskdt(0)->setMaskedText(Clock::today().toString(DateFormat));
        text(1)->setFocus(Qt::OtherFocusReason);
        m_memberPhoto->clear();
        m_referrerPhoto->clear();
        m_remarks->clear();
        readCategories();
    } else if (mode == QLatin1String("E")) {
        if (memberShown) {
            text(0)->setEnabled(false);
            SetFieldColours(QStringLiteral("D"));
            text(1)->setFocus(Qt::OtherFocusReason);
            return; // the list keeps the member's categories as shown
        }
        m_memberPhoto->clear();
        m_referrerPhoto->clear();
        text(0)->setFocus(Qt::OtherFocusReason);
        showCategories(m_categories);
    } else if (mode == QLatin1String("D")) {
        showCategories(m_categories);
        if (memberShown) {
            text(0)->setEnabled(false);
            SetFieldColours(QStringLiteral("D"));
            // DeleteRecord takes the code from box 0, which still holds the displayed member. It
            // also resets the form in most outcomes, so nothing may follow it here.
            DeleteRecord();
            return;
        }
        m_memberPhoto->clear();
        m_referrerPhoto->clear();
        text(0)->setEnabled(true);
        text(0)->setFocus(Qt::OtherFocusReason);
    }
}

// A new member's list: every category as it stands now, none ticked.
void MASCUST::readCategories()
{
    NewMemberLists lists = MemberData::newMemberLists(*DbConnection);
    // Also renews what is known about the profession table, so the note for a missing profession
    // fits the moment the entry began.
    m_noProfessionYet = !lists.professionsHeld;
    keepCategories(std::move(lists.categories));
    showCategories(m_categories);
}

// The categories as last read, none ticked, for the list of a command begun without a member: the member
// called up brings the list anew.
void MASCUST::keepCategories(QList<MemberCategory> categories)
{
    for (MemberCategory& category : categories)
        category.granted = false;
    m_categories = std::move(categories);
}

// Every category once, by description, the member's own ticked.
void MASCUST::showCategories(const QList<MemberCategory>& list)
{
    // The parameter hides the inherited list(), hence the explicit this.
    QListWidget* categories = this->list(0);
    categories->clear();
    for (const MemberCategory& category : list) {
        // Giving the list as parent adds the item to it. The text carries both description and
        // code, and tickedCategories gets the code back from it; the two must keep using
        // CodedComboItem.
        auto* item =
            new QListWidgetItem(CodedComboItem::make(category.description, category.code), categories);
        item->setCheckState(category.granted ? Qt::Checked : Qt::Unchecked);
    }
    // Sorting once at the end is enough, as each tick belongs to its item and moves with it.
    categories->sortItems();
}

QStringList MASCUST::tickedCategories() const
{
    QStringList codes;
    const QListWidget* categories = list(0);
    for (int i = 0; i < categories->count(); ++i) {
        if (categories->item(i)->checkState() == Qt::Checked)
            codes << CodedComboItem::codeOf(categories->item(i)->text());
    }
    return codes;
}

// ---- leaving the boxes

void MASCUST::checkField(int textIndex)
{
    switch (textIndex) {
    case 0:
        // Only Edit and Delete call up a member by his code; while adding, the box holds the
        // placeholder, which would be refused.
        if (FormMode == QLatin1String("E") || FormMode == QLatin1String("D"))
            checkMemberCode();
        break;
    case 2:
        checkReferrer();
        break;
    case 13:
        checkProfession();
        break;
    default:
        break;
    }
}

void MASCUST::refuse(QWidget* box, const QString& message, bool information)
{
    Messages::show(message, QString(),
                   information ? Messages::Icon::Information : Messages::Icon::Exclamation);
    // The cursor goes back to the refused box and the refusal is noted for the template. The
    // callers return right after this, so no value of the failed check is shown. The information
    // icon is for the referrer, where leaving the box empty is a valid way on.
    box->setFocus(Qt::OtherFocusReason);
    markFieldRefused();
}

// The member is called up whole with his check, and shown by the display that takeFoundRecord runs.
void MASCUST::checkMemberCode()
{
    MemberCallUp found = MemberData::callUp(*DbConnection, trimmed(text(0)));
    CheckRecordset = found.member;
    if (CheckRecordset.isEmpty()) {
        refuse(text(0), QStringLiteral("Invalid Customer Id."));
        return;
    }
    // This must come before takeFoundRecord, because the display it runs takes the member from
    // m_calledUp; without it he would be read a second time. CheckRecordset got its own value
    // above, before the move.
    m_calledUp = std::move(found);
    takeFoundRecord(CheckRecordset);
}

void MASCUST::checkProfession()
{
    // Unlike the referrer's, an empty code is looked up too and refused when no row is found. The
    // same read tells whether the table has any rows, which picks the message: a wrong code, or no
    // professions to choose from.
    const CodeRow read = MemberData::profession(*DbConnection, trimmed(text(13)));
    m_noProfessionYet = read.tableEmpty;
    CheckRecordset = read.row;
    if (CheckRecordset.isEmpty()) {
        refuse(text(13), read.tableEmpty ? EmptyCodeTable::message(EmptyCodeTable::Table::Profession)
                                         : QStringLiteral("Invalid Profession code"));
        return;
    }
    text(50)->setText(CheckRecordset.text(QStringLiteral("FPROFDESC")));
}

// A referrer who is a member: his own details are copied in (not his e-mail) and his photo shown. An
// empty box leaves the typed details of a referrer who is no member.
void MASCUST::checkReferrer()
{
    const QString code = trimmed(text(2));
    if (code.isEmpty()) {
        m_referrerPhoto->clear();
        return;
    }
    CheckRecordset = MemberData::member(*DbConnection, code);
    if (CheckRecordset.isEmpty()) {
        refuse(text(2), QStringLiteral("Invalid Reference. To continue with manual leave blank and continue"),
               true);
        return;
    }
    const Recordset& referrer = CheckRecordset;
    // The null pointer stands for the e-mail box, so what is typed in box 11 stays. showReferrer
    // passes that box, as it fills the whole form.
    showReferrerDetails(arrays(), MemberData::referrerFromMember(referrer), nullptr);
    // The details are already in the boxes. A photo that cannot be read is only reported, and the
    // referrer stays accepted.
    try {
        showReferrerPhoto(m_referrerPhoto, referrer.text(QStringLiteral("FCUSTCODE")));
    } catch (const MemberPhotos::PhotoFileError& e) {
        Messages::show(e.text(), Message, Messages::Icon::Exclamation);
    }
}

// ---- photos

void MASCUST::memberPhotoClicked()
{
    if (FormMode == QLatin1String("Z"))
        return;
    // The capture window gets the member's code through this shared value, so it has to be set
    // before the window opens. For a new member it is the placeholder.
    PhotoCustCode = text(0)->text();
    ShowPhotoCapture(this);
    showCapturedPhoto();
}

// A capture handed back is shown in the member photo box, and the entry goes on in the name box.
void MASCUST::showCapturedPhoto()
{
    // No file name, or a name without a file, means nothing was handed back; the boxes and the
    // cursor stay as they are.
    if (CapturedPhotoFile.isEmpty() || !QFileInfo::exists(CapturedPhotoFile))
        return;
    try {
        showPicture(m_memberPhoto, CapturedPhotoFile);
    } catch (const MemberPhotos::PhotoFileError& e) {
        Messages::show(e.text(), Message, Messages::Icon::Exclamation);
    }
    // Reached after an unreadable picture too: the message has been shown and the entry can go on.
    text(1)->setFocus(Qt::OtherFocusReason);
}

// ---- showing and deleting a member

// The member the code box's check called up, else the one rsdisp stands on, read with all he shows.
void MASCUST::display_record(Recordset& rsdisp, QString& tagname)
{
    // Taken and emptied in one step, so a member called up is shown once. Left in place, he would
    // appear again at the next browse command instead of the record rsdisp stands on.
    std::optional<MemberCallUp> calledUp = std::exchange(m_calledUp, std::nullopt);
    try {
        // An earlier browse may have left the frame disabled; it is opened here and shut again
        // below when the command is a browse.
        frame(0)->setEnabled(true);
        ClearFormFields(this);
        m_memberPhoto->clear();
        m_referrerPhoto->clear();
        m_remarks->clear();
        if (!calledUp) {
            // Without a code to display nothing is read, and the form stays cleared.
            if (const std::optional<QString> code = codeOnDisplay(rsdisp))
                calledUp = MemberData::callUp(*DbConnection, *code);
        }
        if (calledUp)
            showMember(*calledUp);
    } catch (const std::exception& e) {
        // Shown as number, blank and text, for example "53 File not found: ..." for a missing
        // picture. The steps after the failed one are skipped, while the hint and the browse lock
        // below still follow.
        Messages::show(errorNumber(e) + QLatin1Char(' ') + errorText(e), QString(),
                       Messages::Icon::Exclamation);
    }
    setStatusPanelText(2, FormMode == QLatin1String("Z") ? BrowseHint : EditHint);
    if (isBrowseWord(tagname)) {
        // The focus leaves the boxes before the frame is disabled, so that no disabled box is left
        // holding it.
        takeFocusFromFields();
        frame(0)->setEnabled(false);
    }
}

void MASCUST::showMember(const MemberCallUp& calledUp)
{
    const Recordset& row = calledUp.member;
    if (row.isEmpty())
        return;
    const QString code = row.text(QStringLiteral("FCUSTCODE"));
    text(0)->setText(code);
    text(1)->setText(row.text(QStringLiteral("FCUSTNAME")));
    // The columns count from 1 and the boxes from 3: FADDR1 goes to box 3 and FADDR4 to box 6.
    // memberOnScreen reads them back the same way.
    for (int i = 0; i < 4; ++i)
        text(3 + i)->setText(row.text(QStringLiteral("FADDR%1").arg(i + 1)));
    text(7)->setText(row.text(QStringLiteral("FPHONER")));
    text(8)->setText(row.text(QStringLiteral("FPHONEO")));
    text(9)->setText(row.text(QStringLiteral("FMOBILE")));
    text(12)->setText(row.text(QStringLiteral("FEMAIL")));
    text(13)->setText(row.text(QStringLiteral("FPROFCODE")));
    text(50)->setText(calledUp.profession);
    text(10)->setText(row.money(QStringLiteral("FDEPOSIT")).plainText());
    const QDate joined = row.date(QStringLiteral("FDOM"));
    // A missing date is shown as the empty mask. memberOnScreen turns a blank mask back into a
    // null date, so an edit does not invent one.
    mskdt(0)->setMaskedText(joined.isValid() ? joined.toString(DateFormat) : QString(DateBox::EmptyDate));
    // The filled FCANREM is what marks a cancelled membership; FCANDATE only supplies the date for
    // the text.
    if (!row.isNull(QStringLiteral("FCANREM")))
        m_remarks->setText(QStringLiteral("This Membership is Cancelled on ") +
                           row.date(QStringLiteral("FCANDATE")).toString(DateFormat));
    // The tick stands for a place in the address print queue. Saving an edit reads it back: ticked
    // puts the member in, unticked takes him out.
    chk(0)->setChecked(!trimBlanks(row.text(QStringLiteral("FPRINTADD"))).isEmpty());
    // A member without a photo leaves the box empty, while a referrer without one gets the
    // placeholder.
    if (const QString photo = MemberPhotos::memberPhoto(code); QFileInfo::exists(photo))
        showPicture(m_memberPhoto, photo);
    text(2)->setText(row.text(QStringLiteral("FREFBY")));
    showReferrer(row, calledUp.referrer);
    // The list on screen is filled with the member's ticks first. keepCategories then unticks a
    // copy of its own, so the ticks shown stay.
    showCategories(calledUp.categories);
    keepCategories(calledUp.categories);
}

// The referrer's current details when he is a member, else the stored ones.
void MASCUST::showReferrer(const Recordset& member, const Recordset& referrer)
{
    if (referrer.isEmpty()) {
        showReferrerDetails(arrays(), MemberData::storedReferrer(member), text(11));
        return;
    }
    showReferrerDetails(arrays(), MemberData::referrerFromMember(referrer), text(11));
    showReferrerPhoto(m_referrerPhoto, referrer.text(QStringLiteral("FCUSTCODE")));
}

void MASCUST::DeleteRecord()
{
    try {
        if (!Messages::ask(QStringLiteral("Confirm deletion"), QStringLiteral("Delete"))) {
            ResetForm();
            return;
        }
        // Declared outside the block because the transaction ends with it: the result is shown
        // only after the locks are gone, and no other workstation waits while the operator reads
        // the message.
        bool deleted = false;
        {
            Transaction transaction(*DbConnection);
            deleted = MemberData::deleteMemberUnlessIssued(transaction, trimmed(text(0)));
            transaction.commit();
        }
        if (!deleted) {
            Messages::show(QStringLiteral("Customer Data exist!!"), QString(), Messages::Icon::Exclamation);
            ResetForm();
            return;
        }
        // The code is read from the box before ResetForm, which starts the form afresh.
        browseRecordDeleted(trimmed(text(0)));
        ResetForm();
    } catch (const DbError& e) {
        Messages::show(e.text(), Message, Messages::Icon::Exclamation);
    }
}

// ---- saving

// A save that did not commit leaves no staged copy behind (the capture stays handed over) and the code
// box as it was; a full queue is told once the transaction has let go of its locks.
void MASCUST::saveRolledBack()
{
    m_staged = {};
    m_drawnCode.clear();
    // Reading and clearing the flag in one step tells the operator once; a later rollback for
    // another reason does not repeat it.
    if (std::exchange(m_queueFull, false))
        Messages::show(AddressPrintQueue::FullMessage, Message, Messages::Icon::Exclamation);
}

bool MASCUST::beforeSaveTransaction()
{
    // At least one category is required. This is checked before the transaction is opened, so a
    // refusal costs no database work.
    if (tickedCategories().isEmpty()) {
        // An empty list: the shop has no category to offer yet.
        Messages::show(list(0)->count() == 0
                           ? EmptyCodeTable::message(EmptyCodeTable::Table::MediaCategory)
                           : QStringLiteral("Select Atleast one Type of Category for Membership"),
                       QString(), Messages::Icon::Exclamation);
        return false;
    }
    // Drops the copy of an earlier attempt. With no new capture, the save then runs without
    // touching the member's photo.
    m_staged = {};
    if (CapturedPhotoFile.isEmpty() || (FormMode != QLatin1String("A") && FormMode != QLatin1String("E")))
        return true;
    try {
        // The file is copied before the transaction begins: if that fails, the save stops here and
        // no row has been written.
        m_staged = MemberPhotos::StagedPhoto::stage(CapturedPhotoFile);
    } catch (const MemberPhotos::PhotoFileError& e) {
        Messages::show(QString::number(e.number()) + QStringLiteral("  ") + e.text());
        return false;
    }
    return true;
}

bool MASCUST::saveStatements(Transaction& transaction)
{
    // Both values may be left from an earlier save. An old m_drawnCode would make
    // afterSaveCommitted take an edited member for a new one and announce his code again.
    m_drawnCode.clear();
    m_queueFull = false;
    if (FormMode == QLatin1String("A")) {
        MemberRecord record = memberOnScreen();
        // memberOnScreen brought the placeholder from the code box, so the drawn code must replace
        // it before the member and his categories are written under it.
        record.code = MemberCode::draw(transaction).code;
        MemberData::insertMember(transaction, record);
        MemberData::writeCategories(transaction, record.code, tickedCategories());
        m_drawnCode = record.code;
        return true;
    }
    if (FormMode != QLatin1String("E"))
        return true; // nothing to save in another mode
    MemberRecord record = memberOnScreen();
    // The list holds pointers, so the loop changes the fields of the record itself. It has to run
    // before updateMember, which writes them.
    for (QString* value :
         {&record.name, &record.referrer, &record.address[0], &record.address[1], &record.address[2],
          &record.address[3], &record.phoneResidence, &record.phoneOffice, &record.mobile,
          &record.referrerName, &record.referrerAddress[0], &record.referrerAddress[1],
          &record.referrerAddress[2], &record.referrerAddress[3], &record.referrerPhoneResidence,
          &record.referrerPhoneOffice, &record.referrerMobile})
        *value = SqlSafeText(*value);
    MemberData::updateMember(transaction, record);
    if (chk(0)->isChecked()) {
        // Only a full queue stops the save, and returning false gives up the update above as well.
        // A member already queued counts as success and keeps his position. The message waits for
        // saveRolledBack, because the transaction still holds its locks here.
        if (AddressPrintQueue::putIn(transaction, record.code).outcome == AddressPrintQueue::PutIn::Full) {
            m_queueFull = true;
            return false;
        }
    } else {
        // A member who was not queued is left unchanged, so the result needs no check.
        AddressPrintQueue::takeOut(transaction, record.code);
    }
    MemberData::writeCategories(transaction, record.code, tickedCategories());
    return true;
}

void MASCUST::afterSaveCommitted()
{
    // An empty m_drawnCode means an edit, where the box already holds the right code.
    const QString code = m_drawnCode.isEmpty() ? trimmed(text(0)) : m_drawnCode;
    if (!m_drawnCode.isEmpty())
        text(0)->setText(m_drawnCode);
    if (!m_staged.isEmpty()) {
        try {
            // The photo gets its place only now, when the member is committed and a new one has
            // his real code. If it cannot be placed, the member stays saved and only the photo is
            // reported.
            m_staged.place(code);
        } catch (const MemberPhotos::PhotoFileError& e) {
            Messages::show(QString::number(e.number()) + QStringLiteral("  ") + e.text());
        }
        m_memberPhoto->clear();
    }
    // The new code is announced last, after a possible photo message, and only for a member just
    // added.
    if (!m_drawnCode.isEmpty())
        Messages::show(QStringLiteral("New Customer Id. is : ") + m_drawnCode, QString(),
                       Messages::Icon::Information);
}

MemberRecord MASCUST::memberOnScreen() const
{
    MemberRecord r;
    r.code = trimmed(text(0));
    r.name = trimmed(text(1));
    // One loop fills both addresses: i = 0 reads boxes 3 and 16, i = 3 reads 6 and 19.
    for (int i = 0; i < 4; ++i) {
        r.address[i] = trimmed(text(3 + i));
        r.referrerAddress[i] = trimmed(text(16 + i));
    }
    r.phoneResidence = trimmed(text(7));
    r.phoneOffice = trimmed(text(8));
    r.mobile = trimmed(text(9));
    r.email = trimmed(text(12));
    r.profession = trimmed(text(13));
    r.deposit = MemberData::depositOf(trimmed(text(10)));
    // A blank mask is no date at all, so it becomes a null date instead of going through the
    // conversion.
    r.memberSince = mskdt(0)->isBlank() ? QDate() : dateFromText(mskdt(0)->maskedText());
    r.referrer = trimmed(text(2));
    r.referrerName = trimmed(text(15));
    r.referrerPhoneResidence = trimmed(text(20));
    r.referrerPhoneOffice = trimmed(text(21));
    r.referrerMobile = trimmed(text(22));
    r.referrerEmail = trimmed(text(11));
    return r;
}
