/*
 * Shows the spaces settings page and keeps it in step with the window arranger. Signals from the
 * arranger and the settings state lead to actualiser, which rereads everything through the model
 * and refreshes four parts: report, list of spaces, startup group and desktop group. User actions
 * go the other way, from a control to the model or the arranger, and the page changes when the
 * resulting signal comes back. Space rows are kept from one pass to the next by their id, while
 * the other parts are rebuilt. Since refreshing can itself cause another signal, actualiser guards
 * against nested runs.
 */
#include "Corvane/Reglages/Espaces/VueReglagesEspaces.h"

#include "Corvane/Reglages/Espaces/LigneEspace.h"
#include "Corvane/Reglages/EtatReglages.h"
#include "Corvane/Reglages/Kit/BoutonMenu.h"
#include "Corvane/Reglages/Kit/CarteReglages.h"
#include "Corvane/Reglages/Kit/GroupeReglages.h"
#include "Corvane/Reglages/Kit/LigneReglage.h"
#include "Corvane/Reglages/Kit/StyleBascule.h"
#include "Corvane/Reglages/Kit/StyleKit.h"
#include "Corvane/Reglages/Kit/TexteReglages.h"
#include "Corvane/Reglages/VueRapport.h"
#include "Corvane/Socle/AlerteMarque.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// La petite roue d'un rangement en cours : huit traits dont l'ombre tourne, tant qu'elle est à l'écran.
class RoueAttente final : public QWidget
{
public:
    RoueAttente()
    {
        setFixedSize(16, 16);
        StyleKit::declarerAccessible(this, QAccessible::Animation);
        setAccessibleName(Localisation::texte(u"Rangement en cours…"));
        // Eight steps of 80 ms make one full turn in 640 ms.
        tour_.setInterval(80);
        QObject::connect(&tour_, &QTimer::timeout, this, [this] {
            pas_ = (pas_ + 1) % 8;
            update();
        });
    }

protected:
    // The timer runs just while the widget is shown, so a hidden wheel causes no wake-ups or
    // repaints.
    void showEvent(QShowEvent *) override { tour_.start(); }
    void hideEvent(QHideEvent *) override { tour_.stop(); }
    void paintEvent(QPaintEvent *) override
    {
        QPainter peintre(this);
        peintre.setRenderHint(QPainter::Antialiasing);
        peintre.translate(width() / 2.0, height() / 2.0);
        QColor couleur = CharteReglages::texte2.couleur();
        for (int i = 0; i < 8; ++i) {
            // Opacity climbs from 0.25 to 1 around the circle, and pas_ shifts where it starts. At
            // pas_ 0 stroke 7 is the brightest; at pas_ 1 it is stroke 0, since (0 + 8 - 1) % 8 is
            // 7, so the light moves clockwise. Adding 8 keeps the dividend positive: in C++ the
            // remainder of a negative number is not positive.
            couleur.setAlphaF(float(0.25 + 0.75 * ((i + 8 - pas_) % 8) / 7.0));
            peintre.setPen(QPen(couleur, 1.8, Qt::SolidLine, Qt::RoundCap));
            // Each stroke is drawn at twelve o'clock around the translated centre; the rotation
            // that follows adds up, turning the next one by a further 45 degrees.
            peintre.drawLine(QPointF(0, -3.5), QPointF(0, -7));
            peintre.rotate(45);
        }
    }

private:
    QTimer tour_;
    int pas_ = 0;
};

StyleBascule *bascule(const QString &titre, bool valeur, std::function<void(bool)> changer)
{
    auto *interrupteur = new StyleBascule(titre, StyleBascule::Taille::normale);
    // The value is set before the connection, so rebuilding a group does not write its own
    // settings back. That matters here, because a written setting can trigger another refresh.
    interrupteur->setChecked(valeur);
    QObject::connect(interrupteur, &QAbstractButton::toggled, interrupteur,
                     [changer = std::move(changer)](bool nouvelle) { changer(nouvelle); });
    return interrupteur;
}

} // namespace

// --- BoutonEnregistrerFenetres

