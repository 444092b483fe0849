#pragma once

#include <QList>
#include <QString>

// The edits of one code-table window between its load and its save: one record per stored grid row, in
// load order followed by the added rows in the order each was first stored. Each window keeps its own, so
// a save only ever applies the rows that window loaded and stored.
//
// Codes are kept and found trimmed, compared as the database compares them (without regard to case), so a
// code typed with blanks around it never stands for a different row than the stored one.
class WorkRecordset
{
public:
    // The row modes.
    static constexpr QChar Loaded = u'E';  // loaded from the table, not stored since: nothing to write
    static constexpr QChar Added = u'A';   // new in this window: insert
    static constexpr QChar Updated = u'U'; // loaded and stored again: update
    static constexpr QChar Deleted = u'D'; // marked for deletion: delete

    struct Record {
        QString code;
        QString description;
        QString third;
        QChar mode;
        bool addedHere = false; // first stored in this window, not loaded
    };

    void clear() { m_records.clear(); }
    bool isEmpty() const { return m_records.isEmpty(); }
    const QList<Record>& records() const { return m_records; }

    // A row read from the table.
    void addLoaded(const QString& code, const QString& description, const QString& third);

    // Stores a grid row (updatedatabase): a code not held yet is added in mode "A"; a held one takes the
    // description and third value and its mode from the mark: "D" when marked; otherwise a row added here
    // stays "A" (also after a mark was cleared again) and a loaded row becomes "U".
    void store(const QString& code, const QString& description, const QString& third, bool marked);

    bool contains(const QString& code) const { return find(code) != nullptr; }
    const Record* find(const QString& code) const;

    static bool sameCode(const QString& a, const QString& b);

private:
    Record* findMutable(const QString& code);

    QList<Record> m_records;
};
