#pragma once

#include "GridMasterForm.h"

// The professions of members (table MASPROF); lists as a text report.
class MASPROF : public GridMasterForm
{
    Q_OBJECT
public:
    explicit MASPROF(QWidget* parent = nullptr);
};
