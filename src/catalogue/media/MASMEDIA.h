#pragma once

#include "DataEntryForm.h"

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
    bool DrawMediaCode(Transaction& transaction, QString& pair, qint64& number);
    MediaDisc discOnScreen() const;
    CarryOverValues boxValues() const;

    CarryOverValues CarryOver;
    std::optional<Recordset> m_calledUp; // called up by the code box's check, for the display it runs
    CarryOverValues m_inserted;          // the disc the running save inserts, for CarryOver once committed
    QString m_insertedCode;
};
