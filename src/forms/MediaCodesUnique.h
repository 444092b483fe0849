#pragma once

class Connection;

// True when the shop holds each media code once: its unique index on MASMEDIA.FMEDIACODE stands (the schema
// builder keeps a plain index instead while stored codes repeat). Read once for the connection. A statement
// may then join a disc's row by its code, where it would otherwise look up the first row of the code for each
// of its rows.
bool mediaCodesUnique(Connection& connection);
