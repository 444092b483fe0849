/*
 * Runs the entry window for the shop's discs: builds the header boxes, answers the base form's
 * hooks, and shows, adds, edits and deletes discs through the MediaRegisterData queries. A command
 * enters at modeSteps; leaving a code box leads to checkField, whose disc check hands its reading
 * to display_record through m_calledUp. A save runs saveStatements inside a transaction and then
 * afterSaveCommitted, with m_inserted carrying the new disc's values from one to the other.
 * FormMode ("A" add, "E" edit, "D" delete, "Z" idle) decides the branches, and m_emptyTables
 * remembers which code tables were found empty.
 */
#include "MASMEDIA.h"

#include "BlankText.h"
#include "Clock.h"
#include "DateBox.h"
#include "MediaCodeDraw.h"
#include "MediaRegisterData.h"
#include "Messages.h"
#include "ProgramState.h"
#include "fields/DateCheck.h"
#include "fields/FormClearing.h"
#include "mainwindow/CommandDispatch.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include <utility>

namespace
{

const QString Message = QStringLiteral("Message");
const QString DateFormat = QStringLiteral("dd/MM/yyyy");

bool isBlank(const QLineEdit* box)
{
    return trimBlanks(box->text()).isEmpty();
}

QString trimmed(const QLineEdit* box)
{
    return trimBlanks(box->text());
}

// The tag names that mean a step through the browse list; after such a step display_record leaves
// the header disabled, after any other tag it stays open.
bool isBrowseWord(const QString& word)
{
    return word == QLatin1String("first") || word == QLatin1String("previous") ||
           word == QLatin1String("next") || word == QLatin1String("last");
}

} // namespace

MASMEDIA::MASMEDIA(QWidget* parent) : DataEntryForm(parent)
{
    setObjectName(QStringLiteral("MASMEDIA"));
    setWindowTitle(QStringLiteral("Media Details . . ."));
    buildControls();
}

// The header, in the order the Tab key walks it.
void MASMEDIA::buildControls()
{
    QFrame* header = frame(0);
    auto* grid = new QGridLayout(header);
    int row = 0;
    // The lambdas capture row by reference, so they place widgets on whichever row is current;
    // codeRow does not advance it, which lets nameBox fill column 2 of the same row.
    auto label = [&](const QString& caption) { grid->addWidget(new QLabel(caption, header), row, 0); };
    auto nameBox = [&](int index, const QString& toolTip) {
        QLineEdit* box = addTextBox(index, header, toolTip, 60);
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
        grid->addWidget(box, row, 2);
    };
    auto codeRow = [&](const QString& caption, int index, const QString& toolTip, int maxLength) {
        label(caption);
        grid->addWidget(addTextBox(index, header, toolTip, maxLength), row, 1);
    };

    codeRow(QStringLiteral("Media Type"), 2, QStringLiteral("Media Type, D - DVD, V - VCD"), 4);
    nameBox(15, QStringLiteral("Media Category Name"));
    ++row;
    // Seven characters fit a prefix pair of two and a five-digit number, such as DE00042.
    codeRow(QStringLiteral("Movie Id."), 0, QStringLiteral("Movie Id."), 7);
    ++row;
    label(QStringLiteral("Movie Name"));
    grid->addWidget(addTextBox(1, header, QStringLiteral("Movie Name"), 100), row++, 1, 1, 2);
    codeRow(QStringLiteral("Category"), 3, QStringLiteral("Movie Category"), 4);
    nameBox(16, QStringLiteral("Movie Category Name"));
    ++row;
    codeRow(QStringLiteral("Language"), 4, QStringLiteral("Language"), 4);
    nameBox(17, QStringLiteral("Language Name"));
    ++row;
    label(QStringLiteral("Actors"));
    grid->addWidget(addTextBox(5, header, QStringLiteral("Actors"), 100), row++, 1, 1, 2);
    label(QStringLiteral("Purchase Date"));
    grid->addWidget(addDateBox(0, header), row++, 1);
    codeRow(QStringLiteral("Price"), 6, QStringLiteral("Price"), 12);
    text(6)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    ++row;
    codeRow(QStringLiteral("Location"), 7, QStringLiteral("Location"), 20);
    ++row;
    QCheckBox* suspend = addCheckBox(0, header, QStringLiteral("&Suspend"), QStringLiteral("Suspend"));
    suspend->setLayoutDirection(Qt::RightToLeft);
    grid->addWidget(suspend, row, 0);
    grid->setColumnMinimumWidth(1, 160);
    grid->setColumnMinimumWidth(2, 280);
}

