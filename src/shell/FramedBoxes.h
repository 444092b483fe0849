#pragma once

#include <QList>

#include <utility>

class QDialog;
class QFrame;
class QLabel;
class QPushButton;
class QWidget;

// The look of the small dialogs that ask for a few values (the first start's connection dialog, the move
// of the shop to a server): each label beside its box, the rows in a grid inside the box frame, the buttons
// below them on the right, the dialog as large as they need and no larger.
void layOutFramedBoxes(QDialog& dialog, QFrame& frame, const QList<std::pair<QLabel*, QWidget*>>& rows,
                       const QList<QPushButton*>& buttons);
