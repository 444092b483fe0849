#pragma once

#include "DbError.h"

#include <functional>
#include <optional>

// The database error an action throws, if it throws one.
inline std::optional<DbError> errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const DbError& e) {
        return e;
    }
    return std::nullopt;
}

// The number of the database error an action throws; 0 when it throws none.
inline long errorNumberOf(const std::function<void()>& action)
{
    const std::optional<DbError> error = errorOf(action);
    return error ? error->number() : 0;
}
