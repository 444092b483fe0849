#pragma once

#include "CatalogueReader.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <chrono>
#include <optional>

// The catalogue as JSON under /api/, for a shop's own web site: the same titles and copies the pages show.
// Where the figures may be older than a few seconds (the catalogue reads a standby that is not in step with
// the shop's server), "staleSeconds" says by how much at most.
namespace CatalogueJson
{

using Age = std::optional<std::chrono::seconds>;

QByteArray titles(const QList<CatalogueTitle>& titles, int offset, int limit, bool more, Age age = {});
QByteArray list(const QList<CatalogueTitle>& titles, int days, Age age = {});
QByteArray title(const CatalogueTitle& title, const QList<CatalogueCopy>& copies, Age age = {});
QByteArray choices(const QList<CatalogueChoice>& languages, const QList<CatalogueChoice>& categories);
QByteArray error(const QString& text);

} // namespace CatalogueJson
