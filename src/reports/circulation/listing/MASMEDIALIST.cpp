/*
 * Collects the choices for the media listing and checks the two boxes the window looks after
 * itself, category and order. Four MediaCodeRange objects, built in the constructor, each serve
 * one pair of boxes. The code and name ranges filter their lookups by the category box, which is
 * why it comes first in the focus order. Gen_Report_Data() passes the texts on as typed, and
 * MediaListingReport trims the range ends.
 */
#include "MASMEDIALIST.h"

#include "Connection.h"
#include "MediaCodeRange.h"
#include "MediaListingReport.h"
#include "Messages.h"
#include "ProgramState.h"
#include "Recordset.h"
#include "lookup/ShowLookupList.h"

#include <QCheckBox>
#include <QLineEdit>

namespace
{

// Box numbers, not positions on the screen: the category is text(5) although it is added first,
// and the numbers recur in SetFieldLists() as T5 and T4.
constexpr int Category = 5;
constexpr int Order = 4;

const QString ShortStart = QStringLiteral("0000");
const QString ShortEnd = QStringLiteral("ZZZZ");

} // namespace

MASMEDIALIST::MASMEDIALIST(QWidget* parent)
    : ReportForm(QStringLiteral("MASMEDIALIST"), QStringLiteral("Movie Listing . . ."), parent)
{
    addTextBox(Category, QStringLiteral("Media Category"), QStringLiteral("Media Type, Press F1 for Help"),
               4);
    addTextBoxes(this);
    // Reads the category box at each call, so a lookup follows what is typed there then and not
    // what stood there when the window was built. The text is bound as a value and never becomes
    // part of the SQL.
    const auto discsOfCategory = [this] {
        return SqlCondition{QStringLiteral("FMEDIATYPE = ?"), {text(Category)->text()}};
    };

    // No box numbers are set here: the option defaults serve the disc codes in boxes 0 and 1,
    // while the three ranges below name their own pairs.
    MediaCodeRange::Options codes;
    codes.lookupFilter = discsOfCategory;
    m_codes = std::make_unique<MediaCodeRange>(*this, codes);

    MediaCodeRange::Options names;
    names.fromIndex = 2;
    names.toIndex = 3;
    names.maxLength = 100;
    names.label = QStringLiteral("From Movie");
    names.fromToolTip = QStringLiteral("From Movie Name");
    names.toToolTip = QStringLiteral("To Movie Name");
    // Boxes 2 and 3 hold disc names, which are compared with FMEDIANAME, hence the settings that
    // differ from those of a code range.
    names.upperCase = false;
    names.lookupFilter = discsOfCategory;
    names.receivesName = true;
    m_names = std::make_unique<MediaCodeRange>(*this, names);

    MediaCodeRange::Options languages;
    languages.fromIndex = 6;
    languages.toIndex = 7;
    languages.label = QStringLiteral("Language Range");
    languages.fromToolTip = QStringLiteral("From Language Code");
    languages.toToolTip = QStringLiteral("To Language Code");
    languages.rangeStart = ShortStart;
    languages.rangeEnd = ShortEnd;
    languages.lookup = LookupRequest::of(QStringLiteral("MASLANG"), QStringLiteral("FLANGCODE"),
                                         QStringLiteral("FLANGDESC"));
    m_languages = std::make_unique<MediaCodeRange>(*this, languages);

    MediaCodeRange::Options movieTypes;
    movieTypes.fromIndex = 8;
    movieTypes.toIndex = 9;
    movieTypes.maxLength = 100;
    movieTypes.label = QStringLiteral("Movie Type Range");
    movieTypes.fromToolTip = QStringLiteral("From Movie Type");
    movieTypes.toToolTip = QStringLiteral("To Movie Type");
    movieTypes.rangeStart = ShortStart;
    movieTypes.rangeEnd = ShortEnd;
    movieTypes.lookup = LookupRequest::of(QStringLiteral("MOVIETYPE"), QStringLiteral("FMOVIETYPE"),
                                          QStringLiteral("FTYPEDESC"));
    m_movieTypes = std::make_unique<MediaCodeRange>(*this, movieTypes);

    QLineEdit* order = addTextBox(Order, QStringLiteral("Order By - [B / I / N]"),
                                  QStringLiteral("Order By,B - Bag, I - Id., N - Name"), 1);
    // Only "B", "I" or "N" stays in the order box.
    connect(order, &QLineEdit::textChanged, order, [order](const QString& typed) {
        // clear() emits textChanged again, this time with an empty text; the isEmpty() test ends
        // the chain there. Typing "X" thus leaves the box empty after one extra call.
        if (!typed.isEmpty() && typed != QLatin1String("B") && typed != QLatin1String("I") &&
            typed != QLatin1String("N"))
            order->clear();
    });
    addCheckBox(0, QStringLiteral("&Bags Only"))->setToolTip(QStringLiteral("Select for Bags List"));
}

