#include "MemberScreens.h"

#include "mainwindow/ScreenRegistry.h"

void registerMemberScreens() {}
