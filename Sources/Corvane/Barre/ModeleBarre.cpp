#include "Corvane/Barre/ModeleBarre.h"

#include "Corvane/Applis/SourceApplis.h"
#include "Corvane/Assistant/RelaisConnector.h"
#include "Corvane/Assistant/TextesAssistant.h"
#include "Corvane/Barre/CommandesSysteme.h"
#include "Corvane/Barre/RechercheFichiers.h"
#include "Corvane/Pages/SourcePagesWeb.h"
#include "Corvane/Raccourcis/OuvrirRaccourci.h"
#include "Corvane/Socle/Preferences.h"
#include "CorvaneCore/Assistant/AnalyseSaisie.h"
#include "CorvaneCore/Classement/Calcul.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "CorvaneCore/Fondations/Texte.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace corvane {

namespace {

// Le séparateur décimal de la langue de l'interface ; la virgule quand elle n'en a pas.
QString separateurDecimal()
{
    const QString point = Localisation::partagee().locale().decimalPoint();
    return point.isEmpty() ? QStringLiteral(",") : point;
}

bool memeListe(const auto &a, const auto &b)
{
    // Une liste partagée se reconnaît sans la parcourir.
    return (a.size() == b.size() && a.constData() == b.constData()) || a == b;
}

// Le presse-papiers vidé, puis le texte brut seul.
void poserTexte(plateforme::PressePapiersSysteme &presse, const QString &texte)
{
    plateforme::ElementAPoser element;
    element.donnees.append({plateforme::PressePapiersSysteme::typeTexte.toString(), texte.toUtf8()});
    presse.poser({element});
}

qsizetype caracteres(const QString &texte)
{
    QTextBoundaryFinder limites(QTextBoundaryFinder::Grapheme, texte);
    qsizetype n = 0;
    while (limites.toNextBoundary() != -1)
        ++n;
    return n;
}

} // namespace

ModeleBarre::ModeleBarre(Agent agent, AgentConnector &connecteur, SourceApplis &applis, SourcePagesWeb &pagesWeb,
                         Services services, QObject *parent)
    : QObject(parent)
    , agent_(std::move(agent))
    , connecteur_(connecteur)
    , applis_(applis)
    , pagesWeb_(pagesWeb)
    , services_(services)
    , fichiers_(std::make_unique<RechercheFichiers>(services.recherche))
{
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
    preparerApplis();
    preparerPages();
}

ModeleBarre::~ModeleBarre()
{
    if (rechercheDifferee_ != 0)
        services_.planificateur.annuler(rechercheDifferee_);
    // Les tâches en attente finissent au tour suivant, sans plus toucher au modèle.
    if (tacheAgent_)
        tacheAgent_->annuler();
    if (lecturePages_)
        lecturePages_->annuler();
}

std::optional<Resultat> ModeleBarre::resultatSelectionne() const
{
    if (selection_ < 0 || selection_ >= resultats_.size())
        return std::nullopt;
    return resultats_[selection_];
}

void ModeleBarre::definirPagesDepliees(bool depliees)
{
    const bool changeChoix = depliees && choixPages_ && !choixPages_->vues;
    if (depliees == pagesDepliees_ && !changeChoix)
        return;
    pagesDepliees_ = depliees;
    // Déplier, c'est montrer la liste.
    if (changeChoix)
        choixPages_->vues = true;
    annoncer();
}

void ModeleBarre::definirOptionEnfoncee(bool enfoncee)
{
    if (enfoncee == optionEnfoncee_)
        return;
    optionEnfoncee_ = enfoncee;
    annoncer();
}

void ModeleBarre::definirMajordomeSurvole(bool survole)
{
    if (survole == majordomeSurvole_)
        return;
    majordomeSurvole_ = survole;
    annoncer();
}

void ModeleBarre::basculerPage(const PageSetup &page)
{
    if (!choixPages_)
        return;
    choixPages_->basculer(page);
    annoncer();
}

