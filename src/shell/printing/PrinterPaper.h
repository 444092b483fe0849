#pragma once

#include <QSizeF>
#include <QString>

// The paper of the default printer, as the scheduler gives it to a print job that names none: the marked
// choice of the printer's "PageSize" option ("lpoptions -l" on the default destination, which applies the
// same destination and option defaults as "lp"). A4 when the scheduler cannot say.
namespace PrinterPaper
{

// The default choice of "PageSize" in the listing of "lpoptions -l" ("PageSize/Media Size: Letter *A4"
// gives "A4"); empty when the listing has none.
QString defaultPageSizeName(const QString& optionListing);

// The size in points (portrait) of a printer's page size name: the names of the printer descriptions
// ("A4", "Letter", "Legal", "EnvDL" ...; a variant such as "A4.Fullbleed" counts as its paper) and the
// "w<width>h<length>" names in points. An empty size for a name it does not know.
QSizeF sizeOfPageSizeName(const QString& name);

// The default printer's paper in points; A4 when the scheduler, the printer or the name is unknown.
QSizeF defaultPaper();

} // namespace PrinterPaper
