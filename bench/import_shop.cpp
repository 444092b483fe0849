// Times a shop moving in from its spreadsheets: its discs and its members (by default 100,000 and 50,000,
// the sizes of the benchmark shop) written into .xlsx files by libxlsxwriter as a shop's sheets hold them
// (names of languages, media types and movie categories, numbers and dates of the spreadsheet, several
// categories to a member), then read, checked and stored by the import into an empty shop, as the window
// does. The check and the store are each set beside the best bare bulk insert written for the same rows
// into another empty shop: on the embedded database one INSERT prepared once and stepped for each row, and
// INSERTs of 500 rows, on the library's own handle; on the server COPY of the rows, and one INSERT from
// arrays; the fastest of them, with the checksums of the rows each stored. Each step is held to twice it.
// The whole (both files read, checked and stored) is held to 30 s on the embedded database and 60 s on
// the server, and the process's memory to 300 MB.
// Run by hand: bench_import_shop [--postgres] [--discs N] [--members N] [other shop options, see
//                                 ShopGenerator.h]
#include "BenchProbe.h"
#include "BenchTiming.h"
#include "Clock.h"
#include "DriverHandles.h"
#include "FreedMemory.h"
#include "ImportCheck.h"
#include "ImportWriter.h"
#include "ProgramFolder.h"
#include "RawSession.h"
#include "ShopGenerator.h"
#include "ShopSnapshot.h"
#include "SqlValue.h"
#include "SqliteApi.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <cstdio>
#include <functional>

extern "C" {
// Only the libpq calls used below are declared, with both structs left incomplete because the code
// handles them by pointer alone. C linkage carries no type check, so each signature has to agree
// with libpq's own.
struct pg_conn;
struct pg_result;
pg_result* PQexec(pg_conn* conn, const char* query);
int PQresultStatus(const pg_result* result);
void PQclear(pg_result* result);
int PQputCopyData(pg_conn* conn, const char* buffer, int bytes);
int PQputCopyEnd(pg_conn* conn, const char* errorMessage);
pg_result* PQgetResult(pg_conn* conn);
char* PQerrorMessage(const pg_conn* conn);
}

