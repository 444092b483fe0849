#pragma once

#include <QString>

class QWidget;

// "Save the shop as an embedded database . . ." (Utilities): on the server, the shop saved whole into a
// new embedded database file (ShopMove::toFile) named in the program's file dialog (a new file in the
// shop's folder proposed), with a progress and Cancel; the program goes on working on the server. On the
// embedded database it says that the backup copies the shop.
namespace SaveShopAsFile
{

inline const QString Caption = QStringLiteral("Save the shop as an embedded database . . .");

void run(QWidget* owner);

} // namespace SaveShopAsFile
