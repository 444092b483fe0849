#pragma once

#include "TextKeyFilter.h"

// A part of a report window that owns some of its text boxes (a code range): what F1, typing and leaving
// such a box do beyond the template's hint, focus walk and required-box check.
class ReportTextBoxes
{
public:
    virtual ~ReportTextBoxes() = default;

    virtual bool owns(int textIndex) const = 0;
    // The typing rules of the owned boxes.
    virtual KeyFilters keyFilters() const = 0;
    // F1 in an owned box.
    virtual void lookup(int textIndex) = 0;
    // An owned box was left forward and the shared leave check passed.
    virtual void leftForward(int textIndex) = 0;
};
