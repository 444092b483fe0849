#pragma once

// Registers the windows of the members subsystem under their main-window menu items.
void registerMemberScreens();

// The install step: writes the files the member windows expect in the program folder (the placeholder
// photo Photos/nophoto.jpg) when they are missing. Throws MemberPhotos::PhotoFileError.
void installMemberFiles();
