/*
 * Converts between program runs and the text marks on queue rows, using one separator for writing
 * and parsing so that each mark can be read back.
 */
#include "SmsQueueOwner.h"

#include "ProgramRun.h"

namespace SmsQueueOwner
{

namespace
{
constexpr QChar Separator = QLatin1Char(':');
}

QString workstationPrefix()
{
    // The separator at the end keeps the prefix of PC1 from also matching marks of PC10.
    return ProgramRun::thisWorkstation() + Separator;
}

QString markFor(qint64 processId, qint64 start)
{
    return ProgramRun::ofProcess(processId, start).text(Separator);
}

qint64 processStart(qint64 processId)
{
    return ProgramRun::processStartOf(processId);
}

QString current()
{
    return ProgramRun::current().text(Separator);
}

bool isEndedRunHere(const QString& mark)
{
    const std::optional<ProgramRun> run = ProgramRun::fromText(mark, Separator);
    // A mark that cannot be parsed counts as not ended, so its rows stay queued.
    return run && run->isOverHere();
}

} // namespace SmsQueueOwner