namespace
{

constexpr int CommandOk = 1; // PGRES_COMMAND_OK
constexpr int CopyIn = 4;    // PGRES_COPY_IN
constexpr double StepRatio = 2.0;
constexpr double MemoryLimitMb = 300;

// Each list of names runs parallel to its list of codes. A sheet gets the name at i % size and the
// expected row gets the code at the same index, so disc 7 has Tamil in the file and TA in the
// shop. Changing the order or length of one list alone breaks that match.
const QStringList Languages{"English", "Hindi", "Tamil", "Telugu", "Malayalam"};
const QStringList LanguageCodes{"EN", "HI", "TA", "TE", "ML"};
const QStringList MovieTypes{"Action", "Drama", "Comedy", "Thriller"};
const QStringList MovieTypeCodes{"AC", "DR", "CO", "TH"};
const QStringList Professions{"Teacher", "Doctor", "Student"};
const QStringList ProfessionCodes{"TE", "DO", "ST"};

// The shop's code tables, as a shop that moves in has made them first.
void masters(Connection& db)
{
    // Both the import's shop and every bare shop get these rows before the clock starts, so the
    // two sides begin with the same contents.
    db.execute(QStringLiteral("INSERT INTO MASCAT (FCATCODE, FCATDESC) VALUES ('D', 'DVD'), ('V', 'VCD')"));
    for (qsizetype i = 0; i < Languages.size(); ++i)
        db.execute(QStringLiteral("INSERT INTO MASLANG (FLANGCODE, FLANGDESC) VALUES (?, ?)"),
                   {LanguageCodes.at(i), Languages.at(i)});
    for (qsizetype i = 0; i < MovieTypes.size(); ++i)
        db.execute(QStringLiteral("INSERT INTO MOVIETYPE (FMOVIETYPE, FTYPEDESC) VALUES (?, ?)"),
                   {MovieTypeCodes.at(i), MovieTypes.at(i)});
    for (qsizetype i = 0; i < Professions.size(); ++i)
        db.execute(QStringLiteral("INSERT INTO MASPROF (FPROFCODE, FPROFDESC) VALUES (?, ?)"),
                   {ProfessionCodes.at(i), Professions.at(i)});
}

// ---- the rows, as the files hold them and as the shop stores them

struct Disc {
    // The language, category and movie type are codes here, as the shop stores them; writeDiscs
    // puts the matching names in the sheet.
    QString code, category, title, language, movieType, actors, location;
    double price;
    QDate purchased;
};

Disc disc(int i)
{
    // Every value follows from i alone, so the file and the expected row can be made separately
    // and still agree. Disc 7 is D000007, category D (7 % 3 is 1), language TA, type TH, price 20
    // + 7 * 0.25 = 21.75, bought on 2010-01-08. The actors' text carries a comma and quotation
    // marks on purpose of variety, so it also passes through quoting and escaping.
    return {QStringLiteral("D%1").arg(i, 6, 10, QLatin1Char('0')),
            i % 3 ? QStringLiteral("D") : QStringLiteral("V"),
            QStringLiteral("Title of disc %1").arg(i),
            LanguageCodes.at(i % LanguageCodes.size()),
            MovieTypeCodes.at(i % MovieTypeCodes.size()),
            QStringLiteral("Actor %1, Actress \"%2\"").arg(i % 700).arg(i % 900),
            QStringLiteral("R%1-S%2").arg(i % 40).arg(i % 12),
            20 + (i % 400) * 0.25,
            QDate(2010, 1, 1).addDays(i % 5000)};
}

struct Member {
    // The profession is a code, and the categories are the codes that later become one membership
    // row each.
    QString code, name, address, city, phone, mobile, email, profession;
    double deposit;
    QDate joined;
    QStringList categories;
};

Member member(int i)
{
    // Like disc(), this depends on i alone. Member 8 is 0008 of Mumbai, profession ST (8 % 3 is
    // 2), deposit 100 * (8 % 6) = 200, joined on 2014-01-09, with category D only because 8 % 4 is
    // 0. The code is padded to at least four digits, so member 10000 simply has five.
    return {QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')),
            QStringLiteral("Member %1 O'Brien").arg(i),
            QStringLiteral("%1, Hill Road").arg(i % 300),
            i % 2 ? QStringLiteral("Pune") : QStringLiteral("Mumbai"),
            QStringLiteral("020-%1").arg(2000000 + i),
            QStringLiteral("98%1").arg(10000000 + i),
            i % 5 ? QString() : QStringLiteral("member%1@example.in").arg(i),
            ProfessionCodes.at(i % ProfessionCodes.size()),
            double(100 * (i % 6)),
            QDate(2014, 1, 1).addDays(i % 3000),
            i % 4 ? QStringList{"D", "V"} : QStringList{"D"}};
}

void writeText(lxw_worksheet* sheet, int row, int column, const QString& text)
{
    // An empty text leaves its cell out of the sheet altogether, as happens with the e-mail of
    // four members in five.
    if (!text.isEmpty())
        worksheet_write_string(sheet, lxw_row_t(row), lxw_col_t(column), text.toUtf8().constData(), nullptr);
}

void writeDate(lxw_worksheet* sheet, int row, int column, const QDate& date, lxw_format* format)
{
    // A spreadsheet date is a plain number that shows as a date through its format, so the cell
    // needs the date format passed in here.
    lxw_datetime value{date.year(), date.month(), date.day(), 0, 0, 0};
    worksheet_write_datetime(sheet, lxw_row_t(row), lxw_col_t(column), &value, format);
}

// The discs' sheet: names where a shop writes names (DVD, Hindi, Action), the spreadsheet's numbers and
// dates.
void writeDiscs(const QString& path, int rows)
{
    lxw_workbook* workbook = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Discs");
    lxw_format* date = workbook_add_format(workbook);
    format_set_num_format(date, "dd/mm/yyyy");
    // A heading's position is the column number used in the loop below, so the two have to change
    // together. Headings take sheet row 0, which puts disc i on sheet row i.
    const QStringList headings{"Movie Id.", "Type",  "Film",  "Language", "Genre",
                               "Cast",      "Shelf", "Price", "Purchased"};
    for (int c = 0; c < headings.size(); ++c)
        writeText(sheet, 0, c, headings.at(c));
    for (int i = 1; i <= rows; ++i) {
        const Disc d = disc(i);
        writeText(sheet, i, 0, d.code);
        writeText(sheet, i, 1,
                  d.category == QLatin1String("D") ? QStringLiteral("DVD") : QStringLiteral("VCD"));
        writeText(sheet, i, 2, d.title);
        // The name is picked with the same index that disc() uses for the code.
        writeText(sheet, i, 3, Languages.at(i % Languages.size()));
        writeText(sheet, i, 4, MovieTypes.at(i % MovieTypes.size()));
        writeText(sheet, i, 5, d.actors);
        writeText(sheet, i, 6, d.location);
        worksheet_write_number(sheet, lxw_row_t(i), 7, d.price, nullptr);
        writeDate(sheet, i, 8, d.purchased, date);
    }
    // Closing is what assembles the .xlsx file and frees the workbook with its sheet and format,
    // so the file cannot be read before this.
    workbook_close(workbook);
}

void writeMembers(const QString& path, int rows)
{
    lxw_workbook* workbook = workbook_new(QFile::encodeName(path).constData());
    lxw_worksheet* sheet = workbook_add_worksheet(workbook, "Members");
    lxw_format* date = workbook_add_format(workbook);
    format_set_num_format(date, "dd/mm/yyyy");
    // These follow the column numbers written below, 0 to 10. The last column holds all of a
    // member's categories in one cell.
    const QStringList headings{"Member Code", "Name",   "Address",    "City",    "Phone",
                               "Mobile No",   "E-mail", "Occupation", "Deposit", "Date of Joining",
                               "Membership"};
    for (int c = 0; c < headings.size(); ++c)
        writeText(sheet, 0, c, headings.at(c));
    for (int i = 1; i <= rows; ++i) {
        const Member m = member(i);
        writeText(sheet, i, 0, m.code);
        writeText(sheet, i, 1, m.name);
        writeText(sheet, i, 2, m.address);
        writeText(sheet, i, 3, m.city);
        writeText(sheet, i, 4, m.phone);
        writeText(sheet, i, 5, m.mobile);
        writeText(sheet, i, 6, m.email);
        writeText(sheet, i, 7, Professions.at(i % Professions.size()));
        worksheet_write_number(sheet, lxw_row_t(i), 8, m.deposit, nullptr);
        writeDate(sheet, i, 9, m.joined, date);
        // Members have either D alone or D and V, so the number of categories is enough to choose
        // the text.
        writeText(sheet, i, 10,
                  m.categories.size() == 2 ? QStringLiteral("DVD, VCD") : QStringLiteral("DVD"));
    }
    workbook_close(workbook);
}

// ---- the bare inserts: each column's value of row i, as the shop stores it

struct Table {
    // A table takes its rows either from the values function, for i from 1 to rows, or, where that
    // function is null, from a ready list handed to the insert beside it.
    QString name;
    QStringList columns;
    int rows;
    std::function<QStringList(int)> values; // row i (from 1) as text, a null as a null QString
    QString order;                          // the columns the checksum's statement orders by
};

QString day(const QDate& date)
{
    // The time part passes through the format unchanged, so 8 January 2010 becomes 2010-01-08
    // 00:00:00.
    return date.toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
}

QString money(double rupees)
{
    // Going through the program's Money type gives the amount the text form that type produces,
    // rather than one made by formatting the double here.
    return Money::fromRupees(rupees).toString();
}

QList<Table> discTables(int rows)
{
    // The values below have to stand in exactly the order of these columns, since they are bound
    // or copied by position.
    return {{QStringLiteral("MASMEDIA"),
             {"FMEDIATYPE", "FMEDIACODE", "FMEDIANAME", "FMOVIETYPE", "FLANGCODE", "FACTOR", "FPRICE", "FDOP",
              "FLOCATION", "FUSERNAME", "FSUSPEND", "FID"},
             rows,
             [](int i) {
                 // The row is made anew on each call, and the inserts call this while their clock
                 // runs, so making the rows counts in the bare times too.
                 const Disc d = disc(i);
                 // The null QString is stored as NULL in FSUSPEND. ADMIN is the same user name
                 // that importFile hands to the check and the store; a column that differs from
                 // what the import stores makes the checksums differ.
                 return QStringList{d.category, d.code,   d.title,        d.movieType,
                                    d.language, d.actors, money(d.price), day(d.purchased),
                                    d.location, "ADMIN",  QString(),      "I00001"};
             },
             QStringLiteral("FMEDIACODE")}};
}

QList<Table> memberTables(int rows)
{
    return {{QStringLiteral("MASCUST"),
             {"FCUSTCODE",  "FCUSTNAME",  "FREFBY",    "FADDR1",    "FADDR2",    "FADDR3",
              "FADDR4",     "FPHONER",    "FPHONEO",   "FDOM",      "FMOBILE",   "FDEPOSIT",
              "FREFNAME",   "FREFADDR1",  "FREFADDR2", "FREFADDR3", "FREFADDR4", "FREFPHONER",
              "FREFPHONEO", "FREFMOBILE", "FEMAIL",    "FPROFCODE", "FREFEMAIL"},
             rows,
             [](int i) {
                 const Member m = member(i);
                 // A string literal is not a null QString, so the columns given this value are
                 // stored as text and not as NULL. The e-mail needs the test below because
                 // member() leaves a missing one null.
                 const QString none = QStringLiteral("");
                 return QStringList{m.code,        m.name,   none,
                                    m.address,     none,     m.city,
                                    none,          m.phone,  none,
                                    day(m.joined), m.mobile, money(m.deposit),
                                    none,          none,     none,
                                    none,          none,     none,
                                    none,          none,     m.email.isEmpty() ? none : m.email,
                                    m.profession,  none};
             },
             QStringLiteral("FCUSTCODE")},
            {QStringLiteral("MEMTYPE"),
             {"FCUSTCODE", "FCATCODE"},
             0, // the membership rows, counted when they are made
             nullptr,
             QStringLiteral("FCUSTCODE, FCATCODE")}};
}

// The membership rows, one for each category of each member, in the order the import writes them.
QList<QStringList> membershipRows(int members)
{
    // Three members in four give two rows and the fourth gives one, so 8 members make 14 rows and
    // 50,000 make 87,500.
    QList<QStringList> rows;
    for (int i = 1; i <= members; ++i) {
        const Member m = member(i);
        for (const QString& category : m.categories)
            rows << QStringList{m.code, category};
    }
    return rows;
}

QString checksumStatement(const Table& t)
{
    // Sorting by the key makes the rows come back in the same sequence however they were inserted,
    // so two shops can be compared.
    return QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(t.columns.join(", "), t.name, t.order);
}

quint64 checksumOf(Connection& db, const QList<Table>& tables)
{
    // Each table's position is added to its sum before the XOR; without it, two tables with equal
    // sums would cancel to 0. The loop has to go by reference, because the position is the
    // distance of t from the start of the list.
    quint64 sum = 0;
    for (const Table& t : tables)
        sum ^= BenchProbe::checksum(db, checksumStatement(t), {}) + quint64(&t - tables.constData());
    return sum;
}

// A session of the driver alone on the shop's database, set up as the program sets up its own.
class BareSession
{
public:
    BareSession(const ConnectionSettings& settings, const Dialect& dialect) : m_session(settings)
    {
        // The setup runs in the constructor, before any timing, so its cost is not charged to the
        // inserts.
        for (const QString& sql : dialect.sessionSetup())
            exec(sql);
    }
    QSqlDatabase db() const { return m_session.database(); }
    void exec(const QString& sql) const
    {
        // A failed statement ends the benchmark with its SQL and the driver's message, so no time
        // is printed for a run that broke off here.
        try {
            m_session.exec(sql);
        } catch (const DbError& e) {
            qFatal("%s: %s", qPrintable(sql), e.what());
        }
    }

private:
    // The inserts receive the session as const, yet running a statement needs a session that can
    // change.
    mutable RawSession m_session;
};

void sqliteRun(sqlite3* handle, const char* sql)
{
    // A single step completes statements that return no rows, such as the BEGIN and COMMIT this is
    // used for.
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr);
    sqlite3_step(statement);
    sqlite3_finalize(statement);
}

