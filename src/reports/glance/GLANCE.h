#pragma once

#include "GlanceFigures.h"
#include "GlancePeriod.h"
#include "mainwindow/CommandTarget.h"

#include <QList>
#include <QWidget>

class DateBox;
class GlanceReader;
class QChartView;
class QComboBox;
class QLabel;
class QPushButton;
class QTableWidget;

// The window "Shop at a Glance . . .": four charts of the takings, the discs out, the titles issued most
// and the money owed, each with its figures in a small table under it, for the period chosen at the top
// (the last 30 days at first). The window shows at once; the figures are read off its thread and each
// chart is drawn as its figures arrive, the busy pointer over the window meanwhile and "Cancel" (or Esc)
// stopping the reading. "Print" prints the four charts on one A4 page, landscape; "Save as PDF" and "Save
// as PNG" write them into the program folder.
class GLANCE : public QWidget, public CommandTarget
{
    Q_OBJECT
public:
    enum Chart { Takings, DiscsOut, TopTitles, MoneyOwed, ChartCount };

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
    // The files written, or an empty text when nothing was written (a message said why).
    QString saveAsPdf();
    QString saveAsPng();

    // ---- the window's parts as the operator sees them
    bool isReading() const;
    GlancePeriod period() const { return m_period; }
    QComboBox* periodList() const { return m_periodList; }
    DateBox* fromBox() const { return m_from; }
    DateBox* toBox() const { return m_to; }
    QChartView* chartView(Chart chart) const { return m_views.at(chart); }
    QTableWidget* table(Chart chart) const { return m_tables.at(chart); }
    QList<QWidget*> chartWidgets() const;
    // True once the chart shows figures read for the current period.
    bool isDrawn(Chart chart) const { return m_drawn.at(chart); }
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
    void periodChosen();
    void startReading();
    void readingFinished(bool cancelled);
    void drawTakings(const GlanceFigures::Takings& takings);
    void drawDiscsOut(const GlanceFigures::DiscsOut& out);
    void drawTopTitles(const QList<GlanceFigures::TitleIssues>& titles);
    void drawMoneyOwed(const GlanceFigures::MoneyOwed& owed);
    void chartDrawn(Chart chart);
    QString heading() const;
    bool allDrawn() const;

    QComboBox* m_periodList = nullptr;
    DateBox* m_from = nullptr;
    DateBox* m_to = nullptr;
    QPushButton* m_show = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_pdf = nullptr;
    QPushButton* m_png = nullptr;
    QLabel* m_status = nullptr;
    QList<QChartView*> m_views;
    QList<QTableWidget*> m_tables;
    QList<bool> m_drawn;
    GlanceReader* m_reader = nullptr;
    GlancePeriod m_period;
    bool m_started = false;
};
