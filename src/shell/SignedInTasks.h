#pragma once

#include <QString>

#include <functional>
#include <vector>

class Exchange;

// Work a window beyond the sign-in begins once a user has signed in, the main window shown with the user's
// menu rights: each task registered at the program's start runs then, in the order registered. A task that
// needs the database's answer first queues its reads in the sign-in's own exchange, after the sign-in's
// look at the user's row: on the server the sign-in and every task's reads make one round trip. Those reads
// are sent whether or not the password then matches; only a signed-in user's tasks run on their answers.
namespace SignedInTasks
{

using Task = std::function<void()>;
// Queues the task's reads in the exchange and gives back the task, which takes their answers once the
// exchange has been sent (while it lives).
using Reading = std::function<Task(Exchange&)>;

// Registers the task under its name; a task registered again under the same name replaces it.
void add(const QString& name, Task task);
// The same for a task that reads first.
void addReading(const QString& name, Reading reading);

// The tasks as the sign-in holds them while its exchange goes out and the user is let in.
class Queued
{
public:
    // Runs every task, in the order registered; the exchange they were queued in has been sent.
    void run() const;

private:
    friend Queued queue(Exchange& exchange);
    std::vector<Task> m_tasks;
};

// Called by the sign-in: every task's reads queued in its exchange.
Queued queue(Exchange& exchange);
// The tasks run as the sign-in runs them, their reads in an exchange of their own on the program's
// connection; a failure of it is shown as the sign-in shows one. Nothing runs without a connection.
void run();
// Forgets every task (tests).
void clear();

} // namespace SignedInTasks
