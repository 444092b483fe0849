/*
 * Passes marks to and from ProgramRun with one separator; a process-wide override, set by
 * ActingAs, stands in for the real run in current() as long as it is not empty.
 */
#include "SmsQueueOwner.h"

#include "ProgramRun.h"

#include <utility>

namespace SmsQueueOwner
{

namespace
{
constexpr QChar Separator = QLatin1Char(':');

QString& actedMark()
{
    static QString mark;
    return mark;
}
} // namespace

QString workstationPrefix()
{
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
    return actedMark().isEmpty() ? ProgramRun::current().text(Separator) : actedMark();
}

// std::exchange stores the new mark and returns the one it replaces, so nested objects undo each
// other when destroyed in reverse order.
ActingAs::ActingAs(const QString& mark) : m_previous(std::exchange(actedMark(), mark)) {}

ActingAs::~ActingAs()
{
    actedMark() = m_previous;
}

bool isEndedRunHere(const QString& mark)
{
    const std::optional<ProgramRun> run = ProgramRun::fromText(mark, Separator);
    return run && run->isOverHere();
}

} // namespace SmsQueueOwner
