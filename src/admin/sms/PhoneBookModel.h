#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStringList>

class Connection;

// The phone book: one line per member whose mobile number has 10 characters (trailing blanks ignored), in
// member-code order: the number, 5 blanks, the member code, 5 blanks and the name; each line with a
// check box. A line's number is its first 13 characters without outer blanks.
class PhoneBookModel : public QAbstractListModel
{
    Q_OBJECT
public:
    explicit PhoneBookModel(QObject* parent = nullptr);

    // Reads the members in one statement.
    void load(Connection& connection);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    void setAllChecked(bool checked);
    // The numbers of the ticked lines, top to bottom.
    QStringList checkedNumbers() const;

    static QString lineNumber(const QString& line);
    // The statement load reads: number, member code and name.
    static QString statement();

private:
    QList<QString> m_lines;
    QList<bool> m_checked;
};
