/*
 * Shows the form that edits one shortcut: its kind, the word to type, its name, its target, an
 * error line and the two buttons. Each text change goes straight into the draft held by
 * `ModeleFiche`, which also decides whether saving succeeds. The form reads the model back at set
 * moments: when built, after a change of kind, after a file is chosen and after a refused save.
 * Only the target block is rebuilt, because its controls depend on the kind. The width is fixed,
 * and the height is recomputed whenever the content changes.
 */
#include "Corvane/Reglages/Raccourcis/FicheRaccourci.h"

#include "Corvane/Raccourcis/Raccourcis.h"
#include "Corvane/Reglages/Kit/AllureAvis.h"
#include "Corvane/Reglages/Kit/BoutonMenu.h"
#include "Corvane/Reglages/Kit/BoutonReglages.h"
#include "Corvane/Reglages/Kit/ChampReglages.h"
#include "Corvane/Reglages/Kit/EtiquetteChamp.h"
#include "Corvane/Reglages/Kit/FocusPage.h"
#include "Corvane/Reglages/Kit/LigneReglage.h"
#include "Corvane/Reglages/Kit/StyleKit.h"
#include "Corvane/Reglages/Kit/TexteReglages.h"
#include "Corvane/Socle/CharteReglages.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QStandardPaths>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

using Genre = RaccourciPerso::Genre;

// Le modèle d'adresse montré en invite : une recherche d'un site de vidéos bien connu.
constexpr QStringView inviteAdresse = u"https://www.youtube.com/results?search_query={query}";

// Le dossier des applications du système, là où le sélecteur commence.
QString dossierApplications()
{
    // Qt lists the user's own folder first and the system ones after it, so the search starts from
    // the end. With `~/.local/share/applications`, `/usr/local/share/applications` and
    // `/usr/share/applications`, the last is taken if it exists, otherwise the one before it.
    const QStringList dossiers = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    for (auto dossier = dossiers.crbegin(); dossier != dossiers.crend(); ++dossier) {
        if (QDir(*dossier).exists())
            return *dossier;
    }
    // None of the folders exists: the dialog still needs somewhere to open.
    return QDir::homePath();
}

// Le dialogue qui cherche un dossier accepte aussi un fichier choisi.
class SelecteurFichierOuDossier : public QFileDialog
{
public:
    using QFileDialog::QFileDialog;

    // In Directory mode the base class only closes on a folder. For a single existing file this
    // goes directly to `QDialog::accept`, skipping that check; the caller then reads
    // `selectedFiles()` itself. Other selections keep the usual checks.
    void accept() override
    {
        const QStringList choisis = selectedFiles();
        if (fileMode() == QFileDialog::Directory && choisis.size() == 1 && QFileInfo(choisis.constFirst()).isFile()) {
            QDialog::accept();
            return;
        }
        QFileDialog::accept();
    }
};

} // namespace

