#pragma once

#include <QChar>
#include <QList>
#include <QString>

#include <optional>

// A field reference of the field lists `RequiredFields` and `FocusOrder`: a kind letter followed at once
// by the control's index in its control array ("T2", "M0"). The lists join references with commas, with
// no blanks ("T2,T0,T1").
struct FieldRef {
    static constexpr QChar Text{u'T'};  // text box, array `text`
    static constexpr QChar Date{u'M'};  // masked date box, array `mskdt`
    static constexpr QChar Combo{u'C'}; // combo box, array `cmb`
    static constexpr QChar Check{u'H'}; // check box, array `chk`
    static constexpr QChar List{u'L'};  // list box, array `list`

    QChar kind;
    int index = 0;

    QString toString() const { return kind + QString::number(index); }
    friend bool operator==(const FieldRef&, const FieldRef&) = default;

    // The first character is the kind, the leading digits of the rest the index ("T12" is text(12)).
    // Nothing for an empty text.
    static std::optional<FieldRef> parse(const QString& reference);
};

// The entries of a field list, split at its commas, as written.
QStringList fieldListEntries(const QString& list);
