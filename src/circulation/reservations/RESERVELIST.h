#pragma once

#include "ReportForm.h"

// The window of the report "Reservations" ("Reservations Report . . ."): the range of dates of the
// collected and expired reservations; Preview writes the report (ReservationReport).
class RESERVELIST : public ReportForm
{
    Q_OBJECT
public:
    explicit RESERVELIST(QWidget* parent = nullptr);

    void Gen_Report_Data() override;

protected:
    void SetFieldLists() override;
    // Its few rows are read whole.
    bool streamsRows() const override { return false; }
};
