/*
 * Finds the installed applications and gathers the names each can be searched by. lister collects
 * bundle paths through applications, drops repeats, then calls element for each; element reads the
 * names and composer turns them into one entry. Translated names come from the bundle's own
 * resources through nomTraduit. Whatever cannot be read simply counts as absent, and the title
 * then falls back to the displayed name.
 */
#include "CorvaneCore/Applis/CatalogueApplis.h"

#include "CorvaneCore/Applis/FichiersChaines.h"
#include "CorvaneCore/Lecture/Lecture.h"

#include <QSet>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Les ressources lues viennent des applications installées : on n'en lit qu'une taille raisonnable.
constexpr qint64 tailleMaximale = 8 << 20;

// Any outcome other than bytes gives nullopt, so callers just try their next source. The limit is
// 8 × 1,048,576 = 8,388,608 bytes.
std::optional<QVariantMap> lireDictionnaire(const QString &chemin)
{
    const Lecture<QByteArray> octets = LecteurFichiers::lire(chemin, tailleMaximale);
    if (!std::holds_alternative<QByteArray>(octets))
        return std::nullopt;
    return FichiersChaines::dictionnaire(std::get<QByteArray>(octets));
}

} // namespace

namespace CatalogueApplis {

QStringList dossiersParDefaut(const QString &maison)
{
    // Avoids a double slash: "/Users/a/" and "/Users/a" both give "/Users/a/Applications".
    const QString dossierMaison = maison.endsWith(u'/') ? maison.chopped(1) : maison;
    return {u"/Applications"_s, u"/System/Applications"_s, dossierMaison + u"/Applications"_s};
}

const QStringList &applisSupplementaires()
{
    static const QStringList applis{u"/System/Library/CoreServices/Finder.app"_s};
    return applis;
}

const QHash<QString, QString> &anciensNomsLproj()
{
    static const QHash<QString, QString> noms{
        {u"fr"_s, u"French"_s},  {u"en"_s, u"English"_s}, {u"es"_s, u"Spanish"_s},  {u"de"_s, u"German"_s},
        {u"it"_s, u"Italian"_s}, {u"nl"_s, u"Dutch"_s},   {u"pt-BR"_s, u"pt_BR"_s},
    };
    return noms;
}

QList<ElementAppli> lister(const QStringList &dossiers, const QStringList &supplementaires,
                           const QString &langueInterface, const GestionnaireFichiers &gestionnaire)
{
    QStringList trouvees;
    for (const QString &dossier : dossiers)
        trouvees.append(applications(dossier, 0, gestionnaire));
    for (const QString &appli : supplementaires) {
        if (gestionnaire.existe(appli))
            trouvees.append(appli);
    }
    QList<ElementAppli> resultat;
    QSet<QString> vues;
    for (const QString &appli : std::as_const(trouvees)) {
        // Repeats are judged on the resolved path, but the entry is built from the path as found.
        // The order of the folders therefore decides which path is kept.
        const QString reel = gestionnaire.cheminReel(appli);
        if (vues.contains(reel))
            continue;
        vues.insert(reel);
        resultat.append(element(appli, langueInterface, gestionnaire));
    }
    return resultat;
}

// Callers start at depth 0. "/Applications/Suite/X.app" is found, since Suite is read at depth 1,
// but "/Applications/Suite/Plus/X.app" is not. A folder that cannot be listed gives an empty list.
QStringList applications(const QString &sous, int profondeur, const GestionnaireFichiers &gestionnaire)
{
    const auto entrees = gestionnaire.contenu(sous);
    if (!entrees)
        return {};
    QStringList trouvees;
    for (const QString &entree : *entrees) {
        const QString nom = NomsFichiers::dernierComposant(entree);
        if (nom.startsWith(u'.'))
            continue;
        if (NomsFichiers::extension(nom) == u"app"_s) {
            trouvees.append(entree);
            // A bundle is never entered, so applications nested inside it are not listed.
            continue;
        }
        if (profondeur > 0)
            continue;
        // Packages of other kinds are folders on disk too, and must not be searched as plain ones.
        const auto proprietes = gestionnaire.proprietes(entree);
        if (proprietes && proprietes->dossier && !proprietes->paquet)
            trouvees.append(applications(entree, profondeur + 1, gestionnaire));
    }
    return trouvees;
}

ElementAppli element(const QString &pour, const QString &langueInterface, const GestionnaireFichiers &gestionnaire)
{
    NomsAppli noms;
    noms.fichier = NomsFichiers::sansExtension(NomsFichiers::dernierComposant(pour));
    noms.affiche = gestionnaire.nomAffiche(pour);
    if (noms.affiche.endsWith(u".app"_s))
        noms.affiche.chop(4);
    noms.traduit = nomTraduit(pour, langueInterface);
    // Read whatever the interface language, so the English name also finds the application.
    noms.anglais = nomTraduit(pour, u"en"_s);
    return composer(Adresse::depuisChemin(pour), noms);
}

ElementAppli composer(const Adresse &url, const NomsAppli &noms)
{
    ElementAppli appli;
    appli.url = url;
    appli.titre = noms.traduit.value_or(noms.affiche);
    // The title goes first. With translated and displayed "Calendrier", and file and English
    // "Calendar", noms becomes "Calendrier", "Calendar".
    for (const std::optional<QString> &nom :
         {std::optional(appli.titre), std::optional(noms.affiche), std::optional(noms.fichier), noms.anglais}) {
        if (nom && !appli.noms.contains(*nom))
            appli.noms.append(*nom);
    }
    return appli;
}

// CFBundleName is consulted only when CFBundleDisplayName is missing or not a string; a blank
// display name gives nullopt.
std::optional<QString> nomAffiche(const QVariantMap &dictionnaire)
{
    QVariant valeur = dictionnaire.value(u"CFBundleDisplayName"_s);
    if (valeur.typeId() != QMetaType::QString)
        valeur = dictionnaire.value(u"CFBundleName"_s);
    if (valeur.typeId() != QMetaType::QString)
        return std::nullopt;
    QString nom = valeur.toString();
    // This view only serves to detect a name made of spaces and tabs; the name is returned
    // untrimmed.
    QStringView rogne(nom);
    while (!rogne.isEmpty() && (rogne.front() == u' ' || rogne.front() == u'\t'))
        rogne = rogne.sliced(1);
    while (!rogne.isEmpty() && (rogne.back() == u' ' || rogne.back() == u'\t'))
        rogne.chop(1);
    if (rogne.isEmpty())
        return std::nullopt;
    return nom;
}

// Tries the single table holding all languages first, then the separate folder of each language.
// The first usable name wins.
std::optional<QString> nomTraduit(const QString &appli, const QString &langue)
{
    const QString ressources = appli + u"/Contents/Resources/"_s;
    QString soulignee = langue;
    soulignee.replace(u'-', u'_');

    if (const auto table = lireDictionnaire(ressources + u"InfoPlist.loctable"_s)) {
        // "pt-BR" is looked up as "pt-BR", "pt_BR", then "pt".
        for (const QString &cle : {langue, soulignee, langue.left(2)}) {
            const QVariant valeur = table->value(cle);
            if (valeur.typeId() != QMetaType::QVariantMap)
                continue;
            if (auto nom = nomAffiche(valeur.toMap()))
                return nom;
        }
    }

    // There is no two-letter fallback here: "fr" leads to fr.lproj, then to the older
    // French.lproj.
    QStringList dossiers{langue, soulignee};
    if (const auto ancien = anciensNomsLproj().constFind(langue); ancien != anciensNomsLproj().cend())
        dossiers.append(*ancien);
    for (const QString &dossier : std::as_const(dossiers)) {
        const auto chaines = lireDictionnaire(ressources + dossier + u".lproj/InfoPlist.strings"_s);
        if (!chaines)
            continue;
        if (auto nom = nomAffiche(*chaines))
            return nom;
    }
    return std::nullopt;
}

} // namespace CatalogueApplis
} // namespace corvane
