#pragma once

#include "GridMasterForm.h"

// The employees (table MASEMP); lists as a text report.
class MASEMP : public GridMasterForm
{
    Q_OBJECT
public:
    explicit MASEMP(QWidget* parent = nullptr);
};
