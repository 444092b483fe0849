/*
 * Builds the catalogue's HTML pages as text. Each public page function composes its main part from
 * small helpers for facts, titles and lists, then hands it to one function that sets the head, the
 * search form and the age note around it and encodes the whole as UTF-8. The helpers pass finished
 * markup to each other, so text from the database or the visitor has to be escaped or isolated at
 * the point where it enters. The frame carries what the pages share: the shop's name, the search,
 * the choices and the age of the figures.
 */
#include "CataloguePages.h"

#include "HtmlText.h"
#include "QueryText.h"

using HtmlText::escaped;
using HtmlText::isolated;
using HtmlText::isolatedPlain;

namespace
{

// The name is returned unescaped; page() isolates it once for the title and once for the header.
QString siteName(const CataloguePages::Frame& frame)
{
    return frame.shopName.isEmpty() ? QStringLiteral("Catalogue")
                                    : frame.shopName + QStringLiteral(" \u2013 catalogue");
}

// The name serves as both id and parameter, which ties the label to its box. Name and label go in
// as they are, so they must be plain literals; only the value is escaped.
QString textBox(const QString& name, const QString& label, const QString& value)
{
    // The arguments are given in one call to arg, which replaces them in one pass: a "%1" typed by
    // the visitor stays text and is not filled in.
    return QStringLiteral(
               "<div class=\"field\"><label for=\"%1\">%2</label>"
               "<input type=\"search\" id=\"%1\" name=\"%1\" maxlength=\"100\" value=\"%3\"></div>")
        .arg(name, label, escaped(value));
}

// A choice stands alone in its list: escaped but not isolated, so that typing its first letters picks it.
QString choiceBox(const QString& name, const QString& label, const QString& all,
                  const QList<CatalogueChoice>& choices, const QString& chosen)
{
    // The first option has an empty value, which stands for no restriction. It shows as chosen
    // when no code below matches.
    QString options = QStringLiteral("<option value=\"\">%1</option>").arg(all);
    for (const CatalogueChoice& choice : choices) {
        options +=
            QStringLiteral("<option value=\"%1\"%2>%3</option>")
                .arg(escaped(choice.code),
                     choice.code.compare(chosen, Qt::CaseInsensitive) == 0 ? QStringLiteral(" selected")
                                                                           : QString(),
                     escaped(choice.name));
    }
    return QStringLiteral("<div class=\"field\"><label for=\"%1\">%2</label><select id=\"%1\" name=\"%1\">%3"
                          "</select></div>")
        .arg(name, label, options);
}

QString searchForm(const CataloguePages::Frame& frame)
{
    // The boxes are filled from the search being shown, so the visitor can refine it. The form
    // sends a GET to "/", and its four field names are the parameters searchAddress writes, so the
    // two must change together.
    const CatalogueSearch& s = frame.search;
    return QStringLiteral("<form class=\"search\" method=\"get\" action=\"/\" role=\"search\" "
                          "aria-label=\"Search the catalogue\">") +
           textBox(QStringLiteral("title"), QStringLiteral("Title"), s.title) +
           textBox(QStringLiteral("actor"), QStringLiteral("Actor"), s.actor) +
           choiceBox(QStringLiteral("language"), QStringLiteral("Language"), QStringLiteral("All languages"),
                     frame.languages, s.language) +
           choiceBox(QStringLiteral("category"), QStringLiteral("Category"), QStringLiteral("All categories"),
                     frame.categories, s.category) +
           QStringLiteral("<div class=\"field submit\"><button type=\"submit\">Search</button></div></form>");
}

// The whole page around its main part.
// Where the figures may be old: how old, above them.
QString staleNote(const CataloguePages::Frame& frame)
{
    // An empty text means the figures need no note, and the page then has no trace of it.
    if (frame.staleBy.isEmpty())
        return {};
    return QStringLiteral("<p class=\"note\" role=\"status\">These figures may be up to %1 old.</p>\n")
        .arg(escaped(frame.staleBy));
}

// pageTitle and main go in as they are: the caller must have escaped them already. An empty
// pageTitle leaves the site's name alone in the title, as on the home page.
QByteArray page(const CataloguePages::Frame& frame, const QString& pageTitle, const QString& main)
{
    const QString name = siteName(frame);
    const QString html =
        QStringLiteral("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                       "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                       "<title>") +
        (pageTitle.isEmpty() ? isolatedPlain(name)
                             : pageTitle + QStringLiteral(" \u2013 ") + isolatedPlain(name)) +
        QStringLiteral("</title>\n<link rel=\"stylesheet\" href=\"/catalogue.css\">\n</head>\n<body>\n"
                       "<header>\n<p class=\"site\"><a href=\"/\">") +
        isolated(name) + QStringLiteral("</a></p>\n") + searchForm(frame) +
        QStringLiteral("\n</header>\n<main>\n") + staleNote(frame) + main +
        QStringLiteral("</main>\n</body>\n</html>\n");
    return html.toUtf8();
}

// Both parts are put in unescaped, so a value from the database must come in already isolated.
QString fact(const QString& term, const QString& value)
{
    return QStringLiteral("<div><dt>%1</dt><dd>%2</dd></div>").arg(term, value);
}

// How many copies of the title are in, kept for members, and out.
QString copyFacts(const CatalogueTitle& t)
{
    return fact(QStringLiteral("Copies in"), QString::number(t.copiesIn)) +
           fact(QStringLiteral("Kept for members"), QString::number(t.copiesKept)) +
           fact(QStringLiteral("Copies out"), QString::number(t.copiesOut));
}

// A copy's state: the class its cell is drawn with, and its word.
QPair<QString, QString> stateOf(const CatalogueCopy& c)
{
    // There is no default, so a compiler can warn of a state added to the enum and not handled
    // here. Out leaves the switch and shares the final return, which gives every path a value.
    switch (c.state) {
    case CatalogueCopy::State::In:
        return {QStringLiteral("in"), QStringLiteral("In")};
    case CatalogueCopy::State::Kept:
        return {QStringLiteral("kept"), QStringLiteral("Kept for a member")};
    case CatalogueCopy::State::Out:
        break;
    }
    return {QStringLiteral("out"), QStringLiteral("Out")};
}

// A title in a list: its name as a link to its page, then what the shop has of it.
QString titleItem(const CatalogueTitle& t, int headingLevel, const QString& extra = {})
{
    // The heading level comes from the caller so that headings nest: 3 under the home page's h2, 2
    // under the results' h1. extra is finished markup placed inside the list of facts, after the
    // members waiting.
    return QStringLiteral("<li><h%1><a href=\"%2\">%3</a></h%1><dl class=\"facts\">")
               .arg(QString::number(headingLevel), escaped(CataloguePages::titleAddress(t.key)),
                    isolated(t.name)) +
           fact(QStringLiteral("Type"), isolated(t.type)) +
           fact(QStringLiteral("Language"), isolated(t.language)) +
           fact(QStringLiteral("Category"), isolated(t.categoryName)) + copyFacts(t) +
           fact(QStringLiteral("Members waiting"), QString::number(t.waiting)) + extra +
           QStringLiteral("</dl></li>\n");
}

QString titleList(const QList<CatalogueTitle>& titles, int headingLevel, bool withDate = false)
{
    QString items;
    for (const CatalogueTitle& t : titles) {
        // The date is shown only where the caller asks for it and the title has a valid one;
        // otherwise the extra fact is empty.
        items += titleItem(t, headingLevel,
                           withDate && t.newest.isValid()
                               ? fact(QStringLiteral("On the shelf since"), t.newest.toString(u"dd/MM/yyyy"))
                               : QString());
    }
    return QStringLiteral("<ul class=\"titles\">\n") + items + QStringLiteral("</ul>\n");
}

// The address of the same search from another place in its results.
QString searchAddress(const CatalogueSearch& s, int offset)
{
    // The first parameter gets "?" and the later ones "&"; empty ones are left out. A search by
    // title and language from offset 40 has the form /?title=...&language=...&offset=40, and a
    // search with nothing set is plain "/".
    QString query;
    const auto add = [&query](const char* name, const QString& value) {
        if (!value.isEmpty())
            query += (query.isEmpty() ? QStringLiteral("?") : QStringLiteral("&")) + QLatin1String(name) +
                     QLatin1Char('=') + QString::fromLatin1(QueryText::encoded(value));
    };
    add("title", s.title);
    add("actor", s.actor);
    add("language", s.language);
    add("category", s.category);
    // The first page has no offset in its address, so it has the same address however the visitor
    // came to it.
    if (offset > 0)
        add("offset", QString::number(offset));
    return QStringLiteral("/") + query;
}

} // namespace

