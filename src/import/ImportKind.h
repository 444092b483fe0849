#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What a file brings into the shop, one kind at a time, in the order a move needs them: the discs, the
// members, what each member owes, and the discs the members have out.
enum class ImportKind { Discs, Members, Balances, Loans };
inline constexpr int ImportKindCount = 4;

// The code tables a field's value is looked up in (by code or by name); a value the shop does not have can
// be added to it in the same import.
enum class CodeTable { None, Category, Language, MovieType, Profession };

// A field of a kind: what one column of the file gives.
struct ImportField {
    enum class Type {
        Text,     // stored as it stands, trimmed
        Code,     // a code, trimmed: a member's or a disc's in capitals, as the windows store it; one of a
                  // code table's (by code or name) as the table holds it
        Amount,   // rupees with at most two decimals, not negative
        Date,     // a date of the spreadsheet, or text in the shop's form (dd/mm/yyyy) or as yyyy-mm-dd
        Flag,     // yes or no
        CodeList, // codes of a code table, separated by commas (a member's categories)
    };
    struct Column {
        const char* table;
        const char* column;
    };

    QString key;     // kept in the settings file with the column chosen for it
    QString caption; // as the window names it
    Type type = Type::Text;
    QList<Column> columns; // every column the value is stored into (the narrowest bounds it)
    bool required = false;
    CodeTable table = CodeTable::None;
    QStringList otherNames; // headings a file may give it besides its caption

    // The characters the narrowest of its text columns holds (a code table's: its names); 0 for a field
    // that is no text.
    int width() const { return m_width; }
    // The largest amount its columns hold, in paise (Amount fields).
    qint64 largestPaise() const { return m_largestPaise; }

    // Reads both from the schema's columns, once when the kind's fields are made.
    void measure();

private:
    int m_width = 0;
    qint64 m_largestPaise = 0;
};

namespace DiscField
{
enum { Code, MediaType, Title, Language, MovieType, Actors, PurchaseDate, Price, Location, Suspend, Count };
}
namespace MemberField
{
enum {
    Code,
    Name,
    Address1,
    Address2,
    Address3,
    Address4,
    PhoneResidence,
    PhoneOffice,
    Mobile,
    Email,
    Profession,
    Deposit,
    MemberSince,
    Categories,
    Referrer,
    ReferrerName,
    ReferrerAddress1,
    ReferrerAddress2,
    ReferrerAddress3,
    ReferrerAddress4,
    ReferrerPhoneResidence,
    ReferrerPhoneOffice,
    ReferrerMobile,
    ReferrerEmail,
    Count
};
}
namespace BalanceField
{
enum { Member, Amount, Date, Count };
}
namespace LoanField
{
enum { Member, Disc, Issued, Rent, Count };
}

namespace ImportKinds
{

// "Discs", "Members", "What a Member Owes", "Discs Out".
QString caption(ImportKind kind);
// The kind's name in the settings file.
QString key(ImportKind kind);
// The fields of a kind, in the order of its enum above.
const QList<ImportField>& fields(ImportKind kind);
// The name of the code table's rows in the messages: "language", "media type" ...
QString tableWord(CodeTable table);
// The code table and its columns: code and name.
QString tableName(CodeTable table);
QString codeColumn(CodeTable table);
QString nameColumn(CodeTable table);

} // namespace ImportKinds
