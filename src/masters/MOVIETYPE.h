#pragma once

#include "GridMasterForm.h"

// The movie types (table MOVIETYPE); lists to a protected spreadsheet.
class MOVIETYPE : public GridMasterForm
{
    Q_OBJECT
public:
    explicit MOVIETYPE(QWidget* parent = nullptr);
};
