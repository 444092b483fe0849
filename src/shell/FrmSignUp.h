#pragma once

// The sign-in step at the end of the start-up. Shows the sign-in dialog modally; on success the dialog
// closes the splash window and shows the main window.
void showSignIn();
