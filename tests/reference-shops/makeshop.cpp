// Makes a reference shop with the schema builder of the checkout it is built in (see make-reference-shop):
// the database as that version's first start makes it (control row, tables, the first user), then a few
// rows in every table, written through that version's own connection, as its windows store them.
//
//     makeshop sqlite FILE
//     makeshop postgres HOST:PORT PASSWORD DATABASE
#include "Connection.h"
#include "Passwords.h"
#include "startup/SchemaBuilder.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>

#include <cstdio>

namespace
{

// Gives midnight in local time on the given date. The date columns filled through it therefore
// carry a time part of 00:00, unlike FDATE in MASCUST, which gets a plain QDate. A date that
// doesn't exist, such as day(2024, 2, 30), gives an invalid QDateTime and raises no error here.
QDateTime day(int y, int m, int d)
{
    return QDateTime(QDate(y, m, d), QTime(0, 0));
}

// Builds one INSERT with placeholders and runs it once per row. Values are matched to columns by
// position alone and nothing here compares the counts, so a row must hold as many values as there
// are column names, in the same order. An empty row list runs no statement.
void insert(Connection& c, const QString& table, const QStringList& columns, const QList<QVariantList>& rows)
{
    QStringList marks;
    // One mark per column name, so the marks always follow the column list and not the rows.
    for (qsizetype i = 0; i < columns.size(); ++i)
        marks << QStringLiteral("?");
    // For DAYWORD this gives INSERT INTO DAYWORD (FDAY, FDAYWORD) VALUES (?, ?). Table and column
    // names become part of the SQL text, so they must be fixed names from this code. The values
    // travel separately as parameters, which is why D'CRUZ or SEÁN O'BRIEN need no doubled quotes.
    const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                            .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
    for (const QVariantList& row : rows)
        c.execute(sql, row);
}

// Writes linked sample rows: codes, amounts and dates in one table are repeated in others, so a
// change to one row usually has to be carried through to the rest. It needs the control row and
// the tables to exist already. Amounts are passed as text such as 12.50, so they aren't rounded
// through a floating-point number on the way to the connection.
void fill(Connection& c)
{
    // An invalid QVariant, for columns that have no value. Some rows below use QString() instead,
    // which is a null string inside a valid variant, so the connection is handed both forms.
    const QVariant null;
    // There is no WHERE, so this changes whatever rows CONTROL holds and does nothing if it is
    // empty; the default row must have been inserted first. The numbers fit the rows below: 104
    // ends the receipts 101 to 104, 203 is the last loan, and 0304 is one past the last customer,
    // 0303. The 17 values must stay in the order of the 17 columns.
    c.execute(
        QStringLiteral("UPDATE CONTROL SET FUNIVNAME = ?, FUNIVADD1 = ?, FUNIVADD2 = ?, FPHONE = ?, "
                       "FYEAR = ?, FRECNO = ?, FDOCNO = ?, FCUSTCODE = ?, FSMSACTIVE = ?, FSMSINTRO = ?, "
                       "FSMSRECALL = ?, FSMSRECHD = ?, FSMSSENDER = ?, FSMSMOBILENO = ?, FSMSUSER = ?, "
                       "FSMSPASSWD = ?, FFONTSIZE = ?"),
        {QStringLiteral("ZENTHROPE VIDEO'S"), QStringLiteral("12 MG ROAD"), QStringLiteral("KOCHI – 682001"),
         QStringLiteral("0484 2345678"), QStringLiteral("2026"), QStringLiteral("104"), QStringLiteral("203"),
         QStringLiteral("0304"), QStringLiteral("T"), QStringLiteral("F"), QStringLiteral("F"),
         QStringLiteral("T"), QStringLiteral("ZENTHR"), QStringLiteral("9847000000"),
         QStringLiteral("zenthrope"), QStringLiteral("gw-pass1"), QStringLiteral("10")});
    // The password goes through two steps, and their order matters: EncodePassword first, then the
    // hash of that encoded form. RAVI is the user named on some customers, loans and receipts
    // below.
    insert(c, QStringLiteral("MASUSER"), {"FUSERNAME", "FPASSWD", "FPERMISSION", "FSECTION", "FDELETED"},
           {{QStringLiteral("RAVI"), PasswordHash::hashEncoded(EncodePassword(QStringLiteral("ravi123"))),
             QStringLiteral("N1*N11*N2*"), QStringLiteral("COUNTER"), QStringLiteral("F")}});
    insert(c, QStringLiteral("AUTOCORRECT"), {"FREPLACE", "FWITH", "FDELETE"},
           {{QStringLiteral("TEH"), QStringLiteral("THE"), QStringLiteral("F")}});
    insert(c, QStringLiteral("DAYWORD"), {"FDAY", "FDAYWORD"},
           {{QStringLiteral("MON"), QStringLiteral("MONDAY")}});
    // Loan 200 refers to E1 and loan 202 to E2 in FEMPCODE. Loans 201 and 203 hold D there, which
    // matches neither employee.
    insert(c, QStringLiteral("MASEMP"), {"FEMPCODE", "FEMPNAME", "FDESGCODE"},
           {{QStringLiteral("E1"), QStringLiteral("RAVI"), QStringLiteral("CLERK")},
            {QStringLiteral("E2"), QStringLiteral("JOSÉ D'CRUZ"), QStringLiteral("DELIVERY")}});
    insert(
        c, QStringLiteral("MOVIETYPE"), {"FMOVIETYPE", "FTYPEDESC"},
        {{QStringLiteral("AC"), QStringLiteral("ACTION")}, {QStringLiteral("DR"), QStringLiteral("DRAMA")}});
    // Hindi carries its own rents and Tamil has none, so both cases are present. The DVD rent for
    // Hindi is 12.50 here but 10.00 in RENTDET, so a result shows which of the two tables it was
    // taken from.
    insert(c, QStringLiteral("MASLANG"), {"FLANGCODE", "FLANGDESC", "FPREFIX", "FRENTDVD", "FRENTVCD"},
           {{QStringLiteral("HI"), QStringLiteral("HINDI"), QStringLiteral("H"), QStringLiteral("12.50"),
             QStringLiteral("7.25")},
            {QStringLiteral("TA"), QStringLiteral("TAMIL"), QStringLiteral("T"), null, null}});
    // FORDER is bound as an integer, as is FLASTNO in the next table, while the codes and amounts
    // around them are bound as text.
    insert(c, QStringLiteral("MASCAT"), {"FCATCODE", "FCATDESC", "FORDER", "FPREFIX"},
           {{QStringLiteral("D"), QStringLiteral("DVD"), 1, QStringLiteral("D")},
            {QStringLiteral("V"), QStringLiteral("VCD"), 2, QStringLiteral("V")}});
    insert(c, QStringLiteral("MASPREFIX"), {"FCATCODE", "FCATPREFIX", "FPREFIX", "FLASTNO"},
           {{QStringLiteral("D"), QStringLiteral("D"), QStringLiteral("H"), 5},
            {QStringLiteral("V"), QStringLiteral("V"), QStringLiteral("T"), 1}});
    // There is no row for V with HI, so a Hindi VCD has a rent only in MASLANG, at 7.25. Tamil is
    // the reverse: its rents, 12.50 and 7.25, are found only here.
    insert(c, QStringLiteral("RENTDET"), {"FCATCODE", "FLANGCODE", "FRENT"},
           {{QStringLiteral("D"), QStringLiteral("HI"), QStringLiteral("10.00")},
            {QStringLiteral("D"), QStringLiteral("TA"), QStringLiteral("12.50")},
            {QStringLiteral("V"), QStringLiteral("TA"), QStringLiteral("7.25")}});
    insert(c, QStringLiteral("MASPROF"), {"FPROFCODE", "FPROFDESC"},
           {{QStringLiteral("ENG"), QStringLiteral("ENGINEER")},
            {QStringLiteral("DOC"), QStringLiteral("DOCTOR")}});
    // The order of these names fixes the meaning of each position in the rows below; moving a name
    // means moving the value in all six rows.
    const QStringList media{"FMEDIACODE", "FMEDIANAME", "FMEDIATYPE", "FLANGCODE", "FMOVIETYPE", "FDOP",
                            "FACTOR",     "FLOCATION",  "FPRICE",     "FTAKEN",    "FSUSPEND"};
    // The codes are made of the category prefix, the language prefix and five digits: DH00001 is
    // D, H and 00001. FTAKEN holds the customer who has the title out and must agree with the open
    // loans in CIRCULATE: DH00004 is with 0102 (loan 201) and DT00005 with 0201 (loan 202).
    // DH00003 and DH00001 were returned, so theirs is empty. NAYAKAN is the one title with
    // FSUSPEND set to T.
    insert(c, QStringLiteral("MASMEDIA"), media,
           {{QStringLiteral("DH00001"), QStringLiteral("DEEWAR"), QStringLiteral("D"), QStringLiteral("HI"),
             QStringLiteral("AC"), day(2024, 3, 1), QStringLiteral("AMITABH"), QStringLiteral("R1"),
             QStringLiteral("199.99"), null, QStringLiteral("F")},
            {QStringLiteral("DH00002"), QStringLiteral("LAGAAN"), QStringLiteral("D"), QStringLiteral("HI"),
             QStringLiteral("DR"), day(2024, 3, 1), QStringLiteral("AAMIR"), QStringLiteral("R1"),
             QStringLiteral("249.50"), QString(), QStringLiteral("F")},
            {QStringLiteral("DH00003"), QStringLiteral("GUIDE"), QStringLiteral("D"), QStringLiteral("HI"),
             QStringLiteral("DR"), day(2024, 3, 2), QStringLiteral("DEV ANAND"), QStringLiteral("R2"),
             QStringLiteral("150.05"), null, QStringLiteral("F")},
            {QStringLiteral("DH00004"), QStringLiteral("DIL SE.. 'O' SAATHIYA"), QStringLiteral("D"),
             QStringLiteral("HI"), QStringLiteral("DR"), day(2024, 4, 10), QStringLiteral("SHAH RUKH"),
             QStringLiteral("R2"), QStringLiteral("175.25"), QStringLiteral("0102"), QStringLiteral("F")},
            {QStringLiteral("DT00005"), QStringLiteral("ANBE SIVAM – அன்பே சிவம்"), QStringLiteral("D"),
             QStringLiteral("TA"), QStringLiteral("DR"), day(2024, 4, 11), QStringLiteral("KAMAL"),
             QStringLiteral("R3"), QStringLiteral("120.10"), QStringLiteral("0201"), QStringLiteral("F")},
            {QStringLiteral("VT00001"), QStringLiteral("NAYAKAN"), QStringLiteral("V"), QStringLiteral("TA"),
             QStringLiteral("AC"), day(2024, 5, 1), QStringLiteral("KAMAL"), QStringLiteral("R3"),
             QStringLiteral("60.00"), null, QStringLiteral("T")}});
    // FCANREM, FCANDATE and FCANUSER are not in this list; the one customer who needs them gets
    // them from the UPDATE after the insert.
    const QStringList members{"FCUSTCODE", "FCUSTNAME", "FADDR1",   "FADDR2",    "FMOBILE", "FPHONER",
                              "FPHONEO",   "FPROFCODE", "FDOM",     "FDEPOSIT",  "FDATE",   "FUSERNAME",
                              "FCANCEL",   "FDELETED",  "FSUSPEND", "FPRINTADD", "FEMAIL"};
    // The rows differ on purpose in their states: 0302 has C in FCANCEL, 0303 has B in FDELETED,
    // and the other four have neither. Optional fields are null in some rows and a null QString in
    // others. FDOM is given as midnight of a day and FDATE as a plain date, though both name the
    // same day in each row.
    insert(c, QStringLiteral("MASCUST"), members,
           {{QStringLiteral("0101"), QStringLiteral("ASHA"), QStringLiteral("1 MG ROAD"), QString(),
             QStringLiteral("9820000001"), QString(), QString(), QStringLiteral("ENG"), day(2024, 3, 1),
             QStringLiteral("500.50"), QDate(2024, 3, 1), QStringLiteral("ADMIN"), null, null,
             QStringLiteral("F"), null, QStringLiteral("asha@example.in")},
            {QStringLiteral("0102"), QStringLiteral("SEÁN O'BRIEN"), QStringLiteral("7 D'SOUZA LANE"),
             QStringLiteral("FORT KOCHI"), QStringLiteral("9820000002"), QString(), QString(),
             QStringLiteral("DOC"), day(2024, 3, 2), QStringLiteral("250.75"), QDate(2024, 3, 2),
             QStringLiteral("ADMIN"), null, null, QStringLiteral("F"), QStringLiteral("1"), null},
            {QStringLiteral("0201"), QStringLiteral("ŚRĪDEVĪ NĀYAR"), QStringLiteral("ŚANTI NAGAR"), null,
             QStringLiteral("9820000003"), null, null, QStringLiteral("ENG"), day(2024, 4, 1),
             QStringLiteral("0.05"), QDate(2024, 4, 1), QStringLiteral("RAVI"), null, null,
             QStringLiteral("F"), QStringLiteral("2"), null},
            {QStringLiteral("0301"), QStringLiteral("CHITRA"), QStringLiteral("3 MARKET ROAD"), null,
             QStringLiteral("9820000004"), QString(), QString(), QStringLiteral("ENG"), day(2024, 3, 1),
             QStringLiteral("100.00"), QDate(2024, 3, 1), QStringLiteral("ADMIN"), null, null,
             QStringLiteral("F"), null, null},
            {QStringLiteral("0302"), QStringLiteral("D'MELLO"), QStringLiteral("4 BEACH ROAD"), null, null,
             null, null, QStringLiteral("DOC"), day(2024, 5, 1), QStringLiteral("0"), QDate(2024, 5, 1),
             QStringLiteral("ADMIN"), QStringLiteral("C"), null, QStringLiteral("F"), null, null},
            {QStringLiteral("0303"), QStringLiteral("ZOË KAPOOR"), QStringLiteral("5 HILL ROAD"), null,
             QStringLiteral("9820000006"), null, null, QStringLiteral("ENG"), day(2024, 5, 2),
             QStringLiteral("300.00"), QDate(2024, 5, 2), QStringLiteral("ADMIN"), null, QStringLiteral("B"),
             QStringLiteral("F"), null, null}});
    // Completes the cancelled customer 0302, so it must follow the insert above; run earlier, it
    // would match no row and change nothing.
    c.execute(
        QStringLiteral("UPDATE MASCUST SET FCANREM = ?, FCANDATE = ?, FCANUSER = ? WHERE FCUSTCODE = ?"),
        {QStringLiteral("MOVED TO PUNE – DEPOSIT RETURNED"), day(2024, 6, 1), QStringLiteral("ADMIN"),
         QStringLiteral("0302")});
    // 0201 appears under both D and V, so a join from customers to this table returns that
    // customer twice. The cancelled 0302 and the deleted 0303 have no row, so an inner join drops
    // them.
    insert(c, QStringLiteral("MEMTYPE"), {"FCATCODE", "FCUSTCODE"},
           {{QStringLiteral("D"), QStringLiteral("0101")},
            {QStringLiteral("D"), QStringLiteral("0102")},
            {QStringLiteral("D"), QStringLiteral("0201")},
            {QStringLiteral("V"), QStringLiteral("0201")},
            {QStringLiteral("D"), QStringLiteral("0301")}});
    // FDOR, FDAYS, FFINE and FPAID belong to the return and stay null while a loan is out.
    const QStringList loans{"FDOCNO",   "FCUSTCODE", "FMEDIATYPE", "FMEDIACODE", "FDOI",  "FDOR",
                            "FDAYS",    "FRENT",     "FFINE",      "FMISCFINE",  "FPAID", "FEMPCODE",
                            "FUSERISS", "FUSERREC",  "FRATING",    "FREMARKS"};
    // For a returned loan, FFINE is FRENT times FDAYS. Loan 200 ran from 1 to 4 March, 3 days at
    // 10.25, which makes 30.75; loan 203 ran one day at 10.00. Change a date, a rent or a day
    // count and the charge, the receipts in RECDETL and the message in SMSLOG have to change with
    // it.
    insert(c, QStringLiteral("CIRCULATE"), loans,
           {// returned, charged 30.75, 20.25 paid at the return
            {QStringLiteral("200"), QStringLiteral("0101"), QStringLiteral("D"), QStringLiteral("DH00003"),
             day(2024, 3, 1), day(2024, 3, 4), 3, QStringLiteral("10.25"), QStringLiteral("30.75"),
             QStringLiteral("0"), QStringLiteral("20.25"), QStringLiteral("E1"), QStringLiteral("ADMIN"),
             QStringLiteral("ADMIN"), 4, QStringLiteral("CUSTOMER'S COPY")},
            // still out
            {QStringLiteral("201"), QStringLiteral("0102"), QStringLiteral("D"), QStringLiteral("DH00004"),
             day(2024, 4, 12), null, null, QStringLiteral("12.50"), null, null, null, QStringLiteral("D"),
             QStringLiteral("ADMIN"), null, null, null},
            {QStringLiteral("202"), QStringLiteral("0201"), QStringLiteral("D"), QStringLiteral("DT00005"),
             day(2024, 4, 13), null, null, QStringLiteral("12.50"), null, null, null, QStringLiteral("E2"),
             QStringLiteral("RAVI"), null, null, QStringLiteral("HOME DELIVERY – ŚANTI NAGAR")},
            // returned and paid in full
            {QStringLiteral("203"), QStringLiteral("0301"), QStringLiteral("D"), QStringLiteral("DH00001"),
             day(2024, 5, 1), day(2024, 5, 2), 1, QStringLiteral("10.00"), QStringLiteral("10.00"),
             QStringLiteral("0"), QStringLiteral("10.00"), QStringLiteral("D"), QStringLiteral("ADMIN"),
             QStringLiteral("RAVI"), 5, null}});
    // In each row below, FPAYABLE less FDISCOUNT less FPAID equals FBALANCE.
    const QStringList ledger{"FRECNO",     "FRECDATE", "FDOCNO",   "FCUSTCODE", "FMEDIATYPE",
                             "FMEDIACODE", "FAMOUNT",  "FPAYABLE", "FDISCOUNT", "FPAID",
                             "FBALANCE",   "FENTMODE", "FUSERNAME"};
    // Receipts on the same loan form a chain. Receipt 101 leaves 30.75 - 20.25 = 10.50, which is
    // the FPAYABLE of 102, and 102 leaves 10.50 - 0.25 - 5.25 = 5.00, while its FAMOUNT still
    // shows the first charge of 30.75. Two rows have no loan behind them: 103 uses XXXX and X as
    // fillers, and 00900 names document D0301 and title M301, which fill adds to no other table.
    // Receipt numbers are text, so 00900 sorts before 101.
    insert(c, QStringLiteral("RECDETL"), ledger,
           {// the return of GUIDE: 30.75 charged, 20.25 paid, 10.50 open
            {QStringLiteral("101"), day(2024, 3, 4), QStringLiteral("200"), QStringLiteral("0101"),
             QStringLiteral("D"), QStringLiteral("DH00003"), QStringLiteral("30.75"), QStringLiteral("30.75"),
             QStringLiteral("0"), QStringLiteral("20.25"), QStringLiteral("10.50"), QStringLiteral("D"),
             QStringLiteral("ADMIN")},
            // part of it collected later: 5.25 paid, 0.25 allowed, 5.00 still open
            {QStringLiteral("102"), day(2024, 3, 10), QStringLiteral("200"), QStringLiteral("0101"),
             QStringLiteral("D"), QStringLiteral("DH00003"), QStringLiteral("30.75"), QStringLiteral("10.50"),
             QStringLiteral("0.25"), QStringLiteral("5.25"), QStringLiteral("5.00"), QStringLiteral("B"),
             QStringLiteral("RAVI")},
            // an advance
            {QStringLiteral("103"), day(2024, 4, 1), QStringLiteral("XXXX"), QStringLiteral("0201"),
             QStringLiteral("X"), QStringLiteral("X"), QStringLiteral("100.75"), QStringLiteral("100.75"),
             QStringLiteral("0"), QStringLiteral("100.75"), QStringLiteral("0"), QStringLiteral("A"),
             QStringLiteral("ADMIN")},
            // CHITRA's return of DEEWAR, paid in full
            {QStringLiteral("104"), day(2024, 5, 2), QStringLiteral("203"), QStringLiteral("0301"),
             QStringLiteral("D"), QStringLiteral("DH00001"), QStringLiteral("10.00"), QStringLiteral("10.00"),
             QStringLiteral("0"), QStringLiteral("10.00"), QStringLiteral("0"), QStringLiteral("D"),
             QStringLiteral("RAVI")},
            // an older charge of CHITRA's: 50 charged, 20 paid, 30 open
            {QStringLiteral("00900"), day(2024, 3, 1), QStringLiteral("D0301"), QStringLiteral("0301"),
             QStringLiteral("V"), QStringLiteral("M301"), QStringLiteral("50"), QStringLiteral("50"),
             QStringLiteral("0"), QStringLiteral("20"), QStringLiteral("30"), QStringLiteral("D"),
             QStringLiteral("ADMIN")}});
    // Names and mobile numbers repeat those in MASCUST, and FNAME repeats the sender set in
    // CONTROL. The texts mix apostrophes, accented letters and decimals, so they show whether a
    // message survives storage unchanged.
    insert(c, QStringLiteral("TMPSENDSMS"),
           {"FCUSTCODE", "FCUSTNAME", "FNAME", "FTAG", "FMOBILENO", "FMESSAGE", "FSMSUSER", "FSMSPASSWD"},
           {{QStringLiteral("0201"), QStringLiteral("ŚRĪDEVĪ NĀYAR"), QStringLiteral("ZENTHR"),
             QStringLiteral("RETURN"), QStringLiteral("9820000003"),
             QStringLiteral("Dear ŚRĪDEVĪ, 'NAYAKAN' is due back. Balance Rs. 10.50"), null, null},
            {QStringLiteral("0102"), QStringLiteral("SEÁN O'BRIEN"), QStringLiteral("ZENTHR"),
             QStringLiteral("GENERAL"), QStringLiteral("9820000002"),
             QStringLiteral("Diwali offer: 2 DVDs for Rs. 25.50!"), null, null}});
    // The time of day is kept as text in FTIME, while FDATE holds midnight of that day. The
    // balance of 10.50 is what receipt 101 left on the same date, before the later collection
    // reduced it. The date inside FSTATUS is written day first: 04/03/2024 is 4 March.
    insert(c, QStringLiteral("SMSLOG"),
           {"FCUSTCODE", "FCUSTNAME", "FMOBILENO", "FSMSTYPE", "FDATE", "FTIME", "FUSERNAME", "FMESSAGE",
            "FSTATUS"},
           {{QStringLiteral("0101"), QStringLiteral("ASHA"), QStringLiteral("9820000001"),
             QStringLiteral("RET"), day(2024, 3, 4), QStringLiteral("18:05:09"), QStringLiteral("ADMIN"),
             QStringLiteral("Dear ASHA, received 'GUIDE'. Balance Rs. 10.50"),
             QStringLiteral("SUBMITDATE 04/03/2024")}});
}

} // namespace

