#pragma once

#include "CodeRow.h"
#include "DataEntryForm.h"
#include "fields/EmptyCodeTable.h"

#include <QMap>

#include <QString>

#include <optional>

struct MediaDisc;

// The media register "Media Details . . .": one row of MASMEDIA per disc the shop owns. A new disc's code
// is drawn by the save from the prefix pair of its category and language (DrawMediaCode); the next add
// starts from the values of the disc added last (CarryOver).
//
// Boxes: text(2) category, text(0) media code, text(1) movie name, text(3) movie type, text(4) language,
// text(5) actors, mskdt(0) purchase date, text(6) price, text(7) location, chk(0) suspended; text(15),
// text(16) and text(17) show the names of the category, movie type and language.
class MASMEDIA : public DataEntryForm
{
    Q_OBJECT
public:
    static inline const QString KeyPlaceholder = QStringLiteral("MOVID");

    explicit MASMEDIA(QWidget* parent = nullptr);

    QString formName() const override { return QStringLiteral("MASMEDIA"); }
    void display_record(Recordset& rsdisp, QString& tagname) override;
    // The confirmed delete of the disc on display.
    void DeleteRecord() override;

protected:
    Recordset BrowseQuery() override;
    int browsePlace(const Recordset& browseList, const QString& code) override;
    QString savedRecordCode() const override;
    void SetFieldLists() override;
    StagePaint fieldStage(const QString& stage) const override;
    KeyFilters keyFilters() const override;
    QList<AmountBox> amountBoxes() const override;
    QWidget* keyBox() const override;
    void FocusOrderEnd() override;
    bool DateRule(DateBox* box) override;
    std::optional<FieldLookup> lookupFor(int textIndex) const override;
    void checkField(int textIndex) override;
    void modeSteps(const QString& mode) override;
    QString missingFieldNote(const FieldRef& box) const override;
    void activatedAgain() override;
    bool saveStatements(Transaction& transaction) override;
    void afterSaveCommitted() override;

private:
    // The values of the disc added last, each as its box held it.
    struct CarryOverValues {
        bool held = false;
        QString category, name, movieType, language, actors, date, price, location;
    };

    void buildControls();
    void startAdd();
    void startEdit();
    void startDelete();
    void checkMediaCode();
    void checkCategory();
    void checkMovieType();
    void checkLanguage();
    void refuse(QWidget* box, const QString& message);
    // The window's refusal of a code its table lacks, or, where the table holds no row yet, where to make
    // one.
    void refuseCode(QWidget* box, const CodeRow& read, const QString& message, EmptyCodeTable::Table table);
    bool DrawMediaCode(Transaction& transaction, QString& pair, qint64& number);
    MediaDisc discOnScreen() const;
    CarryOverValues boxValues() const;

    CarryOverValues CarryOver;
    std::optional<Recordset> m_calledUp; // called up by the code box's check, for the display it runs
    CarryOverValues m_inserted;          // the disc the running save inserts, for CarryOver once committed
    QString m_insertedCode;
    // Whether the code tables of the category, movie type and language boxes were found empty: read as the
    // window opens and at each check of their boxes, forgotten when another window was in front.
    QMap<EmptyCodeTable::Table, bool> m_emptyTables;
};
