/*
 * Keeps the user's text snippets in memory and on disk, and ties them to typing detection, pasting
 * and the editor card. Every change follows one path: a copy of the notebook is altered, put in
 * place by definirCarnet, written by ecrireCarnet, then mettreAJourEcoute hands the active texts
 * to the watcher. The definir… setters emit a signal only when the value really differs. A
 * read-only notebook refuses edits, yet its texts are still listened for and pasted. Delayed calls
 * hold weak references, so they do nothing once their target is gone.
 */
#include "Corvane/TextesRapides/TextesRapides.h"

#include "Corvane/Raccourcis/Raccourcis.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <QDir>
#include <QPointer>

#include <exception>
#include <variant>

using namespace Qt::StringLiterals;

namespace corvane {

TextesRapides::TextesRapides(QString dossier, bool ecouter, plateforme::Clavier &clavier,
                             std::shared_ptr<ColleurTexte> colleur, plateforme::Planificateur &planificateur,
                             const plateforme::Horloge &horloge, QObject *parent)
    : QObject(parent)
    , dossier_(std::move(dossier))
    , clavier_(clavier)
    , colleur_(std::move(colleur))
    , planificateur_(planificateur)
    , horloge_(horloge)
    , accessibilite_(clavier.estDeConfiance())
    , ecouteAutorisee_(ecouter)
    // Le colleur est tenu faiblement : un déclenchement tardif ne le garde pas en vie.
    , surveillance_(std::make_unique<SurveillanceFrappe>(
          clavier, *colleur_, planificateur,
          [colleur = std::weak_ptr<ColleurTexte>(colleur_)](const TexteRapide &texte, qsizetype effacer,
                                                            plateforme::Duree depuis) {
              // A word recognised while typing ends here; if the paster has already been released,
              // nothing happens.
              if (const std::shared_ptr<ColleurTexte> c = colleur.lock())
                  (void)c->coller(texte, effacer, depuis);
          }))
{
    // Read in the body because a failed or too recent file sets lectureSeule_ and message_
    // directly, without signals: nobody can be connected yet.
    carnet_ = lireCarnet();
    // A notice does not change the state at once: trust is read again 1000 ms later. The QPointer
    // covers a store destroyed during that wait.
    observateurAccessibilite_ = clavier_.observer(plateforme::AvisSysteme::confianceChangee, [this] {
        planificateur_.apres(delaiConfiance, [soi = QPointer<TextesRapides>(this)] {
            if (soi)
                soi->mettreAJourEcoute();
        });
    });
    mettreAJourEcoute();
}

TextesRapides::~TextesRapides()
{
    // The observer captured a bare this, so it must be withdrawn before the object goes.
    if (observateurAccessibilite_)
        clavier_.retirerObservateur(*observateurAccessibilite_);
    // La surveillance s'arrête avant que le colleur qu'elle tient ne parte.
    surveillance_.reset();
}

QString TextesRapides::cheminCarnet() const
{
    return QDir(dossier_).filePath(nomCarnet.toString());
}

// Never throws for an unreadable file: it starts from an empty notebook instead. If the old file
// could be set aside, editing stays possible and the next save writes a new file; otherwise the
// store becomes read-only.
CarnetTextesRapides TextesRapides::lireCarnet()
{
    const QString chemin = cheminCarnet();
    CarnetTextesRapides lu;
    try {
        lu = CarnetTextesRapides::lire(chemin);
    } catch (const std::exception &erreur) {
        qCCritical(Journal::general, "textes rapides illisibles : %s", erreur.what());
        if (const std::optional<QString> nom =
                Raccourcis::mettreDeCote(chemin, horloge_.maintenant(), horloge_.fuseau())) {
            message_ =
                Localisation::texte(u"Vos textes rapides étaient illisibles : ils ont été gardés à côté, dans « %1 ».")
                    .arg(*nom);
        } else {
            // Le fichier est resté en place : le réécrire perdrait ce qu'il contient.
            lectureSeule_ = true;
            message_ = Localisation::texte(u"Vos textes rapides sont illisibles : Pimlet ne les modifiera pas.");
        }
        return {};
    }
    if (lu.ecritParUneVersionPlusRecente()) {
        lectureSeule_ = true;
        message_ = Localisation::texte(
            u"Vos textes rapides viennent d'une version plus récente de Pimlet : mettez-le à jour pour les modifier.");
    }
    // A notebook from a newer version is still returned, so its texts stay usable although they
    // cannot be edited.
    return lu;
}

// Write errors stop here and become a message. Callers clear the message before calling, never
// after, or the failure would be erased.
void TextesRapides::ecrireCarnet()
{
    try {
        carnet_.ecrire(cheminCarnet());
    } catch (const std::exception &erreur) {
        qCCritical(Journal::general, "textes rapides non enregistrés : %s", erreur.what());
        definirMessage(Localisation::texte(u"macOS n'a pas pu enregistrer vos textes rapides."));
    }
}

void TextesRapides::definirCarnet(CarnetTextesRapides carnet)
{
    if (carnet == carnet_)
        return;
    carnet_ = std::move(carnet);
    Q_EMIT carnetChange();
}

void TextesRapides::definirMessage(std::optional<QString> message)
{
    if (message == message_)
        return;
    message_ = std::move(message);
    Q_EMIT messageChange();
}

void TextesRapides::definirFiche(std::optional<TexteRapide> fiche)
{
    if (fiche == fiche_)
        return;
    fiche_ = std::move(fiche);
    Q_EMIT ficheChangee();
}

void TextesRapides::definirFicheEnAttente(std::optional<TexteRapide> fiche)
{
    if (fiche == ficheEnAttente_)
        return;
    ficheEnAttente_ = std::move(fiche);
    Q_EMIT ficheEnAttenteChangee();
}

// The override wins when set, but the keyboard is queried in both cases because value_or evaluates
// its argument first.
bool TextesRapides::confiance() const
{
    return accessibiliteEssai_.value_or(clavier_.estDeConfiance());
}

bool TextesRapides::ficheModifiee() const
{
    return fiche_ && carnet_.brouillonModifie(*fiche_);
}

std::optional<TexteRapide> TextesRapides::ficheAEnregistrer() const
{
    if (!fiche_)
        return std::nullopt;
    TexteRapide texte = *fiche_;
    // A draft not yet in the notebook finds no match and keeps its own switch.
    for (const TexteRapide &range : carnet_.textes) {
        if (range.id == texte.id) {
            texte.actif = range.actif;
            break;
        }
    }
    return texte;
}

// Relies on the last published trust, not on a fresh test, so it agrees with what
// accessibiliteChangee announced.
bool TextesRapides::autorisationManquante() const
{
    return !accessibilite_ && !carnet_.textes.isEmpty();
}

// Must run after each notebook change too, since the watcher works from the list of active texts
// given here.
void TextesRapides::mettreAJourEcoute()
{
    const bool confiant = confiance();
    if (confiant != accessibilite_) {
        accessibilite_ = confiant;
        Q_EMIT accessibiliteChangee();
    }
    if (accessibilite_ && ecouteAutorisee_)
        surveillance_->ecouter(carnet_.actifs());
    else
        surveillance_->arreter();
    // What is published is what the watcher reports, not what was asked of it.
    if (surveillance_->ecoute() != ecoute_) {
        ecoute_ = surveillance_->ecoute();
        Q_EMIT ecouteChangee();
    }
}

void TextesRapides::collerDepuisLaBarre(const TexteRapide &texte)
{
    // Whatever was typed so far must not count towards a word once a text has been picked from the
    // bar.
    surveillance_->oublier();
    // Le vrai test : le remplacement du mode de vérification ne vaut pas pour coller.
    if (!clavier_.estDeConfiance()) {
        colleur_->copier(texte);
        return;
    }
    // Taken before the delay, so the paster receives the moment of the choice and not that of the
    // paste, 150 ms later.
    const plateforme::Duree depuis = horloge_.depuisDemarrage();
    // Ne tient ni le magasin ni le colleur : après leur départ, l'appel ne fait rien.
    planificateur_.apres(delaiCollageBarre, [colleur = std::weak_ptr<ColleurTexte>(colleur_), texte, depuis] {
        if (const std::shared_ptr<ColleurTexte> c = colleur.lock())
            (void)c->coller(texte, 0, depuis);
    });
}

// Works on a copy, so a rejected text leaves the notebook, the message and the file untouched.
std::optional<ErreurTexteRapide> TextesRapides::enregistrer(const TexteRapide &texte)
{
    if (lectureSeule_)
        return ErreurTexteRapide{ErreurTexteRapide::Cas::carnetEnLectureSeule, {}};
    CarnetTextesRapides carnet = carnet_;
    const ValidationTexteRapide issue = carnet.enregistrer(texte);
    if (const auto *erreur = std::get_if<ErreurTexteRapide>(&issue))
        return *erreur;
    definirMessage(std::nullopt);
    definirCarnet(std::move(carnet));
    // Un échec d'écriture met son message ; l'enregistrement reste fait en mémoire.
    ecrireCarnet();
    qCInfo(Journal::general, "texte rapide enregistré");
    mettreAJourEcoute();
    return std::nullopt;
}

void TextesRapides::supprimer(const QUuid &id)
{
    if (lectureSeule_)
        return;
    // The position must be found before the deletion, since it decides which card opens next. An
    // unknown id leaves it empty and the card stays as it is.
    std::optional<qsizetype> position;
    for (qsizetype i = 0; i < carnet_.textes.size(); ++i) {
        if (carnet_.textes.at(i).id == id) {
            position = i;
            break;
        }
    }
    definirMessage(std::nullopt);
    CarnetTextesRapides carnet = carnet_;
    carnet.supprimer(id);
    definirCarnet(std::move(carnet));
    ecrireCarnet();
    mettreAJourEcoute();
    if (fiche_ && fiche_->id == id && position) {
        if (carnet_.textes.isEmpty())
            definirFiche(std::nullopt);
        else
            definirFiche(carnet_.textes.at(std::min(*position, carnet_.textes.size() - 1)));
    }
}

void TextesRapides::activer(const QUuid &id, bool actif)
{
    if (lectureSeule_)
        return;
    for (const TexteRapide &texte : carnet_.textes) {
        if (texte.id != id)
            continue;
        // Nothing to change, so no write and no signal.
        if (texte.actif == actif)
            return;
        TexteRapide copie = texte;
        copie.actif = actif;
        (void)enregistrer(copie);
        // Leaving at once is required: enregistrer has replaced the list this loop was walking.
        return;
    }
}

// Asking for the card already open does nothing, which preserves its unsaved edits. If another
// card has edits, the request waits in ficheEnAttente_ until abandonnerChangements or
// garderChangements settles it.
void TextesRapides::montrer(const TexteRapide &texte)
{
    if (fiche_ && fiche_->id == texte.id)
        return;
    if (ficheModifiee())
        definirFicheEnAttente(texte);
    else
        definirFiche(texte);
}

void TextesRapides::abandonnerChangements()
{
    if (!ficheEnAttente_)
        return;
    // Copied first, because the next line empties the field it comes from.
    const TexteRapide texte = *ficheEnAttente_;
    definirFicheEnAttente(std::nullopt);
    definirFiche(texte);
}

// Goes back to the stored text of the same id. A draft that was never stored has none, so the
// first text is shown, or no card if the notebook is empty.
void TextesRapides::annulerFiche()
{
    if (!fiche_)
        return;
    for (const TexteRapide &texte : carnet_.textes) {
        if (texte.id == fiche_->id) {
            definirFiche(texte);
            return;
        }
    }
    definirFiche(carnet_.textes.isEmpty() ? std::nullopt : std::optional<TexteRapide>(carnet_.textes.first()));
}

// Having no card counts as success. On error the card keeps its edits; on success it is reloaded
// from the notebook, so it shows the text as stored.
std::optional<ErreurTexteRapide> TextesRapides::enregistrerFiche()
{
    const std::optional<TexteRapide> texte = ficheAEnregistrer();
    if (!texte)
        return std::nullopt;
    if (std::optional<ErreurTexteRapide> erreur = enregistrer(*texte))
        return erreur;
    for (const TexteRapide &range : carnet_.textes) {
        if (range.id == texte->id) {
            definirFiche(range);
            break;
        }
    }
    return std::nullopt;
}

ElementCommande TextesRapides::elementNouveau()
{
    const QString titre = Localisation::texte(u"Nouveau texte rapide…");
    return ElementCommande{
        u"textes-rapides.nouveau"_s,
        titre,
        Localisation::texte(u"Un mot comme /rdv, remplacé par votre texte dans toutes les applis"),
        u"text.cursor"_s,
        // Trouvée par ses noms français et anglais quelle que soit la langue de l'interface.
        {titre, u"Nouveau texte rapide"_s, u"Créer un texte rapide"_s, u"New Snippet"_s, u"Create Snippet"_s,
         u"Snippet"_s},
    };
}

void TextesRapides::inscrireCommandes(TableCommandes &table, std::function<void()> montrer)
{
    // The table receives a function rather than a ready item, so the title can follow the current
    // language.
    table.ajouter([] { return QList<ElementCommande>{elementNouveau()}; });
    // The command may run after the store is gone, hence the QPointer. The fresh id never matches
    // the open card, so montrer opens the draft or queues it behind unsaved edits.
    table.inscrire(u"textes-rapides.nouveau"_s,
                   [magasin = QPointer<TextesRapides>(this), montrer = std::move(montrer)] {
                       // Un magasin en lecture seule n'a pas de brouillon ; son onglet dit pourquoi.
                       if (magasin && !magasin->lectureSeule())
                           magasin->montrer(TexteRapide{QUuid::createUuid(), {}, {}, true});
                       // Called in every case, even without a store, so the function given must
                       // not be empty.
                       montrer();
                   });
}

} // namespace corvane
