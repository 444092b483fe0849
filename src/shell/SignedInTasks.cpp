/*
 * Keeps a list of named readings for the life of the process and runs them in two phases. queue()
 * calls each reading, which may add queries to the exchange, and collects the tasks they return;
 * Queued::run() calls those once the exchange has been sent.
 */
#include "SignedInTasks.h"

#include "DbError.h"
#include "Exchange.h"
#include "Messages.h"
#include "ProgramState.h"

#include <utility>

namespace SignedInTasks
{

namespace
{

std::vector<std::pair<QString, Reading>>& tasks()
{
    static std::vector<std::pair<QString, Reading>> registered;
    return registered;
}

} // namespace

void add(const QString& name, Task task)
{
    // A plain task becomes a reading that queues nothing and hands the task back, so one list
    // serves both kinds.
    addReading(name, [task = std::move(task)](Exchange&) { return task; });
}

void addReading(const QString& name, Reading reading)
{
    for (auto& [registered, existing] : tasks()) {
        if (registered == name) {
            // Replaced in place: the task keeps its first position in the running order.
            existing = std::move(reading);
            return;
        }
    }
    tasks().emplace_back(name, std::move(reading));
}

void Queued::run() const
{
    for (const Task& task : m_tasks)
        task();
}

Queued queue(Exchange& exchange)
{
    Queued queued;
    for (const auto& [name, reading] : tasks())
        queued.m_tasks.push_back(reading(exchange));
    return queued;
}

void run()
{
    if (!DbConnection)
        return;
    // Must outlive queued.run() below, as the tasks take their answers from it.
    Exchange exchange(*DbConnection);
    const Queued queued = queue(exchange);
    try {
        exchange.send();
    } catch (const DbError& e) {
        Messages::show(e.numberAndText());
        return;
    }
    queued.run();
}

void clear()
{
    tasks().clear();
}

} // namespace SignedInTasks
