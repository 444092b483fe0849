/*
 * Turns the catalogue's records into compact JSON, one function for each kind of answer. The
 * public functions assemble an object from shared helpers for titles and choices, then pass it to
 * one function that adds the age, where given, and writes the bytes. Nothing is kept between
 * calls.
 */
#include "CatalogueJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace
{

QJsonObject titleObject(const CatalogueTitle& t)
{
    // QJsonObject sorts its keys, so the order here does not set the order in the text. A title
    // without a valid date still has "newest", as null, so a reader finds the same keys in every
    // title.
    return QJsonObject{{QStringLiteral("key"), t.key},
                       {QStringLiteral("name"), t.name},
                       {QStringLiteral("category"), t.category},
                       {QStringLiteral("categoryName"), t.categoryName},
                       {QStringLiteral("type"), t.type},
                       {QStringLiteral("language"), t.language},
                       {QStringLiteral("actors"), t.actors},
                       {QStringLiteral("copiesIn"), t.copiesIn},
                       {QStringLiteral("copiesKept"), t.copiesKept},
                       {QStringLiteral("copiesOut"), t.copiesOut},
                       {QStringLiteral("waiting"), t.waiting},
                       {QStringLiteral("newest"),
                        t.newest.isValid() ? QJsonValue(t.newest.toString(Qt::ISODate)) : QJsonValue()}};
}

QJsonArray titleArray(const QList<CatalogueTitle>& titles)
{
    QJsonArray array;
    for (const CatalogueTitle& t : titles)
        array.append(titleObject(t));
    return array;
}

QJsonArray choiceArray(const QList<CatalogueChoice>& choices)
{
    QJsonArray array;
    for (const CatalogueChoice& c : choices)
        array.append(QJsonObject{{QStringLiteral("code"), c.code}, {QStringLiteral("name"), c.name}});
    return array;
}

// The object is taken by value, so the age can be added to it without touching the caller's.
QByteArray compact(QJsonObject object, CatalogueJson::Age age = {})
{
    // This tests whether an age was given, not whether it is above zero: an age of 0 seconds is
    // written as 0, and no age leaves the key out.
    if (age)
        object.insert(QStringLiteral("staleSeconds"), qint64(age->count()));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

} // namespace

namespace CatalogueJson
{

QByteArray titles(const QList<CatalogueTitle>& titles, int offset, int limit, bool more, Age age)
{
    return compact({{QStringLiteral("titles"), titleArray(titles)},
                    {QStringLiteral("offset"), offset},
                    {QStringLiteral("limit"), limit},
                    {QStringLiteral("more"), more}},
                   age);
}

QByteArray list(const QList<CatalogueTitle>& titles, int days, Age age)
{
    return compact({{QStringLiteral("days"), days}, {QStringLiteral("titles"), titleArray(titles)}}, age);
}

QByteArray title(const CatalogueTitle& title, const QList<CatalogueCopy>& copies, Age age)
{
    QJsonArray copyArray;
    for (const CatalogueCopy& c : copies) {
        // Two flags carry three states: a copy that is out has both "in" and "kept" false.
        copyArray.append(QJsonObject{{QStringLiteral("code"), c.code},
                                     {QStringLiteral("location"), c.location},
                                     {QStringLiteral("in"), c.state == CatalogueCopy::State::In},
                                     {QStringLiteral("kept"), c.state == CatalogueCopy::State::Kept}});
    }
    return compact({{QStringLiteral("title"), titleObject(title)}, {QStringLiteral("copies"), copyArray}},
                   age);
}

QByteArray choices(const QList<CatalogueChoice>& languages, const QList<CatalogueChoice>& categories)
{
    // No age is passed, so the choices carry no "staleSeconds".
    return compact({{QStringLiteral("languages"), choiceArray(languages)},
                    {QStringLiteral("categories"), choiceArray(categories)}});
}

QByteArray error(const QString& text)
{
    return compact({{QStringLiteral("error"), text}});
}

} // namespace CatalogueJson
