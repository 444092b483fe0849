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
};
