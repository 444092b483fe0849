#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

class Connection;
class Dialect;

// What the customer search is asked, as its boxes hold it (untrimmed) and the code of the chosen member
// type ("All" for any, empty when none is chosen).
struct CustomerSearchCriteria {
    QString memberType;
    QString code;
    QString name;
    QString contact;

    // True when the name, code and contact boxes are all empty or blank: the search does nothing.
    bool isEmpty() const;
};

// A member found, with the number of discs he holds.
struct CustomerSearchRow {
    QString code;
    QString name;
    QString phoneR;
    QString phoneO;
    QString mobile;
    bool suspended = false; // FSUSPEND exactly "T"
    int discsOut = 0;
};

// The statements of the customer search. Throws DbError.
namespace CustomerSearchData
{

// One statement: members whose name contains the name box, whose code begins with the code box and one
// of whose phones contains the contact box (each as typed, "%" and "_" acting as wildcards, without
// regard to case), who have a MEMTYPE row of the chosen type ("All": any row; none chosen: nobody),
// with the count of their discs out; ordered by name, then code.
QList<CustomerSearchRow> search(Connection& connection, const CustomerSearchCriteria& criteria);

// The statement search runs, with its bound values.
struct Statement {
    QString sql;
    QVariantList values;
};
Statement statement(const Dialect& dialect, const CustomerSearchCriteria& criteria);

// The member-type list: "All", then each category by code (text, code).
QList<std::pair<QString, QString>> memberTypes(Connection& connection);

} // namespace CustomerSearchData
