#include "../shell/Messages.h"
