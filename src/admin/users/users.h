#pragma once

#include "DataEntryForm.h"
#include "PermissionTree.h"
#include "SignInFailures.h"

#include <optional>

class QTreeWidget;
class QTreeWidgetItem;

// "Permissions . . .": adds users, sets each user's section and menu permissions, and deletes users.
// text(0) the user name, text(5) the name again (shown only), text(6) the section; tvwoptions(0) the
// permission tree in frame(1). Browses the users by name. A new user's password is the user name.
// Beside the section, the latest wrong passwords at the sign-in of the user shown (lstfailures): the day,
// the time, the counter, and whether it is one of those in a row since the user last signed in.
class users : public DataEntryForm
{
    Q_OBJECT
public:
    explicit users(QWidget* parent = nullptr);

    QString formName() const override { return QStringLiteral("users"); }
    void display_record(Recordset& rsdisp, QString& tagname) override;

    QTreeWidget* tvwoptions(int index) const { return index == 0 ? m_treeWidget : nullptr; }
    // The tree's node of a key (for the operator's clicks in tests as in use).
    QTreeWidgetItem* node(const QString& key) const;
    const PermissionTree& permissions() const { return m_tree; }
    QTreeWidget* lstfailures() const { return m_failures; }

    // Rebuilds the tree: every node, unchecked.
    void AddItems();
    // The confirmed delete of the user on display.
    void DeleteRecord();

protected:
    Recordset BrowseQuery() override;
    void SetFieldLists() override;
    StagePaint fieldStage(const QString& stage) const override;
    KeyFilters keyFilters() const override;
    QWidget* keyBox() const override;
    void resetExtras() override;
    void browseToolbarExtras() override;
    void FocusOrderEnd() override;
    std::optional<FieldLookup> lookupFor(int textIndex) const override;
    void checkField(int textIndex) override;
    void modeSteps(const QString& mode) override;
    bool requiredFieldsFilled() override;
    bool saveStatements(Transaction& transaction) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The rows of UserFieldTable: the user name, then the section.
    struct FieldRow {
        int box;
        QString caption;
        bool checked = false;
    };

    void SetFieldTable();
    void showMarks();
    void nodeClicked(QTreeWidgetItem* item);
    void openPermissionFrame();
    void showFailures(const QList<SignInFailures::Failure>& failures);

    FieldRow UserFieldTable[2] = {{0, QStringLiteral("User Name")}, {6, QStringLiteral("Section")}};
    PermissionTree m_tree;
    QTreeWidget* m_treeWidget = nullptr;
    QTreeWidget* m_failures = nullptr;
    // The wrong passwords read with the user's row by the name's check, for display_record to show.
    std::optional<QList<SignInFailures::Failure>> m_failuresRead;
    QList<QTreeWidgetItem*> m_items;
    bool m_settingMarks = false;
};
