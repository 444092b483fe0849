#pragma once

#include "CategoryLists.h"
#include "printing/ReportFileName.h"

#include <QString>

#include <functional>

// The Preview command of the rental-rates and prefix windows: the list of the category in the window's
// category box, written to the window's report file (chosen at its first list and kept) and shown in the
// preview, which deletes it. Each window owns one.
class CategoryListCommand
{
public:
    using Writer = CategoryLists::Outcome (*)(Connection&, const QString& categoryBox, const QString& path);
    // Panel 1 of the window's status bar.
    using StatusPanel = std::function<void(const QString& text)>;

    CategoryListCommand(Writer writer, StatusPanel statusPanel);

    // "preview": "Generating, Please Wait ..." while the list is written, then the preview when it was
    // written. "print" and "spool" do nothing.
    void VPSproc(const QString& operation, const QString& categoryBox);
    // Writes the list with the busy pointer; says why when nothing was written.
    void Gen_Report_Data(const QString& categoryBox);

    bool reportWritten() const { return m_reportWritten; }
    // The report file; empty until the first list chose it.
    const QString& reportFile() const { return m_chosenPath; }

private:
    Writer m_writer;
    StatusPanel m_statusPanel;
    ReportFileName m_reportFileName;
    QString m_chosenPath;
    bool m_reportWritten = false;
};
