#pragma once

// Registers the reservation window (menu item N2B), the report "Reservations" (N3H), and the expiry of
// the reservations not collected in time, run once a user has signed in.
void registerReservationScreens();
