/*
 * Maps each browser to its raw text, display name and application identifier, and each page source
 * to its browser. It also holds what the browser readers share: the filter that decides whether an
 * address can be offered, the joining of paths, and the building of a successful result.
 */
#include "CorvaneCore/Pages/Navigateurs.h"

#include "CorvaneCore/Pages/PagesWeb.h"

using namespace Qt::StringLiterals;

namespace corvane {

namespace Navigateurs {

QString brut(Navigateur navigateur)
{
    switch (navigateur) {
    case Navigateur::chrome:
        return u"chrome"_s;
    case Navigateur::safari:
        return u"safari"_s;
    }
    return QString();
}

std::optional<Navigateur> depuisBrut(QStringView texte)
{
    // The search goes through `brut`, so the two directions cannot diverge. The comparison is
    // exact: « Chrome » is not recognised.
    for (const Navigateur navigateur : tous) {
        if (brut(navigateur) == texte)
            return navigateur;
    }
    return std::nullopt;
}

QString nom(Navigateur navigateur)
{
    return navigateur == Navigateur::chrome ? u"Google Chrome"_s : u"Safari"_s;
}

QString identifiant(Navigateur navigateur)
{
    switch (navigateur) {
    case Navigateur::chrome:
        return u"com.google.Chrome"_s;
    case Navigateur::safari:
        return u"com.apple.Safari"_s;
    }
    return QString();
}

Navigateur de(SourcePages source)
{
    switch (source) {
    case SourcePages::favorisChrome:
    case SourcePages::historiqueChrome:
        return Navigateur::chrome;
    case SourcePages::favorisSafari:
    case SourcePages::historiqueSafari:
        break;
    }
    return Navigateur::safari;
}

} // namespace Navigateurs

PagesNavigateur PagesNavigateur::lues(QList<ElementPage> pages, qint64 profils)
{
    // Counted before the list is moved away on the next line. The returned list keeps its
    // duplicates; only the count ignores them.
    const qint64 distinctes = ElementPage::compterDistinctes(pages);
    return {std::move(pages), EtatNavigateur::lu(distinctes, profils)};
}

namespace LecteurNavigateurs {

std::optional<Adresse> adresseOuvrable(const std::optional<QString> &texte)
{
    // The length is tested before the analysis, so an oversized text is never parsed.
    if (!texte || texte->size() > longueurMaxAdresse)
        return std::nullopt;
    std::optional<Adresse> adresse = Adresse::analyser(*texte);
    if (!adresse || !PagesWeb::estOuvrable(*adresse))
        return std::nullopt;
    return adresse;
}

QString joindre(const QString &dossier, QStringView nom)
{
    return dossier + u'/' + nom.toString();
}

} // namespace LecteurNavigateurs
} // namespace corvane
