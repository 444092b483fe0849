#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// A word-processor document in OpenDocument text format (.odt), as much of it as the program's documents
// need: one page layout (paper size and margins), and tables of fixed column widths whose rows have a
// fixed height and whose cells each carry their own borders and paragraphs. Every length is in
// millimetres. The text of a table is one font size, aligned left and centred vertically in its cell.
//
// The document is the archive of its XML parts: "mimetype" first and uncompressed, then content.xml,
// styles.xml and META-INF/manifest.xml. save() writes the whole file under a temporary name and renames
// it, so a failed save leaves no file behind.
class OdfTextDocument
{
public:
    static constexpr double MillimetresPerInch = 25.4;
    static constexpr double inches(double value) { return value * MillimetresPerInch; }

    struct PageLayout {
        double width = 210.0; // A4, portrait
        double height = 297.0;
        double marginTop = 20.0;
        double marginBottom = 20.0;
        double marginLeft = 20.0;
        double marginRight = 20.0;
    };

    // The sides of a cell that carry a single line.
    enum Side : unsigned { Top = 1, Bottom = 2, Left = 4, Right = 8, AllSides = Top | Bottom | Left | Right };

    struct Cell {
        QStringList paragraphs; // each kept exactly, blanks included; none: one empty paragraph
        unsigned borders = AllSides;
    };

    struct Row {
        double height = 0; // exact height; 0 leaves it to the contents
        QList<Cell> cells; // one per column
    };

    struct Table {
        QList<double> columnWidths;
        QList<Row> rows;
        double fontSize = 10.0; // points
    };

    void setPageLayout(const PageLayout& layout) { m_page = layout; }
    void addTable(Table table) { m_tables.append(std::move(table)); }

    QByteArray contentXml() const;
    QByteArray stylesXml() const;
    QByteArray manifestXml() const;

    // Writes the document to the path, replacing a file there. Throws std::runtime_error on failure, and
    // then nothing is left at the path that was not there before.
    void save(const QString& path) const;

private:
    PageLayout m_page;
    QList<Table> m_tables;
};