// An empty `selecteur` falls back to the desktop dialog. `focus_` must exist before the fields,
// which receive it by reference.
FicheRaccourci::FicheRaccourci(Raccourcis &raccourcis, const RaccourciPerso &brouillon, Selecteur selecteur,
                               QWidget *parent)
    : QWidget(parent)
    , modele_(std::make_unique<ModeleFiche>(raccourcis, brouillon))
    , selecteur_(selecteur ? std::move(selecteur) : Selecteur(&FicheRaccourci::selecteurBureau))
    , focus_(new FocusPage(this))
{
    setObjectName(u"FicheRaccourci"_s);
    // Le titre de la feuille : ce qu'elle édite.
    setWindowTitle(modele_->estNouveau() ? Localisation::texte(u"Nouveau raccourci")
                                         : Localisation::texte(u"Modifier le raccourci"));
    setFixedWidth(largeur);
    // The background comes from `paintEvent`, not from the style.
    setAttribute(Qt::WA_StyledBackground, false);
    StyleKit::suivreCharte(this);
    pile_ = new QVBoxLayout(this);
    pile_->setContentsMargins(marge, marge, marge, marge);
    pile_->setSpacing(14);

    const RaccourciPerso &copie = modele_->brouillon();
    genre_ = new BoutonMenu(ModeleFiche::titreGenre(copie.genre), BoutonReglages::Genre::simple,
                            BoutonMenu::Icone::menu, std::nullopt, [this] {
                                QList<BoutonMenu::Choix> choix;
                                // Copie nommée : clang 14 refuse de capturer une liaison structurée.
                                for (const auto &[genre, titre] : ModeleFiche::genres())
                                    choix.append({titre, [this, genre = genre] { changerGenre(genre); }});
                                return choix;
                            });
    genre_->setAccessibleName(Localisation::texte(u"Ouvre"));
    auto *ligneGenre = new QWidget;
    auto *rangeeGenre = new QHBoxLayout(ligneGenre);
    rangeeGenre->setContentsMargins(0, 0, 0, 0);
    rangeeGenre->addWidget(genre_);
    rangeeGenre->addStretch(1);
    pile_->addWidget(bloc(Localisation::texte(u"Ouvre"), ligneGenre));

    // The `Champ` value is the field's number for `focus_`; `showEvent` uses the same number to
    // designate this field.
    mot_ = new ChampReglages(Localisation::texte(u"Mot à taper"), copie.mot, u"yt"_s, true, Qt::ImhNone, *focus_,
                             int(Champ::mot));
    mot_->setMaximumWidth(200);
    // The draft follows each edit, so `enregistrer` has no text to collect from the fields.
    connect(mot_, &ChampReglages::texteModifie, this, [this](const QString &texte) { modele_->changerMot(texte); });
    pile_->addWidget(bloc(Localisation::texte(u"Mot à taper"), mot_));

    nom_ = new ChampReglages(Localisation::texte(u"Nom"), copie.titre, u"YouTube"_s, false, Qt::ImhNone, *focus_,
                             int(Champ::nom));
    connect(nom_, &ChampReglages::texteModifie, this, [this](const QString &texte) { modele_->changerTitre(texte); });
    pile_->addWidget(bloc(Localisation::texte(u"Nom"), nom_));

    // Called at this point so that the block lands between the name and the error line. `erreur_`
    // is not built yet, which is why `construireCible` tests it before adjusting the height.
    construireCible();

    erreur_ = ligneAvis(SorteAvis::echec, this);
    pile_->addWidget(erreur_);
    // Hides the line at once when the model has no error; a hidden widget takes no room in the
    // layout.
    relireErreur();

    auto *boutons = new QWidget;
    auto *rangee = new QHBoxLayout(boutons);
    rangee->setContentsMargins(0, 0, 0, 0);
    rangee->setSpacing(8);
    rangee->addStretch(1);
    annuler_ = new BoutonReglages(Localisation::texte(u"Annuler"), BoutonReglages::Genre::simple);
    enregistrer_ = new BoutonReglages(modele_->titreEnregistrer(), BoutonReglages::Genre::bleu);
    rangee->addWidget(annuler_);
    rangee->addWidget(enregistrer_);
    pile_->addWidget(boutons);
    // Neither button closes the form itself: cancelling and saving both go through the model.
    connect(annuler_, &QAbstractButton::clicked, this, [this] { modele_->annuler(); });
    connect(enregistrer_, &QAbstractButton::clicked, this, &FicheRaccourci::enregistrer);
    // `relireErreur` measured the form before the button row was added, so the height is taken
    // again.
    ajusterHauteur();
}

// Wrapped text makes the height depend on the width, so a plain size hint could be wrong.
// `totalHeightForWidth` takes the full width, margins included, hence `largeur` as it stands.
// Hidden controls do not count, so visibility must be settled before calling this.
void FicheRaccourci::ajusterHauteur()
{
    // La largeur est fixe, la hauteur celle que demande le contenu à cette largeur : la feuille suit.
    const int hauteur =
        pile_->hasHeightForWidth() ? pile_->totalHeightForWidth(largeur) : pile_->totalSizeHint().height();
    setFixedHeight(hauteur);
}

FicheRaccourci::~FicheRaccourci() = default;

// `pile_` is tested because events can arrive before the constructor has created the layout.
// Setting a height that is already in force changes nothing, so the request does not feed itself.
bool FicheRaccourci::event(QEvent *evenement)
{
    // Un contrôle qui paraît, disparaît ou change de hauteur : la fiche reprend la hauteur de son contenu.
    if (evenement->type() == QEvent::LayoutRequest && pile_)
        ajusterHauteur();
    return QWidget::event(evenement);
}

// The layout makes `contenu` a child of the block, so deleting the block deletes its controls too.
// `construireCible` relies on this to drop the old ones.
QWidget *FicheRaccourci::bloc(const QString &titre, QWidget *contenu)
{
    auto *bloc = new QWidget(this);
    auto *pile = new QVBoxLayout(bloc);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(6);
    pile->addWidget(new EtiquetteChamp(titre, std::nullopt, bloc));
    pile->addWidget(contenu);
    return bloc;
}