void ModeleBarre::definirSections(QList<SectionResultats> sections)
{
    sections_ = std::move(sections);
    resultats_.clear();
    for (const SectionResultats &section : std::as_const(sections_))
        resultats_.append(section.resultats);
}

void ModeleBarre::definirSelection(int selection)
{
    selection_ = selection;
}

void ModeleBarre::definirMode(Mode mode)
{
    mode_ = mode;
}

void ModeleBarre::definirSaisie(const QString &saisie)
{
    saisie_ = saisie;
}

void ModeleBarre::definirConversation(std::optional<Conversation> conversation)
{
    if (conversation == conversation_)
        return;
    conversation_ = std::move(conversation);
    Q_EMIT conversationChangee();
}

// --- Recherche --------------------------------------------------------------------------------------------------

void ModeleBarre::modifierSaisie(const QString &texte)
{
    if (texte == saisie_)
        return;
    saisie_ = texte;
    if (mode_ == Mode::nommer) {
        // Un remplacement en attente se confirme de nouveau après toute retouche du nom.
        aRemplacer_.reset();
        annoncer();
        return;
    }
    mode_ = Mode::recherche;
    selectionChoisie_ = false;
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
    raccourcisLus_ = raccourcisPerso();
    raccourcisPrepares_ = Classement::preparer(raccourcisLus_);
    recomposer();
}

void ModeleBarre::lireCommandes(TableCommandes &table)
{
    if (commandes_)
        disconnect(commandes_, nullptr, this, nullptr);
    commandes_ = &table;
    connect(&table, &TableCommandes::lignesChangees, this, &ModeleBarre::recomposer);
    recomposer();
}

