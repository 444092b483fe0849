/*
 * Describes what can be imported: for each kind the ordered list of fields, with their headings,
 * their types and the database columns they end in, and for each code table its names. fields()
 * builds the four lists on its first call and has measure() work out every field's limits from the
 * schema, so that no value is accepted that a target column cannot hold. A field's place in its
 * list is its number, which the row checks and the chosen columns use as an index; the order is
 * therefore part of the contract.
 */
#include "ImportKind.h"

#include "SchemaList.h"

#include <algorithm>

namespace
{

using Type = ImportField::Type;

// Builds the field without its limits. They are worked out by measure(), which fields() calls
// before it hands out a list, so a field taken straight from here is not ready for checking
// values.
ImportField field(const char* key, const char* caption, Type type, QList<ImportField::Column> columns,
                  bool required, CodeTable table, QStringList otherNames)
{
    ImportField f;
    f.key = QString::fromLatin1(key);
    f.caption = QString::fromLatin1(caption);
    f.type = type;
    f.columns = std::move(columns);
    f.required = required;
    f.table = table;
    f.otherNames = std::move(otherNames);
    return f;
}

// Short form for plain text fields, which have no code table and are mostly optional; required
// therefore comes last and is false unless given.
ImportField text(const char* key, const char* caption, QList<ImportField::Column> columns,
                 QStringList otherNames, bool required = false)
{
    return field(key, caption, Type::Text, std::move(columns), required, CodeTable::None,
                 std::move(otherNames));
}

// A member code lands in the member register, the ledger, the loans and the membership rows.
const QList<ImportField::Column> MemberCodeColumns{
    {"MASCUST", "FCUSTCODE"}, {"RECDETL", "FCUSTCODE"}, {"CIRCULATE", "FCUSTCODE"}, {"MEMTYPE", "FCUSTCODE"}};
// All the columns a disc's code is written to are listed, since measure() lets the narrowest
// decide the length. These lists are globals used by fields(), so fields() must not be called
// while another file's globals are being initialised: they might not exist yet.
const QList<ImportField::Column> MediaCodeColumns{
    {"MASMEDIA", "FMEDIACODE"}, {"CIRCULATE", "FMEDIACODE"}, {"RECDETL", "FMEDIACODE"}};
// Headings that also count as a member's code, beside the caption. The bare "Code" and "Id" are
// left out and are added only by the kinds where a row has a single main code.
const QStringList MemberCodeNames{"Customer Code", "Cust Id",       "Cust Code",   "Member Code", "Member Id",
                                  "Member No",     "Membership No", "Customer No", "Customer",    "Member"};
const QStringList MediaCodeNames{"Media Code", "Disc Code", "Movie Code", "Disc No", "CD No",
                                 "DVD No",     "Item Code", "Barcode",    "Disc",    "Media Id"};

// The order must match the numbers in DiscField, by which readDiscs() asks for each field; a field
// put in the middle shifts all that follow. Mind the two similar fields: MEDIATYPE looks in
// CodeTable::Category, while the one captioned "Category" is MOVIETYPE and looks in
// CodeTable::MovieType.
QList<ImportField> discFields()
{
    return {
        field("CODE", "Movie Id.", Type::Code, MediaCodeColumns, true, CodeTable::None,
              MediaCodeNames + QStringList{"Code", "Id"}),
        field("MEDIATYPE", "Media Type", Type::Code, {{"MASMEDIA", "FMEDIATYPE"}}, true, CodeTable::Category,
              {"Type", "Format", "DVD / VCD", "Disc Type", "Media"}),
        text("TITLE", "Movie Name", {{"MASMEDIA", "FMEDIANAME"}},
             {"Title", "Film", "Movie", "Film Name", "Movie Title", "Name"}, true),
        field("LANGUAGE", "Language", Type::Code, {{"MASMEDIA", "FLANGCODE"}}, true, CodeTable::Language,
              {"Lang"}),
        field("MOVIETYPE", "Category", Type::Code, {{"MASMEDIA", "FMOVIETYPE"}}, false, CodeTable::MovieType,
              {"Movie Category", "Movie Type", "Genre"}),
        text("ACTORS", "Actors", {{"MASMEDIA", "FACTOR"}}, {"Actor", "Cast", "Stars", "Starring"}),
        field("PURCHASED", "Purchase Date", Type::Date, {{"MASMEDIA", "FDOP"}}, false, CodeTable::None,
              {"Purchased", "Purchased On", "Date of Purchase", "DOP", "Bought On"}),
        field("PRICE", "Price", Type::Amount, {{"MASMEDIA", "FPRICE"}}, false, CodeTable::None,
              {"Cost", "Purchase Price", "MRP"}),
        text("LOCATION", "Location", {{"MASMEDIA", "FLOCATION"}}, {"Shelf", "Rack", "Place"}),
        field("SUSPEND", "Suspend", Type::Flag, {{"MASMEDIA", "FSUSPEND"}}, false, CodeTable::None,
              {"Suspended"}),
    };
}

// The order must match MemberField, and each group of four address lines must stay together,
// because readMembers() reaches them by adding 0 to 3 to the first. REFBY is a code without a code
// table, so it is capitalised like the member's own code, while REFNAME is kept as plain text.
QList<ImportField> memberFields()
{
    return {
        field("CODE", "Customer Id.", Type::Code, MemberCodeColumns, true, CodeTable::None,
              MemberCodeNames + QStringList{"Code", "Id"}),
        text("NAME", "Customer Name", {{"MASCUST", "FCUSTNAME"}}, {"Member Name", "Name"}, true),
        text("ADDRESS1", "Address", {{"MASCUST", "FADDR1"}}, {"Address 1", "Addr 1", "Street"}),
        text("ADDRESS2", "Address 2", {{"MASCUST", "FADDR2"}}, {"Addr 2", "Area", "Locality"}),
        text("ADDRESS3", "Address 3", {{"MASCUST", "FADDR3"}}, {"Addr 3", "City", "Town"}),
        text("ADDRESS4", "Address 4", {{"MASCUST", "FADDR4"}}, {"Addr 4", "Pin", "Pin Code", "Pincode"}),
        text("PHONER", "Phone (R)", {{"MASCUST", "FPHONER"}},
             {"Residential Phone No.", "Residence Phone", "Phone", "Phone No", "Telephone", "Tel", "Landline",
              "Home Phone"}),
        text("PHONEO", "Phone (O)", {{"MASCUST", "FPHONEO"}},
             {"Office Phone No.", "Office Phone", "Work Phone"}),
        text("MOBILE", "Mobile", {{"MASCUST", "FMOBILE"}},
             {"Mobile No", "Mobile No.", "Mobile Number", "Cell", "Cell Phone", "Cellphone"}),
        text("EMAIL", "Email", {{"MASCUST", "FEMAIL"}}, {"Email id", "E-mail", "Mail"}),
        field("PROFESSION", "Profession", Type::Code, {{"MASCUST", "FPROFCODE"}}, false,
              CodeTable::Profession, {"Occupation"}),
        field("DEPOSIT", "Deposit", Type::Amount, {{"MASCUST", "FDEPOSIT"}}, false, CodeTable::None,
              {"Security Deposit"}),
        field("JOINED", "Mem. Date", Type::Date, {{"MASCUST", "FDOM"}}, false, CodeTable::None,
              {"Membership Date", "Date Joined", "Joined", "Joining Date", "Date of Joining", "Member Since",
               "DOJ"}),
        field("CATEGORIES", "Membership for", Type::CodeList, {{"MEMTYPE", "FCATCODE"}}, false,
              CodeTable::Category, {"Membership", "Categories", "Membership Details", "Media Types"}),
        field("REFBY", "Ref. By", Type::Code, {{"MASCUST", "FREFBY"}}, false, CodeTable::None,
              {"Referred By", "Reference", "Introduced By"}),
        text("REFNAME", "Reference Name", {{"MASCUST", "FREFNAME"}}, {"Ref Name", "Referrer"}),
        text("REFADDRESS1", "Reference Address", {{"MASCUST", "FREFADDR1"}},
             {"Reference Address 1", "Ref Address", "Ref Address 1"}),
        text("REFADDRESS2", "Reference Address 2", {{"MASCUST", "FREFADDR2"}}, {"Ref Address 2"}),
        text("REFADDRESS3", "Reference Address 3", {{"MASCUST", "FREFADDR3"}}, {"Ref Address 3"}),
        text("REFADDRESS4", "Reference Address 4", {{"MASCUST", "FREFADDR4"}}, {"Ref Address 4"}),
        text("REFPHONER", "Reference Phone", {{"MASCUST", "FREFPHONER"}}, {"Ref Phone", "Ref Phone (R)"}),
        text("REFPHONEO", "Reference Phone (O)", {{"MASCUST", "FREFPHONEO"}}, {"Ref Phone (O)"}),
        text("REFMOBILE", "Reference Mobile", {{"MASCUST", "FREFMOBILE"}}, {"Ref Mobile", "Ref Mobile No"}),
        text("REFEMAIL", "Reference Email id", {{"MASCUST", "FREFEMAIL"}},
             {"Reference Email", "Ref Email", "Ref E-mail"}),
    };
}

// The order must match BalanceField. The amount goes into two columns, so the smaller of their
// limits applies to it. A missing date is no refusal: readBalances() then takes the shop's current
// date.
QList<ImportField> balanceFields()
{
    return {
        field("MEMBER", "Customer Id.", Type::Code, MemberCodeColumns, true, CodeTable::None,
              MemberCodeNames + QStringList{"Code", "Id"}),
        field("AMOUNT", "Amount", Type::Amount, {{"RECDETL", "FAMOUNT"}, {"CIRCULATE", "FFINE"}}, true,
              CodeTable::None,
              {"Balance", "Owes", "Due", "Dues", "Amount Due", "Balance Amount", "Outstanding",
               "Pending Amount"}),
        field("DATE", "Date", Type::Date, {{"RECDETL", "FRECDATE"}}, false, CodeTable::None,
              {"Balance Date", "As On", "As of", "Date of Balance"}),
    };
}

// The order must match LoanField. A row here names both a member and a disc, so a heading of just
// "Code" or "Id" would fit either, and neither field accepts it. Issue date and rent may be
// missing: readLoans() falls back on the shop's current date and on its rate for the disc.
QList<ImportField> loanFields()
{
    return {
        field("MEMBER", "Customer Id.", Type::Code, MemberCodeColumns, true, CodeTable::None,
              MemberCodeNames),
        field("DISC", "Movie Id.", Type::Code, MediaCodeColumns, true, CodeTable::None, MediaCodeNames),
        field("ISSUED", "Issued Date", Type::Date, {{"CIRCULATE", "FDOI"}}, false, CodeTable::None,
              {"Issue Date", "Date Issued", "Issued On", "Issued", "Date of Issue", "DOI", "Date"}),
        field("RENT", "Rent / Day", Type::Amount, {{"CIRCULATE", "FRENT"}}, false, CodeTable::None,
              {"Rent", "Rent per Day", "Rent Per Day", "Rate", "Daily Rent"}),
    };
}

} // namespace