// Returns 0 when the shop was made, 1 on a database error and 2 on wrong arguments, so a calling
// script can tell the cases apart.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    ConnectionSettings settings;
    // The count includes the program name, so "sqlite FILE" makes 3 and the postgres form 5. The
    // size is tested before args[1] is read, so a call without arguments reaches the usage message
    // and not an index out of range.
    if (args.size() == 3 && args[1] == QLatin1String("sqlite")) {
        settings = ConnectionSettings::embedded(args[2]);
    } else if (args.size() == 5 && args[1] == QLatin1String("postgres")) {
        settings = ConnectionSettings::server(args[2], args[3]);
        // server() is given only the address and the password, so the database name has to be set
        // separately before the connection is opened.
        settings.databaseName = args[4];
    } else {
        std::fprintf(stderr, "usage: makeshop sqlite FILE | makeshop postgres HOST:PORT PASSWORD DATABASE\n");
        return 2;
    }
    // The steps depend on each other: the control table comes before its row, the tables before
    // the user and the sample rows, and fill comes last because it updates that control row and
    // inserts into the built tables. A DbError in any step outside the inner try skips the rest
    // and ends with code 1. Other exception types are not caught here.
    try {
        auto c = Connection::open(settings);
        // As the start-up and the builder window of this version do it on an empty database.
        createControlTableIfMissing(*c);
        // The inner try keeps a failure of this one step from reaching the outer handler, which
        // would end the program before anything is built. It catches a DbError whatever its cause,
        // and the work goes on with the control row.
        try {
            addVersionColumn(*c); // the start-up's repair of a control table without FVERSION
        } catch (const DbError&) {
            // This version makes the control table with it.
        }
        // The row is inserted as awaiting its build, and the version is stamped only after the
        // schema and the first user have been made.
        insertDefaultControlRow(*c, ControlRowVersion::AwaitingBuild);
        buildSchema(*c);
        createAdminUser(*c, QStringLiteral("secret1"));
        stampVersion(*c);
        fill(*c);
    } catch (const DbError& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.numberAndText()));
        return 1;
    }
    return 0;
}
