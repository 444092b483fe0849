#pragma once

#include <QDialog>

#include <functional>

class QLabel;

// The schema builder window: "Configuring Database Please wait . . ." while the upgrade it was given runs.
// The upgrade starts once the window is shown; the window closes when it is done.
class FRMVERSION : public QDialog
{
    Q_OBJECT
public:
    explicit FRMVERSION(std::function<void()> upgrade, QWidget* parent = nullptr);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void activate();

    std::function<void()> m_upgrade;
    bool m_started = false;
    QLabel* m_label = nullptr;
};