// ---- hooks

Recordset MASMEDIA::BrowseQuery()
{
    MediaBrowse browse = MediaRegisterData::browse(*DbConnection);
    // The read tells whether each table holds a row, the map whether it is empty, hence the
    // negations.
    m_emptyTables = {{EmptyCodeTable::Table::MediaCategory, !browse.categoriesHeld},
                     {EmptyCodeTable::Table::MovieType, !browse.movieTypesHeld},
                     {EmptyCodeTable::Table::Language, !browse.languagesHeld}};
    return std::move(browse.codes);
}

// Explains a missing category, movie type or language by its code table being empty. An empty
// string means there is no such note: for the other boxes, for a table that holds rows, and for
// one not looked at since the map was cleared.
QString MASMEDIA::missingFieldNote(const FieldRef& box) const
{
    if (box.kind != FieldRef::Text)
        return QString();
    std::optional<EmptyCodeTable::Table> table;
    if (box.index == 2)
        table = EmptyCodeTable::Table::MediaCategory;
    else if (box.index == 3)
        table = EmptyCodeTable::Table::MovieType;
    else if (box.index == 4)
        table = EmptyCodeTable::Table::Language;
    return table && m_emptyTables.value(*table, false) ? EmptyCodeTable::message(*table) : QString();
}

void MASMEDIA::activatedAgain()
{
    // Another window may have filled a table meanwhile. With no entry the note stays away until
    // the box's next check reads the table again.
    m_emptyTables.clear();
}

int MASMEDIA::browsePlace(const Recordset&, const QString& code)
{
    return MediaRegisterData::browsePlace(*DbConnection, code);
}

QString MASMEDIA::savedRecordCode() const
{
    // After an add this is the code that saveStatements drew and inserted; in the other modes the
    // code box itself names the record.
    return FormMode == QLatin1String("A") ? m_insertedCode : trimmed(text(0));
}

void MASMEDIA::SetFieldLists()
{
    // In these lists T stands for text(), M for mskdt() and H for chk(), followed by the index.
    // The counts repeat the number of entries, here 6 and 10, and must change with them.
    RequiredFields = QStringLiteral("T2,T0,T1,T3,T4,T5");
    RequiredCount = 6;
    FocusOrder = QStringLiteral("T2,T0,T1,T3,T4,T5,M0,T6,T7,H0");
    FocusCount = 10;
}

// Splits the boxes into two groups per stage: "H" sets the code and category apart from the data,
// "D" sets the data apart from the code, and "A" puts them all in the second group. Any other
// stage gives two empty lists. The suspend box belongs to no group.
StagePaint MASMEDIA::fieldStage(const QString& stage) const
{
    const QStringList data{QStringLiteral("T1"), QStringLiteral("T2"), QStringLiteral("T3"),
                           QStringLiteral("T4"), QStringLiteral("T5"), QStringLiteral("T6"),
                           QStringLiteral("T7"), QStringLiteral("M0")};
    if (stage == QLatin1String("H"))
        return {{QStringLiteral("T0"), QStringLiteral("T2")},
                {QStringLiteral("T1"), QStringLiteral("T3"), QStringLiteral("T4"), QStringLiteral("T5"),
                 QStringLiteral("T6"), QStringLiteral("T7"), QStringLiteral("M0")}};
    if (stage == QLatin1String("D"))
        return {data, {QStringLiteral("T0")}};
    if (stage == QLatin1String("A"))
        return {{}, QStringList{QStringLiteral("T0")} + data};
    return {};
}

KeyFilters MASMEDIA::keyFilters() const
{
    return {true, {0, 2, 3, 4}, {6}};
}

