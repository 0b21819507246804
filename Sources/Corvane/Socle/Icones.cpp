/*
 * Serves icons from hash tables and asks the icon source only on a miss. Browser, application and
 * type icons share one table, separated by their key text. A file's content type is first reduced
 * to a recognised or generic one, so unknown types share an entry. Sized pixmaps have their own
 * table.
 */
#include "Corvane/Socle/Icones.h"

using namespace Qt::StringLiterals;

namespace corvane {

Icones::Icones(plateforme::SourceIcones &source)
    : source_(source)
{}

template <typename Demande>
QIcon Icones::retenir(const QString &cle, Demande demande)
{
    if (const auto trouve = cache_.constFind(cle); trouve != cache_.cend())
        return *trouve;
    // Runs before this method returns, so callers' lambdas can capture their locals by reference.
    // An empty icon is stored too and not asked for again.
    const QIcon icone = demande();
    cache_.insert(cle, icone);
    return icone;
}

QIcon Icones::navigateurParDefaut()
{
    return retenir(u"navigateur"_s, [this] {
        if (const auto application = source_.applicationWeb())
            return source_.iconeFichier(*application);
        return source_.symboleGlobe();
    });
}

QIcon Icones::appli(const Adresse &adresse)
{
    const QString chemin = adresse.cheminFichier();
    return retenir(u"appli:"_s + chemin, [this, &chemin] { return source_.iconeFichier(chemin); });
}

QString Icones::typeAffiche(const std::optional<QString> &typeContenu)
{
    const QString demande = typeContenu.value_or(QString());
    if (const auto trouve = typesReconnus_.constFind(demande); trouve != typesReconnus_.cend())
        return *trouve;
    std::optional<QString> reconnu;
    if (typeContenu)
        reconnu = source_.typeConnu(*typeContenu);
    const QString type = reconnu.value_or(source_.typeGenerique());
    typesReconnus_.insert(demande, type);
    return type;
}

QIcon Icones::fichier(const ElementFichier &element)
{
    const QString type = typeAffiche(element.typeContenu);
    return retenir(u"type:"_s + type, [this, &type] { return source_.iconeType(type); });
}

QPixmap Icones::image(const QIcon &icone, const QSize &taille)
{
    // Copies of a QIcon keep its cacheKey and so share entries; 32x32 and 48x48 make two.
    const std::pair<qint64, std::pair<int, int>> cle{icone.cacheKey(), {taille.width(), taille.height()}};
    if (const auto trouvee = images_.constFind(cle); trouvee != images_.cend())
        return *trouvee;
    return *images_.insert(cle, icone.pixmap(taille));
}

} // namespace corvane