BoutonEnregistrerFenetres::BoutonEnregistrerFenetres(PortRangeur &rangeur, QWidget *parent)
    : BoutonReglages(Localisation::texte(u"Enregistrer mes fenêtres maintenant"), Genre::bleu, parent)
{
    // The button may outlive the arranger, so both lambdas test this guarded pointer, which
    // becomes null when the arranger is destroyed.
    QPointer<PortRangeur> suivi = &rangeur;
    const auto suivre = [this, suivi] {
        if (suivi)
            setEnabled(!suivi->occupe());
    };
    // The signals report only later changes, so the starting state has to be read once by hand.
    suivre();
    connect(&rangeur, &PortRangeur::enCoursChange, this, suivre);
    connect(&rangeur, &PortRangeur::tachesEnCoursChange, this, suivre);
    connect(this, &QAbstractButton::clicked, this, [suivi] {
        if (suivi)
            suivi->demanderEnregistrement();
    });
}

// --- VueReglagesEspaces

VueReglagesEspaces::VueReglagesEspaces(PortRangeur &rangeur, EtatReglages &etat, QWidget *parent)
    : QWidget(parent)
    , rangeur_(rangeur)
    , etat_(etat)
    , modele_(rangeur, etat, [] { QApplication::beep(); })
    , pile_(new QVBoxLayout(this))
    , feuilleSuppression_(confirmationMarque(
          this, QString(),
          ActionAlerte{Localisation::texte(u"Supprimer"), true, [this] { modele_.confirmerSuppression(); }},
          ModeleReglagesEspaces::messageSuppression(), etat.planificateur(), etat.fenetres()))
{
    pile_->setContentsMargins(0, 0, 0, 0);
    pile_->setSpacing(14);

    auto *contenuListe = new QWidget;
    liste_ = new QVBoxLayout(contenuListe);
    liste_->setContentsMargins(0, 0, 0, 0);
    liste_->setSpacing(0);
    espaces_ = new GroupeReglages(Localisation::texte(u"Vos espaces"),
                                  Localisation::texte(u"Un espace retient les applis à ouvrir, les pages à rouvrir et "
                                                      u"la place de chaque fenêtre, écran par écran. Tapez son nom "
                                                      u"dans la barre pour y passer."),
                                  {contenuListe});

    // However the sheet closes, the model forgets the space that was waiting for confirmation, so
    // a cancelled request cannot be confirmed later.
    connect(feuilleSuppression_, &FeuilleAlerte::presenteeChangee, this, [this](bool presentee) {
        if (!presentee)
            modele_.fermerSuppression();
    });

    rapport_ = new QWidget;
    rapport_->hide();
    pile_->addWidget(rapport_);
    pile_->addWidget(espaces_);
    demarrage_ = new GroupeReglages(QString(), std::nullopt);
    pile_->addWidget(demarrage_);
    bureau_ = new GroupeReglages(QString(), std::nullopt);
    pile_->addWidget(bureau_);

    // Each signal leads to the same full reread, so no part of the page has to know which change
    // affects it.
    const auto relire = [this] { actualiser(); };
    connect(&rangeur_, &PortRangeur::reglagesChange, this, relire);
    connect(&rangeur_, &PortRangeur::ecransChange, this, relire);
    connect(&rangeur_, &PortRangeur::enCoursChange, this, relire);
    connect(&rangeur_, &PortRangeur::tachesEnCoursChange, this, relire);
    connect(&rangeur_, &PortRangeur::rapportChange, this, relire);
    connect(&rangeur_, &PortRangeur::lectureSeuleChange, this, relire);
    connect(&etat_, &EtatReglages::ouvertureSessionChange, this, relire);
    actualiser();
}

VueReglagesEspaces::~VueReglagesEspaces()
{
    // Les lignes appliquent leur nom en partant : la page ne relit plus rien d'ici là.
    if (gardeRangeur_)
        disconnect(gardeRangeur_, nullptr, this, nullptr);
    if (gardeEtat_)
        disconnect(gardeEtat_, nullptr, this, nullptr);
    // The map is emptied before the rows are deleted, so nothing run by their departure can find a
    // row being destroyed. Deleting them here, rather than leaving it to QWidget's destructor,
    // also means the page's own members still exist while the rows finish.
    const QList<LigneEspace *> parties = lignes_.values();
    lignes_.clear();
    // Sans rangeur, un nom tapé n'a plus où s'écrire.
    if (!gardeRangeur_)
        for (LigneEspace *ligne : parties)
            ligne->abandonner();
    qDeleteAll(parties);
}