// The embedded database: `perStatement` rows to each run of one prepared INSERT, stepped on the
// library's handle, in one transaction.
void sqliteInsert(const BareSession& session, const Table& t, const QList<QStringList>* fixed,
                  int perStatement)
{
    // The handle belongs to the session's connection, so it is only borrowed here and must not be
    // closed.
    sqlite3* handle = DriverHandles::sqlite(session.db());
    // The write lock is taken at once, and the single transaction spares a commit for every
    // statement.
    sqliteRun(handle, "BEGIN IMMEDIATE");
    // Builds the INSERT with one group of marks for each row: two rows of MEMTYPE give VALUES (?,
    // ?), (?, ?). The caller owns the statement and has to finalize it.
    const auto statementFor = [&](int rows) {
        QStringList marks(t.columns.size(), QStringLiteral("?"));
        const QString group = QLatin1Char('(') + marks.join(", ") + QLatin1Char(')');
        QStringList groups(rows, group);
        const QByteArray sql = QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                                   .arg(t.name, t.columns.join(", "), groups.join(", "))
                                   .toUtf8();
        sqlite3_stmt* statement = nullptr;
        sqlite3_prepare_v2(handle, sql.constData(), -1, &statement, nullptr);
        return statement;
    };
    const int total = fixed ? int(fixed->size()) : t.rows;
    // This statement is prepared once and serves every full batch.
    sqlite3_stmt* full = statementFor(perStatement);
    for (int first = 1; first <= total; first += perStatement) {
        // The last batch may be short and then needs a statement of its own size. With 50,000
        // members in batches of 282, the last one starts at row 49,915 and holds 86 rows.
        const int rows = std::min(perStatement, total - first + 1);
        sqlite3_stmt* statement = rows == perStatement ? full : statementFor(rows);
        // SQLite refuses new bindings on a statement that has been stepped until it is reset; on a
        // freshly prepared one the reset does nothing.
        sqlite3_reset(statement);
        // Parameters are numbered from 1 through the whole statement, so the index runs on from
        // row to row and is not restarted.
        int index = 1;
        for (int i = first; i < first + rows; ++i) {
            const QStringList values = fixed ? fixed->at(i - 1) : t.values(i);
            for (const QString& v : values) {
                if (v.isNull()) {
                    sqlite3_bind_null(statement, index++);
                } else {
                    // These bytes are gone before sqlite3_step runs, so the last argument of the
                    // bind has to make SQLite take its own copy.
                    const QByteArray utf8 = v.toUtf8();
                    sqlite3_bind_text(statement, index++, utf8.constData(), int(utf8.size()),
                                      SqliteApi::transient);
                }
            }
        }
        sqlite3_step(statement);
        // Only the statement of a short batch ends here; the shared one is still needed until the
        // loop is over.
        if (statement != full)
            sqlite3_finalize(statement);
    }
    sqlite3_finalize(full);
    sqliteRun(handle, "COMMIT");
}