void ModeleBarre::recomposer()
{
    std::optional<QString> gardee;
    if (selectionChoisie_) {
        if (const auto choisi = resultatSelectionne())
            gardee = choisi->id();
    }

    const QList<RaccourciPerso> raccourcis = raccourcisPerso();
    if (!memeListe(raccourcis, raccourcisLus_)) {
        raccourcisLus_ = raccourcis;
        raccourcisPrepares_ = Classement::preparer(raccourcisLus_);
    }
    static const TableCommandes::Liste aucuneCommande;
    const TableCommandes::Liste &commandes = commandes_ ? commandes_->lignes(saisie_) : aucuneCommande;
    const QList<TexteRapide> textes = textesRapides();
    if (!memeListe(textes, textesLus_)) {
        textesLus_ = textes;
        textesPrepares_ = TrouveTextesRapides::Prepares(textesLus_);
    }

    const bool pagesCoupees = services_.defauts.booleen(Preferences::Cles::pagesWebCoupees).value_or(false);
    static const Classement::PagesPreparees aucunePage;
    const bool adressesTapees =
        !pagesCoupees && !services_.defauts.booleen(Preferences::Cles::adressesTapeesCoupees).value_or(false);
    const QString separateur = separateurDecimal();
    const Classement::EntreeComposition entree{
        .saisie = saisie_,
        .agent = agent_,
        .raccourcis = raccourcisPrepares_,
        .textesRapides = textesPrepares_,
        .commandes = commandes.preparees,
        .applis = applisPreparees_,
        .fichiers = fichiersTrouves_,
        .pages = pagesCoupees ? aucunePage : *pagesPreparees_,
        .adressesTapees = adressesTapees,
        .apprentissage = apprentissage(),
        .separateurDecimal = separateur,
        .maintenant = services_.horloge.maintenant(),
    };
    definirSections(Classement::composer(entree));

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

void ModeleBarre::programmerRechercheFichiers()
{
    if (rechercheDifferee_ != 0) {
        services_.planificateur.annuler(rechercheDifferee_);
        rechercheDifferee_ = 0;
    }
    const AnalyseSaisie analyse(saisie_, agent_);
    if (analyse.agentImpose || analyse.texte.isEmpty()) {
        fichiers_->arreter();
        return;
    }
    QPointer<ModeleBarre> moi(this);
    rechercheDifferee_ = services_.planificateur.apres(pauseRechercheFichiers, [moi, texte = analyse.texte] {
        if (!moi)
            return;
        moi->rechercheDifferee_ = 0;
        moi->fichiers_->chercher(texte);
    });
}

void ModeleBarre::recevoirFichiers(const QList<ElementFichier> &fichiers, const QString &texte)
{
    if (texte != AnalyseSaisie(saisie_, agent_).texte)
        return;
    if (mode_ != Mode::recherche)
        return;
    fichiersTrouves_ = Classement::preparer(fichiers);
    recomposer();
}

void ModeleBarre::deplacerSelection(int pas)
{
    if (mode_ != Mode::recherche || resultats_.isEmpty())
        return;
    const qint64 voulue = qint64(selection_) + pas;
    selection_ = int(std::clamp<qint64>(voulue, 0, resultats_.size() - 1));
    selectionChoisie_ = true;
    annoncer();
}

std::optional<int> ModeleBarre::rang(const Resultat &resultat) const
{
    const QString id = resultat.id();
    for (int i = 0; i < resultats_.size(); ++i) {
        if (resultats_[i].id() == id)
            return i;
    }
    return std::nullopt;
}

void ModeleBarre::ouverture()
{
    quandOuverte();
    if (mode_ == Mode::nommer) {
        chargerPages();
    } else if (conversation_ && !(conversation_->etat.estFinal() && conversation_->vue)) {
        mode_ = Mode::conversation;
        saisie_ = conversation_->question;
    }
    if (mode_ == Mode::conversation)
        marquerVue();
    optionEnfoncee_ = false;
    applis_.rafraichirSiBesoin(Localisation::partagee().langue());
    pagesWeb_.rafraichirSiBesoin(false);
    ++ouvertures_;
    annoncer();
}

void ModeleBarre::marquerVue()
{
    if (!conversation_ || !conversation_->etat.estFinal() || conversation_->vue)
        return;
    Conversation vue = *conversation_;
    vue.vue = true;
    definirConversation(std::move(vue));
    annoncer();
}

// --- Valider et exécuter ----------------------------------------------------------------------------------------

void ModeleBarre::valider(bool commande)
{
    if (mode_ == Mode::nommer) {
        validerNom();
        return;
    }
    if (commande) {
        demander(AnalyseSaisie(saisie_, agent_).texte);
        return;
    }
    if (mode_ != Mode::recherche)
        return;
    const auto choisi = resultatSelectionne();
    if (!choisi)
        return;
    const auto *casCommande = choisi->si<Resultat::CasCommande>();
    if (selectionChoisie_ || !casCommande) {
        executer(*choisi);
        return;
    }
    // Une commande qui n'est là que parce qu'elle vient en tête : certaines veulent un choix explicite.
    if (CommandesSysteme::attendUnChoix(casCommande->commande.identifiant, AnalyseSaisie(saisie_, agent_).texte)) {
        services_.avertisseur.biper();
        return;
    }
    executer(*choisi);
}

void ModeleBarre::executer(const Resultat &resultat)
{
    const QString texte = AnalyseSaisie(saisie_, agent_).texte;
    QPointer<ModeleBarre> moi(this);
    const auto retenir = [moi, texte, id = resultat.id()] {
        if (moi)
            moi->retenirChoix(texte, id);
    };

    switch (resultat.genre()) {
    case Resultat::Genre::raccourci:
    case Resultat::Genre::appli:
    case Resultat::Genre::fichier:
    case Resultat::Genre::page:
        retenir();
        break;
    default:
        break;
    }

    // Le programme lui-même : ses réglages, jamais une seconde copie.
    if (const auto lieu = OuvrirRaccourci::emplacement(resultat)) {
        if (OuverturesAppli::pour(*lieu, services_.catalogue) == OuvertureAppli::reglagesDePimlet) {
            qCInfo(Journal::barre, "Pimlet lui-même : Réglages ouverts");
            ouvrirReglages(OngletReglages::general);
            return;
        }
    }

    if (const auto *cas = resultat.si<Resultat::CasAgent>()) {
        demander(cas->demande);
    } else if (const auto *cas = resultat.si<Resultat::CasRaccourci>()) {
        const bool ouvert = OuvrirRaccourci::ouvrir(cas->raccourci, cas->requete, services_.espace);
        qCInfo(Journal::barre, "raccourci ouvert : %d", int(ouvert));
        if (!ouvert)
            services_.avertisseur.biper();
        fermer();
    } else if (const auto *cas = resultat.si<Resultat::CasTexteRapide>()) {
        const TexteRapide texteRapide = cas->texte;
        fermer();
        collerTexteRapide(texteRapide);
    } else if (const auto *cas = resultat.si<Resultat::CasCalcul>()) {
        const QString valeur = Calcul::formater(cas->valeur, separateurDecimal());
        poserTexte(services_.pressePapiers, valeur);
        qCInfo(Journal::barre, "calcul copié");
        fermer();
    } else if (const auto *cas = resultat.si<Resultat::CasCommande>()) {
        const QString identifiant = cas->commande.identifiant;
        fermer();
        qCInfo(Journal::barre, "commande : %s", qUtf8Printable(identifiant));
        std::function<void()> apres = [] {};
        if (CommandesSysteme::estRetenable(identifiant))
            apres = retenir;
        executerCommande(identifiant, std::move(apres));
    } else if (const auto *cas = resultat.si<Resultat::CasAppli>()) {
        const ElementAppli appli = cas->appli;
        fermer();
        services_.espace.lancerAppli(appli.url, [titre = appli.titre](const std::optional<QString> &erreur) {
            if (erreur)
                qCCritical(Journal::barre, "ouverture de l'appli refusée : %s", qUtf8Printable(*erreur));
            else
                qCInfo(Journal::barre, "appli ouverte : %s", qUtf8Printable(titre));
        });
    } else if (const auto *cas = resultat.si<Resultat::CasFichier>()) {
        const bool ouvert = services_.espace.ouvrir(cas->fichier.url);
        qCInfo(Journal::barre, "fichier ouvert : %d", int(ouvert));
        fermer();
    } else if (const auto *cas = resultat.si<Resultat::CasPage>()) {
        const bool ouvert = services_.espace.ouvrir(cas->page.url);
        qCInfo(Journal::barre, "page web ouverte : %d", int(ouvert));
        fermer();
    } else if (const auto *cas = resultat.si<Resultat::CasWeb>()) {
        // L'issue d'une recherche sur le web ne se journalise pas.
        (void)services_.espace.ouvrir(cas->adresse);
        fermer();
    }
}

void ModeleBarre::montrerDansLeFinder()
{
    const auto choisi = mode_ == Mode::recherche ? resultatSelectionne() : std::nullopt;
    const auto lieu = choisi ? OuvrirRaccourci::emplacement(*choisi) : std::nullopt;
    if (!lieu) {
        services_.avertisseur.biper();
        return;
    }
    fermer();
    services_.montreur.montrer(*lieu);
    qCInfo(Journal::barre, "montré dans le Finder");
}

void ModeleBarre::creerRaccourciPourSelection()
{
    const auto choisi = mode_ == Mode::recherche ? resultatSelectionne() : std::nullopt;
    fermer();
    if (choisi) {
        switch (choisi->genre()) {
        case Resultat::Genre::raccourci:
        case Resultat::Genre::appli:
        case Resultat::Genre::fichier:
        case Resultat::Genre::page:
            creerRaccourci(choisi);
            return;
        default:
            break;
        }
    }
    creerRaccourci(std::nullopt);
}

void ModeleBarre::copierReponse()
{
    if (!conversation_ || conversation_->etat.cas != Conversation::Etat::Cas::reponse)
        return;
    poserTexte(services_.pressePapiers, conversation_->etat.texte);
}

void ModeleBarre::ouvrirReglagesDepuisLaBarre()
{
    qCInfo(Journal::barre, "réglages ouverts depuis le majordome");
    ouvrirReglages(std::nullopt);
}

// --- Conversation -----------------------------------------------------------------------------------------------

void ModeleBarre::demander(const QString &texte)
{
    const QString question = texte.trimmed();
    if (question.isEmpty())
        return;
    if (conversation_ && !conversation_->etat.estFinal() && conversation_->question == question) {
        // La demande en cours continue : on la montre.
        if (mode_ != Mode::conversation) {
            mode_ = Mode::conversation;
            annoncer();
        }
        return;
    }
    lancer({question, Conversation::Etat::envoi(), false, std::nullopt, false}, std::nullopt);
}

void ModeleBarre::reessayer()
{
    if (!conversation_ || !conversation_->etat.estFinal())
        return;
    const QString question = conversation_->question;
    if (conversation_->reprenable && conversation_->demande) {
        const DemandeID demande = *conversation_->demande;
        lancer({question, Conversation::Etat::attente(services_.horloge.maintenant()), false, demande, false}, demande);
        return;
    }
    lancer({question, Conversation::Etat::envoi(), false, std::nullopt, false}, std::nullopt);
}

void ModeleBarre::lancer(Conversation conversation, std::optional<DemandeID> reprise)
{
    if (tacheAgent_)
        tacheAgent_->annuler();
    if (rechercheDifferee_ != 0) {
        services_.planificateur.annuler(rechercheDifferee_);
        rechercheDifferee_ = 0;
    }
    fichiers_->arreter();

    saisie_ = conversation.question;
    const qsizetype longueur = caracteres(conversation.question);
    const QString question = conversation.question;
    definirConversation(std::move(conversation));
    mode_ = Mode::conversation;
    annoncer();
    qCInfo(Journal::agent, "demande %s (%lld caractères)", reprise ? "reprise" : "envoyée",
           static_cast<long long>(longueur));

    plateforme::Annulation annulation;
    tacheAgent_ = annulation;
    tacheDemande(QPointer<ModeleBarre>(this), question, std::move(reprise), annulation);
}

void ModeleBarre::changerEtat(Conversation::Etat etat, bool reprenable)
{
    if (conversation_) {
        Conversation suite = *conversation_;
        suite.etat = std::move(etat);
        suite.reprenable = reprenable;
        definirConversation(std::move(suite));
        annoncer();
    }
    if (estAffichee() && mode_ == Mode::conversation)
        marquerVue();
}

QCoro::Task<> ModeleBarre::tacheDemande(QPointer<ModeleBarre> modele, QString question,
                                        std::optional<DemandeID> reprise, plateforme::Annulation annulation)
{
    // Tout ce qui sert après une attente est relu sur le modèle, qui peut avoir disparu entre-temps.
    try {
        std::optional<DemandeID> demande = std::move(reprise);
        if (!demande) {
            AgentConnector &connecteur = modele->connecteur_;
            DemandeID envoyee = co_await connecteur.envoyer(question, annulation);
            if (annulation.estAnnulee() || !modele)
                co_return;
            qCInfo(Journal::agent, "demande %s en attente", qUtf8Printable(envoyee.valeur));
            if (modele->conversation_) {
                Conversation suite = *modele->conversation_;
                suite.demande = envoyee;
                modele->definirConversation(std::move(suite));
            }
            modele->changerEtat(Conversation::Etat::attente(modele->services_.horloge.maintenant()), false);
            demande = std::move(envoyee);
        }
        AgentConnector &connecteur = modele->connecteur_;
        auto flux = connecteur.suivre(*demande, RythmeSuivi::standard(), modele->services_.horloge,
                                      modele->services_.planificateur, annulation);
        for (auto it = co_await flux.begin(); it != flux.end(); co_await ++it) {
            if (annulation.estAnnulee() || !modele)
                co_return;
            const EtatDemande etat = *it;
            qCInfo(Journal::agent, "demande %s : %s", qUtf8Printable(demande->valeur), qUtf8Printable(etat.nom()));
            if (etat.cas == EtatDemande::Cas::repondu) {
                modele->changerEtat(Conversation::Etat::reponse(etat.texte), false);
                co_return;
            }
            if (etat.cas == EtatDemande::Cas::erreur) {
                modele->changerEtat(
                    Conversation::Etat::erreur(TextesAssistant::erreurSignalee(modele->agent_, etat.texte)), false);
                co_return;
            }
        }
        // Le flux s'est clos sans état final : traité comme la fin du temps accordé.
        throw ErreurSuivi::delaiDepasse();
    } catch (const plateforme::TacheAnnulee &) {
        co_return;
    } catch (...) {
        if (annulation.estAnnulee() || !modele)
            co_return;
        const std::exception_ptr erreur = std::current_exception();
        QString description;
        try {
            std::rethrow_exception(erreur);
        } catch (const std::exception &e) {
            description = QString::fromUtf8(e.what());
        } catch (...) {
            description = QStringLiteral("inconnue");
        }
        qCCritical(Journal::agent, "échec de la demande : %s", qUtf8Printable(description));
        modele->changerEtat(Conversation::Etat::erreur(message(erreur, modele->agent_)), estReprenable(erreur));
    }
}

QString ModeleBarre::message(const std::exception_ptr &erreur, const Agent &agent)
{
    try {
        std::rethrow_exception(erreur);
    } catch (const ErreurRelais &e) {
        return TextesAssistant::message(agent, e);
    } catch (const ErreurSuivi &e) {
        if (e.cas == ErreurSuivi::Cas::delaiDepasse)
            return TextesAssistant::pasRepondu(agent);
        return TextesAssistant::erreurSignalee(agent, e.message);
    } catch (...) {
    }
    return Localisation::texte(u"Une erreur inattendue est survenue.");
}

bool ModeleBarre::estReprenable(const std::exception_ptr &erreur)
{
    try {
        std::rethrow_exception(erreur);
    } catch (const ErreurSuivi &e) {
        return e.cas == ErreurSuivi::Cas::delaiDepasse;
    } catch (const ErreurPassagere &e) {
        return e.estPassagere();
    } catch (...) {
    }
    return false;
}

// --- Nom d'un espace de travail ---------------------------------------------------------------------------------

void ModeleBarre::demanderNom(
    const QString &propose, std::function<std::optional<QString>(const QString &)> existant, LectureOnglets lirePages,
    std::function<void(const QString &, const QList<PageSetup> &, const QStringList &)> enregistrer)
{
    nomExistant_ = std::move(existant);
    lireOnglets_ = std::move(lirePages);
    enregistrerNom_ = std::move(enregistrer);
    aRemplacer_.reset();
    mode_ = Mode::nommer;
    saisie_ = propose;
    definirSections({});
    effacerPages();
    chargerPages();
    ++ouvertures_;
    annoncer();
}

void ModeleBarre::chargerPages()
{
    if (choixPages_)
        choixAvantLecture_ = choixPages_;
    if (lecturePages_)
        lecturePages_->annuler();
    choixPages_.reset();
    pageChoisie_.reset();
    annoncer();
    plateforme::Annulation annulation;
    lecturePages_ = annulation;
    tacheLecture(QPointer<ModeleBarre>(this), lireOnglets_, choixAvantLecture_, annulation);
}

QCoro::Task<> ModeleBarre::tacheLecture(QPointer<ModeleBarre> modele, LectureOnglets lire,
                                        std::optional<ChoixPages> avant, plateforme::Annulation annulation)
{
    OngletsNavigateurs::Lecture lecture;
    try {
        if (lire)
            lecture = co_await lire();
    } catch (...) {
        // Une lecture qui échoue ne donne aucune page ; le nommage continue.
    }
    if (annulation.estAnnulee() || !modele || modele->mode_ != Mode::nommer)
        co_return;
    ChoixPages choix = avant ? avant->relue(lecture.pages) : ChoixPages::depuisOnglets(lecture.pages);
    if (modele->pagesDepliees_)
        choix.vues = true;
    modele->choixPages_ = std::move(choix);
    modele->choixAvantLecture_.reset();
    modele->navigateursRefuses_ = lecture.nomsRefuses();
    modele->lecturePages_.reset();
    modele->annoncer();
}

void ModeleBarre::effacerPages()
{
    if (lecturePages_) {
        lecturePages_->annuler();
        lecturePages_.reset();
    }
    choixPages_.reset();
    choixAvantLecture_.reset();
    navigateursRefuses_.clear();
    pagesDepliees_ = false;
    pageChoisie_.reset();
    annoncer();
}

void ModeleBarre::validerNom()
{
    const QString nom = saisie_.trimmed();
    const std::optional<QString> existant = nomExistant_ ? nomExistant_(nom) : std::nullopt;
    const EntreeNom decision = EntreeNom::pour(nom, choixPages_, existant, aRemplacer_);
    switch (decision.cas) {
    case EntreeNom::Cas::rien:
        return;
    case EntreeNom::Cas::deplier:
        definirPagesDepliees(true);
        qCInfo(Journal::barre, "pages montrées avant d'enregistrer");
        return;
    case EntreeNom::Cas::confirmer:
        aRemplacer_ = decision.nom;
        annoncer();
        return;
    case EntreeNom::Cas::enregistrer:
        break;
    }
    const QStringList refuses = navigateursRefuses_;
    const QList<PageSetup> pages = choixPages_ ? choixPages_->gardees() : QList<PageSetup>();
    auto enregistrer = enregistrerNom_;
    quitterNommage();
    fermer();
    if (enregistrer)
        enregistrer(nom, pages, refuses);
}

void ModeleBarre::quitterNommage()
{
    if (mode_ != Mode::nommer)
        return;
    mode_ = Mode::recherche;
    aRemplacer_.reset();
    nomExistant_ = nullptr;
    enregistrerNom_ = nullptr;
    lireOnglets_ = nullptr;
    effacerPages();
    saisie_.clear();
    recomposer();
}

void ModeleBarre::basculerAuClavier()
{
    if (mode_ != Mode::nommer || !choixPages_)
        return;
    if (pageChoisie_ && *pageChoisie_ >= 0 && *pageChoisie_ < choixPages_->pages.size()) {
        choixPages_->basculer(choixPages_->pages[*pageChoisie_]);
        annoncer();
        return;
    }
    basculerDepliage();
}

void ModeleBarre::deplacerDansLesPages(int pas)
{
    if (mode_ != Mode::nommer || !choixPages_ || choixPages_->pages.isEmpty())
        return;
    const int n = int(choixPages_->pages.size());
    if (pas >= 1 && !pagesDepliees_) {
        definirPagesDepliees(true);
        pageChoisie_ = 0;
        annoncer();
        return;
    }
    if (!pageChoisie_) {
        if (pas >= 1) {
            pageChoisie_ = 0;
            annoncer();
        }
        return;
    }
    const qint64 voulue = qint64(*pageChoisie_) + pas;
    if (voulue < 0)
        pageChoisie_.reset();
    else
        pageChoisie_ = int(std::min<qint64>(voulue, n - 1));
    annoncer();
}

void ModeleBarre::basculerDepliage()
{
    if (!choixPages_ || choixPages_->pages.isEmpty())
        return;
    definirPagesDepliees(!pagesDepliees_);
    if (!pagesDepliees_)
        pageChoisie_.reset();
    annoncer();
}

} // namespace corvane
