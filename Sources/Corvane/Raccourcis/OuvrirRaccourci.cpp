/*
 * Opens a custom shortcut and builds the subtitle and icon of its row in the bar. Opening resolves
 * the shortcut's address with the typed query, whereas the display side resolves it with an empty
 * one and falls back to the raw target or the default browser's icon when no address comes out.
 * Nothing is kept between calls.
 */
#include "Corvane/Raccourcis/OuvrirRaccourci.h"

#include "Corvane/Socle/DossierAbrege.h"
#include "CorvaneCore/Clavier/NomsTouches.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "CorvaneCore/Pages/PagesWeb.h"

#include "Version.h"

#include <QFileInfo>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

bool versUnFichier(const RaccourciPerso &raccourci)
{
    return raccourci.genre == RaccourciPerso::Genre::appli || raccourci.genre == RaccourciPerso::Genre::fichier;
}

} // namespace

namespace OuvrirRaccourci {

bool ouvrir(const RaccourciPerso &raccourci, QStringView requete, plateforme::EspaceTravail &espace,
            plateforme::EspaceTravail::EchecOuverture echec)
{
    const auto adresse = raccourci.url(requete);
    if (!adresse)
        return false;
    // Checked before the launch, because an application's refusal arrives after `true` has been
    // returned: only here can a missing target still be reported to the caller.
    if (versUnFichier(raccourci) && !QFileInfo::exists(adresse->cheminFichier())) {
        qCCritical(Journal::barre, "raccourci : cible introuvable");
        return false;
    }
    if (raccourci.genre == RaccourciPerso::Genre::appli) {
        // Le lancement répond plus tard : la barre n'attend pas, seul le journal apprend un refus.
        espace.lancerAppli(*adresse, [](const std::optional<QString> &erreur) {
            if (erreur)
                qCCritical(Journal::barre, "raccourci : appli refusée : %s", qUtf8Printable(*erreur));
        });
        return true;
    }
    // Files and web addresses both end here, and only this path hands `echec` on.
    return espace.ouvrir(*adresse, std::move(echec));
}

} // namespace OuvrirRaccourci

QString sousTitreBarre(const RaccourciPerso &raccourci, QStringView requete)
{
    // Tested before the kind, so a search never reaches the switch; without a query the text
    // explains how to use the keyword instead.
    if (raccourci.estRecherche()) {
        if (!requete.isEmpty())
            return Localisation::texte(u"Rechercher « %1 »").arg(requete);
        return Localisation::texte(u"Tapez « %1 » puis votre recherche, ou %2 pour ouvrir le site")
            .arg(raccourci.mot, NomsTouches::libelle({quint16(ToucheSpeciale::retour), {}, std::nullopt},
                                                     NomsTouches::Contexte::barre));
    }
    switch (raccourci.genre) {
    case RaccourciPerso::Genre::appli:
        return Localisation::texte(u"Application · « %1 »").arg(raccourci.mot);
    case RaccourciPerso::Genre::fichier: {
        const auto adresse = raccourci.url(u"");
        if (!adresse)
            return raccourci.cible;
        const QString chemin = adresse->cheminFichier();
        const QString dossier = dossierAbrege(*adresse);
        // For `/a/b/note.txt` the name is `note.txt`; if the shortened folder is `~/b`, the row
        // shows `~/b/note.txt`. With no slash, `lastIndexOf` gives -1 and the whole string is
        // kept.
        const QString nom = chemin.mid(chemin.lastIndexOf(u'/') + 1);
        // À la racine, le dossier finit déjà par « / ».
        return dossier.endsWith(u'/') ? dossier + nom : dossier + u'/' + nom;
    }
    case RaccourciPerso::Genre::adresse:
        break;
    }
    const auto adresse = raccourci.url(u"");
    return adresse ? PagesWeb::adresseAffichee(*adresse) : raccourci.cible;
}

QIcon iconeBarre(const RaccourciPerso &raccourci, Icones &icones)
{
    if (versUnFichier(raccourci)) {
        if (const auto adresse = raccourci.url(u""))
            return icones.appli(*adresse);
    }
    // Also reached by an application or file whose address cannot be built.
    return icones.navigateurParDefaut();
}

namespace OuverturesAppli {

OuvertureAppli pour(const Adresse &emplacement, const plateforme::CatalogueApplications &catalogue)
{
    // Stays empty when the location is not a file, so the catalogue is asked only about paths. The
    // final call goes to the overload that compares identifiers, not back into this function.
    std::optional<QString> identifiant;
    if (emplacement.estFichier())
        identifiant = catalogue.identifiant(emplacement.cheminFichier());
    // Sous Linux, le programme est l'entrée de bureau qui porte son identifiant.
    return pour(identifiant, QString::fromLatin1(version::identifiant) + u".desktop"_s);
}

} // namespace OuverturesAppli
} // namespace corvane