// Derives the limits that the row checks use: the largest amount for an amount field, the greatest
// length for a text or code. Both are set to 0 first, so measuring again gives the same result,
// and the limit that does not apply to a type stays 0.
void ImportField::measure()
{
    m_width = 0;
    m_largestPaise = 0;
    if (type == Type::Amount) {
        for (const Column& c : columns) {
            const qint64 column =
                SchemaColumn(QString::fromLatin1(c.table), QString::fromLatin1(c.column)).largestNumber(2);
            // 0 means that no column was looked at yet, so the first one sets the limit and later
            // ones can only lower it. Columns that hold up to 9999999 and 99999 paise give 99999,
            // an amount that fits in both.
            m_largestPaise = m_largestPaise == 0 ? column : std::min(m_largestPaise, column);
        }
        return;
    }
    // Dates and flags are not limited by length, so their width stays 0.
    if (type == Type::Date || type == Type::Flag)
        return;
    // A code table's row is named by its code or its name: the value is as long as a name may be.
    if (table != CodeTable::None) {
        m_width = SchemaColumn(ImportKinds::tableName(table), ImportKinds::nameColumn(table)).length;
        return;
    }
    for (const Column& c : columns) {
        // Only Varchar columns limit the length. Of two such columns with 10 and 6 characters, 6
        // is kept, so that a code stored in both is not too long for the second. If none is
        // Varchar, the width stays 0.
        const ColumnDef def = SchemaColumn(QString::fromLatin1(c.table), QString::fromLatin1(c.column));
        if (def.kind == ColumnDef::Kind::Varchar && (m_width == 0 || def.length < m_width))
            m_width = def.length;
    }
}