QList<AmountBox> MASMEDIA::amountBoxes() const
{
    return {{6, {{QStringLiteral("MASMEDIA"), QStringLiteral("FPRICE")}}}};
}

QWidget* MASMEDIA::keyBox() const
{
    return text(0);
}

void MASMEDIA::FocusOrderEnd()
{
    chk(0)->setFocus(Qt::OtherFocusReason);
}

bool MASMEDIA::DateRule(DateBox* box)
{
    // A disc may be bought today at the latest: today's date passes, tomorrow's is refused and the
    // cursor goes back to the box.
    if (dateFromText(box->maskedText()) <= Clock::today())
        return true;
    Messages::show(QStringLiteral("Invalid Purchase Date"), QString(), Messages::Icon::Exclamation);
    box->setFocus(Qt::OtherFocusReason);
    return false;
}

std::optional<FieldLookup> MASMEDIA::lookupFor(int textIndex) const
{
    switch (textIndex) {
    case 0:
        // Only an edit or a delete picks an existing disc; an add gets its code from the save, so
        // there is nothing to look up.
        if (FormMode != QLatin1String("E") && FormMode != QLatin1String("D"))
            return std::nullopt;
        // The list is narrowed to the category now in text(2), in line with checkMediaCode, which
        // accepts a disc only under that category.
        return FieldLookup{MediaRegisterData::discLookup(text(2)->text()), text(0), text(1)};
    case 2:
        return FieldLookup{MediaRegisterData::categoryLookup(), text(2), text(15)};
    case 3:
        return FieldLookup{MediaRegisterData::movieTypeLookup(), text(3), text(16)};
    case 4:
        return FieldLookup{MediaRegisterData::languageLookup(), text(4), text(17)};
    default:
        return std::nullopt;
    }
}

// ---- starting a command

void MASMEDIA::modeSteps(const QString& mode)
{
    if (mode == QLatin1String("A"))
        startAdd();
    else if (mode == QLatin1String("E"))
        startEdit();
    else if (mode == QLatin1String("D"))
        startDelete();
}

void MASMEDIA::startAdd()
{
    ClearFormFields(this);
    SetFieldColours(QStringLiteral("D"));
    // T0 is a required field, but the real code is not drawn until the save, so the placeholder
    // fills the box until DrawMediaCode overwrites it.
    text(0)->setText(KeyPlaceholder);
    text(2)->setText(CarryOver.category);
    text(1)->setText(CarryOver.name);
    text(3)->setText(CarryOver.movieType);
    text(4)->setText(CarryOver.language);
    text(5)->setText(CarryOver.actors);
    // Before the first add is committed CarryOver is not held: its strings are empty and the date
    // starts at today. Afterwards the last disc's date is repeated exactly as its box held it.
    mskdt(0)->setMaskedText(CarryOver.held ? CarryOver.date : Clock::today().toString(DateFormat));
    text(6)->setText(CarryOver.price);
    text(7)->setText(CarryOver.location);
    text(2)->setFocus(Qt::OtherFocusReason);
}

void MASMEDIA::startEdit()
{
    // With a disc on display its data can be edited at once. Otherwise the user starts at the
    // category, because checkMediaCode looks a disc up by category and code together.
    if (!isBlank(text(0))) {
        SetFieldColours(QStringLiteral("D"));
        text(1)->setFocus(Qt::OtherFocusReason);
    } else {
        text(2)->setFocus(Qt::OtherFocusReason);
    }
}

void MASMEDIA::startDelete()
{
    // A disc on display goes straight to DeleteRecord, which asks before it deletes; without one,
    // the code box is opened so that a disc can be called up.
    if (!isBlank(text(0))) {
        SetFieldColours(QStringLiteral("D"));
        DeleteRecord();
    } else {
        text(0)->setEnabled(true);
        text(0)->setFocus(Qt::OtherFocusReason);
    }
}

// ---- leaving the boxes

