// La version telle que la montrent la barre, le menu d'état et les réglages, et les deux états que le mode de
// vérification impose.

#include "Corvane/MisesAJour/MisesAJour.h"

#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/CadreMisesAJour.h"

using namespace Qt::StringLiterals;

namespace corvane {

ElementCommande MisesAJour::element() const
{
    const QString titre = Localisation::texte(u"Rechercher les mises à jour…");
    const QString sousTitre = versionEnAttente_
                                  ? Localisation::texte(u"Pimlet %1 est disponible").arg(*versionEnAttente_)
                                  : Localisation::texte(u"Installer la dernière version de Pimlet");
    // Beside the localized title, the list keeps fixed French and English wordings that do not
    // change with the interface language.
    return {identifiantRechercher,
            titre,
            sousTitre,
            u"arrow.down.circle"_s,
            {titre, u"Rechercher les mises à jour"_s, u"Mise à jour"_s, u"Check for updates"_s, u"Update"_s}};
}

ElementMenu MisesAJour::elementMenu(std::function<void()> action) const
{
    ElementMenu element;
    // With no version waiting, only the title is set and the symbol keeps the default of
    // ElementMenu.
    if (versionEnAttente_) {
        element.titre = Localisation::texte(u"Installer Pimlet %1…").arg(*versionEnAttente_);
        element.symbole = u"arrow.down.circle.fill"_s;
    } else {
        element.titre = Localisation::texte(u"Rechercher les mises à jour…");
    }
    element.action = std::move(action);
    return element;
}

QString MisesAJour::EtatVersion::libelle() const
{
    switch (genre) {
    case Genre::prete:
        return Localisation::texte(u"%1 prête").arg(version);
    case Genre::disponible:
        return Localisation::texte(u"%1 disponible").arg(version);
    case Genre::aJour:
        return Localisation::texte(u"à jour");
    }
    // Reached only if the value is outside the three enumerators; with no default case, compilers
    // can warn when a new one is left unhandled.
    return {};
}

std::optional<MisesAJour::EtatVersion> MisesAJour::etatVersion() const
{
    // The order is the priority: a ready version hides a found one, and either hides the mere fact
    // that a check took place. Nothing is returned until one of the three is set.
    if (versionPrete_)
        return EtatVersion{EtatVersion::Genre::prete, *versionPrete_};
    if (versionTrouvee_)
        return EtatVersion{EtatVersion::Genre::disponible, *versionTrouvee_};
    // The version stays empty here because libelle() does not use it for this state.
    if (derniereVerification_)
        return EtatVersion{EtatVersion::Genre::aJour, {}};
    return std::nullopt;
}

std::optional<QString> MisesAJour::versionQuiSInstalleSeule() const
{
    // In automatic mode the result is still empty while no version is ready; an unset choice
    // counts as not automatic.
    return choix_ == ChoixMiseAJour::automatique ? versionPrete_ : std::nullopt;
}

std::optional<MisesAJour::EtatVersion> MisesAJour::etatSignale() const
{
    const std::optional<EtatVersion> etat = etatVersion();
    // With the automatic choice, a ready or found version is held back and only the up-to-date
    // state gets through. A ready version then comes out of versionQuiSInstalleSeule() instead.
    if (choix_ == ChoixMiseAJour::automatique && etat && etat->genre != EtatVersion::Genre::aJour)
        return std::nullopt;
    return etat;
}

void MisesAJour::essaiVersionPrete(const std::optional<QString> &version)
{
    definirVersionPrete(version);
}

void MisesAJour::essaiAJour()
{
    // Both versions must be cleared, since etatVersion() would return either of them before
    // looking at the last check.
    definirVersionPrete(std::nullopt);
    definirVersionTrouvee(std::nullopt);
    definirDerniereVerification(horloge_.maintenant());
}

void MisesAJour::essaiCommeCetteCompilation()
{
    plateforme::CadreMisesAJour *cadre = updater();
    // A missing updater and one that reports an impediment both lead to the broken-down state.
    if (!cadre || cadre->empechement()) {
        definirEnPanne();
        return;
    }
    essaiAJour();
}

} // namespace corvane
