#pragma once

#include "Exchange.h"

#include <optional>

class Connection;

// True when the shop holds each media code once: its unique index on MASMEDIA.FMEDIACODE stands (the schema
// builder keeps a plain index instead while stored codes repeat). Read once for the connection. A statement
// may then join a disc's row by its code, where it would otherwise look up the first row of the code for each
// of its rows.
bool mediaCodesUnique(Connection& connection);

// The same for a report that sends its reads in one exchange: asked on the exchange where the connection
// does not know it yet; answer() tells it once the exchange is sent.
class MediaCodesUniqueQuestion
{
public:
    explicit MediaCodesUniqueQuestion(Exchange& exchange);
    bool answer() const;

private:
    const Connection& m_connection;
    std::optional<bool> m_known;
    std::optional<Exchange::Rows> m_indexes;
};