namespace CataloguePages
{

QString titleAddress(const QString& key)
{
    // The key is encoded, so that a character such as "&" or "#" in it does not end the parameter.
    // The result is an address, not markup: whoever puts it in a page still escapes it.
    return QStringLiteral("/title?key=") + QString::fromLatin1(QueryText::encoded(key));
}

QByteArray home(const Frame& frame, const QList<CatalogueTitle>& newOnShelf,
                const QList<CatalogueTitle>& mostAskedFor, int days, bool emptySearch)
{
    QString main = QStringLiteral("<h1>What the shop has</h1>\n");
    // The hint is for a visitor who sent the form with nothing in it; the lists follow all the
    // same.
    if (emptySearch)
        main += QStringLiteral(
            "<p class=\"note\" role=\"status\">Type a part of a title or an actor, or choose a "
            "language or a category, then search.</p>\n");
    main +=
        QStringLiteral("<h2>New on the shelf</h2>\n<p>Titles with a copy bought in the last %1 days.</p>\n")
            .arg(days);
    // An empty list gets a sentence instead of an empty ul. Only this list shows the date, as it
    // is the one about when copies came.
    main += newOnShelf.isEmpty() ? QStringLiteral("<p>No title is new on the shelf.</p>\n")
                                 : titleList(newOnShelf, 3, true);
    main += QStringLiteral("<h2>Most asked for</h2>\n<p>The titles lent most in the last %1 days.</p>\n")
                .arg(days);
    main += mostAskedFor.isEmpty() ? QStringLiteral("<p>No title was lent in these days.</p>\n")
                                   : titleList(mostAskedFor, 3);
    return page(frame, QString(), main);
}

QByteArray results(const Frame& frame, const QList<CatalogueTitle>& titles, bool more)
{
    const CatalogueSearch& s = frame.search;
    QString main = QStringLiteral("<h1>Titles found</h1>\n");
    if (titles.isEmpty()) {
        main += QStringLiteral("<p role=\"status\">No title matches the search.</p>\n");
    } else {
        // When the first page is also the last, the number of titles is the total and can be given
        // as such. Otherwise only the range is known: offset 20 with 20 titles and more to come
        // reads "Titles 21 to 40, more follow".
        if (s.offset == 0 && !more)
            main += QStringLiteral("<p role=\"status\">%1 found.</p>\n")
                        .arg(titles.size() == 1 ? QStringLiteral("1 title")
                                                : QStringLiteral("%1 titles").arg(titles.size()));
        else
            main += QStringLiteral("<p role=\"status\">Titles %1 to %2%3.</p>\n")
                        .arg(s.offset + 1)
                        .arg(s.offset + titles.size())
                        .arg(more ? QStringLiteral(", more follow") : QString());
        main += titleList(titles, 2);
    }
    QString moves;
    // A step back stops at 0: from offset 10 with a limit of 20 it leads to the first page, not to
    // -10. The address joins its parameters with "&", so it is escaped for the attribute.
    if (s.offset > 0)
        moves += QStringLiteral("<a href=\"%1\">Earlier titles</a>")
                     .arg(escaped(searchAddress(s, std::max(0, s.offset - s.limit))));
    // The next page starts a full limit further on, whatever number of titles this one shows.
    if (more)
        moves += QStringLiteral("<a href=\"%1\">More titles</a>")
                     .arg(escaped(searchAddress(s, s.offset + s.limit)));
    // With neither link to show, the nav element is left out, so that no empty landmark is
    // announced.
    if (!moves.isEmpty())
        main += QStringLiteral("<nav class=\"pages\" aria-label=\"More results\">") + moves +
                QStringLiteral("</nav>\n");
    return page(frame, QStringLiteral("Titles found"), main);
}

QByteArray title(const Frame& frame, const CatalogueTitle& t, const QList<CatalogueCopy>& copies)
{
    // Actors are the one fact left out when empty; the others keep their row even without a value.
    QString main = QStringLiteral("<h1>") + isolated(t.name) + QStringLiteral("</h1>\n<dl class=\"facts\">") +
                   fact(QStringLiteral("Type"), isolated(t.type)) +
                   fact(QStringLiteral("Language"), isolated(t.language)) +
                   fact(QStringLiteral("Category"), isolated(t.categoryName)) +
                   (t.actors.isEmpty() ? QString() : fact(QStringLiteral("Actors"), isolated(t.actors))) +
                   copyFacts(t) + fact(QStringLiteral("Members waiting"), QString::number(t.waiting)) +
                   QStringLiteral("</dl>\n<h2>Copies</h2>\n");
    if (copies.isEmpty()) {
        main += QStringLiteral("<p>The shop has no copy of this title.</p>\n");
    } else {
        main += QStringLiteral(
            "<table class=\"copies\">\n<thead><tr><th scope=\"col\">Disc</th>"
            "<th scope=\"col\">Place</th><th scope=\"col\">State</th></tr></thead>\n<tbody>\n");
        for (const CatalogueCopy& c : copies) {
            // The style and the word come from fixed literals in stateOf, so they go into the row
            // unescaped, unlike the code and the place.
            const auto [style, word] = stateOf(c);
            main += QStringLiteral("<tr><td>%1</td><td>%2</td><td class=\"%3\">%4</td></tr>\n")
                        .arg(isolated(c.code), isolated(c.location), style, word);
        }
        main += QStringLiteral("</tbody>\n</table>\n");
    }
    main += QStringLiteral("<p><a href=\"/\">Back to the catalogue</a></p>\n");
    // The title's name also becomes the page's title, in the plain form because page() puts it in
    // as given.
    return page(frame, isolatedPlain(t.name), main);
}

QString ageInWords(std::chrono::seconds age)
{
    const qint64 seconds = age.count();
    // Only a count of exactly 1 goes without the "s", so 0 reads "0 seconds".
    const auto words = [](qint64 count, const char* unit) {
        return QStringLiteral("%1 %2%3").arg(count).arg(QLatin1String(unit), count == 1 ? "" : "s");
    };
    // Each unit is kept until two of the next are reached, so that the words do not turn coarse
    // too early: 119 is "119 seconds", 120 is "2 minutes", 7200 is "2 hours" and 172800 is "2
    // days". The larger units therefore start at 2.
    if (seconds < 120)
        return words(seconds, "second");
    if (seconds < 2 * 3600)
        return words(seconds / 60, "minute");
    if (seconds < 2 * 86400)
        return words(seconds / 3600, "hour");
    return words(seconds / 86400, "day");
}

QByteArray message(const Frame& frame, const QString& heading, const QString& text)
{
    // Heading and text are plain text here, not markup, and are escaped on the way in, so a caller
    // must not escape them beforehand. The heading is used twice, in the page's title and above
    // the text.
    return page(frame, escaped(heading),
                QStringLiteral("<h1>") + escaped(heading) + QStringLiteral("</h1>\n<p>") + escaped(text) +
                    QStringLiteral("</p>\n<p><a href=\"/\">Back to the catalogue</a></p>\n"));
}

} // namespace CataloguePages
