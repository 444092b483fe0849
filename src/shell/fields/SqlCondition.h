#pragma once

#include "BlankText.h"

#include <QString>
#include <QVariantList>

// A condition the program adds to a statement: text written in the code (constant column names and
// operators) with a "?" for every value, and the values bound to them in order. Never text typed by an
// operator or read from anywhere.
struct SqlCondition {
    QString text;
    QVariantList params;

    bool isEmpty() const { return trimBlanks(text).isEmpty(); }
};
