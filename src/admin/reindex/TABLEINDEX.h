#pragma once

#include "mainwindow/CommandTarget.h"

#include <QWidget>

class QCheckBox;
class QListWidget;
class QPushButton;
class QStatusBar;

// "Index tables . . .": the database's tables with a check box each; "&Index" rebuilds the indexes of the
// ticked tables, clearing each tick when its table is done, then closes the window. It takes the toolbar's
// Exit command only. chkAll "&All Tables", lstTables, cmdIndex "&Index", StatusBar1.
class TABLEINDEX : public QWidget, public CommandTarget
{
    Q_OBJECT
public:
    explicit TABLEINDEX(QWidget* parent = nullptr);

    QString formName() const override { return QStringLiteral("TABLEINDEX"); }
    QWidget* formWidget() override { return this; }
    void firstActivation() override;

    QCheckBox* chkAll() const { return m_all; }
    QListWidget* lstTables() const { return m_list; }
    QPushButton* cmdIndex() const { return m_index; }
    QString statusText() const;

    void cmdIndex_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void chkAll_Click();

    QCheckBox* m_all = nullptr;
    QListWidget* m_list = nullptr;
    QPushButton* m_index = nullptr;
    QStatusBar* m_status = nullptr;
};
