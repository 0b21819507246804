/*
 * Draws the account page from its model: one part at the top of the stack, replaced when the
 * model's part changes, and a message line below it. A plain change goes through relire, which
 * updates the widgets in place and rebuilds the synchronisation group only if its contents differ.
 * Typed text goes straight to the account, and buttons call the model. Keyboard focus is kept in
 * step both ways between FocusPage and the model's field. Pointers to widgets of a part not shown
 * are null, and the code tests them before use.
 */
#include "Corvane/Reglages/Compte/VueReglagesCompte.h"

#include "Corvane/Reglages/Kit/AllureAvis.h"
#include "Corvane/Reglages/Kit/BoutonReglages.h"
#include "Corvane/Reglages/Kit/CarteReglages.h"
#include "Corvane/Reglages/Kit/ChampReglages.h"
#include "Corvane/Reglages/Kit/FocusPage.h"
#include "Corvane/Reglages/Kit/GroupeReglages.h"
#include "Corvane/Reglages/Kit/LigneReglage.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QShowEvent>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

using Champ = ModeleReglagesCompte::Champ;

// Sort le widget de la page tout de suite et le détruit au tour suivant : le bouton qui a déclenché le
// changement peut être encore dans son signal.
void remplacer(QVBoxLayout &pile, QWidget *ancien, QWidget *nouveau)
{
    if (ancien) {
        // replaceWidget hands back the old layout item, which now belongs to the caller; deleting
        // it does not delete the widget.
        if (QLayoutItem *item = pile.replaceWidget(ancien, nouveau))
            delete item;
        ancien->hide();
        // A widget without a parent is a top-level window, so it is hidden first. From here no
        // parent will free it, and deleteLater has to.
        ancien->setParent(nullptr);
        ancien->deleteLater();
    } else {
        // First construction: the part goes to index 0, above the message line already in the
        // stack.
        pile.insertWidget(0, nouveau);
    }
}

} // namespace

VueReglagesCompte::VueReglagesCompte(Compte &compte, QWidget *parent)
    : QWidget(parent)
    , modele_(compte)
    , focus_(new FocusPage(this))
{
    pile_ = new QVBoxLayout(this);
    pile_->setContentsMargins(0, 0, 0, 0);
    pile_->setSpacing(14);
    // Le message ne dit que des échecs.
    message_ = ligneAvis(SorteAvis::echec, this);
    pile_->addWidget(message_);
    // The message line must exist by now, because construirePartie ends in relire, which writes to
    // it.
    construirePartie();

    // Le focus de la page et le champ du modèle vont ensemble.
    connect(&modele_, &ModeleReglagesCompte::champChange, focus_, [this] {
        const std::optional<Champ> champ = modele_.champ();
        // The field travels as the integer of its enum value, adresse as 0 and code as 1. The same
        // integers are given to the ChampReglages as their marks, so the two must stay matched.
        focus_->definir(champ ? std::optional<int>(int(*champ)) : std::nullopt);
    });
    // The way back, from focus to model. definirChamp ignores a value it already holds, so the two
    // connections do not call each other endlessly.
    connect(focus_, &FocusPage::change, &modele_, [this](std::optional<int> valeur) {
        modele_.definirChamp(valeur ? std::optional<Champ>(Champ(*valeur)) : std::nullopt);
    });
    connect(&modele_, &ModeleReglagesCompte::partieChangee, this, &VueReglagesCompte::construirePartie);
    connect(&modele_, &ModeleReglagesCompte::change, this, &VueReglagesCompte::relire);
}

VueReglagesCompte::~VueReglagesCompte() = default;

// Finds a button by its shown text, so the title must be in the language the part was built in.
// The first match wins, and null means there is none.
BoutonReglages *VueReglagesCompte::bouton(const QString &titre) const
{
    if (!partie_)
        return nullptr;
    const QList<BoutonReglages *> boutons = partie_->findChildren<BoutonReglages *>();
    for (BoutonReglages *bouton : boutons) {
        if (bouton->text() == titre)
            return bouton;
    }
    return nullptr;
}

QList<BoutonReglages *> VueReglagesCompte::boutonsRetirer() const
{
    QList<BoutonReglages *> retirer;
    // The group exists only in the connected part; elsewhere the list is empty.
    if (!synchro_)
        return retirer;
    const QString titre = Localisation::texte(u"Retirer");
    const QList<BoutonReglages *> boutons = synchro_->findChildren<BoutonReglages *>();
    for (BoutonReglages *bouton : boutons) {
        if (bouton->text() == titre)
            retirer.append(bouton);
    }
    return retirer;
}

