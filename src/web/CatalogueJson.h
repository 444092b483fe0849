#pragma once

#include "CatalogueReader.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The catalogue as JSON under /api/, for a shop's own web site: the same titles and copies the pages show.
namespace CatalogueJson
{

QByteArray titles(const QList<CatalogueTitle>& titles, int offset, int limit, bool more);
QByteArray list(const QList<CatalogueTitle>& titles, int days);
QByteArray title(const CatalogueTitle& title, const QList<CatalogueCopy>& copies);
QByteArray choices(const QList<CatalogueChoice>& languages, const QList<CatalogueChoice>& categories);
QByteArray error(const QString& text);

} // namespace CatalogueJson
