#pragma once

#include "ReportForm.h"

// The web export window "Export to Web . . .": From and To purchase dates; Preview writes WEBEXPORT.csv in
// the program folder (no report file, no preview) and tells the outcome in a message. The file stays when
// the window closes; the shop collects it from the program folder.
class EXPORTWEB : public ReportForm
{
    Q_OBJECT
public:
    explicit EXPORTWEB(QWidget* parent = nullptr);

    void Gen_Report_Data() override { Gen_Report_Data_CSV(); }
    void Gen_Report_Data_CSV();

protected:
    void SetFieldLists() override;
};
