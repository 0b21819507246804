/*
 * Holds the logic of the windows settings apart from the widgets: it composes translated texts,
 * edits a working copy of a grid rule and applies typed launch arguments. The editor's checks are
 * computed from the public rule at each call, so nothing needs refreshing after an edit. Targets
 * inside a rule are found by id, since their rank changes when they are moved. A launch line is
 * filled by montrer, altered by taper, then compared and reported through changer by appliquer.
 */
#include "Corvane/Reglages/Fenetres/ModeleFenetres.h"

#include "CorvaneCore/Fenetres/AutourDuRangement.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "CorvaneCore/Fondations/Texte.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace corvane {

// --- GuideTelegram

QString GuideTelegram::introduction() const
{
    if (!version)
        return Localisation::texte(u"Telegram Desktop n'est pas installé sur ce Mac. Ces étapes servent quand il l'est "
                                   u"(version 7.3 ou plus) :");
    // A version that cannot be read is treated like one that is too old: the text asks for an
    // update and quotes the version as declared.
    const std::optional<VersionAppli> lue = VersionAppli::lire(*version);
    if (!lue || *lue < VersionAppli::telegramRestaureFenetres())
        return Localisation::texte(u"Telegram Desktop %1 ne rouvre pas les fenêtres de conversation. Mettez-le à "
                                   u"jour : il faut la version 7.3 ou plus.")
            .arg(*version);
    return Localisation::texte(
               u"Telegram Desktop %1 sait rouvrir vos conversations dans leurs fenêtres. Réglez-le une fois :")
        .arg(*version);
}

QList<GuideTelegram::Etape> GuideTelegram::etapes()
{
    return {
        {1, Localisation::texte(u"Ouvrez chaque conversation dans sa fenêtre : ⌘ clic sur la conversation, ou clic "
                                u"droit puis « Ouvrir dans une nouvelle fenêtre » (en anglais « Open in new "
                                u"window »).")},
        {2, Localisation::texte(u"Dans Telegram Desktop : Réglages, Avancé, cochez l'option qui restaure les "
                                u"dernières fenêtres ouvertes (en anglais « Restore last opened windows »). Si "
                                u"Telegram demande au lancement « Restaurer les fenêtres ? », répondez « Toujours ».")},
        {3, Localisation::texte(u"Placez les fenêtres, puis « Enregistrer mes fenêtres ». À l'ouverture de session, "
                                u"Pimlet rouvre Telegram Desktop, qui rouvre vos conversations, puis Pimlet remet "
                                u"chacune à sa place.")},
    };
}

// --- LigneRegle

QString LigneRegle::resume() const
{
    const QString dimensions =
        Localisation::texte(u"%1 × %2").arg(QString::number(regle.colonnes), QString::number(regle.lignes));
    QStringList cases;
    // A case is named by its title text when it has one, otherwise by its application, so two
    // cases of the same application can be told apart.
    for (const CibleFenetre &cible : regle.cases)
        cases.append(cible.titreContient.isEmpty() ? nommer(cible.appli) : cible.titreContient);
    const QString liste = cases.join(u", "_s);
    // The four values go into a single arg call, which replaces all markers in one pass: a screen
    // name that itself contains "%2" stays as typed.
    if (regle.auDessusDe)
        return Localisation::texte(u"« %1 », %2, au-dessus de %3 : %4")
            .arg(regle.ecran, dimensions, nommer(regle.auDessusDe->appli), liste);
    return Localisation::texte(u"« %1 », %2 : %3").arg(regle.ecran, dimensions, liste);
}

// --- EditeurRegle

EditeurRegle::EditeurRegle(RegleGrille regle, QList<EcranDecrit> ecrans)
    : regle(std::move(regle))
    , ecrans(std::move(ecrans))
{}

QStringList EditeurRegle::applisNommees() const
{
    // Duplicates are kept: a rule with three cases of one application lists it three times.
    QStringList applis;
    if (regle.auDessusDe)
        applis.append(regle.auDessusDe->appli);
    for (const CibleFenetre &cible : regle.cases)
        applis.append(cible.appli);
    return applis;
}

bool EditeurRegle::valide() const
{
    // Tous les blancs comptent pour rien, sauts de ligne compris : un nom fait d'un retour à la ligne n'en est pas
    // un. Le nom et le mot restent enregistrés tels que tapés.
    return !Texte::rogner(regle.nom).isEmpty() && !Texte::rogner(regle.ecran).isEmpty() && !regle.cases.isEmpty() &&
           regle.cases.size() <= regle.nombreDeCases();
}

bool EditeurRegle::tropDeFenetres() const
{
    return regle.cases.size() > regle.nombreDeCases();
}

bool EditeurRegle::peutAjouterCase() const
{
    // The comparison is strict, unlike the one in valide: with room for 4, 3 targets allow an
    // addition, 4 are still valid but full, and 5 make tropDeFenetres true.
    return regle.cases.size() < regle.nombreDeCases();
}

