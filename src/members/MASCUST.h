#pragma once

#include "DataEntryForm.h"
#include "MemberData.h"
#include "MemberPhotos.h"

#include <QString>

#include <optional>

class QLabel;

// The member register "Customer Details . . .": one row of MASCUST per member, with his membership
// categories (MEMTYPE), his referrer, his photo and his place in the address-label queue. A new member's
// code is drawn by the save (the code box shows "CNO" until then); the queue is written only while editing.
//
// Boxes: text(0) member code, text(1) name, text(3)-text(6) address, text(7) to text(9) phones and mobile,
// text(12) e-mail, text(13) profession (text(50) its description), text(10) deposit, mskdt(0) membership
// date, list(0) categories, Pic(0) the member's photo (a click opens photo capture), text(2) referrer's
// code, text(15) to text(22) and text(11) the referrer's details, Pic(1) his photo, chk(0) "&Print
// Address", lbrem the cancellation note.
class MASCUST : public DataEntryForm
{
    Q_OBJECT
public:
    explicit MASCUST(QWidget* parent = nullptr);

    QString formName() const override { return QStringLiteral("MASCUST"); }
    void firstActivation() override;
    void display_record(Recordset& rsdisp, QString& tagname) override;
    // The confirmed delete of the member on display.
    void DeleteRecord() override;

    QLabel* Pic(int index) const { return index == 0 ? m_memberPhoto : m_referrerPhoto; }
    QLabel* lbrem() const { return m_remarks; }
    // A click on the member photo box: photo capture for the code in the code box.
    void memberPhotoClicked();

protected:
    Recordset BrowseQuery() override;
    int browsePlace(const Recordset& browseList, const QString& code) override;
    QString savedRecordCode() const override;
    void SetFieldLists() override;
    StagePaint fieldStage(const QString& stage) const override;
    KeyFilters keyFilters() const override;
    QList<AmountBox> amountBoxes() const override;
    QWidget* keyBox() const override;
    void resetExtras() override;
    std::optional<FieldLookup> lookupFor(int textIndex) const override;
    void checkField(int textIndex) override;
    void modeSteps(const QString& mode) override;
    QString missingFieldNote(const FieldRef& box) const override;
    void activatedAgain() override;
    bool beforeSaveTransaction() override;
    bool saveStatements(Transaction& transaction) override;
    void saveRolledBack() override;
    void afterSaveCommitted() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void readCategories();
    void keepCategories(QList<MemberCategory> categories);
    void showCategories(const QList<MemberCategory>& list);
    QStringList tickedCategories() const;
    void checkMemberCode();
    void checkProfession();
    void checkReferrer();
    void refuse(QWidget* box, const QString& message, bool information = false);
    void showMember(const MemberCallUp& calledUp);
    void showReferrer(const Recordset& member, const Recordset& referrer);
    void showCapturedPhoto();
    MemberRecord memberOnScreen() const;

    QLabel* m_memberPhoto = nullptr;
    QLabel* m_referrerPhoto = nullptr;
    QLabel* m_remarks = nullptr;
    QList<MemberCategory> m_categories;     // every category as last read, none ticked (keepCategories)
    std::optional<MemberCallUp> m_calledUp; // called up by the code box's check, for the display it runs
    MemberPhotos::StagedPhoto m_staged;     // the capture copied into Photos/ for the running save
    QString m_drawnCode;                    // the code the running add save drew
    bool m_queueFull = false;               // the running save found no queue position left
    // Whether MASPROF was found empty: read as the window opens, as a new member's entry starts and at each
    // check of the profession box; forgotten when another window was in front.
    std::optional<bool> m_noProfessionYet;
};
