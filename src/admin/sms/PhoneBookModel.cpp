/*
 * Keeps the phone book as ready-made text lines and a parallel list of ticks. load fills both, the
 * view reads and changes them through the model calls, and checkedNumbers cuts the numbers back
 * out of the ticked lines. Both lists must have the same length, since a row indexes either one.
 */
#include "PhoneBookModel.h"

#include "BlankText.h"
#include "Connection.h"

#include <QStringBuilder>

PhoneBookModel::PhoneBookModel(QObject* parent) : QAbstractListModel(parent) {}

void PhoneBookModel::load(Connection& connection)
{
    // Read as the rows come (a shop has tens of thousands of members), each line made in one piece.
    RowStream rows = connection.stream(statement());
    const QString gap(5, QLatin1Char(' '));
    QList<QString> lines;
    while (rows.next())
        lines << rows.text(0) % gap % rows.text(1) % gap % rows.text(2);
    // The reset starts only after the last row is read, so an error while reading leaves the old
    // lines and ticks whole.
    beginResetModel();
    m_lines = std::move(lines);
    m_checked = QList<bool>(m_lines.size(), false);
    endResetModel();
}

int PhoneBookModel::rowCount(const QModelIndex& parent) const
{
    // The list is flat: a line has no children.
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant PhoneBookModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size())
        return {};
    if (role == Qt::DisplayRole)
        return m_lines.at(index.row());
    if (role == Qt::CheckStateRole)
        return m_checked.at(index.row()) ? Qt::Checked : Qt::Unchecked;
    return {};
}

bool PhoneBookModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::CheckStateRole)
        return false;
    // Qt::Checked is 2, so a partial state (1) counts as not ticked.
    m_checked[index.row()] = value.toInt() == Qt::Checked;
    emit dataChanged(index, index, {Qt::CheckStateRole});
    return true;
}

Qt::ItemFlags PhoneBookModel::flags(const QModelIndex& index) const
{
    return QAbstractListModel::flags(index) | Qt::ItemIsUserCheckable;
}

void PhoneBookModel::setAllChecked(bool checked)
{
    m_checked.fill(checked);
    // An empty list has no first or last index to announce.
    if (!m_lines.isEmpty())
        emit dataChanged(this->index(0), this->index(int(m_lines.size()) - 1), {Qt::CheckStateRole});
}

QStringList PhoneBookModel::checkedNumbers() const
{
    QStringList numbers;
    for (int i = 0; i < m_lines.size(); ++i) {
        if (m_checked.at(i))
            numbers << lineNumber(m_lines.at(i));
    }
    return numbers;
}

QString PhoneBookModel::statement()
{
    return QStringLiteral("SELECT FMOBILE, FCUSTCODE, FCUSTNAME FROM MASCUST WHERE FMOBILE IS NOT NULL "
                          "AND LENGTH(RTRIM(FMOBILE)) = 10 ORDER BY FCUSTCODE");
}

QString PhoneBookModel::lineNumber(const QString& line)
{
    // The number's 10 characters and 3 of the 5 blanks after it make 13, so the cut ends before
    // the member code. A narrower gap in load could let the code in.
    return trimBlanks(line.left(13));
}
