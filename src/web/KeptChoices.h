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

// A thread's reader whose choices are the kept ones; the rest read as the reader reads them.
class ChoicesKeptReader final : public CatalogueReader
{
public:
    ChoicesKeptReader(CatalogueReader& reader, KeptChoices& kept, KeptChoices::Position position)
        : m_reader(reader), m_kept(kept), m_position(position)
    {
    }

    QList<CatalogueTitle> search(const CatalogueSearch& search) override { return m_reader.search(search); }
    bool title(const QString& key, CatalogueTitle& title, QList<CatalogueCopy>& copies) override
    {
        return m_reader.title(key, title, copies);
    }
    QList<CatalogueTitle> newOnShelf(int days, int limit) override
    {
        return m_reader.newOnShelf(days, limit);
    }
    QList<CatalogueTitle> mostAskedFor(int days, int limit) override
    {
        return m_reader.mostAskedFor(days, limit);
    }
    QList<CatalogueChoice> languages() override { return m_kept.languages(m_reader, m_position); }
    QList<CatalogueChoice> categories() override { return m_kept.categories(m_reader, m_position); }
    StandbyState standbyState() override { return m_reader.standbyState(); }
    QByteArray changePosition() override { return m_reader.changePosition(); }

private:
    CatalogueReader& m_reader;
    KeptChoices& m_kept;
    KeptChoices::Position m_position;
};
