#pragma once

#include "CatalogueSettings.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>

// The catalogue as a process of its own beside the counter program, as it runs at a shop: the benchmark's
// own program started again with `arguments`, the catalogue's settings handed over through its environment
// (the password never on a command line). It works from the line it writes first until its input closes.
class CatalogueProcess
{
public:
    CatalogueProcess(const CatalogueSettings& settings, const QStringList& arguments);
    // Its input closed: it stops and is waited for.
    ~CatalogueProcess();
    CatalogueProcess(const CatalogueProcess&) = delete;
    CatalogueProcess& operator=(const CatalogueProcess&) = delete;

    // The line it wrote first, once working (empty where it ended before).
    QString firstLine() const { return m_firstLine; }
    // Its answer to a line written to it (answerUntilTold); empty where it gave none.
    QString asked(const QByteArray& line);

    // In the process started: the settings handed over.
    static CatalogueSettings handedOver();
    // In the process started: returns when its input closes.
    static void waitUntilTold();
    // The same, answering each line read with the line `answer` gives.
    static void answerUntilTold(const std::function<QByteArray(const QByteArray& line)>& answer);

private:
    QProcess m_process;
    QString m_firstLine;
};
