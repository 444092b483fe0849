#pragma once

#include <QString>

// One column as the schema declares it: "FNAME VARCHAR(20)", "FPRICE DECIMAL(10,2)", "FDAYS DECIMAL(4)",
// "FDOI DATETIME", "FDATE DATE".
struct ColumnDef {
    enum class Kind { Varchar, Decimal, DateTime, Date };

    QString name;
    Kind kind = Kind::Varchar;
    int length = 0;    // VARCHAR width
    int precision = 0; // DECIMAL digits in all
    int scale = 0;     // DECIMAL digits after the point

    // Parses a definition; a definition it cannot read gives an empty name.
    static ColumnDef parse(const QString& definition);
    // The definition in the declared form, e.g. "FPRICE DECIMAL(10,2)".
    QString declared() const;
    // The largest number a DECIMAL column stores, counted in units of its last decimal place when written
    // with `decimals` decimals (at most its scale): DECIMAL(12,2) holds 9999999999.99, which is
    // 999999999999 with two decimals; with none its largest whole number, 9999999999. The smallest is its
    // negative.
    qint64 largestNumber(int decimals) const;
};
