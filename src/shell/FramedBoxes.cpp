/*
 * Nests the layouts: the grid and the button row go into the frame's, the frame into the dialog's.
 * Both widgets must come without a layout, as Qt gives a widget only one.
 */
#include "FramedBoxes.h"

#include <QDialog>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

void layOutFramedBoxes(QDialog& dialog, QFrame& frame, const QList<std::pair<QLabel*, QWidget*>>& rows,
                       const QList<QPushButton*>& buttons)
{
    frame.setFrameShape(QFrame::Box);
    auto* grid = new QGridLayout;
    for (int row = 0; row < rows.size(); ++row) {
        grid->addWidget(rows[row].first, row, 0);
        grid->addWidget(rows[row].second, row, 1);
    }
    auto* buttonRow = new QHBoxLayout;
    // The stretch takes the spare width and pushes the buttons right.
    buttonRow->addStretch();
    for (QPushButton* button : buttons)
        buttonRow->addWidget(button);
    auto* inFrame = new QVBoxLayout(&frame);
    inFrame->addLayout(grid);
    inFrame->addLayout(buttonRow);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(&frame);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
