#include "Ledger.h"
#include "Messages.h"
