#pragma once

// The member register's F4 on the active window, its required boxes typed and three categories ticked: a
// new member "BENCH MEMBER" (profession "P1") as the operator types him, ready for F6.
void typeNewMember();
