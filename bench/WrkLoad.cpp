#include "WrkLoad.h"

#include "ServingPriority.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>

WrkLoad::WrkLoad(quint16 port, const QStringList& targets, const Options& options)
    : m_seconds(options.seconds)
{
    QFile script(m_dir.filePath(QStringLiteral("targets.lua")));
    script.open(QIODevice::WriteOnly);
    // One text of a target a line, split as the script starts: a table written out whole holds no more than
    // 65,536 of them. The targets are percent-encoded, so that none holds the text's closing brackets.
    script.write("local targets = {}\nfor target in ([==[\n");
    for (const QString& target : targets)
        script.write(target.toLatin1() + '\n');
    script.write("]==]):gmatch(\"[^\\n]+\") do targets[#targets + 1] = target end\n");
    // Paced: each connection waits its share of the second before each search, so that all of them
    // together send about that many (an answer of a few milliseconds takes little of the wait).
    if (options.perSecond > 0)
        script.write("delay = function() return " +
                     QByteArray::number(qRound(1000.0 * options.connections / options.perSecond)) + " end\n");
    // Each of wrk's threads takes every threads-th target from its own first one, so that no two of them
    // ask for the same one.
    const int threads = std::min(4, options.connections);
    script.write("local threads = " + QByteArray::number(threads) + "\n");
    script.write(R"lua(local made = 0
setup = function(thread)
  thread:set("first", made)
  made = made + 1
end
local n = nil
request = function()
  if n == nil then n = first or 0 end
  local target = targets[(n % #targets) + 1]
  n = n + threads
  return wrk.format("GET", target)
end
done = function(summary, latency, requests)
  local e = summary.errors
  io.write(string.format("RESULT p99_us=%d requests=%d duration_us=%d failed=%d\n", latency:percentile(99),
                         summary.requests, summary.duration, e.connect + e.read + e.write + e.status + e.timeout))
end
)lua");
    script.close();
    QStringList arguments{QStringLiteral("wrk"),
                          QStringLiteral("--threads"),
                          QString::number(threads),
                          QStringLiteral("--connections"),
                          QString::number(options.connections),
                          QStringLiteral("--duration"),
                          QStringLiteral("%1s").arg(options.seconds),
                          QStringLiteral("--timeout"),
                          QStringLiteral("5s"),
                          QStringLiteral("--script"),
                          script.fileName(),
                          QStringLiteral("http://127.0.0.1:%1").arg(port)};
    if (options.nice)
        arguments = QStringList{QStringLiteral("nice"), QStringLiteral("-n"),
                                QString::number(ServingPriority::Niceness)} +
                    arguments;
    if (!options.processors.isEmpty())
        arguments =
            QStringList{QStringLiteral("taskset"), QStringLiteral("-c"), options.processors} + arguments;
    m_process.start(arguments.takeFirst(), arguments);
    m_process.waitForStarted();
}

WrkLoad::~WrkLoad()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(10000);
    }
}

WrkLoad::Result WrkLoad::result()
{
    m_process.waitForFinished(m_seconds * 1000 + 60000);
    const QString output = QString::fromUtf8(m_process.readAllStandardOutput());
    const QRegularExpressionMatch m =
        QRegularExpression(
            QStringLiteral("RESULT p99_us=(\\d+) requests=(\\d+) duration_us=(\\d+) failed=(\\d+)"))
            .match(output);
    Result result;
    if (!m.hasMatch()) {
        std::fprintf(stderr, "wrk gave no result:\n%s%s\n", qPrintable(output),
                     qPrintable(QString::fromUtf8(m_process.readAllStandardError())));
        result.failed = 1;
        return result;
    }
    result.p99Ms = m.captured(1).toDouble() / 1000;
    result.requests = m.captured(2).toLongLong();
    result.perSecond = result.requests / (m.captured(3).toDouble() / 1e6);
    result.failed = m.captured(4).toLongLong();
    return result;
}
