#include "Money.h"
#include <QString>