// Defined here, where MediaCodeRange is a complete type; the header only declares it, and
// unique_ptr cannot delete an incomplete type.
MASMEDIALIST::~MASMEDIALIST() = default;

void MASMEDIALIST::SetFieldLists()
{
    // The count has to equal the number of names in the list, so a box added or removed changes
    // both. The focus list has one entry more, H0.
    RequiredFields = QStringLiteral("T5,T0,T1,T2,T3,T6,T7,T8,T9,T4");
    RequiredCount = 10;
    FocusOrder = QStringLiteral("T5,T0,T1,T2,T3,T6,T7,T8,T9,T4,H0");
    FocusCount = 11;
}

bool MASMEDIALIST::owns(int textIndex) const
{
    // The other boxes, 0 to 3 and 6 to 9, belong to the MediaCodeRange objects; lookup() and
    // leftForward() below are written for these two alone.
    return textIndex == Category || textIndex == Order;
}

KeyFilters MASMEDIALIST::keyFilters() const
{
    KeyFilters filters;
    // The order box accepts capitals only and clears anything else, so a typed "b" has to become
    // "B" before it gets there.
    filters.upperCaseBoxes = {Category, Order};
    return filters;
}

void MASMEDIALIST::lookup(int textIndex)
{
    if (textIndex != Category)
        return; // F1 does nothing in the order box
    ShowLookupList(
        LookupRequest::of(QStringLiteral("MASCAT"), QStringLiteral("FCATCODE"), QStringLiteral("FCATDESC")));
    // The choice comes back in the shared LookupCode, so it is copied at once. Both shared values
    // are then emptied, so that a later lookup does not find this one's result.
    text(Category)->setText(LookupCode);
    LookupName.clear();
    LookupCode.clear();
}

void MASMEDIALIST::leftForward(int textIndex)
{
    QLineEdit* box = text(textIndex);
    if (textIndex == Order) {
        const QString order = box->text();
        // An empty order box fails as well, since just the three letters pass; the message is
        // shown first and the focus then goes back to the box.
        if (order != QLatin1String("B") && order != QLatin1String("I") && order != QLatin1String("N")) {
            Messages::show(OrderMessage, QString(), Messages::Icon::Exclamation);
            box->setFocus(Qt::OtherFocusReason);
        }
        return;
    }
    // The code is looked up exactly as it stands in the box, without trimming, and the listing
    // later compares it untrimmed too.
    const Recordset category =
        DbConnection->query(QStringLiteral("SELECT FCATCODE FROM MASCAT WHERE FCATCODE = ?"), {box->text()});
    if (category.eof()) {
        Messages::show(QStringLiteral("Invalid Category"), QString(), Messages::Icon::Exclamation);
        box->setFocus(Qt::OtherFocusReason);
    }
}

void MASMEDIALIST::Gen_Report_Data()
{
    // The values are matched to the criteria by position: category, codes, names, languages, movie
    // types, order, bags. Nearly all are strings, so the compiler would not notice two of them
    // swapped.
    const MediaListingReport report(*DbConnection, {text(Category)->text(), text(0)->text(), text(1)->text(),
                                                    text(2)->text(), text(3)->text(), text(6)->text(),
                                                    text(7)->text(), text(8)->text(), text(9)->text(),
                                                    text(Order)->text(), chk(0)->isChecked()});
    // A false from write() means that no disc matched; this window gives its own message for that
    // case.
    runReport([&report](const QString& path) { return report.write(path); },
              QStringLiteral("No records found for the range"), Messages::Icon::Exclamation);
}