void MASMEDIA::checkField(int textIndex)
{
    switch (textIndex) {
    case 0:
        checkMediaCode();
        break;
    case 2:
        checkCategory();
        break;
    case 3:
        checkMovieType();
        break;
    case 4:
        checkLanguage();
        break;
    default:
        break;
    }
}

void MASMEDIA::refuse(QWidget* box, const QString& message)
{
    Messages::show(message, QString(), Messages::Icon::Exclamation);
    box->setFocus(Qt::OtherFocusReason);
}

void MASMEDIA::refuseCode(QWidget* box, const CodeRow& read, const QString& message,
                          EmptyCodeTable::Table table)
{
    refuse(box, read.tableEmpty ? EmptyCodeTable::message(table) : message);
}

void MASMEDIA::checkMediaCode()
{
    const QString code = trimmed(text(0));
    if (FormMode == QLatin1String("A")) {
        // For an add the check is reversed: a row found means that the code is taken.
        CheckRecordset = MediaRegisterData::discByCode(*DbConnection, code);
        if (!CheckRecordset.isEmpty()) {
            refuse(text(0), QStringLiteral("This Code already exist!!"));
            return;
        }
        SetFieldColours(QStringLiteral("D"));
        setStatusPanelText(2, QString());
        return;
    }
    // The disc is read as it is shown, and shown by the display that takeFoundRecord runs.
    CheckRecordset = MediaRegisterData::shownDisc(*DbConnection, code, text(2)->text());
    if (CheckRecordset.isEmpty()) {
        refuse(text(0), QStringLiteral("Invalid Movie Id."));
        return;
    }
    // Must be set before takeFoundRecord, since the display it runs takes the reading from here
    // and so needs no second query.
    m_calledUp = CheckRecordset;
    takeFoundRecord(CheckRecordset);
}

void MASMEDIA::checkCategory()
{
    const CodeRow read = MediaRegisterData::category(*DbConnection, text(2)->text());
    // Recorded whether or not the code is found, so that missingFieldNote follows the latest
    // reading of the table.
    m_emptyTables.insert(EmptyCodeTable::Table::MediaCategory, read.tableEmpty);
    const Recordset& category = read.row;
    if (category.isEmpty()) {
        refuseCode(text(2), read, QStringLiteral("Invalid Media Category"),
                   EmptyCodeTable::Table::MediaCategory);
        return;
    }
    text(15)->setText(category.text(QStringLiteral("FCATDESC")));
    // In an add the cursor jumps over T0, the next box in FocusOrder, because the save draws the
    // code.
    if (FormMode == QLatin1String("A"))
        text(1)->setFocus(Qt::OtherFocusReason);
}

void MASMEDIA::checkMovieType()
{
    // Trimmed like the value discOnScreen stores, so the code checked is the code saved.
    const CodeRow read = MediaRegisterData::movieType(*DbConnection, trimmed(text(3)));
    m_emptyTables.insert(EmptyCodeTable::Table::MovieType, read.tableEmpty);
    CheckRecordset = read.row;
    if (CheckRecordset.isEmpty()) {
        refuseCode(text(3), read, QStringLiteral("Invalid Category Code"), EmptyCodeTable::Table::MovieType);
        return;
    }
    text(16)->setText(CheckRecordset.text(QStringLiteral("FTYPEDESC")));
}

void MASMEDIA::checkLanguage()
{
    const CodeRow read = MediaRegisterData::language(*DbConnection, trimmed(text(4)));
    m_emptyTables.insert(EmptyCodeTable::Table::Language, read.tableEmpty);
    CheckRecordset = read.row;
    if (CheckRecordset.isEmpty()) {
        refuseCode(text(4), read, QStringLiteral("Invalid maslang Code"), EmptyCodeTable::Table::Language);
        return;
    }
    text(17)->setText(CheckRecordset.text(QStringLiteral("FLANGDESC")));
}

// ---- showing and deleting a disc

