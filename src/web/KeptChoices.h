#pragma once

#include "CatalogueReader.h"
#include "ChangeWatch.h"

#include <mutex>
#include <optional>

// The languages and categories every page lists, read once for each generation of the database
// (ChangeWatch) and shared by the threads that answer, so that a page read costs its own statements alone.
// Thread-safe.
class KeptChoices
{
public:
    using Position = std::optional<ChangeWatch::Position>;

    QList<CatalogueChoice> languages(CatalogueReader& reader, const Position& position);
    QList<CatalogueChoice> categories(CatalogueReader& reader, const Position& position);

private:
    using Choices = std::optional<QList<CatalogueChoice>>;
    QList<CatalogueChoice> kept(Choices KeptChoices::*choices,
                                QList<CatalogueChoice> (CatalogueReader::*read)(), CatalogueReader& reader,
                                const Position& position);

    std::mutex m_mutex;
    quint64 m_generation = 0;
    Choices m_languages;
    Choices m_categories;
};
