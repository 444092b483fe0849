#pragma once

// A report window for the template's own tests: two date boxes, a category list, a member-code pair
// (text 0 and 1), a media-code pair (text 2 and 3) and a check box. The field lists, the generator's
// output and the choice of a second generator are set by the test.

#include "CodeRange.h"
#include "MediaCodeRange.h"
#include "MemberCodeRange.h"
#include "ReportForm.h"
#include "printing/ReportFile.h"

#include <QCheckBox>
#include <QComboBox>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class TestReportWindow : public ReportForm
{
public:
    explicit TestReportWindow(QWidget* parent = nullptr)
        : ReportForm(QStringLiteral("TESTREPORT"), QStringLiteral("Test Report . . ."), parent)
    {
        addDateRange();
        addComboBox(0, QStringLiteral("DVD / VCD"));
        members = std::make_unique<MemberCodeRange>(*this);
        media = std::make_unique<MediaCodeRange>(*this, mediaOptions());
        addCheckBox(0, QStringLiteral("&Summary"));
    }

    std::unique_ptr<MemberCodeRange> members;
    std::unique_ptr<MediaCodeRange> media;

    QString required = QStringLiteral("M0,M1");
    QString order = QStringLiteral("M0,M1,C0,T0,T1,T2,T3,H0");
    // Lines of the report; none makes the generator find no row.
    QStringList lines{QStringLiteral("a line")};
    QStringList generatorsRun;
    // When set, the generator writes this file as an export instead of the report file.
    QString exportPath;
    bool exported = false;
    QList<ReportDates> datesSeen;
    // What the category list holds without any category.
    ReportLists::WithoutCategories withoutCategories = ReportLists::WithoutCategories::NoItem;

    // What a run without rows shows; the template's default when not set.
    using ReportForm::EmptyData;
    std::optional<EmptyData> empty;
    // When set, the export reports a failure so; failWith makes the generator fail with that text.
    using ReportForm::FailureMessage;
    std::optional<FailureMessage> exportFailure;
    QString failWith;

    using ReportForm::setActivationFocus;

protected:
    void SetFieldLists() override
    {
        RequiredFields = required;
        RequiredCount = int(required.split(QLatin1Char(',')).size());
        FocusOrder = order;
        FocusCount = int(order.split(QLatin1Char(',')).size());
    }
    void resetBoxes() override { fillCategoryList(cmb(0), true, withoutCategories); }
    void generate() override
    {
        if (chk(0)->isChecked())
            Gen_Report_Data_Sum();
        else
            Gen_Report_Data();
    }
    void Gen_Report_Data() override { write(QStringLiteral("detail")); }
    void Gen_Report_Data_Sum() { write(QStringLiteral("summary")); }

private:
    static MediaCodeRange::Options mediaOptions()
    {
        MediaCodeRange::Options options;
        options.fromIndex = 2;
        options.toIndex = 3;
        return options;
    }
    void write(const QString& generator)
    {
        generatorsRun << generator;
        datesSeen << reportDates();
        const auto writeLines = [this](const QString& path) {
            if (!failWith.isEmpty())
                throw std::runtime_error(failWith.toStdString());
            if (lines.isEmpty())
                return false;
            ReportFile file(path);
            for (const QString& line : std::as_const(lines))
                file.writeLine(line);
            file.commit();
            return true;
        };
        if (exportPath.isEmpty())
            runReport(writeLines, empty.value_or(EmptyData{}));
        else if (exportFailure)
            exported =
                runExport(exportPath, writeLines,
                          empty.value_or(EmptyData{QStringLiteral("Nothing to export")}), *exportFailure);
        else
            exported = runExport(exportPath, writeLines, QStringLiteral("Nothing to export"));
    }
};
