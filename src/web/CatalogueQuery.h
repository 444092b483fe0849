#pragma once

#include "CatalogueReader.h"
#include "QueryText.h"

#include <QString>

// What a page or the API asks the catalogue for, read from an address's query within its bounds.
namespace CatalogueQuery
{

constexpr int MaxTextLength = 100; // a title or the actors, as the register holds them
constexpr int MaxCodeLength = 10;
constexpr int MaxOffset = 100000;
constexpr int MaxLimit = 100;
constexpr int PageLimit = 50;
constexpr int MaxParameters = 16;
constexpr int MaxQueryBytes = 2048;
constexpr int MaxKeyLength = 200;

struct Search {
    CatalogueSearch search;
    bool asked = false; // a title, an actor, a language or a category was given
    QString refusal;    // why the query is refused; empty when it is read
};

// title, actor, language, category, offset; limit where the caller takes one (the API).
Search search(const QueryText::Parameters& parameters, bool takesLimit);

// The first value given for a name, or nothing.
std::optional<QString> value(const QueryText::Parameters& parameters, const QString& name);

} // namespace CatalogueQuery
