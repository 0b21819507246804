/*
 * Shows one space as a row and turns the user's gestures into calls on its model, which passes the
 * changes to the rangeur. The constructor builds the fixed header once; the unfolded part is
 * thrown away and rebuilt from the model's space. Published changes come back through
 * `actualiser`, which hands the space to the model first, then refreshes the widgets from it. The
 * text of the name field is left alone by that refresh, and goes to the model as it is typed, then
 * is applied on Enter or when the row is destroyed.
 */
#include "Corvane/Reglages/Espaces/LigneEspace.h"

#include "Corvane/Reglages/Espaces/PiecesLigneEspace.h"
#include "Corvane/Reglages/Espaces/VueReglagesEspaces.h"
#include "Corvane/Reglages/Kit/BoutonIcone.h"
#include "Corvane/Reglages/Kit/BoutonMenu.h"
#include "Corvane/Reglages/Kit/CarteReglages.h"
#include "Corvane/Reglages/Kit/StyleKit.h"
#include "Corvane/Reglages/Kit/TexteReglages.h"
#include "Corvane/Socle/AlerteMarque.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

// Le champ du nom, lu comme un titre : sans fond ni bord, sa couleur de la charte reprise à chaque dessin
// (l'apparence peut changer tant que la page est ouverte).
class ChampNom final : public QLineEdit
{
public:
    ChampNom() { StyleKit::suivreCharte(this); }

protected:
    // The style sheet is set again only when the colour differs from the last one used, because
    // setting it restyles the widget and asks for another paint. `couleur_` starts invalid, so the
    // first paint applies a valid colour. HexArgb keeps the alpha of the colour.
    void paintEvent(QPaintEvent *evenement) override
    {
        const QColor couleur = CharteReglages::texte1.couleur();
        if (couleur != couleur_) {
            couleur_ = couleur;
            setStyleSheet(u"QLineEdit { background: transparent; border: none; padding: 0; color: %1; }"_s.arg(
                couleur.name(QColor::HexArgb)));
        }
        QLineEdit::paintEvent(evenement);
    }

private:
    QColor couleur_;
};

} // namespace

// The model gets the page's starting fold state, used for the row and for its window places.
// `supprimer` is called without a test on each click on the bin, so it must hold a function.
LigneEspace::LigneEspace(PortRangeur &rangeur, const Setup &setup, bool enCours, std::function<void()> supprimer,
                         plateforme::Planificateur &planificateur, plateforme::GestionnaireFenetres &fenetres,
                         QWidget *parent)
    : QWidget(parent)
    , rangeur_(rangeur)
    , modele_(std::make_unique<ModeleLigneEspace>(rangeur, setup, VueReglagesEspaces::toutDeplier,
                                                  [] { QApplication::beep(); }))
    , champ_(new ChampNom)
    , resume_(new TexteReglages(QString(), StyleKit::police(12), CharteReglages::texte2))
    , pastille_(new PastilleEnCours)
    , passer_(new BoutonReglages(Localisation::texte(u"Passer"), BoutonReglages::Genre::simple))
    , supprimer_(new BoutonIcone(u"trash"_s, Localisation::texte(u"Supprimer")))
    , depli_(new Depli(Localisation::texte(u"Contenu")))
    , pile_(new QVBoxLayout(this))
    , feuilleOubli_(
          confirmationMarque(this, ModeleLigneEspace::titreOubli(),
                             ActionAlerte{Localisation::texte(u"Oublier"), true, [this] { modele_->confirmerOubli(); }},
                             QString(), planificateur, fenetres))
{
    pile_->setContentsMargins(16, 12, 12, 12);
    pile_->setSpacing(10);

    auto *entete = new QHBoxLayout;
    entete->setSpacing(10);
    auto *textes = new QVBoxLayout;
    textes->setSpacing(3);
    champ_->setFrame(false);
    champ_->setAccessibleName(Localisation::texte(u"Nom"));
    champ_->setFont(StyleKit::police(14, QFont::DemiBold));
    champ_->setAttribute(Qt::WA_MacShowFocusRect, false);
    // The style sheet fixes the text colour for the disabled state too, so the field would not
    // look inactive by itself; this effect dims it. The field owns the effect once it is set, and
    // `actualiser` finds it again through `graphicsEffect()`.
    auto *voile = new QGraphicsOpacityEffect(champ_);
    champ_->setGraphicsEffect(voile);
    textes->addWidget(champ_);
    textes->addWidget(resume_);
    entete->addLayout(textes, 1);
    entete->addWidget(pastille_, 0, Qt::AlignVCenter);
    entete->addWidget(passer_, 0, Qt::AlignVCenter);
    entete->addWidget(supprimer_, 0, Qt::AlignVCenter);
    pile_->addLayout(entete);
    pile_->addWidget(depli_, 0, Qt::AlignLeft);

    // The model's name is empty until this call, so it must come before the field is filled.
    // `setText` does not emit `textEdited`, so filling the field does not write back to the model.
    modele_->montrerChamp();
    champ_->setText(modele_->nom());
    connect(champ_, &QLineEdit::textEdited, this, [this](const QString &texte) { modele_->taper(texte); });
    connect(champ_, &QLineEdit::returnPressed, this, &LigneEspace::validerChamp);
    connect(passer_, &QAbstractButton::clicked, this, [this] { modele_->passer(); });
    connect(supprimer_, &QAbstractButton::clicked, this, [supprimer = std::move(supprimer)] { supprimer(); });
    // Checked before the signal is connected, so that the starting state does not build the
    // content here; the `actualiser` at the end of the constructor does it.
    depli_->setChecked(modele_->deplie());
    connect(depli_, &QAbstractButton::toggled, this, [this](bool deplie) {
        modele_->definirDeplie(deplie);
        refaireContenu();
    });
    // Once the sheet is gone, the disposition waiting for confirmation is dropped, so that a later
    // confirmation cannot act on an old request.
    connect(feuilleOubli_, &FeuilleAlerte::presenteeChangee, this, [this](bool presentee) {
        if (!presentee)
            modele_->fermerOubli();
    });

    // Must stay last: it uses the widgets laid out above. The space is the same as the model's,
    // but `contenu_` is still null, so an unfolded row gets its content here.
    actualiser(setup, enCours);
}

