#pragma once

#include "ReportTextBoxes.h"
#include "lookup/LookupRequest.h"

#include <QString>

#include <functional>

class QLineEdit;
class ReportForm;

// A pair of From and To code boxes in a report window's criteria frame: the hint on entering a box, F1
// with the pair's pick-list (the box then holds the chosen code, or nothing after Esc), typed characters
// in capitals (and, where the pair says so, an apostrophe typed as a backquote), the required-box check
// when a box is left and, when From is left forward, the pair's default for To. The reports read both
// texts as they stand and bind them. MemberCodeRange and MediaCodeRange are the two pairs.
class CodeRange : public ReportTextBoxes
{
public:
    struct Boxes {
        int fromIndex = 0; // text(fromIndex) and text(toIndex) of the window
        int toIndex = 1;
        QString label;
        QString fromToolTip;
        QString toToolTip;
        int maxLength = 15;
        bool apostropheRule = false; // a typed apostrophe becomes a backquote
        bool upperCase = true;       // typed letters become capitals
        LookupRequest lookup;        // the pick-list of F1
        // When set, the pick-list's filter as it stands when F1 is pressed (it may read other boxes).
        std::function<SqlCondition()> lookupFilter;
        bool receivesName = false; // F1 puts the chosen row's name into the box instead of its code
    };

    CodeRange(ReportForm& form, Boxes boxes);

    QLineEdit* fromBox() const { return m_from; }
    QLineEdit* toBox() const { return m_to; }
    QString fromText() const;
    QString toText() const;

    // ---- ReportTextBoxes
    bool owns(int textIndex) const override;
    KeyFilters keyFilters() const override;
    void lookup(int textIndex) override;
    void leftForward(int textIndex) override;

protected:
    // From was left forward with this text: the pair's default for To.
    virtual void fromLeft(const QString& fromText) = 0;

private:
    Boxes m_boxes;
    QLineEdit* m_from = nullptr;
    QLineEdit* m_to = nullptr;
};

// The classic Val of a text: the number at its start (blanks skipped, a sign, digits and one decimal
// point), 0 when it begins with anything else.
double leadingNumber(const QString& text);
