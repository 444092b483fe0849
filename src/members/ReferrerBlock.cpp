/*
 * Copies a referrer's details into the numbered text boxes 15 to 22, overwriting what they held,
 * and skips the e-mail when emailBox is null.
 */
#include "ReferrerBlock.h"

#include "fields/ControlArrays.h"

#include <QLineEdit>

void showReferrerDetails(const ControlArrays& form, const ReferrerDetails& referrer, QLineEdit* emailBox)
{
    form.text(15)->setText(referrer.name);
    for (int i = 0; i < 4; ++i)
        form.text(16 + i)->setText(referrer.address[i]);
    form.text(20)->setText(referrer.phoneResidence);
    form.text(21)->setText(referrer.phoneOffice);
    form.text(22)->setText(referrer.mobile);
    if (emailBox)
        emailBox->setText(referrer.email);
}