LigneEspace::~LigneEspace()
{
    // The model is still alive here, since members are destroyed after this body. It already holds
    // the typed text through `textEdited`, so the field need not be read.
    if (validerEnPartant_)
        modele_->valider();
}

void LigneEspace::validerChamp()
{
    modele_->taper(champ_->text());
    modele_->valider();
    // After a refusal the model's name is back to the one in force and the field must follow. The
    // comparison avoids a needless `setText`, which would move the cursor and clear the undo
    // history.
    if (champ_->text() != modele_->nom())
        champ_->setText(modele_->nom());
}

bool LigneEspace::pastilleMontree() const
{
    // `isHidden` tells what was asked of the badge itself; `isVisible` would also be false while
    // the page around it is not shown.
    return !pastille_->isHidden();
}

void LigneEspace::actualiser(const Setup &setup, bool enCours)
{
    // Compared before the model takes the new space; after that line the two would be equal and no
    // change would be seen.
    const bool change = !(setup == modele_->setup());
    modele_->actualiser(setup);
    resume_->changerTexte(modele_->resume());
    pastille_->setVisible(enCours);
    const bool occupe = rangeur_.occupe();
    const bool occupationChangee = occupe != occupeMontre_;
    occupeMontre_ = occupe;
    champ_->setEnabled(!occupe);
    if (auto *voile = qobject_cast<QGraphicsOpacityEffect *>(champ_->graphicsEffect())) {
        voile->setOpacity(occupe ? StyleKit::opaciteInactive : 1.0);
        // Plein, le champ se dessine sans passer par une image.
        voile->setEnabled(occupe);
    }
    passer_->setEnabled(!occupe);
    supprimer_->setEnabled(!occupe);
    // The content is rebuilt only for an unfolded row whose space or busy state changed, or which
    // has no content yet. A publication that changes neither leaves the widgets in place and only
    // resets the two switches. When the row is folded, both switch pointers are null and nothing
    // is done.
    if (modele_->deplie() && (change || occupationChangee || !contenu_)) {
        refaireContenu();
    } else {
        // Un changement refusé, ou un travail des icônes fini : les interrupteurs reprennent la valeur publiée.
        if (masquer_)
            masquer_->montrer(modele_->masquerLesAutres());
        if (icones_)
            icones_->montrer(modele_->retenirIcones());
    }
}