// Builds the block from the draft's kind and target, so the model must be updated before the call.
// The three pointers are cleared first: the old controls go away with the old block, and only
// those of the current kind are set again.
void FicheRaccourci::construireCible()
{
    const RaccourciPerso &copie = modele_->brouillon();
    adresse_ = nullptr;
    nomCible_ = nullptr;
    choisir_ = nullptr;
    QWidget *contenu = nullptr;
    if (copie.genre == Genre::adresse) {
        contenu = new QWidget;
        auto *pile = new QVBoxLayout(contenu);
        pile->setContentsMargins(0, 0, 0, 0);
        pile->setSpacing(6);
        adresse_ = new ChampReglages(Localisation::texte(u"Adresse"), copie.cible, inviteAdresse.toString(), false,
                                     Qt::ImhUrlCharactersOnly, *focus_, int(Champ::adresse));
        connect(adresse_, &ChampReglages::texteModifie, this,
                [this](const QString &texte) { modele_->changerCible(texte); });
        pile->addWidget(adresse_);
        auto *aide =
            new TexteReglages(Localisation::texte(u"Pour une recherche, mettez {query} à la place du texte cherché : "
                                                  u"« yt chats » ouvrira la page avec « chats »."),
                              StyleKit::police(12), CharteReglages::texte2);
        pile->addWidget(aide);
    } else {
        contenu = new QWidget;
        auto *rangee = new QHBoxLayout(contenu);
        rangee->setContentsMargins(0, 0, 0, 0);
        rangee->setSpacing(10);
        // Without a target, the name gives way to a placeholder in another text colour.
        const std::optional<QString> nom = modele_->nomCible();
        nomCible_ = new TexteReglages(nom.value_or(Localisation::texte(u"Aucun")), StyleKit::police(13),
                                      nom ? CharteReglages::texte1 : CharteReglages::texte3);
        nomCible_->uneLigne(true);
        rangee->addWidget(nomCible_, 1, Qt::AlignVCenter);
        choisir_ = new BoutonReglages(Localisation::texte(u"Choisir…"), BoutonReglages::Genre::simple);
        connect(choisir_, &QAbstractButton::clicked, this, &FicheRaccourci::choisir);
        rangee->addWidget(choisir_, 0, Qt::AlignVCenter);
    }
    QWidget *nouveau = bloc(ModeleFiche::titreBlocCible(copie.genre), contenu);
    // `replaceWidget` keeps the block's place in the pile, where `addWidget` would put it below
    // the buttons. It returns the old layout item, which the caller must delete; the old widget
    // itself remains.
    if (cible_) {
        if (QLayoutItem *ancien = pile_->replaceWidget(cible_, nouveau))
            delete ancien;
        // Hidden now, deleted later: `choisir` gets here from a click on a button inside this very
        // block, and deleting it at once would destroy the button while its signal is still
        // running.
        cible_->hide();
        cible_->deleteLater();
    } else {
        pile_->addWidget(nouveau);
    }
    cible_ = nouveau;
    // Montré tout de suite, pas au tour suivant : la hauteur se calcule avec lui.
    cible_->show();
    // Tab va du mot au nom, puis à l'adresse.
    QWidget::setTabOrder(mot_->ligne(), nom_->ligne());
    // A new address field is created on each rebuild, so the tab chain has to be set again each
    // time.
    if (adresse_)
        QWidget::setTabOrder(nom_->ligne(), adresse_->ligne());
    // Skipped during construction, when the constructor does the final measurement itself.
    if (erreur_)
        ajusterHauteur();
}

// Copies the model's error into the line, or empties and hides it when there is none, then fits
// the height to the result.
void FicheRaccourci::relireErreur()
{
    const std::optional<QString> &erreur = modele_->erreur();
    erreur_->changerTexte(erreur.value_or(QString()));
    erreur_->setVisible(erreur.has_value());
    ajusterHauteur();
}

// Null for `Champ::adresse` when the kind is not an address, so callers must test the result. The
// pointer to the address field is also only good until the next rebuild.
ChampReglages *FicheRaccourci::champ(Champ champ) const
{
    switch (champ) {
    case Champ::mot:
        return mot_;
    case Champ::nom:
        return nom_;
    case Champ::adresse:
        return adresse_;
    }
    return nullptr;
}

// Null when the kind is an address, which is typed and not chosen.
QAbstractButton *FicheRaccourci::boutonChoisir() const
{
    return choisir_;
}

