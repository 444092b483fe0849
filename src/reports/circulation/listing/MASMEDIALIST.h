#pragma once

#include "ReportForm.h"
#include "ReportTextBoxes.h"

#include <memory>

class MediaCodeRange;

// The media listing window "Movie Listing . . .": the category box (F1 offers the categories, leaving it
// checks the code), four bounded ranges (disc codes, names, languages, movie types; F1 on the codes and
// names offers the discs of the typed category), the order box (B, I or N) and "&Bags Only", every box
// required. Preview writes the listing. No date boxes and no list.
class MASMEDIALIST : public ReportForm, private ReportTextBoxes
{
    Q_OBJECT
public:
    static inline const QString OrderMessage =
        QStringLiteral("Enter B - Bagwise, I - Id.wise, N - Namewise Listing");

    explicit MASMEDIALIST(QWidget* parent = nullptr);
    ~MASMEDIALIST() override;

    void Gen_Report_Data() override;

protected:
    void SetFieldLists() override;

private:
    // ---- ReportTextBoxes: the category box text(5) and the order box text(4)
    bool owns(int textIndex) const override;
    KeyFilters keyFilters() const override;
    void lookup(int textIndex) override;
    void leftForward(int textIndex) override;

    std::unique_ptr<MediaCodeRange> m_codes;
    std::unique_ptr<MediaCodeRange> m_names;
    std::unique_ptr<MediaCodeRange> m_languages;
    std::unique_ptr<MediaCodeRange> m_movieTypes;
};
