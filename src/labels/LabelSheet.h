#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

// A sheet of labels, every length in millimetres: the kind of sheet (three A4 sheets of ready-cut labels and
// a continuous roll of one label a row), the label's size, the margins from the paper's top and left edges
// and the gaps between neighbouring labels. An A4 sheet holds its kind's columns and rows of labels; the
// roll makes one page of each label: the top and left margins, the label, and the gap to the next label.
struct LabelSheet {
    enum class Kind { A4By24, A4By21, A4By14, Roll };
    static constexpr int KindCount = 4;

    Kind kind = Kind::A4By24;
    double labelWidth = 70;
    double labelHeight = 37;
    double top = 0;
    double left = 0;
    double columnGap = 0;
    double rowGap = 0;

    // The sheet as its maker cuts it (the roll: 50 by 25 mm labels), margins and gaps included.
    static LabelSheet standard(Kind kind);
    // The sheet's name in the window's list.
    static QString name(Kind kind);
    // The sheet's key in the settings file.
    static QString key(Kind kind);

    bool isRoll() const { return kind == Kind::Roll; }
    int columns() const;
    int rows() const;
    int labelsPerPage() const { return columns() * rows(); }
    QSizeF pageSize() const;
    // True when every label lies on the paper (within a hundredth of a millimetre).
    bool fitsPaper() const;

    // Where the labels go: the page (from 0) and the label's rectangle on it. The first label goes on the
    // first free place of the first page (row and column from 1; the roll has no used places), the others
    // follow row by row, and each later page starts at its first place.
    struct Place {
        int page = 0;
        QRectF rect;
    };
    QList<Place> places(int count, int firstRow = 1, int firstColumn = 1) const;
    // The rectangle of the label at (row, column), both from 1.
    QRectF labelRect(int row, int column) const;
};