// The disc the code box's check called up, else the one rsdisp stands on, read with the names it shows.
void MASMEDIA::display_record(Recordset& rsdisp, QString& tagname)
{
    // Taking the reading also empties the member, so a later display cannot show an old disc
    // again.
    std::optional<Recordset> calledUp = std::exchange(m_calledUp, std::nullopt);
    frame(0)->setEnabled(true);
    // Cleared before anything is read, so that when no disc is found the boxes stay blank instead
    // of keeping the previous one's values.
    ClearFormFields(this);
    if (!calledUp) {
        // Without a code on display an empty Recordset stands in, and the filling below is
        // skipped.
        const std::optional<QString> code = codeOnDisplay(rsdisp);
        calledUp = code ? MediaRegisterData::shownDisc(*DbConnection, *code) : Recordset();
    }
    const Recordset& disc = *calledUp;
    if (!disc.isEmpty()) {
        text(0)->setText(disc.text(QStringLiteral("FMEDIACODE")));
        text(1)->setText(disc.text(QStringLiteral("FMEDIANAME")));
        text(2)->setText(disc.text(QStringLiteral("FMEDIATYPE")));
        text(3)->setText(disc.text(QStringLiteral("FMOVIETYPE")));
        text(4)->setText(disc.text(QStringLiteral("FLANGCODE")));
        text(5)->setText(disc.text(QStringLiteral("FACTOR")));
        // A price that was never entered shows as a blank box, so it can be told from a price of
        // zero.
        text(6)->setText(disc.isNull(QStringLiteral("FPRICE"))
                             ? QString()
                             : disc.money(QStringLiteral("FPRICE")).plainText());
        text(7)->setText(disc.text(QStringLiteral("FLOCATION")));
        const QDate bought = disc.date(QStringLiteral("FDOP"));
        mskdt(0)->setMaskedText(bought.isValid() ? bought.toString(DateFormat) : QString(DateBox::EmptyDate));
        text(15)->setText(disc.text(QStringLiteral("FCATDESC")));
        text(16)->setText(disc.text(QStringLiteral("FTYPEDESC")));
        text(17)->setText(disc.text(QStringLiteral("FLANGDESC")));
        // Only "T" ticks the box; it is the value the register's update writes for a suspended
        // disc.
        chk(0)->setChecked(disc.text(QStringLiteral("FSUSPEND")) == QLatin1String("T"));
    }
    setStatusPanelText(2, FormMode == QLatin1String("Z") ? BrowseHint : EditHint);
    if (isBrowseWord(tagname)) {
        // The focus leaves the boxes before the frame is disabled, as Qt would otherwise move it
        // on from a disabled box by itself.
        takeFocusFromFields();
        frame(0)->setEnabled(false);
    }
}

void MASMEDIA::DeleteRecord()
{
    // The window goes idle first, so that disabling the header runs no leave check.
    auto backToIdle = [this] {
        FormMode = QStringLiteral("Z");
        ClearFormFields(this);
        SetFieldColours(QStringLiteral("A"));
        // Enabled again after the "A" stage. While the frame is disabled the box stays closed with
        // it, and it opens as soon as the frame does.
        text(0)->setEnabled(true);
        takeFocusFromFields();
        frame(0)->setEnabled(false);
        SetToolbarMode(QStringLiteral("N"));
    };
    try {
        if (!Messages::ask(QStringLiteral("Confirm deletion"), QStringLiteral("Delete"))) {
            backToIdle();
            return;
        }
        bool deleted = false;
        {
            // The inner block ends the transaction before any message appears, so no lock is held
            // while the user reads it.
            Transaction transaction(*DbConnection);
            deleted = MediaRegisterData::deleteDiscUnlessIssued(transaction, trimBlanks(text(0)->text()));
            transaction.commit();
        }
        if (!deleted) {
            Messages::show(QStringLiteral("Movie Data exist in Issue details"), QString(),
                           Messages::Icon::Exclamation);
            backToIdle();
            return;
        }
        // Has to come before backToIdle, which clears the box this code is read from.
        browseRecordDeleted(trimBlanks(text(0)->text()));
        backToIdle();
    } catch (const DbError& e) {
        // An error inside the transaction block arrives here without backToIdle having run, so the
        // disc stays on display in the current mode.
        Messages::show(e.text(), Message, Messages::Icon::Exclamation);
    }
}

// ---- saving

