/*
 * Displays the current stage of an update as a card and replaces that card when the stage changes.
 * Each signal from the state leads to suivre(), which either refreshes the card in place or builds
 * another. The contents come from static functions that read the state and the stage and attach
 * the supplied actions to the buttons. Download sizes are written in the program's language,
 * through ICU.
 */
#include "Corvane/MisesAJour/VuePiloteMisesAJour.h"

#include "Corvane/MisesAJour/MisesAJour.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QVBoxLayout>

#include <unicode/measunit.h>
#include <unicode/numberformatter.h>

#include <array>
#include <cmath>
#include <limits>

namespace corvane {

using Genre = EtatPilote::Etape::Genre;
using GenreInformation = EtatPilote::Information::Genre;

VuePiloteMisesAJour::VuePiloteMisesAJour(EtatPilote &etat, Actions actions, plateforme::Planificateur &planificateur,
                                         QWidget *parent)
    : QWidget(parent)
    , etat_(etat)
    , actions_(std::move(actions))
    , planificateur_(planificateur)
{
    auto *disposition = new QVBoxLayout(this);
    disposition->setContentsMargins(0, 0, 0, 0);
    // Called once by hand, so that a stage already set before the view existed is shown without
    // waiting for a signal.
    suivre();
    connect(&etat_, &EtatPilote::modifie, this, &VuePiloteMisesAJour::suivre);
}

void VuePiloteMisesAJour::suivre()
{
    const auto &etape = etat_.etape();
    // The stage is the same and only its details have moved, such as the bytes received. Keeping
    // the card also keeps its buttons from starting their delay over at each step of the progress.
    if (carte_ && etape == etapeMontree_) {
        carte_->actualiser();
        return;
    }
    // Une autre étape : une carte neuve, dont les boutons attendent leur seconde. L'ancienne part au tour
    // suivant : c'est souvent son propre bouton qui a changé l'étape.
    if (carte_) {
        layout()->removeWidget(carte_);
        carte_->hide();
        carte_->deleteLater();
        // Must be cleared: if no stage follows, sizeHint() and the next suivre() rely on a null
        // pointer.
        carte_ = nullptr;
    }
    etapeMontree_ = etape;
    // With no stage the view stays empty and its preferred size falls to 0 by 0.
    if (!etape) {
        updateGeometry();
        return;
    }
    // The stage is copied into the function while the state is read through the view. A refresh
    // thus shows fresh figures for the stage this card was made for, even if the state has already
    // moved on.
    carte_ = new CarteMiseAJour([this, etape = *etape] { return carte(etat_, etape, actions_); }, planificateur_, this);
    layout()->addWidget(carte_);
    // Qt does not show a child added to a parent that is already visible. If the view is hidden,
    // the card will appear along with it.
    if (isVisible())
        carte_->show();
    updateGeometry();
}

QSize VuePiloteMisesAJour::sizeHint() const
{
    return carte_ ? carte_->sizeHint() : QSize(0, 0);
}

// Builds the whole card from its arguments alone, without touching the view. Fields a stage does
// not fill stay empty, and the card then has no such button, note or bar.
CarteMiseAJour::Modele VuePiloteMisesAJour::carte(const EtatPilote &etat, const EtatPilote::Etape &etape,
                                                  const Actions &actions)
{
    using Bouton = CarteMiseAJour::Bouton;
    using Supplement = CarteMiseAJour::Supplement;
    CarteMiseAJour::Modele modele;
    switch (etape.genre) {
    case Genre::recherche:
        modele.titre = Localisation::texte(u"Recherche des mises à jour…");
        modele.texte = Localisation::texte(u"Pimlet regarde s'il existe une version plus récente que la %1.")
                           .arg(MisesAJour::version());
        // No fraction is known during a search, so the bar gets no value.
        modele.supplement = Supplement::barre(std::nullopt);
        modele.secondaire = Bouton{Localisation::texte(u"Annuler"), actions.annuler};
        break;
    case Genre::trouvee:
        modele.titre = Localisation::texte(u"Pimlet %1 est disponible").arg(etat.version());
        modele.texte =
            etape.infoSeulement
                ? Localisation::texte(u"Vous avez la version %1. Cette version s'obtient depuis le site de Pimlet.")
                      .arg(MisesAJour::version())
                : Localisation::texte(u"Vous avez la version %1. Elle s'installe en quelques secondes, puis Pimlet se "
                                      u"relance tel que vous l'avez laissé.")
                      .arg(MisesAJour::version());
        if (etat.notes())
            modele.supplement = Supplement::nouveautes(*etat.notes());
        // Une version critique ne se saute pas.
        if (!etape.critique)
            modele.tertiaire = Bouton{Localisation::texte(u"Ignorer cette version"), actions.ignorer};
        modele.secondaire = Bouton{Localisation::texte(u"Plus tard"), actions.plusTard};
        // A version that can only be announced swaps the installation for a way to learn more,
        // matching the text chosen above.
        modele.principal = etape.infoSeulement
                               ? Bouton{Localisation::texte(u"En savoir plus"), actions.enSavoirPlus}
                               : Bouton{Localisation::texte(u"Installer et relancer"), actions.installer};
        // The advice appears only where it is of use: the version can be installed from here and
        // automatic installation is not already on.
        if (!etape.infoSeulement && !etat.automatique())
            modele.note = Localisation::texte(u"Pour ne plus avoir à le faire : Réglages, Général, « Installer les "
                                              u"mises à jour automatiquement ».");
        break;
    // Both stages share one card. Until a size is known, progression() simply says that the
    // download is starting.
    case Genre::installationDemandee:
    case Genre::telechargement:
        modele.titre = Localisation::texte(u"Téléchargement de Pimlet %1…").arg(etat.version());
        modele.texte = progression(etat);
        modele.supplement = Supplement::barre(etat.fraction());
        modele.secondaire = Bouton{Localisation::texte(u"Annuler"), actions.annuler};
        break;
    case Genre::preparation:
        modele.titre = Localisation::texte(u"Préparation de Pimlet %1…").arg(etat.version());
        modele.texte = Localisation::texte(
            u"La version est téléchargée et vérifiée. Pimlet se relancera tel que vous l'avez laissé.");
        // No button is offered at this stage: unlike the download, the preparation cannot be
        // cancelled from the card.
        modele.supplement = Supplement::barre(etat.extraction());
        break;
    case Genre::installation:
        modele.titre = Localisation::texte(u"Installation de Pimlet %1").arg(etat.version());
        // A reason to wait comes before slowness: if both hold, the text explains the wait.
        if (etat.attente())
            modele.texte = Localisation::texte(u"Elle s'installe dès la fin de ce qui est en cours dans Pimlet, puis "
                                               u"il se relance tel que vous l'avez laissé.");
        else if (etat.installationLongue())
            modele.texte = Localisation::texte(u"L'installation prend plus de temps que prévu. Vous pouvez masquer "
                                               u"ce panneau : Pimlet se relancera dès qu'elle sera finie.");
        else
            modele.texte =
                Localisation::texte(u"Pimlet se relance dans quelques secondes, tel que vous l'avez laissé.");
        modele.attente = etat.attente();
        // Three looks come out of these two tests. Normally there is a bar and no button; while
        // waiting, the reason and a button to hide the panel but no bar; when it takes long
        // without a wait, both the bar and the button.
        if (!etat.attente())
            modele.supplement = Supplement::barre(std::nullopt);
        if (etat.attente() || etat.installationLongue())
            modele.secondaire = Bouton{Localisation::texte(u"Masquer"), actions.fermer};
        break;
    case Genre::information:
        modele.titre = titre(etape.detail, etat.version());
        modele.texte = texte(etape.detail);
        modele.principal = Bouton{Localisation::texte(u"OK"), actions.fermer};
        // Rien à confirmer : son seul bouton la ferme.
        modele.fermeAuClavier = true;
        break;
    }
    return modele;
}

// The version appears only in the title about a system that is too old; the other titles ignore
// it. A failed verification is handled after the switch, which leaves a return on every path.
QString VuePiloteMisesAJour::titre(const EtatPilote::Information &information, const QString &version)
{
    switch (information.genre) {
    case GenreInformation::systemeTropAncien:
        return Localisation::texte(u"Pimlet %1 demande un macOS plus récent").arg(version);
    case GenreInformation::macNonPrisEnCharge:
        return Localisation::texte(u"Pas de nouvelle version pour ce Mac");
    case GenreInformation::erreur:
        return Localisation::texte(u"La mise à jour n'a pas abouti");
    case GenreInformation::sansMiseAJour:
        return Localisation::texte(u"Cette version de Pimlet ne se met pas à jour d'elle-même");
    case GenreInformation::verificationEchouee:
        break;
    }
    return Localisation::texte(u"Cette version n'a pas pu être vérifiée");
}

QString VuePiloteMisesAJour::texte(const EtatPilote::Information &information)
{
    switch (information.genre) {
    case GenreInformation::systemeTropAncien:
        // The minimum system may be unknown, in which case the sentence does without it.
        if (information.minimum)
            return Localisation::texte(u"Mettez votre Mac à jour vers macOS %1 ou plus récent pour l'installer. "
                                       u"Votre version actuelle de Pimlet continue de marcher.")
                .arg(*information.minimum);
        return Localisation::texte(
            u"Mettez votre Mac à jour pour l'installer. Votre version actuelle de Pimlet continue de marcher.");
    case GenreInformation::macNonPrisEnCharge:
        return Localisation::texte(u"Votre version actuelle de Pimlet continue de marcher. Pimlet vous préviendra "
                                   u"dès qu'une version sera prête pour ce Mac.");
    case GenreInformation::erreur:
        return Localisation::texte(u"Rien n'a changé : votre version de Pimlet continue de marcher. Vérifiez votre "
                                   u"connexion à Internet, puis réessayez avec « Rechercher les mises à jour… ».");
    case GenreInformation::sansMiseAJour:
        return Localisation::texte(u"Rien n'a été cherché : votre version de Pimlet continue de marcher, et les "
                                   u"nouvelles versions s'installent comme celle-ci l'a été.");
    case GenreInformation::verificationEchouee:
        break;
    }
    return Localisation::texte(u"Par sécurité, Pimlet ne l'a pas installée : sa signature ne correspond pas. Votre "
                               u"version actuelle continue de marcher. Réessayez plus tard avec « Rechercher les "
                               u"mises à jour… ».");
}

QString VuePiloteMisesAJour::progression(const EtatPilote &etat)
{
    // An expected size of 0 means it is not known yet. Going further would write a progress out of
    // "Zéro octet".
    if (etat.attendu() == 0)
        return Localisation::texte(u"Le téléchargement commence.");
    // The program's own language, so that the numbers and units agree with the sentence around
    // them.
    const QLocale locale = Localisation::partagee().locale();
    return Localisation::texte(u"%1 sur %2").arg(taille(etat.recu(), locale), taille(etat.attendu(), locale));
}

QString VuePiloteMisesAJour::taille(quint64 octets, const QLocale &locale)
{
    // The fallback below takes a signed 64-bit number, in which a larger value would turn
    // negative.
    const quint64 plafond = quint64(std::numeric_limits<qint64>::max());
    octets = std::min(octets, plafond);
    if (octets == 0)
        return Localisation::texte(u"Zéro octet");

    // Unités décimales, comme les tailles de fichiers : le nombre de décimales croît avec l'unité.
    struct Unite
    {
        icu::MeasureUnit unite;
        double facteur;
        int decimales;
    };
    // Must stay in ascending order, since the loop takes the first unit that fits.
    const std::array<Unite, 6> unites{{{icu::MeasureUnit::getByte(), 1, 0},
                                       {icu::MeasureUnit::getKilobyte(), 1e3, 0},
                                       {icu::MeasureUnit::getMegabyte(), 1e6, 1},
                                       {icu::MeasureUnit::getGigabyte(), 1e9, 2},
                                       {icu::MeasureUnit::getTerabyte(), 1e12, 2},
                                       {icu::MeasureUnit::getPetabyte(), 1e15, 2}}};
    std::size_t rang = 0;
    // Stops at the last unit without testing it, so a size too big for the others is written in
    // petabytes, even above 1000.
    for (; rang + 1 < unites.size(); ++rang) {
        // Arrondie, la valeur doit rester sous 1000 de son unité, sinon on passe à la suivante.
        const double puissance = std::pow(10.0, unites[rang].decimales);
        // Rounded as it will be displayed, not tested raw: 999,600 bytes is 999.6 kilobytes, which
        // would be written 1000. The rounded value fails the test, and the next unit gives 1.0
        // megabyte.
        const double arrondie = std::round(double(octets) / unites[rang].facteur * puissance) / puissance;
        if (arrondie < 1000)
            break;
    }
    const Unite &choisie = unites[rang];
    UErrorCode erreur = U_ZERO_ERROR;
    const icu::Locale langue(locale.name().toUtf8().constData());
    // The decimals are a maximum: 2,000,000 bytes is written 2 and not 2.0. The exact size is
    // passed, not the rounded one, and ICU does its own rounding.
    const icu::UnicodeString texte = icu::number::NumberFormatter::withLocale(langue)
                                         .unit(choisie.unite)
                                         .unitWidth(UNUM_UNIT_WIDTH_SHORT)
                                         .precision(icu::number::Precision::maxFraction(choisie.decimales))
                                         .formatDouble(double(octets) / choisie.facteur, erreur)
                                         .toString(erreur);
    // If ICU fails, Qt formats the size with the same number of decimals and decimal units too,
    // but picks the unit by its own rule.
    if (U_FAILURE(erreur))
        return locale.formattedDataSize(qint64(octets), choisie.decimales, QLocale::DataSizeSIFormat);
    // ICU and Qt both store UTF-16, so the characters are copied as they are. The length is given
    // because the ICU buffer need not end with a zero, and the copy is needed because the ICU
    // string is local.
    return QString(reinterpret_cast<const QChar *>(texte.getBuffer()), texte.length());
}

} // namespace corvane
