#pragma once

#include "GridMasterForm.h"

// The languages (table MASLANG); lists to a protected spreadsheet.
class MASLANG : public GridMasterForm
{
    Q_OBJECT
public:
    explicit MASLANG(QWidget* parent = nullptr);
};