// The server: COPY of every row in one transaction, written in its text form.
void copyRows(const BareSession& session, const Table& t, const QList<QStringList>* fixed)
{
    // Qt hands out the connection wrapped in a QVariant, which holds the pointer itself, hence the
    // cast to a pointer to a pointer. The connection stays the driver's property.
    const QVariant handle = session.db().driver()->handle();
    pg_conn* conn = *static_cast<pg_conn* const*>(handle.constData());
    session.exec(QStringLiteral("BEGIN"));
    pg_result* started = PQexec(
        conn,
        QStringLiteral("COPY %1 (%2) FROM STDIN").arg(t.name, t.columns.join(", ")).toUtf8().constData());
    // The server accepts rows only after it has answered that the COPY has begun.
    if (PQresultStatus(started) != CopyIn)
        qFatal("COPY: %s", PQerrorMessage(conn));
    PQclear(started);
    const int total = fixed ? int(fixed->size()) : t.rows;
    QByteArray buffer;
    for (int i = 1; i <= total; ++i) {
        const QStringList values = fixed ? fixed->at(i - 1) : t.values(i);
        for (qsizetype c = 0; c < values.size(); ++c) {
            if (c > 0)
                buffer += '\t';
            // A null is written as \N without escaping. In other values backslashes are doubled
            // before tabs are replaced; the other way round, the backslash of a new \t would be
            // doubled and the server would read a backslash and a t.
            buffer += values.at(c).isNull()
                          ? QByteArray("\\N")
                          : values.at(c).toUtf8().replace('\\', "\\\\").replace('\t', "\\t");
        }
        buffer += '\n';
        // Rows are sent in pieces of a little over 1 MiB, cut at a row's end, so the text of the
        // whole table is never held at once.
        if (buffer.size() > 1 << 20) {
            PQputCopyData(conn, buffer.constData(), int(buffer.size()));
            buffer.clear();
        }
    }
    // Sends what is left since the last full piece.
    PQputCopyData(conn, buffer.constData(), int(buffer.size()));
    // A null message ends the COPY normally; any text here would make the server fail it.
    PQputCopyEnd(conn, nullptr);
    // The outcome of the COPY arrives only now, and libpq needs the results read until null before
    // the connection can take the COMMIT.
    while (pg_result* result = PQgetResult(conn)) {
        if (PQresultStatus(result) != CommandOk)
            qFatal("COPY: %s", PQerrorMessage(conn));
        PQclear(result);
    }
    session.exec(QStringLiteral("COMMIT"));
}

