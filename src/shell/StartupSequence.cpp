#include "StartupSequence.h"

#include <QApplication>

int runProgram()
{
    return 0;
}
