#pragma once

#include "CatalogueReader.h"
#include "Connection.h"

#include <memory>

// The catalogue's reads on the shop's database, through the statements of CatalogueStatements, on a
// connection of its own.
class DatabaseCatalogueReader final : public CatalogueReader
{
public:
    // The most rows one read gives, whatever it is asked for.
    static constexpr int MaxRows = 500;

    explicit DatabaseCatalogueReader(std::unique_ptr<Connection> connection);

    QList<CatalogueTitle> search(const CatalogueSearch& search) override;
    bool title(const QString& key, CatalogueTitle& title, QList<CatalogueCopy>& copies) override;
    QList<CatalogueTitle> newOnShelf(int days, int limit) override;
    QList<CatalogueTitle> mostAskedFor(int days, int limit) override;
    QList<CatalogueChoice> languages() override;
    QList<CatalogueChoice> categories() override;
    bool listTitles(const TakeListed& take) override;
    QByteArray listedTitlesMark() override;
    QList<CatalogueTitle> titlesNamed(const QList<TitleName>& names) override;
    StandbyState standbyState() override;
    QByteArray changePosition() override;
    std::optional<TitleStates> titleStates() override;

    Connection& connection() const { return *m_connection; }

private:
    QList<CatalogueTitle> titles(const QString& sql, const QVariantList& values);
    QList<CatalogueChoice> choices(const QString& sql);

    std::unique_ptr<Connection> m_connection;
};
