#pragma once

#include "Code128.h"
#include "LabelSheet.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QPagedPaintDevice;
class QPainter;

// What one label shows: its code as Code 128 bars, lines of text above the bars (the first one bold where
// asked: a member card's shop name) and below them (the code itself, a disc's title). A line too long
// for the label is cut to fit.
struct LabelFace {
    QString code;
    QStringList above;
    QStringList below;
    bool firstLineBold = false;
};

// A run of labels laid out on a sheet, ready to paint on any printer or PDF writer. Every length is in
// millimetres on the paper, whatever the device's resolution: a label keeps the sheet's size, its bars the
// same width on every device, a module never narrower than MinModule (the narrowest a common scanner reads)
// nor wider than MaxModule. Where the device's dots allow, a module is a whole number of dots.
class LabelRun
{
public:
    static constexpr double MinModule = 0.25;
    static constexpr double MaxModule = 0.5;

    // The run, or the reason it cannot be printed (nothing is printed then): a code Code 128 cannot carry,
    // a code whose bars would be narrower than MinModule, labels too low for their text and bars, labels
    // that do not fit on the paper with the sheet's margins and gaps.
    struct Prepared;
    static Prepared prepare(const QList<LabelFace>& faces, const LabelSheet& sheet, int firstRow = 1,
                            int firstColumn = 1);

    const LabelSheet& sheet() const { return m_sheet; }
    int labelCount() const { return int(m_labels.size()); }
    int pageCount() const;
    // The module width of a label's bars before the device's dots are counted, in millimetres.
    double moduleWidth(int label) const;

    // Sets the device's page to the sheet's paper with no margins, then paints every page. False when the
    // device cannot be painted on.
    bool print(QPagedPaintDevice& device) const;
    // Paints one page on a painter whose device's origin is the paper's top-left corner.
    void paintPage(QPainter& painter, int page) const;

private:
    struct Label {
        LabelFace face;
        Code128Bars bars;
        double module = 0;
        LabelSheet::Place place;
    };
    struct Fonts;
    void paintLabel(QPainter& painter, const Label& label, double dotsPerMm, const Fonts& fonts) const;

    LabelSheet m_sheet;
    QList<Label> m_labels;
};

struct LabelRun::Prepared {
    std::optional<LabelRun> run;
    QString refusal; // why there is no run
};
