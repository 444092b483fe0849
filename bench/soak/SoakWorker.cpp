#include "SoakWorker.h"

#include "Clock.h"
#include "IssueDocument.h"
#include "advance/AdvanceReceipts.h"

#include <QFile>
#include <QRandomGenerator>

#include <cstdio>

namespace
{

class Log
{
public:
    explicit Log(const QString& path) : m_file(path)
    {
        if (!m_file.open(QIODevice::Append | QIODevice::Text))
            throw DbError(0, QStringLiteral("cannot write the log %1").arg(path));
    }
    void write(const QString& line)
    {
        m_file.write((line + QLatin1Char('\n')).toUtf8());
        m_file.flush();
    }

private:
    QFile m_file;
};

QStringList column(Connection& db, const QString& sql, const QVariantList& params = {})
{
    QStringList list;
    for (Recordset rs = db.query(sql, params); !rs.eof(); rs.moveNext())
        list << rs.value(0).toString().trimmed();
    return list;
}

const QString FreeDiscs = QStringLiteral(
    "SELECT FMEDIACODE FROM MASMEDIA WHERE (FTAKEN IS NULL OR FTAKEN = '') AND (FSUSPEND IS NULL OR "
    "FSUSPEND <> 'T') ORDER BY FMEDIACODE");
const QString Borrowers = QStringLiteral(
    "SELECT FCUSTCODE FROM MASCUST WHERE (FSUSPEND IS NULL OR FSUSPEND <> 'T') AND (FCANCEL IS NULL OR "
    "FCANCEL = '') AND (FDELETED IS NULL OR FDELETED <> 'T') ORDER BY FCUSTCODE");

class Worker
{
public:
    explicit Worker(const SoakWorker::Options& options)
        : m_options(options), m_random(options.seed), m_log(options.logFile)
    {
        m_db = Connection::open(options.database);
        m_employee = column(*m_db, QStringLiteral("SELECT FEMPCODE FROM MASEMP ORDER BY FEMPCODE")).value(0);
        if (options.sharedPool) {
            m_discs = SoakWorker::poolDiscs(*m_db);
            m_members = SoakWorker::poolMembers(*m_db);
        } else {
            m_members = column(*m_db, Borrowers);
        }
    }

    SoakWorker::Tally run()
    {
        for (int op = 0; op < m_options.operations; ++op) {
            try {
                if (m_random.bounded(3) == 0)
                    takeAdvance();
                else
                    issueDocument();
            } catch (const DbError& e) {
                ++m_tally.errors;
                std::fprintf(stderr, "database error: %s\n", qPrintable(e.numberAndText()));
            }
            std::printf("op\n");
            std::fflush(stdout);
        }
        return m_tally;
    }

private:
    QString anyOf(const QStringList& list) { return list.at(int(m_random.bounded(quint32(list.size())))); }

    // The discs to offer: the pool's, or a few of the shop's free ones read just now (another counter may
    // still take them first).
    QStringList candidateDiscs()
    {
        if (m_options.sharedPool)
            return m_discs;
        const QStringList free = column(*m_db, FreeDiscs);
        const int from = free.isEmpty() ? 0 : int(m_random.bounded(quint32(free.size())));
        return free.mid(std::max(0, from - 10), 20);
    }

    void issueDocument()
    {
        QStringList candidates = candidateDiscs();
        if (candidates.isEmpty())
            return takeAdvance();
        const int lines = 1 + int(m_random.bounded(5u));
        IssueDocument document;
        document.header.issueDate = Clock::today();
        document.header.customerCode = anyOf(m_members);
        document.header.employeeCode = m_employee;
        QStringList chosen;
        for (int i = 0; i < lines && !candidates.isEmpty(); ++i) {
            const QString code = candidates.takeAt(int(m_random.bounded(quint32(candidates.size()))));
            const Recordset disc =
                m_db->query(QStringLiteral("SELECT FMEDIATYPE FROM MASMEDIA WHERE FMEDIACODE = ?"), {code});
            IssueLine line;
            line.row = i + 1;
            line.category = disc.text(QStringLiteral("FMEDIATYPE"));
            line.mediaCode = code;
            line.rent = Money::fromPaise(500 + 100 * int(m_random.bounded(10u)));
            line.status = QStringLiteral("A");
            document.lines << line;
            chosen << code;
        }
        Transaction t(*m_db);
        const IssueSaveOutcome outcome = IssueDocuments::save(t, document, true, SoakWorker::User);
        if (outcome.kind != IssueSaveOutcome::Kind::Saved) {
            ++m_tally.refused; // rolled back as the transaction goes
            return;
        }
        m_log.write(
            QStringLiteral("P DOC %1 %2 %3")
                .arg(outcome.documentNumber, document.header.customerCode, chosen.join(QLatin1Char(' '))));
        t.commit();
        m_log.write(QStringLiteral("C %1").arg(outcome.documentNumber));
        ++m_tally.saved;
    }

    void takeAdvance()
    {
        ReceiptHeader header;
        header.receiptDate = Clock::today();
        header.custCode = anyOf(m_members);
        header.userName = SoakWorker::User;
        const Money amount = Money::fromPaise(100 * (1 + int(m_random.bounded(500u))));
        Transaction t(*m_db);
        const QString number = AdvanceReceipts::add(t, header, amount);
        m_log.write(QStringLiteral("P REC %1 A %2 %3").arg(number, header.custCode).arg(amount.paise()));
        t.commit();
        m_log.write(QStringLiteral("C %1").arg(number));
        ++m_tally.saved;
    }

    SoakWorker::Options m_options;
    QRandomGenerator m_random;
    Log m_log;
    std::unique_ptr<Connection> m_db;
    QString m_employee;
    QStringList m_discs;
    QStringList m_members;
    SoakWorker::Tally m_tally;
};

} // namespace

namespace SoakWorker
{

QStringList poolDiscs(Connection& connection)
{
    return column(connection,
                  QStringLiteral("SELECT FMEDIACODE FROM MASMEDIA WHERE FSUSPEND IS NULL OR FSUSPEND <> 'T' "
                                 "ORDER BY FMEDIACODE") +
                      connection.dialect().limit(20));
}

QStringList poolMembers(Connection& connection)
{
    return column(connection, Borrowers + connection.dialect().limit(10));
}

Tally run(const Options& options)
{
    return Worker(options).run();
}

} // namespace SoakWorker
