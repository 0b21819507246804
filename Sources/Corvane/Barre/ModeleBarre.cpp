// Le modèle de la barre : sa construction, la composition des sections (les listes préparées des sources, la
// saisie, la recherche de fichiers, l'ouverture) et le résultat validé puis exécuté. Les commandes y passent de bout
// en bout : lues et préparées à la composition, exécutées à la validation. La conversation avec l'assistant, le nom
// d'un espace de travail et la ligne choisie ont chacun leur fichier.

#include "Corvane/Barre/ModeleBarre.h"

#include "Corvane/Applis/SourceApplis.h"
#include "Corvane/Barre/CommandesSysteme.h"
#include "Corvane/Barre/GenresBarre.h"
#include "Corvane/Barre/LigneResultat.h"
#include "Corvane/Barre/RechercheFichiers.h"
#include "Corvane/Pages/SourcePagesWeb.h"
#include "Corvane/Raccourcis/OuvrirRaccourci.h"
#include "Corvane/Socle/Preferences.h"
#include "CorvaneCore/Assistant/AnalyseSaisie.h"
#include "CorvaneCore/Classement/GenresResultat.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "CorvaneCore/Fondations/Texte.h"

#include <algorithm>
#include <stdexcept>

namespace corvane {

namespace {

// Le séparateur décimal de la langue de l'interface ; la virgule quand elle n'en a pas.
QString separateurDecimal()
{
    // QLocale gives the decimal point as a string, so the empty case can be tested before it
    // reaches the composition.
    const QString point = Localisation::partagee().locale().decimalPoint();
    return point.isEmpty() ? QStringLiteral(",") : point;
}

// Two copies of one implicitly shared Qt list have the same data pointer, so an unchanged list is
// recognised in constant time. Only lists stored separately are compared element by element.
bool memeListe(const auto &a, const auto &b)
{
    // Une liste partagée se reconnaît sans la parcourir.
    return (a.size() == b.size() && a.constData() == b.constData()) || a == b;
}

} // namespace

ModeleBarre::ModeleBarre(Agent agent, AgentConnector &connecteur, SourceApplis &applis, SourcePagesWeb &pagesWeb,
                         Services services, Entourage entourage, QObject *parent)
    : QObject(parent)
    , agent_(std::move(agent))
    , connecteur_(connecteur)
    , applis_(applis)
    , pagesWeb_(pagesWeb)
    , services_(services)
    , entourage_(std::move(entourage))
    , fichiers_(std::make_unique<RechercheFichiers>(services.recherche))
{
    // The search hands back the text it was started with. recevoirFichiers compares it with the
    // current input, because the user may have gone on typing in the meantime.
    connect(fichiers_.get(), &RechercheFichiers::resultats, this,
            [this](const QString &texte, const QList<ElementFichier> &trouves) { recevoirFichiers(trouves, texte); });
    connect(&applis_, &SourceApplis::listeRangee, this, [this] {
        preparerApplis();
        recomposer();
    });
    connect(&pagesWeb_, &SourcePagesWeb::lectureRangee, this, [this] {
        preparerPages();
        recomposer();
    });
    // Both lists are prepared before anything can trigger a composition: sectionsPour dereferences
    // pagesPreparees_ without testing it. Nothing is composed here, so the sections stay empty
    // until the first event that calls recomposer.
    preparerApplis();
    preparerPages();
    // Les textes des lignes (commandes, recherche sur le web…) se refont dans la nouvelle langue.
    connect(&Localisation::partagee(), &Localisation::langueChangee, this, &ModeleBarre::recomposer);
}

void ModeleBarre::brancherAffichage(Affichage affichage)
{
    if (affichage_)
        throw std::logic_error("la barre a déjà sa fenêtre");
    affichage_.emplace(std::move(affichage));
}

void ModeleBarre::fermerBarre()
{
    if (affichage_)
        affichage_->fermer();
}

void ModeleBarre::montrerReglages(std::optional<OngletReglages> onglet)
{
    if (affichage_)
        affichage_->ouvrirReglages(onglet);
}

ModeleBarre::~ModeleBarre()
{
    // An identifier of 0 means that no timer is pending. Each callback puts its own back to 0 when
    // it fires, so only timers still waiting are cancelled here.
    if (rechercheDifferee_ != 0)
        services_.planificateur.annuler(rechercheDifferee_);
    if (etatDiffere_ != 0)
        services_.planificateur.annuler(etatDiffere_);
    // Les tâches en attente finissent au tour suivant, sans plus toucher au modèle.
    if (tacheAgent_)
        tacheAgent_->annuler();
    if (lecturePages_)
        lecturePages_->annuler();
}

void ModeleBarre::definirSections(QList<SectionResultats> sections)
{
    // resultats_ is the flattened copy of the sections, in the same order, and selection_ is an
    // index into it. Two sections of 3 and 2 lines give indexes 0 to 4. The selection is not
    // adjusted here: recomposer does it right after.
    sections_ = std::move(sections);
    resultats_.clear();
    for (const SectionResultats &section : std::as_const(sections_))
        resultats_.append(section.resultats);
}

void ModeleBarre::definirMode(Mode mode)
{
    mode_ = mode;
}

void ModeleBarre::definirSaisie(const QString &saisie)
{
    saisie_ = saisie;
}

// --- Recherche --------------------------------------------------------------------------------------------------

void ModeleBarre::modifierSaisie(const QString &texte)
{
    // Receiving the same text again must not lose the chosen line or the files already found.
    if (texte == saisie_)
        return;
    saisie_ = texte;
    if (mode_ == Mode::nommer) {
        // Un remplacement en attente se confirme de nouveau après toute retouche du nom.
        aRemplacer_.reset();
        annoncer();
        return;
    }
    // Typing leaves the conversation view but keeps conversation_, so ouverture can still bring
    // back an exchange that is unfinished or not yet seen.
    mode_ = Mode::recherche;
    selectionChoisie_ = false;
    // The files belong to the previous text. They are dropped before composing so that they don't
    // appear under the new one; the next ones come after the pause, through recevoirFichiers.
    fichiersTrouves_.clear();
    recomposer();
    programmerRechercheFichiers();
}

void ModeleBarre::preparerApplis()
{
    applisPreparees_ = Classement::preparer(applis_.applis());
}

void ModeleBarre::preparerPages()
{
    pagesPreparees_ = pagesWeb_.pagesPreparees();
}

void ModeleBarre::sourceChangee()
{
    // Only the shortcuts are prepared here. The quick texts and the learned choices are asked for
    // again by sectionsPour, which recomposer calls.
    raccourcisLus_ = entourage_.raccourcisPerso();
    raccourcisPrepares_ = Classement::preparer(raccourcisLus_);
    recomposer();
}

void ModeleBarre::lireCommandes(TableCommandes &table)
{
    // The former table must stop triggering compositions. commandes_ is a QPointer, so a table
    // destroyed in the meantime reads as null and the bar simply shows no commands.
    if (commandes_)
        disconnect(commandes_, nullptr, this, nullptr);
    commandes_ = &table;
    connect(&table, &TableCommandes::lignesChangees, this, &ModeleBarre::recomposer);
    recomposer();
}

QList<ElementCommande> ModeleBarre::commandesPour(const QString &saisie)
{
    return commandes_ ? commandes_->lignes(saisie).lignes : QList<ElementCommande>();
}

QList<SectionResultats> ModeleBarre::sectionsPour(const QString &saisie)
{
    // The shortcuts and quick texts are requested at each composition but prepared again only if
    // they differ from the last ones read. A change that was not announced by sourceChangee is
    // therefore still picked up, without paying for the preparation at each keystroke.
    const QList<RaccourciPerso> raccourcis = entourage_.raccourcisPerso();
    if (!memeListe(raccourcis, raccourcisLus_)) {
        raccourcisLus_ = raccourcis;
        raccourcisPrepares_ = Classement::preparer(raccourcisLus_);
    }
    static const TableCommandes::Liste aucuneCommande;
    const TableCommandes::Liste &commandes = commandes_ ? commandes_->lignes(saisie) : aucuneCommande;
    const QList<TexteRapide> textes = entourage_.textesRapides();
    if (!memeListe(textes, textesLus_)) {
        textesLus_ = textes;
        textesPrepares_ = TrouveTextesRapides::Prepares(textesLus_);
    }

    // A preference that was never set counts as not switched off.
    const bool pagesCoupees = services_.defauts.booleen(Preferences::Cles::pagesWebCoupees).value_or(false);
    static const Classement::PagesPreparees aucunePage;
    // Switching off web pages also switches off typed addresses, whatever their own preference
    // says. They remain only when neither switch is set.
    const bool adressesTapees =
        !pagesCoupees && !services_.defauts.booleen(Preferences::Cles::adressesTapeesCoupees).value_or(false);
    const QString separateur = separateurDecimal();
    const Classement::EntreeComposition entree{
        .saisie = saisie,
        .agent = agent_,
        .raccourcis = raccourcisPrepares_,
        .textesRapides = textesPrepares_,
        .commandes = commandes.preparees,
        .applis = applisPreparees_,
        .fichiers = fichiersTrouves_,
        .pages = pagesCoupees ? aucunePage : *pagesPreparees_,
        .adressesTapees = adressesTapees,
        .apprentissage = entourage_.apprentissage(),
        .separateurDecimal = separateur,
        .maintenant = services_.horloge.maintenant(),
    };
    return Classement::composer(entree);
}

void ModeleBarre::recomposer()
{
    std::optional<QString> gardee;
    if (selectionChoisie_) {
        if (const auto choisi = resultatSelectionne())
            gardee = choisi->id();
    }
    // This replaces resultats_, so the identifier to keep had to be read before.
    definirSections(sectionsPour(saisie_));

    int nouvelle = -1;
    if (gardee) {
        const auto it =
            std::find_if(resultats_.cbegin(), resultats_.cend(), [&](const Resultat &r) { return r.id() == *gardee; });
        if (it != resultats_.cend())
            nouvelle = int(it - resultats_.cbegin());
    }
    if (nouvelle >= 0) {
        selection_ = nouvelle;
    } else {
        selection_ = 0;
        selectionChoisie_ = false;
    }
    annoncer();
}

// Each keystroke cancels the previous wait, so only a text left alone for 120 ms is searched. With
// keys at 0, 50 and 100 ms, a single search starts at about 220 ms.
void ModeleBarre::programmerRechercheFichiers()
{
    if (rechercheDifferee_ != 0) {
        services_.planificateur.annuler(rechercheDifferee_);
        rechercheDifferee_ = 0;
    }
    const AnalyseSaisie analyse(saisie_, agent_);
    // Input addressed to the assistant, or with no text left after analysis, has no files to look
    // for. A search already running is stopped too.
    if (analyse.agentImpose || analyse.texte.isEmpty()) {
        fichiers_->arreter();
        return;
    }
    QPointer<ModeleBarre> moi(this);
    // The analysed text is what gets searched, not the raw input, because recevoirFichiers
    // compares in that same form.
    rechercheDifferee_ = services_.planificateur.apres(pauseRechercheFichiers, [moi, texte = analyse.texte] {
        if (!moi)
            return;
        // The timer has fired: its identifier is forgotten so that nobody tries to cancel it
        // later.
        moi->rechercheDifferee_ = 0;
        moi->fichiers_->chercher(texte);
    });
}

void ModeleBarre::recevoirFichiers(const QList<ElementFichier> &fichiers, const QString &texte)
{
    // Late results are dropped. Files found for "rap" are ignored once the input reads "rapport".
    if (texte != AnalyseSaisie(saisie_, agent_).texte)
        return;
    if (mode_ != Mode::recherche)
        return;
    fichiersTrouves_ = Classement::preparer(fichiers);
    recomposer();
}

void ModeleBarre::ouverture()
{
    entourage_.quandOuverte();
    // An unfinished naming takes precedence over the conversation. Otherwise the conversation
    // comes back as long as it is still running or its final state has not been seen; once seen,
    // the bar keeps its current mode and input.
    if (mode_ == Mode::nommer) {
        chargerPages();
    } else if (conversation_ && !(conversation_->etat.estFinal() && conversation_->vue)) {
        mode_ = Mode::conversation;
        saisie_ = conversation_->question;
    }
    // The test is on the mode rather than on the branch above, so it also covers a bar that was
    // already in conversation mode.
    if (mode_ == Mode::conversation)
        marquerVue();
    optionEnfoncee_ = false;
    applis_.rafraichirSiBesoin(Localisation::partagee().langue());
    pagesWeb_.rafraichirSiBesoin(false);
    ++ouvertures_;
    annoncer();
}

// --- Valider et exécuter ----------------------------------------------------------------------------------------

void ModeleBarre::valider(bool commande)
{
    // Naming comes first: in this mode, validation concerns the name even when `commande` is true.
    if (mode_ == Mode::nommer) {
        validerNom();
        return;
    }
    // With `commande`, the text goes to the assistant whatever line is selected, from the search
    // as well as from the conversation.
    if (commande) {
        demander(AnalyseSaisie(saisie_, agent_).texte);
        return;
    }
    if (mode_ != Mode::recherche)
        return;
    const auto choisi = resultatSelectionne();
    if (!choisi)
        return;
    // Some lines must not run merely because they came first. While the selection is only the
    // default one, validation beeps; once the user has chosen the line, it runs.
    if (!selectionChoisie_ && GenresBarre::attendUnChoix(*choisi, AnalyseSaisie(saisie_, agent_).texte)) {
        services_.avertisseur.biper();
        return;
    }
    executer(*choisi);
}

void ModeleBarre::executer(const Resultat &resultat)
{
    // The text is taken before execution, which may change the input: the choice must be learned
    // for what was typed at validation.
    const QString texte = AnalyseSaisie(saisie_, agent_).texte;
    QPointer<ModeleBarre> moi(this);
    // This function may be called well after validation, hence the QPointer and the copied
    // identifier.
    const std::function<void()> retenir = [moi, texte, id = resultat.id()] {
        if (moi)
            moi->retenirChoix(texte, id);
    };
    // Some kinds are learned right away. The function is also handed to GenresBarre::executer, for
    // those whose choice is recorded later.
    if (GenresResultat::retenuALaValidation(resultat))
        retenir();

    // Le programme lui-même : ses réglages, jamais une seconde copie.
    if (const auto lieu = GenresBarre::emplacement(resultat)) {
        if (OuverturesAppli::pour(*lieu, services_.catalogue) == OuvertureAppli::reglagesDePimlet) {
            qCInfo(Journal::barre, "Pimlet lui-même : Réglages ouverts");
            montrerReglages(OngletReglages::general);
            return;
        }
    }
    GenresBarre::executer(*this, resultat, retenir);
}

void ModeleBarre::direLOuverture(const Resultat &resultat, bool ouvert, const char *journal, bool biperSiRefus)
{
    if (journal)
        qCInfo(Journal::barre, "%s : %d", journal, int(ouvert));
    if (!ouvert && biperSiRefus)
        services_.avertisseur.biper();
    fermerBarre();
    // An immediate refusal is known only as a boolean, so the notice receives a refusal with no
    // details filled in.
    if (!ouvert)
        entourage_.ouvertureImpossible(resultat, GenresBarre::adresseOuverte(resultat), {});
}

plateforme::EspaceTravail::EchecOuverture ModeleBarre::siRefus(const Resultat &resultat)
{
    QPointer<ModeleBarre> moi(this);
    // The line and its address are captured by value: when the refusal arrives, the sections may
    // have been recomposed. The journal is written even if the model is gone; the notice needs it
    // alive.
    return [moi, resultat, adresse = GenresBarre::adresseOuverte(resultat)](const plateforme::RefusOuverture &refus) {
        // L'avis dit à l'utilisateur ce qui est arrivé : le journal n'en garde la raison qu'au niveau info. Une autre
        // raison, que l'avis ne dit pas, s'écrit comme un avertissement.
        if (refus.cause == plateforme::RefusOuverture::Cause::autre)
            qCWarning(Journal::barre, "ouverture refusée par le bureau : %s", qUtf8Printable(refus.raison));
        else
            qCInfo(Journal::barre, "ouverture refusée par le bureau : %s", qUtf8Printable(refus.raison));
        if (moi)
            moi->entourage_.ouvertureImpossible(resultat, adresse, refus);
    };
}

void ModeleBarre::montrerDansLeFinder()
{
    const auto choisi = mode_ == Mode::recherche ? resultatSelectionne() : std::nullopt;
    const auto lieu = choisi ? GenresBarre::emplacement(*choisi) : std::nullopt;
    // Without a location to show, the bar beeps and stays open.
    if (!lieu) {
        services_.avertisseur.biper();
        return;
    }
    fermerBarre();
    services_.montreur.montrer(*lieu);
    qCInfo(Journal::barre, "montré dans le Finder");
}

void ModeleBarre::creerRaccourciPourSelection()
{
    // The line is copied before the bar closes, so closing cannot change which one is passed on. A
    // line that cannot become a shortcut still opens the creation, with nothing filled in.
    const auto choisi = mode_ == Mode::recherche ? resultatSelectionne() : std::nullopt;
    fermerBarre();
    entourage_.creerRaccourci(choisi && GenresResultat::devientRaccourci(*choisi) ? choisi : std::nullopt);
}

void ModeleBarre::copierReponse()
{
    // Only an answer is copied. While waiting, or after a failure, the clipboard keeps its
    // content.
    if (!conversation_ || conversation_->etat.cas != Conversation::Etat::Cas::reponse)
        return;
    copier(conversation_->etat.texte);
}

void ModeleBarre::copier(const QString &texte)
{
    plateforme::ElementAPoser element;
    element.donnees.append({plateforme::PressePapiersSysteme::typeTexte.toString(), texte.toUtf8()});
    services_.pressePapiers.poser({element});
}

void ModeleBarre::ouvrirReglagesDepuisLaBarre()
{
    qCInfo(Journal::barre, "réglages ouverts depuis le majordome");
    montrerReglages(std::nullopt);
}

} // namespace corvane
