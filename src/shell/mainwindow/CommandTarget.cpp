/*
 * The default body of each screen operation throws MissingOperation, so a command that the active
 * screen does not override reaches the caller as an error instead of passing silently.
 */
#include "CommandTarget.h"

MissingOperation::MissingOperation() : std::runtime_error("Object doesn't support this property or method") {}

void CommandTarget::AEDproc(const QString&)
{
    throw MissingOperation();
}

void CommandTarget::CmdSave_Click()
{
    throw MissingOperation();
}

void CommandTarget::cmdcancel_Click()
{
    throw MissingOperation();
}

void CommandTarget::cmdsearch_Click()
{
    throw MissingOperation();
}

void CommandTarget::VPSproc(QString&)
{
    throw MissingOperation();
}

void CommandTarget::display_record(Recordset&, QString&)
{
    throw MissingOperation();
}