// Follows the order of the settings, not that of the map. A space that has no row yet is skipped,
// because value() then returns null.
QList<LigneEspace *> VueReglagesEspaces::lignes() const
{
    QList<LigneEspace *> rangees;
    for (const Setup &setup : rangeur_.reglages().setups) {
        if (LigneEspace *ligne = lignes_.value(setup.id))
            rangees.append(ligne);
    }
    return rangees;
}

void VueReglagesEspaces::remplacer(QWidget *&ancien, QWidget *nouveau, int position)
{
    // The old widget is hidden at once but deleted later: the refresh may have been started by a
    // control inside it, such as a startup switch, whose signal is still being handled.
    if (ancien) {
        pile_->removeWidget(ancien);
        ancien->hide();
        ancien->deleteLater();
    }
    // The position is the old widget's index, read before its removal. With startup at 2 and
    // desktop at 3, removing startup moves desktop to 2, and inserting at 2 sends it back to 3.
    pile_->insertWidget(position, nouveau);
    ancien = nouveau;
}

void VueReglagesEspaces::actualiser()
{
    // A call made during a refresh only leaves a note. Running it at once would rebuild the list
    // and its layout while the outer pass is still walking through them.
    if (enActualisation_) {
        aRelire_ = true;
        return;
    }
    enActualisation_ = true;
    do {
        // Cleared at the start of the pass, so a request arriving at any point during it causes
        // one more. Several requests in the same pass lead to a single extra one.
        aRelire_ = false;
        ++actualisations_;
        refaireRapport();
        refaireListe();
        refaireDemarrage();
        refaireBureau();
    } while (aRelire_);
    enActualisation_ = false;
}

void VueReglagesEspaces::refaireRapport()
{
    const std::optional<PortRangeur::Rapport> &rapport = rangeur_.rapport();
    // An identical report keeps its view, so unrelated signals do not rebuild it. With no report,
    // a plain hidden widget holds position 0.
    if (auto *montre = qobject_cast<VueRapport *>(rapport_); montre && rapport && montre->rapport() == *rapport)
        return;
    QWidget *nouveau = rapport ? static_cast<QWidget *>(new VueRapport(*rapport)) : new QWidget;
    remplacer(rapport_, nouveau, 0);
    // Montré une fois à sa place : sans parent, il s'ouvrirait en fenêtre à lui.
    nouveau->setVisible(rapport.has_value());
}

void VueReglagesEspaces::refaireListe()
{
    const QList<ModeleReglagesEspaces::Rangee> rangees = modele_.rangees();

    // Les lignes des espaces partis s'en vont ; les autres gardent leur état.
    QSet<QUuid> presents;
    for (const auto &rangee : rangees)
        presents.insert(rangee.setup.id);
    for (auto it = lignes_.begin(); it != lignes_.end();) {
        if (presents.contains(it.key())) {
            ++it;
            continue;
        }
        // The space no longer exists, so a name being typed in its row must be dropped before the
        // row goes, as rows apply their name on leaving.
        it.value()->abandonner();
        delete it.value();
        it = lignes_.erase(it);
    }

    // Tout sort de la pile puis y revient dans l'ordre des espaces.
    while (QLayoutItem *element = liste_->takeAt(0)) {
        // Rows are spared because they go back into the layout below. The separators, the
        // empty-list text and the footer are discarded and made again.
        if (QWidget *vue = element->widget(); vue && !qobject_cast<LigneEspace *>(vue)) {
            vue->hide();
            vue->deleteLater();
        }
        // Deleting the layout item does not delete the widget it held, which is why the rows
        // survive this loop.
        delete element;
    }
    // The old footer has just been queued for deletion, so the pointer is cleared until
    // refairePied sets it again.
    pied_ = nullptr;

    if (rangees.isEmpty()) {
        auto *vide = new TexteReglages(Localisation::texte(u"Ouvrez vos applis et placez vos fenêtres, puis "
                                                           u"enregistrez-les sous un nom : Mon bureau, Montage, "
                                                           u"Compta… Pimlet les remettra en place, même au "
                                                           u"démarrage du Mac."),
                                       StyleKit::police(12.5), CharteReglages::texte2);
        vide->setContentsMargins(16, 12, 12, 12);
        liste_->addWidget(vide);
        liste_->addWidget(new FiletCarte);
    }
    for (const auto &rangee : rangees) {
        LigneEspace *ligne = lignes_.value(rangee.setup.id);
        if (ligne) {
            ligne->actualiser(rangee.setup, rangee.enCours);
        } else {
            const Setup setup = rangee.setup;
            ligne = new LigneEspace(
                rangeur_, setup, rangee.enCours,
                [this, setup] {
                    // The order counts: the request is stored first because the title is then
                    // asked of the model without naming the space again, and the title is in place
                    // before the sheet appears.
                    modele_.demanderSuppression(setup);
                    feuilleSuppression_->titre = modele_.titreSuppression();
                    feuilleSuppression_->definirPresentee(true);
                },
                etat_.planificateur(), etat_.fenetres());
            lignes_.insert(setup.id, ligne);
        }
        liste_->addWidget(ligne);
        liste_->addWidget(new FiletCarte);
    }
    refairePied();
    liste_->addWidget(pied_);
}