// The server: one INSERT from arrays of the values (texts, each cast to its column's kind), in one
// transaction.
void arrayInsert(const BareSession& session, const Connection& program, const Table& t,
                 const QList<QStringList>* fixed)
{
    const int total = fixed ? int(fixed->size()) : t.rows;
    // The values are turned from rows into columns: arrays[c] collects column c of every row,
    // because the statement takes one array for each column.
    QList<QVariantList> arrays(t.columns.size());
    for (int i = 1; i <= total; ++i) {
        const QStringList values = fixed ? fixed->at(i - 1) : t.values(i);
        for (qsizetype c = 0; c < values.size(); ++c)
            arrays[c] << (values.at(c).isNull() ? QVariant() : QVariant(values.at(c)));
    }
    QStringList names;
    QStringList selected;
    QStringList unnested;
    for (qsizetype c = 0; c < t.columns.size(); ++c) {
        const QString& column = t.columns.at(c);
        // The arrays travel as text, and PostgreSQL does not turn a text expression into a number
        // or a timestamp by itself on insert. A further column of such a kind has to be named
        // here.
        const QString kind = column == QLatin1String("FPRICE") || column == QLatin1String("FDEPOSIT")
                                 ? QStringLiteral("NUMERIC")
                             : column == QLatin1String("FDOP") || column == QLatin1String("FDOM")
                                 ? QStringLiteral("TIMESTAMP(0)")
                                 : QStringLiteral("TEXT");
        names << QStringLiteral("V%1").arg(c);
        selected << QStringLiteral("CAST(V%1 AS %2)").arg(c).arg(kind);
        unnested << QStringLiteral("CAST(? AS TEXT[])");
    }
    session.exec(QStringLiteral("BEGIN"));
    QSqlQuery q(session.db());
    // For MEMTYPE this selects CAST(V0 AS TEXT), CAST(V1 AS TEXT) from UNNEST of two arrays named
    // A(V0, V1). The number of parameters is the number of columns, however many rows there are.
    q.prepare(
        QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM UNNEST(%4) AS A(%5)")
            .arg(t.name, t.columns.join(", "), selected.join(", "), unnested.join(", "), names.join(", ")));
    // The marks are filled by position, so the arrays are bound in column order.
    for (const QVariantList& values : arrays)
        q.addBindValue(program.dialect().arrayOf(values));
    if (!q.exec())
        qFatal("array insert: %s", qPrintable(q.lastError().text()));
    session.exec(QStringLiteral("COMMIT"));
}

