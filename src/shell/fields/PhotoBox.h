#pragma once

#include <QLabel>

// A picture box: a framed label that shows its picture scaled to the box, in the picture's own colours
// whether or not the box (or the frame it sits in) is enabled. A plain label draws its picture in the
// disabled style inside a locked frame. The theme leaves it unpainted (an image control).
class PhotoBox : public QLabel
{
public:
    explicit PhotoBox(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