void LigneEspace::refaireContenu()
{
    if (contenu_) {
        pile_->removeWidget(contenu_);
        contenu_->hide();
        // Deleted later, not at once: this method can be called from a signal of a widget inside
        // the old content, such as the fold of a window place. Until then the old content is out
        // of the layout and hidden, so it does not show behind the new one.
        contenu_->deleteLater();
        contenu_ = nullptr;
    }
    // Both switches belong to the content being deleted and are plain pointers, so they are
    // cleared before anything can test them.
    masquer_ = nullptr;
    icones_ = nullptr;
    if (!modele_->deplie())
        return;

    const Setup &setup = modele_->setup();
    const bool occupe = rangeur_.occupe();
    auto *contenu = new QWidget;
    auto *blocs = new QVBoxLayout(contenu);
    blocs->setContentsMargins(0, 8, 0, 0);
    blocs->setSpacing(14);

    // Applications.
    QList<QWidget *> applis;
    if (!setup.applis.isEmpty()) {
        auto *cadre = new CadreListe;
        for (qsizetype i = 0; i < setup.applis.size(); ++i) {
            if (i > 0)
                cadre->ajouter(new FiletCarte);
            // The callback outlives this loop, and the model's space is replaced at each
            // publication. It therefore keeps its own copy of the identifier, not an index or a
            // reference.
            const QString appli = setup.applis.at(i).appli;
            cadre->ajouter(new LigneContenu(setup.applis.at(i).nomAppli, std::nullopt, true, occupe,
                                            [this, appli] { modele_->retirerAppli(appli); }));
        }
        applis.append(cadre);
    }
    auto *ajout = new BoutonMenu(Localisation::texte(u"Ajouter une application"), BoutonReglages::Genre::simple,
                                 BoutonMenu::Icone::ajout, Localisation::texte(u"Aucune application"), [this] {
                                     // The choices are computed when this callback runs, not when
                                     // the row is built, so they follow the applications of that
                                     // moment. Each choice keeps its own copy of the application.
                                     QList<BoutonMenu::Choix> choix;
                                     for (const ChoixAppli &appli : modele_->applisAAjouter())
                                         choix.append({appli.nom, [this, appli] { modele_->ajouterAppli(appli); }});
                                     return choix;
                                 });
    ajout->setEnabled(!occupe);
    applis.append(ajout);
    blocs->addWidget(new BlocContenu(Localisation::texte(u"Applications"), applis));

    // Pages web.
    if (setup.pages.isEmpty()) {
        blocs->addWidget(
            new BlocContenu(Localisation::texte(u"Pages web"),
                            {new TexteContenu(Localisation::texte(u"Aucune page : les onglets ouverts dans Chrome et "
                                                                  u"Safari sont retenus quand vous enregistrez "
                                                                  u"l'espace."))}));
    } else {
        auto *cadre = new CadreListe;
        for (qsizetype i = 0; i < setup.pages.size(); ++i) {
            if (i > 0)
                cadre->ajouter(new FiletCarte);
            const PageSetup &page = setup.pages.at(i);
            const QString id = page.id();
            cadre->ajouter(new LigneContenu(ModeleLigneEspace::textePage(page), ModeleLigneEspace::aidePage(page), true,
                                            occupe, [this, id] { modele_->retirerPage(id); }));
        }
        blocs->addWidget(new BlocContenu(Localisation::texte(u"Pages web"), {cadre}));
    }

    // Place des fenêtres.
    if (setup.dispositions.isEmpty()) {
        blocs->addWidget(new BlocContenu(
            Localisation::texte(u"Place des fenêtres"),
            {new TexteContenu(Localisation::texte(
                u"Placez vos fenêtres, puis enregistrez cet espace : Pimlet retiendra leur place sur ces écrans."))}));
    } else {
        auto *cadre = new CadreListe;
        for (qsizetype i = 0; i < setup.dispositions.size(); ++i) {
            if (i > 0)
                cadre->ajouter(new FiletCarte);
            // Copied whole because the callbacks need the disposition as it was shown: the model
            // compares the window to remove with the one displayed at that index.
            const Disposition disposition = setup.dispositions.at(i);
            const QUuid id = disposition.id;
            cadre->ajouter(new PlaceFenetres(
                disposition, occupe, modele_->dispositionDepliee(id),
                [this, disposition] {
                    // The request must be recorded first, since `messageOubli` reads it; the
                    // message is then in place before the sheet is presented.
                    modele_->demanderOubli(disposition);
                    feuilleOubli_->message = modele_->messageOubli();
                    feuilleOubli_->definirPresentee(true);
                },
                [this, disposition](qsizetype index) {
                    if (index >= 0 && index < disposition.fenetres.size())
                        modele_->retirerFenetre(index, disposition.id, disposition.fenetres.at(index));
                },
                [this, id](bool deplie) {
                    // The state is stored before the rebuild, which reads it back through
                    // `dispositionDepliee` to draw the place folded or not.
                    modele_->deplierDisposition(id, deplie);
                    refaireContenu();
                }));
        }
        blocs->addWidget(new BlocContenu(Localisation::texte(u"Place des fenêtres"), {cadre}));
    }

    // Les options, sans titre.
    auto *options = new CadreListe;
    masquer_ = new LigneOption(Localisation::texte(u"Masquer les autres applications"), modele_->masquerLesAutres(),
                               [this](bool valeur) {
                                   // The switch is set back to the value of the model's space, so
                                   // a change that was not taken does not stay displayed. The
                                   // pointer is tested again because a rebuild or a fold may have
                                   // cleared it during the change.
                                   modele_->definirMasquerLesAutres(valeur);
                                   if (masquer_)
                                       masquer_->montrer(modele_->setup().masquerLesAutres);
                               });
    // This one starts a job and is not reset here; the switch takes the published value at a later
    // `actualiser`.
    icones_ = new LigneOption(Localisation::texte(u"Retenir aussi mes icônes"), modele_->retenirIcones(),
                              [this](bool valeur) { modele_->definirRetenirIcones(valeur); });
    options->ajouter(masquer_);
    options->ajouter(new FiletCarte);
    options->ajouter(icones_);
    // Disabling the frame disables the switches inside it, so they do not need the busy state one
    // by one.
    options->setEnabled(!occupe);
    blocs->addWidget(options);

    contenu_ = contenu;
    // Added at the end of the stack, so below the header and the fold button. The layout makes the
    // row its parent, which then owns it.
    pile_->addWidget(contenu);
}

} // namespace corvane
