/*
 * Answers a list from memory when it was kept for the asked generation, otherwise reads it and
 * keeps it if the position is settled.
 */
#include "KeptChoices.h"

QList<CatalogueChoice> KeptChoices::kept(Choices KeptChoices::*choices,
                                         QList<CatalogueChoice> (CatalogueReader::*read)(),
                                         CatalogueReader& reader, const Position& position)
{
    if (position) {
        const std::lock_guard lock(m_mutex);
        if (position->generation == m_generation && this->*choices)
            return *(this->*choices);
    }
    // Read without the mutex, so a slow read does not hold up other threads; two of them may read
    // the same list at once.
    QList<CatalogueChoice> found = (reader.*read)();
    if (position && position->settled) {
        const std::lock_guard lock(m_mutex);
        // The generation only goes up: with 7 kept, a read for 8 drops both lists, while a late
        // one for 6 is returned but not kept.
        if (position->generation > m_generation) {
            m_generation = position->generation;
            m_languages.reset();
            m_categories.reset();
        }
        if (position->generation == m_generation)
            this->*choices = found;
    }
    return found;
}

QList<CatalogueChoice> KeptChoices::languages(CatalogueReader& reader, const Position& position)
{
    return kept(&KeptChoices::m_languages, &CatalogueReader::languages, reader, position);
}

QList<CatalogueChoice> KeptChoices::categories(CatalogueReader& reader, const Position& position)
{
    return kept(&KeptChoices::m_categories, &CatalogueReader::categories, reader, position);
}