// Builds a new footer and leaves it in pied_; the caller adds it to the list. The hint or, without
// it, an empty stretch takes the free width, so the button stays on the right in both cases.
void VueReglagesEspaces::refairePied()
{
    pied_ = new QWidget;
    auto *rang = new QHBoxLayout(pied_);
    rang->setContentsMargins(16, 10, 12, 10);
    rang->setSpacing(10);
    if (modele_.indicePied()) {
        auto *indice = new TexteReglages(Localisation::texte(u"Placez vos fenêtres, puis enregistrez-les : sous un "
                                                             u"nouveau nom, ou celui d'un espace pour le mettre à "
                                                             u"jour."),
                                         StyleKit::police(12), CharteReglages::texte3);
        rang->addWidget(indice, 1);
    } else {
        rang->addStretch(1);
    }
    // The wheel has no update of its own to appear or vanish: it comes and goes because
    // enCoursChange rebuilds the footer.
    if (modele_.rangementEnCours()) {
        rang->addWidget(new RoueAttente);
        rang->addWidget(new TexteReglages(Localisation::texte(u"Rangement en cours…"), StyleKit::police(12),
                                          CharteReglages::texte2),
                        0);
    }
    auto *ranger = new BoutonReglages(Localisation::texte(u"Ranger mes fenêtres"), BoutonReglages::Genre::simple);
    ranger->setEnabled(!modele_.occupe());
    connect(ranger, &QAbstractButton::clicked, this, [this] { modele_.rangerMesFenetres(); });
    rang->addWidget(ranger);
}