struct Times {
    // These are milliseconds.
    double read = 0, check = 0, store = 0;
    quint64 checksum = 0;
    qint64 records = 0;
};

// The program's import of a file into the empty shop, as the window runs it.
Times importFile(Connection& db, ImportKind kind, const QString& path)
{
    Times times;
    QElapsedTimer clock;
    clock.start();
    ImportReadOptions options;
    options.format = ImportSource::formatOf(path);
    const ImportTable table = ImportSource::read(path, options);
    times.read = double(clock.nsecsElapsed()) / 1e6;
    clock.restart();
    // Matching the headings to the shop's columns and loading what the shop already holds are
    // counted as part of the check.
    const ColumnChoice columns = ColumnChoices::propose(kind, table.headings);
    const ShopSnapshot shop = ShopSnapshot::load(db, kind, Clock::today());
    const ImportCheck checked =
        ImportChecks::check(kind, table, columns, shop, false, QStringLiteral("ADMIN"));
    times.check = double(clock.nsecsElapsed()) / 1e6;
    clock.restart();
    const ImportOutcome outcome = ImportWriter::write(db, table, columns, checked, QStringLiteral("ADMIN"));
    times.store = double(clock.nsecsElapsed()) / 1e6;
    // The count stays 0 when the import stored nothing.
    times.records = outcome.stored ? outcome.check.recordCount() : 0;
    // A refused row is missing from the shop while the bare inserts still write it, so this
    // message helps to explain checksums that differ.
    if (checked.refusedRowCount > 0)
        std::printf("refused rows of %s: %d, the first: %s\n", qPrintable(ImportKinds::caption(kind)),
                    checked.refusedRowCount,
                    qPrintable(checked.refusals.value(0).field + ": " + checked.refusals.value(0).reason));
    return times;
}

} // namespace

