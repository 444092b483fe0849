#pragma once

#include "AnswerCache.h"
#include "KeptChoices.h"
#include "TitleFigures.h"
#include "TitleList.h"

// A thread's reader for one answer, through what the catalogue keeps in memory for the database's
// generation: the choices kept (KeptChoices), and a search by a part of the title found in the list of
// titles (TitleList), its page's titles then taken from the figures kept (TitleFigures) or read by their
// names. The rest read as the reader reads them. It notes the titles the answer shows (shown()): an answer
// that shows the issues counted (the titles most asked for), or a title whose name TitleChanges cannot
// take, does not last past its generation.
class KeptReader final : public CatalogueReader
{
public:
    using Position = std::optional<ChangeWatch::Position>;

    KeptReader(CatalogueReader& reader, KeptChoices& choices, TitleList& titles, TitleFigures& figures,
               Position position)
        : m_reader(reader), m_choices(choices), m_titles(titles), m_figures(figures), m_position(position)
    {
    }

    QList<CatalogueTitle> search(const CatalogueSearch& search) override
    {
        if (const std::optional<TitleList::Page> page = m_titles.page(search, m_reader, m_position))
            return shows(m_figures.titles(*page, m_reader, m_position));
        return shows(m_reader.search(search));
    }
    bool title(const QString& key, CatalogueTitle& title, QList<CatalogueCopy>& copies) override
    {
        const bool found = m_reader.title(key, title, copies);
        if (found)
            shows({title});
        return found;
    }
    QList<CatalogueTitle> newOnShelf(int days, int limit) override
    {
        return shows(m_reader.newOnShelf(days, limit));
    }
    QList<CatalogueTitle> mostAskedFor(int days, int limit) override
    {
        m_shown.lasting = false;
        return m_reader.mostAskedFor(days, limit);
    }
    QList<CatalogueChoice> languages() override { return m_choices.languages(m_reader, m_position); }
    QList<CatalogueChoice> categories() override { return m_choices.categories(m_reader, m_position); }
    bool listTitles(const TakeListed& take) override { return m_reader.listTitles(take); }
    QByteArray listedTitlesMark() override { return m_reader.listedTitlesMark(); }
    QList<CatalogueTitle> titlesNamed(const QList<TitleName>& names) override
    {
        return m_reader.titlesNamed(names);
    }
    StandbyState standbyState() override { return m_reader.standbyState(); }
    QByteArray changePosition() override { return m_reader.changePosition(); }

    // What the answer read so far shows.
    const AnswerCache::Shown& shown() const { return m_shown; }

private:
    QList<CatalogueTitle> shows(QList<CatalogueTitle> titles)
    {
        for (const CatalogueTitle& title : titles) {
            if (const std::optional<quint64> hash = TitleChanges::titleHash(title.name, title.category))
                m_shown.titles.push_back(*hash);
            else
                m_shown.lasting = false;
        }
        return titles;
    }

    CatalogueReader& m_reader;
    KeptChoices& m_choices;
    TitleList& m_titles;
    TitleFigures& m_figures;
    Position m_position;
    AnswerCache::Shown m_shown{{}, true};
};
