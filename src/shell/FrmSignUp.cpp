#include "FrmSignUp.h"

void showSignIn()
{
    // The sign-in dialog is not built yet: the start-up ends here.
}