bool MASMEDIA::saveStatements(Transaction& transaction)
{
    // Reset at each save, so that an edit or a failed add leaves nothing for afterSaveCommitted to
    // announce.
    m_inserted = {};
    if (FormMode == QLatin1String("A")) {
        QString pair;
        qint64 number = 0;
        // Must precede discOnScreen, which reads the drawn code from text(0); before the draw the
        // box holds the placeholder. On false the user has already been told why.
        if (!DrawMediaCode(transaction, pair, number))
            return false;
        MediaDisc disc = discOnScreen();
        disc.user = CurrentUser;
        MediaRegisterData::insertDisc(transaction, disc);
        // The counter moves in the same transaction as the insert, so the number is used up only
        // if the disc is stored.
        advanceMediaCounter(transaction, pair, number);
        // Kept aside instead of going to CarryOver directly, since the transaction is not yet
        // committed here.
        m_inserted = boxValues();
        m_insertedCode = disc.code;
    } else if (FormMode == QLatin1String("E")) {
        MediaRegisterData::updateDisc(transaction, discOnScreen());
    }
    return true;
}

// The code of a new disc, drawn inside the save's transaction; it goes into the code box.
bool MASMEDIA::DrawMediaCode(Transaction& transaction, QString& pair, qint64& number)
{
    const MediaCodeDraw draw = drawMediaCode(transaction, text(2)->text(), text(4)->text());
    switch (draw.outcome) {
    case MediaCodeDraw::Outcome::NoPrefix:
        Messages::show(QStringLiteral("Prefix is not Created for this Category / Language"), QString(),
                       Messages::Icon::Exclamation);
        return false;
    case MediaCodeDraw::Outcome::NoPrefixYet:
        Messages::show(EmptyCodeTable::message(EmptyCodeTable::Table::Prefix), QString(),
                       Messages::Icon::Exclamation);
        return false;
    case MediaCodeDraw::Outcome::TooShort:
        // The short code is shown so the user can see what is wrong: pair "D" and number 7 give
        // D00007, six characters instead of seven.
        text(0)->setText(draw.code);
        Messages::show(QStringLiteral("Not a valid No."), QString(), Messages::Icon::Exclamation);
        return false;
    case MediaCodeDraw::Outcome::Drawn:
        break;
    }
    // Pair "DE" with a last number of 41 gives DE00042, if that code is free. The caller receives
    // pair and number only on this path.
    text(0)->setText(draw.code);
    pair = draw.pair;
    number = draw.number;
    return true;
}

void MASMEDIA::afterSaveCommitted()
{
    // Not held after an edit, which carries nothing over and announces no number.
    if (!m_inserted.held)
        return;
    CarryOver = m_inserted;
    m_inserted = {};
    Messages::show(text(2)->text() + QStringLiteral(" No. is: ") + m_insertedCode, QString(),
                   Messages::Icon::Information);
}

// Gathers the values to be stored, with the blanks around the texts removed; boxValues, by
// contrast, keeps the raw text for refilling the boxes. The user is left to saveStatements, which
// sets it for an add.
MediaDisc MASMEDIA::discOnScreen() const
{
    MediaDisc disc;
    disc.category = trimmed(text(2));
    disc.code = trimmed(text(0));
    disc.name = trimmed(text(1));
    disc.movieType = trimmed(text(3));
    disc.language = trimmed(text(4));
    disc.actors = trimmed(text(5));
    disc.price = Money::leadingNumber(text(6)->text());
    disc.purchaseDate = dateFromText(mskdt(0)->maskedText());
    disc.location = trimmed(text(7));
    disc.suspended = chk(0)->isChecked();
    return disc;
}

MASMEDIA::CarryOverValues MASMEDIA::boxValues() const
{
    CarryOverValues values;
    values.held = true;
    values.category = text(2)->text();
    values.name = text(1)->text();
    values.movieType = text(3)->text();
    values.language = text(4)->text();
    values.actors = text(5)->text();
    values.date = mskdt(0)->maskedText();
    values.price = text(6)->text();
    values.location = text(7)->text();
    return values;
}