QAbstractButton *FicheRaccourci::boutonAnnuler() const
{
    return annuler_;
}

QAbstractButton *FicheRaccourci::boutonEnregistrer() const
{
    return enregistrer_;
}

void FicheRaccourci::changerGenre(RaccourciPerso::Genre genre)
{
    // Picking the current kind again must not rebuild the block, which would replace the field
    // being edited.
    if (genre == modele_->brouillon().genre)
        return;
    // The model comes first, since `construireCible` reads the new kind from it.
    modele_->changerGenre(genre);
    genre_->setText(ModeleFiche::titreGenre(genre));
    genre_->updateGeometry();
    construireCible();
}

// Waits for the selector's answer. Nothing or an empty path means the choice was dropped, and the
// draft stays as it was.
void FicheRaccourci::choisir()
{
    const std::optional<QString> chemin = selecteur_(modele_->brouillon().genre, this);
    if (!chemin || chemin->isEmpty())
        return;
    modele_->choisi(*chemin);
    // The name field is set from the draft again, in case the choice changed the title; the
    // rebuild then shows the new target.
    nom_->definirTexte(modele_->brouillon().titre);
    construireCible();
}

// Only a refusal is handled here, by showing the model's error. After a success the form touches
// nothing more of its own.
void FicheRaccourci::enregistrer()
{
    if (!modele_->enregistrer())
        relireErreur();
}

// The selector used when the constructor gets none. It blocks in `exec` and returns nothing if the
// dialog is cancelled.
std::optional<QString> FicheRaccourci::selecteurBureau(RaccourciPerso::Genre genre, QWidget *parent)
{
    SelecteurFichierOuDossier dialogue(parent);
    if (genre == Genre::fichier) {
        // Un fichier ou un dossier : le dialogue de Qt montre les deux quand il cherche un dossier.
        dialogue.setOption(QFileDialog::DontUseNativeDialog, true);
        // Directory mode lets a folder be chosen; turning off `ShowDirsOnly` makes files visible,
        // and `accept` in the class above lets one of them through.
        dialogue.setFileMode(QFileDialog::Directory);
        dialogue.setOption(QFileDialog::ShowDirsOnly, false);
    } else {
        dialogue.setFileMode(QFileDialog::ExistingFile);
        dialogue.setDirectory(dossierApplications());
        // The pattern stays outside the translated text, so no language can alter the filter.
        dialogue.setNameFilter(Localisation::texte(u"Applications") + u" (*.desktop)"_s);
    }
    dialogue.setWindowModality(Qt::ApplicationModal);
    if (dialogue.exec() != QDialog::Accepted)
        return std::nullopt;
    // The first entry is made absolute and tidied: `/usr/share/./applications/a.desktop` becomes
    // `/usr/share/applications/a.desktop`.
    const QStringList choisis = dialogue.selectedFiles();
    if (choisis.isEmpty())
        return std::nullopt;
    // Un chemin absolu, sans « ~ ».
    return QDir::cleanPath(QFileInfo(choisis.constFirst()).absoluteFilePath());
}

// Done on showing and not in the constructor, because a widget that is not yet visible cannot hold
// the keyboard.
void FicheRaccourci::showEvent(QShowEvent *evenement)
{
    QWidget::showEvent(evenement);
    // Le mot à taper prend le clavier dès que la fiche se montre.
    focus_->definir(int(Champ::mot));
    mot_->setFocus(Qt::OtherFocusReason);
}

// Receives the keys that the focused control did not take. Escape is accepted here so that it does
// not travel up to a parent dialog, which would close by itself without the model being told.
void FicheRaccourci::keyPressEvent(QKeyEvent *evenement)
{
    switch (evenement->key()) {
    case Qt::Key_Escape:
        evenement->accept();
        modele_->annuler();
        return;
    // Holding the key down saves once: the automatic repeats return before `enregistrer`.
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Les champs d'une ligne laissent passer Entrée jusqu'ici ; un bouton la prend pour lui.
        if (evenement->isAutoRepeat())
            return;
        evenement->accept();
        enregistrer();
        return;
    default:
        QWidget::keyPressEvent(evenement);
    }
}

// Fills the whole form. The colour is read at each painting, so a repaint is enough to pick up a
// change of appearance.
void FicheRaccourci::paintEvent(QPaintEvent *)
{
    QPainter(this).fillRect(rect(), CharteReglages::fenetre.couleur());
}

} // namespace corvane
