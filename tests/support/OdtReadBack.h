#pragma once

// An .odt file read back for the tests: its archive entries in order (with whether each is stored
// uncompressed), the page layout of styles.xml, and the tables of content.xml with their column widths,
// row heights, cell borders, cell alignment, paragraph styles and paragraph texts (blanks restored).
// Lengths are in millimetres.

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

struct OdtReadBack {
    struct Entry {
        QString name;
        bool stored = false;
    };
    struct Cell {
        QStringList paragraphs;
        QMap<QString, QString> properties; // of the cell style: "border-top", "vertical-align" ...
        QMap<QString, QString>
            paragraphProperties; // of the first paragraph's style: "text-align", "font-size"
        bool hasLine(const QString& side) const
        {
            return properties.value(QStringLiteral("border-") + side) != QLatin1String("none");
        }
    };
    struct Row {
        double height = 0;
        QList<Cell> cells;
    };
    struct Table {
        QList<double> columnWidths;
        QList<Row> rows;
    };

    bool ok = false; // the archive opened and both XML parts parsed
    QList<Entry> entries;
    QByteArray mimetype;
    QMap<QString, QString> page; // page-layout-properties: "page-width" (as written), "margin-top" ...
    QList<Table> tables;

    static OdtReadBack read(const QString& path);
    // "55.88mm", "2.2in", "10pt" in millimetres (points for "pt").
    static double length(const QString& text);
};
