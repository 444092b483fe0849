#pragma once

#include "CatalogueReader.h"

#include <QHash>
#include <QList>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <thread>

// A catalogue held in memory, for the pages and the server without a database: titles with their copies,
// searched by a part of the title or the actors (any case), a language and a category. It notes the
// searches it was asked, and whether it was ever used from a thread other than the one that made it.
class FakeCatalogueReader : public CatalogueReader
{
public:
    struct Shop {
        QList<CatalogueTitle> titles;
        QHash<QString, QList<CatalogueCopy>> copies; // by the title's key
        QList<CatalogueChoice> languages;
        QList<CatalogueChoice> categories;
        bool unreachable = false; // every read fails as a dropped server does
        // Called at each search before it is answered: a test holds a search up here.
        std::function<void(const CatalogueSearch&)> searching;
        // The database as a standby (not one by default).
        StandbyState standby;
        // Where the database stands (ChangeWatch); none by default, so that no answer is kept.
        std::function<QByteArray()> position;
    };

    explicit FakeCatalogueReader(const Shop& shop) : m_shop(shop) {}

    QList<CatalogueTitle> search(const CatalogueSearch& search) override
    {
        used();
        if (m_shop.searching)
            m_shop.searching(search);
        searches.append(search);
        QList<CatalogueTitle> found;
        for (const CatalogueTitle& t : m_shop.titles) {
            if (t.name.contains(search.title, Qt::CaseInsensitive) &&
                t.actors.contains(search.actor, Qt::CaseInsensitive) &&
                (search.language.isEmpty() || t.language.startsWith(search.language, Qt::CaseInsensitive)) &&
                (search.category.isEmpty() || t.category.compare(search.category, Qt::CaseInsensitive) == 0))
                found.append(t);
        }
        return found.mid(search.offset, search.limit);
    }

    bool title(const QString& key, CatalogueTitle& title, QList<CatalogueCopy>& copies) override
    {
        used();
        for (const CatalogueTitle& t : m_shop.titles) {
            if (t.key == key) {
                title = t;
                copies = m_shop.copies.value(key);
                return true;
            }
        }
        return false;
    }

    QList<CatalogueTitle> newOnShelf(int days, int limit) override
    {
        used();
        askedDays = days;
        return m_shop.titles.mid(0, limit);
    }

    QList<CatalogueTitle> mostAskedFor(int days, int limit) override
    {
        used();
        askedDays = days;
        return m_shop.titles.mid(m_shop.titles.size() > 1 ? 1 : 0, limit);
    }

    StandbyState standbyState() override { return m_shop.standby; }

    QByteArray changePosition() override
    {
        if (m_shop.unreachable)
            throw std::runtime_error("The database server cannot be reached. Please try again.");
        return m_shop.position ? m_shop.position() : QByteArray();
    }

    QList<CatalogueChoice> languages() override
    {
        used();
        return m_shop.languages;
    }

    QList<CatalogueChoice> categories() override
    {
        used();
        return m_shop.categories;
    }

    QList<CatalogueSearch> searches;
    int askedDays = 0;
    // Set where a read came from another thread than the reader's own.
    static inline std::atomic<bool> usedAcrossThreads{false};

private:
    void used()
    {
        if (std::this_thread::get_id() != m_thread)
            usedAcrossThreads = true;
        if (m_shop.unreachable)
            throw std::runtime_error("The database server cannot be reached. Please try again.");
    }

    Shop m_shop;
    std::thread::id m_thread = std::this_thread::get_id();
};
