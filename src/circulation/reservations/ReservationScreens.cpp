/*
 * Registers two window factories and one sign-in task as lambdas, so nothing is built or queued
 * until they are called.
 */
#include "ReservationScreens.h"

#include "Clock.h"
#include "RESERVE.h"
#include "RESERVELIST.h"
#include "ReservationExpiry.h"
#include "SignedInTasks.h"
#include "mainwindow/ScreenRegistry.h"

void registerReservationScreens()
{
    ScreenRegistry::registerScreen(QStringLiteral("N2B"), ScreenKind::Child,
                                   [](QWidget* parent) -> QWidget* { return new RESERVE(parent); });
    ScreenRegistry::registerScreen(QStringLiteral("N3H"), ScreenKind::Child,
                                   [](QWidget* parent) -> QWidget* { return new RESERVELIST(parent); });
    // The day is taken when the task runs, not at registration.
    SignedInTasks::addReading(QStringLiteral("reservation expiry"), [](Exchange& exchange) {
        return queueReservationExpiry(exchange, Clock::today());
    });
}
