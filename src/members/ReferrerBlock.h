#pragma once

#include "MemberData.h"

class ControlArrays;
class QLineEdit;

// Fills the reference block the member register and the member edit dialog share: text(15) the name,
// text(16) to text(19) the address, text(20) and text(21) the phones, text(22) the mobile, and the e-mail
// into emailBox when one is given.
void showReferrerDetails(const ControlArrays& form, const ReferrerDetails& referrer, QLineEdit* emailBox);
