#pragma once

#include "GridMasterForm.h"

// The media categories (table MASCAT); lists as a text report.
class MASCAT : public GridMasterForm
{
    Q_OBJECT
public:
    explicit MASCAT(QWidget* parent = nullptr);
};
