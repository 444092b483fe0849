#pragma once

// Waits until the SMS sends started after a save (SendSmsQueueLater) have had their gateway's answers and
// logged their messages; false after the time-out.

#include "sms/RunSmsJob.h"

#include <QTest>

inline bool smsSent(int timeoutMs = 10000)
{
    return QTest::qWaitFor([] { return SmsSendsUnderWay() == 0; }, timeoutMs);
}
