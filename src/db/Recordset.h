#pragma once

#include "Money.h"

#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <functional>

// Rows held in memory with a current position, as the classic recordsets had them: moves, BOF and EOF,
// a filter, fields by name without regard to case, and unconnected recordsets built field by field.
//
// Position: before the first visible row is BOF, after the last is EOF; an empty recordset is both.
// As with the classic recordsets, MoveNext at EOF and MovePrevious at BOF are errors
// (DbErrorNumber::NoCurrentRecord), and so is reading or writing a field with no current row; an unknown
// field is DbErrorNumber::ItemNotFound. MoveFirst and MoveLast on an empty recordset leave it at BOF and EOF
// (no error), so that "for (rs.moveFirst(); !rs.eof(); rs.moveNext())" reads any recordset.
class Recordset
{
public:
    using Row = QVector<QVariant>;
    using Predicate = std::function<bool(const Recordset&, const Row&)>;

    Recordset() = default;
    // An unconnected recordset with these fields and no rows.
    explicit Recordset(QStringList fieldNames);

    // ---- fields
    int fieldCount() const { return int(m_fields.size()); }
    const QStringList& fieldNames() const { return m_fields; }
    int fieldIndex(const QString& name) const; // -1 when there is no such field
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    void appendField(const QString& name); // every row gets a null value for it

    // ---- rows and position (over the rows the filter lets through)
    int recordCount() const { return int(m_visible.size()); }
    bool isEmpty() const { return m_visible.isEmpty(); }
    bool bof() const { return !m_currentDeleted && (m_position < 0 || m_visible.isEmpty()); }
    bool eof() const { return !m_currentDeleted && (m_position >= m_visible.size() || m_visible.isEmpty()); }
    void moveFirst();
    void moveLast();
    void moveNext();
    void movePrevious();
    // 1-based position of the current row; 0 at BOF or EOF or on a deleted row.
    int absolutePosition() const;
    // Moves to the row at that 1-based position; a position outside 1..recordCount is an error
    // (DbErrorNumber::InvalidArgument).
    void setAbsolutePosition(int position);

    // ---- current row values. An unknown field name throws a DbError (error in the statement text).
    QVariant value(const QString& field) const;
    QVariant value(int index) const;
    // Null reads as empty text.
    QString text(const QString& field) const;
    // Null, empty or non-numeric reads as 0.
    qint64 integer(const QString& field) const;
    double number(const QString& field) const;
    Money money(const QString& field) const;
    QDateTime dateTime(const QString& field) const; // invalid when null
    QDate date(const QString& field) const;
    bool isNull(const QString& field) const;
    void setValue(const QString& field, const QVariant& value);

    // Appends an empty row and makes it current (the filter is not applied to it until set again).
    void addNew();
    // Appends a row (missing values are null; the filter applies) without moving the position.
    void appendRow(const Row& values);
    // Inserts a row before the stored row at that 0-based index (at the end when index is the row count);
    // the filter applies and the position goes to the first visible row.
    void insertRow(int index, const Row& values);
    // Removes the current row. As with the classic recordsets the deleted row stays current until the next
    // move: reading it is an error, BOF and EOF stay false, MoveNext goes to the row that followed it and
    // MovePrevious to the row before it.
    void deleteCurrent();
    // All stored rows, filtered or not, in order.
    const QVector<Row>& rows() const { return m_rows; }
    const Row& currentRow() const;

    // ---- filter: only rows for which the predicate holds are visible; the position goes to the first.
    void setFilter(Predicate predicate);
    // Rows whose field equals the value, text compared without regard to case or trailing blanks.
    void setFilter(const QString& field, const QVariant& value);
    void clearFilter();

private:
    int currentRowIndex() const; // index into m_rows; throws at BOF/EOF
    void rebuildVisible();

    QStringList m_fields;
    QVector<Row> m_rows;
    QVector<int> m_visible; // indexes into m_rows
    int m_position = -1;    // index into m_visible; after deleteCurrent, the row that followed
    bool m_currentDeleted = false;
    Predicate m_filter;
};

// Text comparison the database makes for codes and flags: without regard to case or trailing blanks.
bool sameCode(const QString& a, const QString& b);
