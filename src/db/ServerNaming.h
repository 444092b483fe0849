#pragma once

#include <QString>

// Where the shop's server and its certificate authority file were named, as the messages that refuse a
// server or an authority point the reader to them: the settings file's keys (the counters), or the options
// of a command line that named them instead.
struct ServerNaming {
    QString server = QStringLiteral("SERVERNAME");
    QString authority = QStringLiteral("SERVERCA");
    QString place = QStringLiteral("in the settings file");

    // "--server" and "--authority" on the command line.
    static ServerNaming commandLine()
    {
        return {QStringLiteral("--server"), QStringLiteral("--authority"),
                QStringLiteral("on the command line")};
    }
};
