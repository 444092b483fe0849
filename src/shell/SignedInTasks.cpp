#include "SignedInTasks.h"

#include <utility>
#include <vector>

namespace SignedInTasks
{

namespace
{

std::vector<std::pair<QString, Task>>& tasks()
{
    static std::vector<std::pair<QString, Task>> registered;
    return registered;
}

} // namespace

void add(const QString& name, Task task)
{
    for (auto& [registered, existing] : tasks()) {
        if (registered == name) {
            existing = std::move(task);
            return;
        }
    }
    tasks().emplace_back(name, std::move(task));
}

void run()
{
    for (const auto& [name, task] : tasks())
        task();
}

void clear()
{
    tasks().clear();
}

} // namespace SignedInTasks