void VueReglagesEspaces::refaireDemarrage()
{
    // The rows are gathered first and handed to the group at the end. Each optional row brings its
    // own separator before it, so the group never ends on a separator.
    QList<QWidget *> lignes;
    const QString titreRemettre = Localisation::texte(u"Remettre mes fenêtres au démarrage de Pimlet");
    lignes.append(new LigneReglage(titreRemettre, std::nullopt, nullptr,
                                   {bascule(titreRemettre, modele_.espaceAuDemarrage(),
                                            [this](bool v) { modele_.definirEspaceAuDemarrage(v); })}));
    if (modele_.reglesVisibles()) {
        const QString titreRegles = Localisation::texte(u"Appliquer mes règles au démarrage de Pimlet");
        lignes.append(new FiletCarte);
        lignes.append(new LigneReglage(titreRegles, std::nullopt, nullptr,
                                       {bascule(titreRegles, modele_.reglesAuDemarrage(),
                                                [this](bool v) { modele_.definirReglesAuDemarrage(v); })}));
    }
    for (const ModeleReglagesEspaces::Jeu &jeu : modele_.jeux()) {
        // The first choice is the fallback title, so the list must not be empty. With choices
        // Automatic (no value) and Montage (id A), a chosen value of A shows Montage; no value
        // matches the first entry, since two empty optionals are equal; an id found in neither
        // also leaves Automatic.
        QString titreChoisi = jeu.choix.first().titre;
        for (const auto &choix : jeu.choix) {
            if (choix.valeur == jeu.choisi)
                titreChoisi = choix.titre;
        }
        // Copied because jeu belongs to a temporary list that ends with the loop, while the menu's
        // function is kept by the button and may run much later.
        const QList<EcranDecrit> ecrans = jeu.ecrans;
        const QList<ModeleReglagesEspaces::ChoixJeu> offerts = jeu.choix;
        auto *choix = new BoutonMenu(
            titreChoisi, BoutonReglages::Genre::simple, BoutonMenu::Icone::menu, std::nullopt, [this, ecrans, offerts] {
                QList<BoutonMenu::Choix> entrees;
                for (const auto &offert : offerts) {
                    const std::optional<QUuid> valeur = offert.valeur;
                    entrees.append(
                        {offert.titre, [this, ecrans, valeur] { modele_.choisirDemarrage(ecrans, valeur); }});
                }
                return entrees;
            });
        // The button displays the chosen space, so its accessible name says which screens the
        // choice is for.
        choix->setAccessibleName(jeu.titre);
        lignes.append(new FiletCarte);
        lignes.append(
            new LigneReglage(jeu.titre, Localisation::texte(u"L'espace remis sur ces écrans."), nullptr, {choix}));
    }
    auto *groupe =
        new GroupeReglages(Localisation::texte(u"À l'ouverture de session"), modele_.noteDemarrage(), lignes);
    // remplacer takes a reference to a QWidget pointer, which the more specific member cannot bind
    // to, hence the local variable; the member is then updated by hand. The index is computed
    // before the call removes the old group.
    QWidget *ancien = demarrage_;
    remplacer(ancien, groupe, pile_->indexOf(demarrage_));
    demarrage_ = groupe;
}

void VueReglagesEspaces::refaireBureau()
{
    // Read once so that both rows of the group show the same state. It stays current because the
    // busy signals rebuild this group.
    const bool occupe = modele_.occupe();
    const QString titreRanger = Localisation::texte(u"Ranger mon bureau");
    auto *tri = new BoutonMenu(
        TrisBureau::libelle(modele_.triBureau()), BoutonReglages::Genre::simple, BoutonMenu::Icone::menu, std::nullopt,
        [this] {
            QList<BoutonMenu::Choix> entrees;
            for (const TriBureau ordre : TrisBureau::tous)
                entrees.append({TrisBureau::libelle(ordre), [this, ordre] { modele_.definirTriBureau(ordre); }});
            return entrees;
        });
    tri->setAccessibleName(titreRanger);
    auto *ranger = new BoutonReglages(Localisation::texte(u"Ranger"), BoutonReglages::Genre::simple);
    connect(ranger, &QAbstractButton::clicked, this, [this] { modele_.rangerBureau(); });
    auto *ligneRanger = new LigneReglage(titreRanger, std::nullopt, nullptr, {tri, ranger});
    // Disabling the row disables the menu and the button inside it together.
    ligneRanger->setEnabled(!occupe);

    auto *enregistrer = new BoutonReglages(Localisation::texte(u"Enregistrer"), BoutonReglages::Genre::simple);
    connect(enregistrer, &QAbstractButton::clicked, this, [this] { modele_.enregistrerIcones(); });
    auto *remettre = new BoutonReglages(Localisation::texte(u"Remettre"), BoutonReglages::Genre::simple);
    // This button has a condition of its own besides the row's. Qt keeps an explicitly disabled
    // child disabled when its parent is enabled, so it works only when a saved place fits the
    // present screens and the arranger is free.
    remettre->setEnabled(modele_.remettrePossible());
    connect(remettre, &QAbstractButton::clicked, this, [this] { modele_.remettreIcones(); });
    auto *ligneIcones =
        new LigneReglage(Localisation::texte(u"Place de mes icônes"), std::nullopt, nullptr, {enregistrer, remettre});
    ligneIcones->setEnabled(!occupe);

    auto *groupe = new GroupeReglages(
        Localisation::texte(u"Bureau"),
        Localisation::texte(u"Pimlet déplace seulement la place des icônes sur votre bureau : jamais un fichier."),
        {ligneRanger, new FiletCarte, ligneIcones});
    QWidget *ancien = bureau_;
    remplacer(ancien, groupe, pile_->indexOf(bureau_));
    bureau_ = groupe;
}

} // namespace corvane