int main(int argc, char** argv)
{
    // QApplication chooses its platform when it is constructed, so this has to come first. A
    // platform set by the user is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Clock::cacheLocalTimeZone();
    FreedMemory::keepForReuse();
    QApplication app(argc, argv);
    const ShopGenerator::Options options = ShopGenerator::parseArguments(
        app.arguments().mid(1),
        {QString(),
         {},
         QStringLiteral("The files hold as many discs and members as the shop options --discs and --members "
                        "give; the import goes into an empty shop of its own.")});
    // The folder and the two files in it are deleted when main ends.
    QTemporaryDir folder;
    ProgramFolder::set(folder.path());
    const int discs = options.sizes.discs;
    const int members = options.sizes.members;
    const QString discFile = folder.filePath(QStringLiteral("discs.xlsx"));
    const QString memberFile = folder.filePath(QStringLiteral("members.xlsx"));
    writeDiscs(discFile, discs);
    writeMembers(memberFile, members);
    std::printf("a shop moving in: %d discs and %d members from .xlsx, %s\n\n", discs, members,
                options.backend == Backend::Sqlite ? "embedded database" : "server");
    // The files are written by now, so the peak measured below leaves out the memory used to make
    // them.
    BenchProbe::resetPeakMemory();

    // The program's import, both files, into an empty shop.
    const QString programName = QStringLiteral("kz4import_program");
    std::unique_ptr<Connection> program = ShopGenerator::openEmptyShop(options, programName);
    // The sheets hold names such as Hindi, which need these tables to be matched to codes. This
    // stays outside the timed steps.
    masters(*program);
    const Times discTimes = importFile(*program, ImportKind::Discs, discFile);
    const Times memberTimes = importFile(*program, ImportKind::Members, memberFile);
    // The peak is read before the membership list is built and before any bare insert runs, so it
    // covers the import and not the comparison.
    const double peakMb = double(BenchProbe::peakMemoryKb()) / 1024.0;
    const QList<Table> discTabs = discTables(discs);
    QList<Table> memberTabs = memberTables(members);
    const QList<QStringList> memberships = membershipRows(members);
    // The count is known only now that the rows are made.
    memberTabs[1].rows = int(memberships.size());
    const quint64 programDiscs = checksumOf(*program, discTabs);
    const quint64 programMembers = checksumOf(*program, memberTabs);

    // The best bare inserts of the same rows, each into an empty shop of its own.
    const QString bareName = QStringLiteral("kz4import_bare");
    struct Bare {
        double ms = 0;
        quint64 checksum = 0;
    };
    // Runs one way of inserting on a newly emptied shop. The clock covers only the inserts with
    // their commits, not the code tables or the checksum.
    const auto bare = [&](const QList<Table>& tables,
                          const std::function<void(const BareSession&, const Connection&, const Table&,
                                                   const QList<QStringList>*)>& insert) {
        std::unique_ptr<Connection> shop = ShopGenerator::openEmptyShop(options, bareName);
        masters(*shop);
        // This is a second connection to the same database, so the checksum, read through the
        // first one, sees the rows only because each insert commits.
        const BareSession session(shop->settings(), shop->dialect());
        QElapsedTimer clock;
        clock.start();
        // A table without a values function gets the ready membership rows.
        for (const Table& t : tables)
            insert(session, *shop, t, t.values ? nullptr : &memberships);
        const double ms = double(clock.nsecsElapsed()) / 1e6;
        return Bare{ms, checksumOf(*shop, tables)};
    };
    using Insert =
        std::function<void(const BareSession&, const Connection&, const Table&, const QList<QStringList>*)>;
    // The first entry also serves as the plain bare result in the printed lines, so the order of
    // the ways matters.
    QList<std::pair<QString, Insert>> ways;
    if (options.backend == Backend::Sqlite) {
        ways << std::pair{QStringLiteral("one prepared INSERT a row"),
                          Insert([](const BareSession& s, const Connection&, const Table& t,
                                    const QList<QStringList>* f) { sqliteInsert(s, t, f, 1); })}
             << std::pair{QStringLiteral("INSERTs of 500 rows"),
                          Insert([](const BareSession& s, const Connection&, const Table& t,
                                    const QList<QStringList>* f) {
                              // The batch is the smaller of 500 rows and 6500 bound values: 12
                              // columns give 500 rows, and 23 columns give 6500 / 23 = 282 rows
                              // with 6486 values. The lower bound keeps the batch at one row or
                              // more.
                              sqliteInsert(
                                  s, t, f,
                                  std::max<int>(1, std::min<int>(500, 6500 / int(t.columns.size()))));
                          })};
    } else {
        ways << std::pair{QStringLiteral("COPY"),
                          Insert([](const BareSession& s, const Connection&, const Table& t,
                                    const QList<QStringList>* f) { copyRows(s, t, f); })}
             << std::pair{QStringLiteral("one INSERT from arrays"),
                          Insert([](const BareSession& s, const Connection& c, const Table& t,
                                    const QList<QStringList>* f) { arrayInsert(s, c, t, f); })};
    }

    BenchTiming::printHeader();
    // Runs every way once and sets both the check and the store against those same results.
    const auto lines = [&](const QString& what, const Times& times, const QList<Table>& tables,
                           quint64 programSum) {
        QList<Bare> results;
        for (const auto& [name, insert] : ways) {
            results << bare(tables, insert);
            std::printf("bare %s, %s: %.0f ms\n", qPrintable(what), qPrintable(name), results.last().ms);
        }
        // The pointer stays good because the list no longer grows; on equal times the earlier way
        // is kept.
        const Bare* best = &results.first();
        for (const Bare& r : results)
            best = r.ms < best->ms ? &r : best;
        const BenchTiming::Checksums sums{programSum, results.first().checksum, best->checksum};
        BenchTiming::printBestLine(QStringLiteral("%1: checked").arg(what), times.check, results.first().ms,
                                   best->ms, sums, times.records, StepRatio);
        BenchTiming::printBestLine(QStringLiteral("%1: stored").arg(what), times.store, results.first().ms,
                                   best->ms, sums, times.records, StepRatio);
    };
    lines(QStringLiteral("%1 discs").arg(discs), discTimes, discTabs, programDiscs);
    lines(QStringLiteral("%1 members").arg(members), memberTimes, memberTabs, programMembers);
    // Only the import's own timed steps are added up, without writing the files or computing
    // checksums.
    const double total = discTimes.read + discTimes.check + discTimes.store + memberTimes.read +
                         memberTimes.check + memberTimes.store;
    std::printf("read from .xlsx: discs %.0f ms, members %.0f ms\n", discTimes.read, memberTimes.read);
    BenchTiming::printLimitLine(QStringLiteral("both files read, checked and stored"), total,
                                options.backend == Backend::Sqlite ? 30000 : 60000);
    BenchTiming::printLimitLine(QStringLiteral("memory, peak"), peakMb, MemoryLimitMb, "MB");
    // The program's connection is closed before its database is emptied; those of the bare shops
    // were closed as each run returned.
    program.reset();
    ShopGenerator::makeEmpty(ShopGenerator::databaseSettings(options, programName));
    ShopGenerator::makeEmpty(ShopGenerator::databaseSettings(options, bareName));
    return 0;
}
