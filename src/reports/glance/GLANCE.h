#pragma once

#include "GlancePage.h"
#include "GlancePeriod.h"
#include "mainwindow/CommandTarget.h"

#include <QByteArray>
#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class DateBox;
class GlanceChartView;
class GlanceReader;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;

// The window "Shop at a Glance . . .": four charts of the takings, the discs out, the titles issued most
// and the money owed for the period chosen at the top (the last 30 days at first), and under "Figures" the
// same figures as tables. The window opens maximised and shows at once; the figures are read off its
// thread and each chart is drawn as its figures arrive, the busy pointer over the window meanwhile and
// "Cancel" (or Esc) stopping the reading. A chart shows the figures of the period its heading names, or
// none and says why (being read, cancelled, not read). "Print" prints the charts as the window shows them
// on one A4 page, landscape; "Save as PDF" and "Save as PNG" save that page where the owner chooses,
// proposing the program folder and a name with the period.
class GLANCE : public QWidget, public CommandTarget
{
    Q_OBJECT
public:
    using Chart = GlancePage::Chart;

    explicit GLANCE(QWidget* parent = nullptr);
    ~GLANCE() override;

    // ---- CommandTarget
    QString formName() const override { return QStringLiteral("GLANCE"); }
    QWidget* formWidget() override { return this; }
    void firstActivation() override;
    // "print" prints the page; "preview" reads the figures again.
    void VPSproc(QString& operation) override;

    // ---- what the operator does
    // Reads the period from the list (and the two dates) and the figures anew.
    void showPeriod();
    void cancelReading();
    void printPage();
    // The file written, or an empty text when nothing was written (cancelled, or a message said why).
    QString saveAsPdf();
    QString saveAsPng();

    // ---- the window's parts as the operator sees them
    bool isReading() const;
    // What the charts show: their period and figures.
    const GlancePage& page() const { return m_page; }
    GlancePeriod period() const { return m_page.period(); }
    QComboBox* periodList() const { return m_periodList; }
    DateBox* fromBox() const { return m_from; }
    DateBox* toBox() const { return m_to; }
    QTabWidget* tabs() const { return m_tabs; }
    GlanceChartView* chartView(Chart chart) const { return m_views.at(chart); }
    QTableWidget* table(Chart chart) const { return m_tables.at(chart); }
    // True once the chart shows figures read for the page's period.
    bool isDrawn(Chart chart) const { return m_page.isDrawn(chart); }
    QString statusText() const;

Q_SIGNALS:
    // The reading ended (all drawn, cancelled or failed).
    void readingEnded();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void buildControls();
    QWidget* buildCharts();
    QWidget* buildTables();
    void periodChosen();
    // The period the list and the boxes name now; none while a typed date is not a valid one.
    std::optional<GlancePeriod> chosenPeriod() const;
    void noteChosenPeriod();
    void startReading(const GlancePeriod& period);
    void readingFinished(bool cancelled);
    void draw(Chart chart);
    QString saveAs(const QString& suffix, const QString& filter,
                   const std::function<QByteArray(const GlancePage&)>& bytes);

    QComboBox* m_periodList = nullptr;
    DateBox* m_from = nullptr;
    DateBox* m_to = nullptr;
    QPushButton* m_show = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_pdf = nullptr;
    QPushButton* m_png = nullptr;
    QTabWidget* m_tabs = nullptr;
    QLabel* m_status = nullptr;
    QList<GlanceChartView*> m_views;
    QList<QTableWidget*> m_tables;
    GlanceReader* m_reader = nullptr;
    GlancePage m_page;
    bool m_failed = false; // the reading under way told a failure
    bool m_started = false;
};
