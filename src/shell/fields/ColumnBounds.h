#pragma once

#include "SpreadGridCell.h"

#include <QList>
#include <QString>

class QLineEdit;

// Fields bounded by the columns they are saved into, so that every value a field takes is one the save
// can store. The columns' widths and precisions come from the schema (SchemaColumn), never from a figure
// written at the field.

// A column a value is saved into, named as the schema names it ("RENTDET", "FRENT").
struct SavedColumn {
    QString table;
    QString column;
};

// The member's code, as every box that takes one saves or looks it up.
inline const SavedColumn MemberCodeColumn{QStringLiteral("MASCUST"), QStringLiteral("FCUSTCODE")};

// The characters a VARCHAR column holds (MASCUST.FCUSTCODE: 6). A box that takes such a code takes no more,
// so that its field hint names the width the code really has.
int textColumnLength(const SavedColumn& column);

// A number cell's format narrowed to what every column it is saved into stores: its range kept inside
// theirs (DECIMAL(12,2): -9999999999.99 to 9999999999.99); where the designed range is narrower it stays.
// A cell with more decimals than such a column keeps is a fault of the caller: std::logic_error.
SpreadCellFormat savedInto(SpreadCellFormat format, const QList<SavedColumn>& columns);

// A text box whose amount is saved into DECIMAL columns of two decimals. The box is typed into as every
// money box is (AmountTyping): its amounts run from 0 to the largest amount every one of its columns
// stores, with at most two decimals.
struct AmountBox {
    int index = 0; // in the window's `text` array
    QList<SavedColumn> columns;
};

// Widens the box, where it takes fewer characters, to take the largest amount its columns store written
// whole with its two decimals ("9999999999.99": 13 characters). What is typed is held to the amount's
// rule key by key (amountBoxTakes) whatever the box's length.
void fitAmountBoxLength(QLineEdit* box, const QList<SavedColumn>& columns);
// The box's rule in words, for the message refusing an amount: "Price takes rupees from 0 to 99999999.99".
QString amountRuleText(const QString& name, const QList<SavedColumn>& columns);
// True when the amount a box's text gives (the number at its start, as the windows read it) can be saved
// into the columns as typed: at most two decimals, never rounded to the paisa.
bool amountFits(const QString& boxText, const QList<SavedColumn>& columns);
// A character typed into such a box over its selection: true when the box takes it. One that breaks the
// rule (a minus sign, a third decimal, a digit past the largest amount) is refused in a message naming
// the rule it breaks (caption "Message", exclamation), the box named by its tooltip; one that is no part
// of an amount is dropped without a word. The box keeps what it held.
bool amountBoxTakes(QLineEdit* box, const QList<SavedColumn>& columns, QChar typed);
// The check of such a box, when it is left and before a save (a pasted text): an amount the columns cannot
// store is refused in a message naming the rule it breaks (caption "Message", exclamation), the box named
// by its tooltip, and the box takes the focus back. True when the amount fits.
bool checkAmountBox(QLineEdit* box, const QList<SavedColumn>& columns);