void VueReglagesCompte::showEvent(QShowEvent *evenement)
{
    QWidget::showEvent(evenement);
    // A spontaneous show comes from the window system, for example when a minimised window
    // returns. Only a show made by the program refreshes the account and places the keyboard.
    if (!evenement->spontaneous())
        modele_.apparaitre();
}

void VueReglagesCompte::construirePartie()
{
    // Cleared before building, since these widgets belong to the part about to go. The builder
    // then fills in only its own, and relire skips those left null.
    adresse_ = nullptr;
    code_ = nullptr;
    recevoir_ = nullptr;
    seConnecter_ = nullptr;
    synchro_ = nullptr;
    pileConnecte_ = nullptr;
    QWidget *nouvelle = nullptr;
    switch (modele_.partie()) {
    case ModeleReglagesCompte::Partie::connexion:
        nouvelle = partieConnexion();
        break;
    case ModeleReglagesCompte::Partie::code:
        nouvelle = partieCode();
        break;
    case ModeleReglagesCompte::Partie::connecte:
        nouvelle = partieConnecte();
        break;
    }
    // partie_ still names the old part here and is null the first time; it is updated only after
    // the exchange.
    remplacer(*pile_, partie_, nouvelle);
    partie_ = nouvelle;
    relire();
    // Le champ neuf de la partie qui paraît prend le clavier que la page lui a donné.
    for (ChampReglages *champ : {adresse_.data(), code_.data()}) {
        // The model chose the field before this part was built, so the mark is compared now that
        // the widget exists.
        if (champ && focus_->enFocus(champ->repere()))
            champ->ligne()->setFocus(Qt::OtherFocusReason);
    }
}

QWidget *VueReglagesCompte::partieConnexion()
{
    Compte &compte = modele_.compte();
    // The field starts with the text the account holds, so coming back to this part shows the
    // address already typed.
    adresse_ = new ChampReglages(Localisation::texte(u"Adresse mail"), compte.adresseSaisie(),
                                 Localisation::texte(u"prenom@exemple.fr"), false,
                                 Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase, *focus_, int(Champ::adresse));
    adresse_->setFixedWidth(240);
    connect(adresse_, &ChampReglages::texteModifie, &compte, &Compte::definirAdresseSaisie);
    // Entrée demande le code même quand le bouton est inactif : le compte juge l'adresse.
    connect(adresse_, &ChampReglages::valide, &modele_, &ModeleReglagesCompte::demanderCode);
    recevoir_ = new BoutonReglages(Localisation::texte(u"Recevoir un code"), BoutonReglages::Genre::bleu);
    connect(recevoir_, &BoutonReglages::clicked, &modele_, &ModeleReglagesCompte::demanderCode);
    auto *ligne = new LigneReglage(Localisation::texte(u"Adresse mail"), std::nullopt, nullptr, {adresse_, recevoir_});
    return new GroupeReglages(Localisation::texte(u"Connexion"), modele_.noteConnexion(), {ligne}, this);
}

QWidget *VueReglagesCompte::partieCode()
{
    Compte &compte = modele_.compte();
    // The digit hint guides the input method; whether the code is complete is decided by
    // peutSeConnecter.
    code_ = new ChampReglages(Localisation::texte(u"Code reçu par mail"), compte.codeSaisi(), u"123456"_s, true,
                              Qt::ImhDigitsOnly | Qt::ImhNoPredictiveText, *focus_, int(Champ::code));
    code_->setFixedWidth(120);
    connect(code_, &ChampReglages::texteModifie, &compte, &Compte::definirCodeSaisi);
    connect(code_, &ChampReglages::valide, &modele_, &ModeleReglagesCompte::seConnecter);
    seConnecter_ = new BoutonReglages(Localisation::texte(u"Se connecter"), BoutonReglages::Genre::bleu);
    connect(seConnecter_, &BoutonReglages::clicked, &modele_, &ModeleReglagesCompte::seConnecter);
    auto *ligneCode =
        new LigneReglage(Localisation::texte(u"Code reçu par mail"), std::nullopt, nullptr, {code_, seConnecter_});

    auto *changer = new BoutonReglages(Localisation::texte(u"Changer d'adresse"));
    connect(changer, &BoutonReglages::clicked, &modele_, &ModeleReglagesCompte::changerDAdresse);
    auto *renvoyer = new BoutonReglages(Localisation::texte(u"Renvoyer le code"));
    // Sending again is the same operation as the first request.
    connect(renvoyer, &BoutonReglages::clicked, &modele_, &ModeleReglagesCompte::demanderCode);
    auto *ligneSansMail =
        new LigneReglage(Localisation::texte(u"Pas de mail ?"),
                         Localisation::texte(u"Regardez dans vos courriers indésirables, ou demandez un nouveau code."),
                         nullptr, {changer, renvoyer});
    return new GroupeReglages(Localisation::texte(u"Connexion"), modele_.noteConnexion(),
                              {ligneCode, new FiletCarte, ligneSansMail}, this);
}

