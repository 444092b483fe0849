#pragma once

#include <QString>

#include <functional>

// Work a window beyond the sign-in begins once a user has signed in, the main window shown with the user's
// menu rights: each task registered at the program's start runs then, in the order registered.
namespace SignedInTasks
{

using Task = std::function<void()>;

// Registers the task under its name; a task registered again under the same name replaces it.
void add(const QString& name, Task task);
// Called by the sign-in.
void run();
// Forgets every task (tests).
void clear();

} // namespace SignedInTasks