namespace ImportKinds
{

QString caption(ImportKind kind)
{
    switch (kind) {
    case ImportKind::Discs:
        return QStringLiteral("Discs");
    case ImportKind::Members:
        return QStringLiteral("Members");
    case ImportKind::Balances:
        return QStringLiteral("What a Member Owes");
    case ImportKind::Loans:
        return QStringLiteral("Discs Out");
    }
    return QString();
}

// Fixed words apart from caption(), so a caption can be reworded without changing the key.
QString key(ImportKind kind)
{
    switch (kind) {
    case ImportKind::Discs:
        return QStringLiteral("DISCS");
    case ImportKind::Members:
        return QStringLiteral("MEMBERS");
    case ImportKind::Balances:
        return QStringLiteral("BALANCES");
    case ImportKind::Loans:
        return QStringLiteral("LOANS");
    }
    return QString();
}

const QList<ImportField>& fields(ImportKind kind)
{
    // Works on its own copy of the list and returns it measured, so the lists below can be const
    // from the start.
    const auto measured = [](QList<ImportField> fields) {
        for (ImportField& field : fields)
            field.measure();
        return fields;
    };
    // The first call builds and measures all four lists, whichever kind is asked for; later calls
    // only return references. Those stay valid until the program ends, which Context and RowReader
    // in the check rely on.
    static const QList<ImportField> discs = measured(discFields());
    static const QList<ImportField> members = measured(memberFields());
    static const QList<ImportField> balances = measured(balanceFields());
    static const QList<ImportField> loans = measured(loanFields());
    switch (kind) {
    case ImportKind::Discs:
        return discs;
    case ImportKind::Members:
        return members;
    case ImportKind::Balances:
        return balances;
    case ImportKind::Loans:
        // Loans leaves the switch and shares the last return, so that the function returns a real
        // list on every path; there is no empty list to refer to.
        break;
    }
    return loans;
}

// An empty name means that there is no table. measure() passes the name on to the schema, so it
// asks only for fields with a code table.
QString tableName(CodeTable table)
{
    switch (table) {
    case CodeTable::Category:
        return QStringLiteral("MASCAT");
    case CodeTable::Language:
        return QStringLiteral("MASLANG");
    case CodeTable::MovieType:
        return QStringLiteral("MOVIETYPE");
    case CodeTable::Profession:
        return QStringLiteral("MASPROF");
    case CodeTable::None:
        break;
    }
    return QString();
}

// The codes are kept under these column names in the code tables; MASMEDIA, MASCUST and MEMTYPE do
// not always use the same ones, as the media type is FMEDIATYPE in MASMEDIA and FCATCODE here.
QString codeColumn(CodeTable table)
{
    switch (table) {
    case CodeTable::Category:
        return QStringLiteral("FCATCODE");
    case CodeTable::Language:
        return QStringLiteral("FLANGCODE");
    case CodeTable::MovieType:
        return QStringLiteral("FMOVIETYPE");
    case CodeTable::Profession:
        return QStringLiteral("FPROFCODE");
    case CodeTable::None:
        break;
    }
    return QString();
}

// The length of this column limits what a file may give for the table's field, since a value can
// be a name as well as a code. The names follow no pattern that could be derived from
// codeColumn(): FMOVIETYPE goes with FTYPEDESC.
QString nameColumn(CodeTable table)
{
    switch (table) {
    case CodeTable::Category:
        return QStringLiteral("FCATDESC");
    case CodeTable::Language:
        return QStringLiteral("FLANGDESC");
    case CodeTable::MovieType:
        return QStringLiteral("FTYPEDESC");
    case CodeTable::Profession:
        return QStringLiteral("FPROFDESC");
    case CodeTable::None:
        break;
    }
    return QString();
}

// Completes the refusal "names no ... of the shop", so each word is singular and in small letters.
// The words follow what the clerk sees rather than the enumerators: Category is a "media type" and
// MovieType a "movie category".
QString tableWord(CodeTable table)
{
    switch (table) {
    case CodeTable::Category:
        return QStringLiteral("media type");
    case CodeTable::Language:
        return QStringLiteral("language");
    case CodeTable::MovieType:
        return QStringLiteral("movie category");
    case CodeTable::Profession:
        return QStringLiteral("profession");
    case CodeTable::None:
        break;
    }
    return QString();
}

} // namespace ImportKinds