QWidget *VueReglagesCompte::partieConnecte()
{
    auto *partie = new QWidget(this);
    // This part has a stack of its own so that relireSynchro can exchange the synchronisation
    // group alone and leave the account group untouched.
    pileConnecte_ = new QVBoxLayout(partie);
    pileConnecte_->setContentsMargins(0, 0, 0, 0);
    pileConnecte_->setSpacing(14);

    auto *deconnecter = new BoutonReglages(Localisation::texte(u"Se déconnecter"));
    connect(deconnecter, &BoutonReglages::clicked, &modele_, &ModeleReglagesCompte::seDeconnecter);
    auto *ligne = new LigneReglage(Localisation::texte(u"Compte"), modele_.explicationCompte(), nullptr, {deconnecter});
    pileConnecte_->addWidget(new GroupeReglages(Localisation::texte(u"Votre compte"), std::nullopt, {ligne}, partie));
    synchro_ = groupeSynchro();
    pileConnecte_->addWidget(synchro_);
    return partie;
}

QWidget *VueReglagesCompte::groupeSynchro()
{
    // The note and rows shown are remembered here; relireSynchro compares against them to decide
    // on a rebuild.
    noteMontree_ = modele_.noteSynchro();
    lignesMontrees_ = modele_.lignesAppareils(modele_.compte().horloge().maintenant());
    QList<QWidget *> contenu;
    for (const ModeleReglagesCompte::LigneAppareil &ligne : std::as_const(lignesMontrees_)) {
        // A separator goes before each row but the first: three devices give five widgets, three
        // rows and two separators.
        if (!contenu.isEmpty())
            contenu.append(new FiletCarte);
        QList<QWidget *> droite;
        if (ligne.retirable) {
            auto *retirer = new BoutonReglages(Localisation::texte(u"Retirer"));
            // The id is captured by copy because lignesMontrees_ is replaced at the next build.
            connect(retirer, &BoutonReglages::clicked, &modele_, [this, id = ligne.id] { modele_.retirer(id); });
            droite.append(retirer);
        }
        contenu.append(new LigneReglage(ligne.titre, ligne.explication, nullptr, droite));
    }
    // Created without a parent; the layout that receives it, in partieConnecte or relireSynchro,
    // gives it one.
    return new GroupeReglages(Localisation::texte(u"Synchro des raccourcis"), noteMontree_, contenu);
}

void VueReglagesCompte::relire()
{
    Compte &compte = modele_.compte();
    // Tout, champs et boutons compris, attend la fin d'une opération.
    if (partie_)
        partie_->setEnabled(modele_.actif());
    // The account's text often comes from this very field. Writing it only when it differs leaves
    // the cursor alone while the user types.
    if (adresse_ && adresse_->texte() != compte.adresseSaisie())
        adresse_->definirTexte(compte.adresseSaisie());
    if (code_ && code_->texte() != compte.codeSaisi())
        code_->definirTexte(compte.codeSaisi());
    // Qt keeps a child disabled while its parent is, so enabling the button here does not open it
    // during an operation.
    if (recevoir_)
        recevoir_->setEnabled(modele_.peutRecevoirCode());
    if (seConnecter_)
        seConnecter_->setEnabled(modele_.peutSeConnecter());
    relireSynchro();
    // L'attente du trousseau passe avant la dernière erreur : c'est elle qui dit pourquoi tout est inactif.
    const std::optional<QString> attente = modele_.attente();
    const std::optional<QString> message = attente ? attente : modele_.message();
    message_->changerTon(attente ? DetailLigne::Ton::neutre : DetailLigne::Ton::erreur);
    message_->changerTexte(message.value_or(QString()));
    message_->setVisible(message.has_value());
}

void VueReglagesCompte::relireSynchro()
{
    if (!synchro_ || !pileConnecte_)
        return;
    // An unchanged group is kept, along with any focus inside it. The rows include the time since
    // the last synchronisation, so the group can also be rebuilt because that text has moved on.
    if (modele_.noteSynchro() == noteMontree_ &&
        modele_.lignesAppareils(modele_.compte().horloge().maintenant()) == lignesMontrees_)
        return;
    QWidget *ancien = synchro_;
    // groupeSynchro also renews the remembered note and rows, so the next comparison is made with
    // what is now shown.
    synchro_ = groupeSynchro();
    if (QLayoutItem *item = pileConnecte_->replaceWidget(ancien, synchro_))
        delete item;
    ancien->hide();
    ancien->setParent(nullptr);
    // Destruction waits for the event loop, since a "Retirer" button of the old group may still be
    // emitting its click.
    ancien->deleteLater();
}

} // namespace corvane
