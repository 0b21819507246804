/*
 * Turns the state of the account into what its settings page shows, and passes the page's gestures
 * on to the account. The account's step decides the part, and a step that changes the part moves
 * the keyboard field, then announces partieChangee. The account's other changes are all folded
 * into the single signal change, on which the page reads everything again. Only the part last
 * announced and the current field are stored here.
 */
#include "Corvane/Reglages/Compte/ModeleReglagesCompte.h"

#include "CorvaneCore/Fondations/Localisation.h"

namespace corvane {

namespace {

// deconnecte leaves the switch and shares the last return, so a value outside the three cases
// would also show the connection part.
ModeleReglagesCompte::Partie partieDe(const Compte::Etape &etape)
{
    switch (etape.cas) {
    case Compte::Etape::Cas::codeEnvoye:
        return ModeleReglagesCompte::Partie::code;
    case Compte::Etape::Cas::connecte:
        return ModeleReglagesCompte::Partie::connecte;
    case Compte::Etape::Cas::deconnecte:
        break;
    }
    return ModeleReglagesCompte::Partie::connexion;
}

// Le champ que prend le clavier quand une partie paraît.
std::optional<ModeleReglagesCompte::Champ> premierChamp(ModeleReglagesCompte::Partie partie)
{
    switch (partie) {
    case ModeleReglagesCompte::Partie::connexion:
        return ModeleReglagesCompte::Champ::adresse;
    case ModeleReglagesCompte::Partie::code:
        return ModeleReglagesCompte::Champ::code;
    case ModeleReglagesCompte::Partie::connecte:
        break;
    }
    return std::nullopt;
}

} // namespace

// partieMontree_ starts from the account's present step, so a first step signal that leaves the
// part as it was emits change and does not rebuild the page.
ModeleReglagesCompte::ModeleReglagesCompte(Compte &compte, QObject *parent)
    : QObject(parent)
    , compte_(compte)
    , partieMontree_(partieDe(compte.etape()))
{
    connect(&compte_, &Compte::etapeChangee, this, &ModeleReglagesCompte::suivreEtape);
    // The braces form one list, so these signals must all have the same signature; one with other
    // parameters needs its own connect.
    for (const auto signal :
         {&Compte::adresseSaisieChangee, &Compte::codeSaisiChange, &Compte::appareilsChanges, &Compte::occupeChange,
          &Compte::attenteTrousseauChangee, &Compte::messageChange, &Compte::derniereIssueChangee,
          &Compte::derniereSynchroChangee, &Compte::synchroActiveChangee})
        connect(&compte_, signal, this, &ModeleReglagesCompte::change);
}

ModeleReglagesCompte::Partie ModeleReglagesCompte::partie() const
{
    return partieDe(compte_.etape());
}

void ModeleReglagesCompte::definirChamp(std::optional<Champ> champ)
{
    // The page sends its focus here and takes champChange back into its focus. Stopping on an
    // equal value ends that round trip.
    if (champ == champ_)
        return;
    champ_ = champ;
    Q_EMIT champChange();
}

bool ModeleReglagesCompte::peutRecevoirCode() const
{
    return !Compte::adresseMail(compte_.adresseSaisie()).isEmpty();
}

bool ModeleReglagesCompte::peutSeConnecter() const
{
    // Digits are counted, not characters: "123 456" holds six and passes, "12345" holds five and
    // does not.
    return Compte::chiffresDuCode(compte_.codeSaisi()).size() == 6;
}

std::optional<QString> ModeleReglagesCompte::noteConnexion() const
{
    switch (partie()) {
    case Partie::connexion:
        return Localisation::texte(u"Vous recevez un code à 6 chiffres par mail. Aucun mot de passe n'est à retenir.");
    case Partie::code:
        return Localisation::texte(u"Un code vous a été envoyé à %1. Il reste valable 10 minutes. Vous pouvez aussi "
                                   u"cliquer sur « Se connecter à Pimlet » dans le mail.")
            .arg(compte_.etape().email);
    case Partie::connecte:
        break;
    }
    return std::nullopt;
}

std::optional<QString> ModeleReglagesCompte::attente() const
{
    if (!compte_.attendTrousseau())
        return std::nullopt;
    return Localisation::texte(u"Pimlet attend la réponse du trousseau…");
}

std::optional<QString> ModeleReglagesCompte::explicationCompte() const
{
    if (partie() != Partie::connecte)
        return std::nullopt;
    return Localisation::texte(u"Ce Mac est connecté au compte %1.").arg(compte_.etape().email);
}

QList<ModeleReglagesCompte::LigneAppareil> ModeleReglagesCompte::lignesAppareils(const QDateTime &maintenant) const
{
    const QList<AppareilSynchronise> &appareils = compte_.appareils();
    // The empty list still gives one row, with an empty id and retirable false, so the page draws
    // no button that would act on it.
    if (appareils.isEmpty())
        return {{QString(), Localisation::texte(u"Aucun Mac"),
                 Localisation::texte(u"Aucun Mac n'est encore synchronisé avec ce compte."), false}};
    QList<LigneAppareil> lignes;
    lignes.reserve(appareils.size());
    for (const AppareilSynchronise &appareil : appareils) {
        LigneAppareil ligne;
        ligne.id = appareil.id;
        ligne.titre = appareil.ceMac ? Localisation::texte(u"%1 (ce Mac)").arg(appareil.nom) : appareil.nom;
        // Without a synchronisation date the explanation stays absent. The text is relative to
        // maintenant, so the same device can give a different row later.
        if (appareil.synchroLe)
            ligne.explication =
                Localisation::texte(u"Dernière synchro : %1").arg(Compte::depuis(*appareil.synchroLe, maintenant));
        ligne.retirable = !appareil.ceMac;
        lignes.append(ligne);
    }
    return lignes;
}

void ModeleReglagesCompte::apparaitre()
{
    // The field is chosen from the part in force once actualiser has returned.
    compte_.actualiser();
    definirChamp(premierChamp(partie()));
}

void ModeleReglagesCompte::demanderCode()
{
    compte_.demanderCode();
}

void ModeleReglagesCompte::seConnecter()
{
    compte_.seConnecterParCode();
}

void ModeleReglagesCompte::changerDAdresse()
{
    compte_.changerDAdresse();
}

void ModeleReglagesCompte::seDeconnecter()
{
    compte_.seDeconnecter();
}

void ModeleReglagesCompte::retirer(const QString &id)
{
    // Une copie : la liste change pendant le retrait.
    const QList<AppareilSynchronise> appareils = compte_.appareils();
    // The row only knows an id while the account wants the whole device, hence the search, which
    // ends at the first match.
    for (const AppareilSynchronise &appareil : appareils) {
        if (appareil.id == id) {
            compte_.retirer(appareil);
            return;
        }
    }
}

void ModeleReglagesCompte::suivreEtape()
{
    const Partie nouvelle = partie();
    // A step can change without changing the part, for example in its mail address. The texts are
    // then read again and the widgets stay.
    if (nouvelle == partieMontree_) {
        Q_EMIT change();
        return;
    }
    // Stored before the signals, so a step change set off by one of their receivers is compared
    // with the new part. The field is also set before partieChangee, because the page looks it up
    // while building the new part.
    partieMontree_ = nouvelle;
    // Le groupe qui paraît prend le clavier dans son champ.
    definirChamp(premierChamp(nouvelle));
    Q_EMIT partieChangee();
}

} // namespace corvane