CibleFenetre EditeurRegle::cibleNeuve(const QString &appli)
{
    // Each new target gets its own id, which lets the editor tell apart two cases that are
    // otherwise identical.
    return CibleFenetre{QUuid::createUuid(), appli, QString(), CibleFenetre::ModeTitre::contient};
}

void EditeurRegle::ajouterCase(const QStringList &offertes)
{
    if (!peutAjouterCase())
        return;
    // value(0) gives an empty string when no application is offered, where first() would require a
    // non-empty list.
    const QString appli = !regle.cases.isEmpty() ? regle.cases.last().appli : offertes.value(0);
    regle.cases.append(cibleNeuve(appli));
}

void EditeurRegle::deplacer(const QUuid &cible, qint64 decalage)
{
    const auto trouvee = std::find_if(regle.cases.cbegin(), regle.cases.cend(),
                                      [&cible](const CibleFenetre &c) { return c.id == cible; });
    if (trouvee == regle.cases.cend())
        return;
    const qint64 depart = trouvee - regle.cases.cbegin();
    const qint64 arrivee = depart + decalage;
    // Leaving the list does nothing, with no wrap-around: from rank 0, an offset of -1 gives -1
    // and the order stays as it is.
    if (arrivee < 0 || arrivee >= regle.cases.size())
        return;
    // This is an exchange and not an insertion: with A, B, C, moving A by 2 gives C, B, A.
    regle.cases.swapItemsAt(depart, arrivee);
}

void EditeurRegle::supprimerCase(const QUuid &cible)
{
    regle.cases.removeIf([&cible](const CibleFenetre &c) { return c.id == cible; });
}

qsizetype EditeurRegle::position(const QUuid &cible) const
{
    for (qsizetype i = 0; i < regle.cases.size(); ++i) {
        if (regle.cases[i].id == cible)
            return i;
    }
    return 0;
}

void EditeurRegle::definirAuDessus(bool allume, const QStringList &offertes)
{
    // Asking for the state already in place must change nothing; otherwise switching on twice
    // would replace the chosen target with a new one.
    if (allume == auDessus())
        return;
    if (allume)
        regle.auDessusDe = cibleNeuve(offertes.value(0));
    else
        regle.auDessusDe.reset();
}

qint64 EditeurRegle::marge() const
{
    const double marge = regle.margeHaut;
    // NaN has to be caught first, because clamp would let it through and its conversion to an
    // integer is undefined. Infinities need no such test, as clamp brings them to 0 or margeMax.
    if (std::isnan(marge))
        return 0;
    // For example, 12.7 is shown as 12, -3 as 0 and 450 as 300. The stored margin is left alone
    // until definirMarge is called.
    return static_cast<qint64>(std::clamp(std::trunc(marge), 0.0, double(margeMax)));
}

void EditeurRegle::definirMarge(qint64 points)
{
    regle.margeHaut = double(std::clamp<qint64>(points, 0, margeMax));
}

qint64 EditeurRegle::dimensionMontree(qint64 stockee)
{
    return std::clamp<qint64>(stockee, 1, RegleGrille::tailleMax);
}

QList<EditeurRegle::ChoixEcran> EditeurRegle::choixEcrans() const
{
    QList<ChoixEcran> choix;
    for (const EcranDecrit &ecran : ecrans) {
        // A screen without a name is shown under a generic title but stored by its identifier, so
        // the rule still has a word to designate it.
        if (ecran.nom.isEmpty())
            choix.append({Localisation::texte(u"Écran sans nom"), ecran.identifiant});
        else
            choix.append({ecran.nom, ecran.nom});
    }
    return choix;
}

void EditeurRegle::choisirEcran(const ChoixEcran &choix)
{
    regle.ecran = choix.mot;
}

// --- LigneLancement

void LigneLancement::montrer()
{
    // Joining loses the boundaries between arguments: "a b" and "c" become the text "a b c".
    // Clearing modifie marks this text as not typed by the user, so appliquer will not split it
    // again.
    texte = lancement.arguments.join(u' ');
    modifie = false;
}

void LigneLancement::taper(const QString &nouveau)
{
    texte = nouveau;
    modifie = true;
}

void LigneLancement::appliquer()
{
    // Des arguments enregistrés avec des blancs dedans, ou vides, ne se joignent pas en un texte qui les redonne :
    // sans frappe de l'utilisateur, on n'y touche pas.
    if (!modifie)
        return;
    const QStringList liste = LancementAppli::argumentsDepuis(texte);
    if (liste == lancement.arguments)
        return;
    // The entry is updated before the callback, so a second appliquer on the same text finds equal
    // lists and does not call changer again, even though modifie stays true.
    lancement.arguments = liste;
    if (changer)
        changer(liste);
}

} // namespace corvane
