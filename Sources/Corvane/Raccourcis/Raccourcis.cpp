#include "Corvane/Raccourcis/Raccourcis.h"

#include "Corvane/Socle/DossierEssai.h"
#include "CorvaneCore/Classement/GenresResultat.h"
#include "CorvaneCore/Fenetres/ReglagesFenetres.h"
#include "CorvaneCore/Fondations/Fichiers.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "CorvaneCore/Raccourcis/ImportAlfred.h"
#include "CorvaneCore/Raccourcis/RecherchesPretes.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include <cerrno>
#include <exception>
#include <variant>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

RaccourciPerso brouillonVide()
{
    RaccourciPerso brouillon;
    brouillon.id = QUuid::createUuid();
    brouillon.genre = RaccourciPerso::Genre::adresse;
    brouillon.actif = true;
    return brouillon;
}

} // namespace

Raccourcis::NomsApplis Raccourcis::sansCatalogue()
{
    return [](const QString &) { return std::optional<QString>(); };
}

Raccourcis::Raccourcis(QString dossier, LangueInterface langue, const plateforme::Horloge &horloge,
                       NomsApplis nomsApplis, QObject *parent)
    : QObject(parent)
    , dossier_(std::move(dossier))
    , horloge_(horloge)
    , apprentissage_(QDir(dossier_).filePath(nomApprentissage.toString()))
    , nomsApplis_(std::move(nomsApplis))
{
    carnet_ = lireCarnet();
    apprentissage_.charger(horloge_.maintenant(), horloge_.fuseau());
    if (lectureSeule_)
        return;
    // Rien n'est noté quand tout a déjà été offert : le carnet reste alors tel quel.
    if (!carnet_.proposerPrets(RecherchesPretes::toutes(langue)))
        return;
    if (ecrireCarnet(carnet_, false)) {
        // Personne n'est encore branché pendant la construction.
        QMetaObject::invokeMethod(this, &Raccourcis::modifieLocalement, Qt::QueuedConnection);
    }
}

QString Raccourcis::dossierEssaiParDefaut()
{
    // Jamais à un chemin prévisible d'un dossier partagé : dans le dossier privé des essais.
    return DossierEssai::baseOuCache() + u"/pimlet-essai-raccourcis"_s;
}

std::unique_ptr<Raccourcis> Raccourcis::essai(std::optional<QString> dossier, LangueInterface langue,
                                              const plateforme::Horloge &horloge)
{
    return std::make_unique<Raccourcis>(dossier ? std::move(*dossier) : dossierEssaiParDefaut(), langue, horloge,
                                        sansCatalogue());
}

QString Raccourcis::cheminCarnet() const
{
    return QDir(dossier_).filePath(nomCarnet.toString());
}

CarnetRaccourcis Raccourcis::lireCarnet()
{
    const QString chemin = cheminCarnet();
    CarnetRaccourcis lu;
    try {
        lu = CarnetRaccourcis::lire(chemin);
    } catch (const std::exception &erreur) {
        qCCritical(Journal::general, "raccourcis illisibles : %s", erreur.what());
        if (const std::optional<QString> nom = mettreDeCote(chemin, horloge_.maintenant(), horloge_.fuseau())) {
            message_ =
                Localisation::texte(u"Vos raccourcis étaient illisibles : ils ont été gardés à côté, dans « %1 ».")
                    .arg(*nom);
        } else {
            // Le fichier est resté en place : le réécrire perdrait ce qu'il contient.
            lectureSeule_ = true;
            message_ = Localisation::texte(u"Vos raccourcis sont illisibles : Pimlet ne les modifiera pas.");
        }
        return {};
    }
    if (lu.ecritParUneVersionPlusRecente()) {
        lectureSeule_ = true;
        message_ = Localisation::texte(
            u"Vos raccourcis viennent d'une version plus récente de Pimlet : mettez-le à jour pour les modifier.");
    }
    return lu;
}

bool Raccourcis::ecrireCarnet(const CarnetRaccourcis &carnet, bool local)
{
    try {
        carnet.ecrire(cheminCarnet());
    } catch (const std::exception &erreur) {
        qCCritical(Journal::general, "raccourcis non enregistrés : %s", erreur.what());
        definirMessage(Localisation::texte(u"macOS n'a pas pu enregistrer vos raccourcis."));
        return false;
    }
    if (local)
        Q_EMIT modifieLocalement();
    return true;
}

void Raccourcis::definirCarnet(CarnetRaccourcis carnet)
{
    if (carnet == carnet_)
        return;
    carnet_ = std::move(carnet);
    Q_EMIT carnetChange();
}

void Raccourcis::definirMessage(std::optional<QString> message)
{
    if (message == message_)
        return;
    message_ = std::move(message);
    Q_EMIT messageChange();
}

void Raccourcis::definirFiche(std::optional<RaccourciPerso> fiche)
{
    if (fiche == fiche_)
        return;
    fiche_ = std::move(fiche);
    Q_EMIT ficheChangee();
}

void Raccourcis::definirSynchronise(bool synchronise)
{
    if (synchronise == synchronise_)
        return;
    synchronise_ = synchronise;
    Q_EMIT synchroniseChange();
}

void Raccourcis::retenir(QStringView saisie, const QString &resultatId)
{
    // Un échec d'écriture est journalisé là ; le choix reste en mémoire.
    (void)apprentissage_.retenir(saisie, resultatId, horloge_.maintenant());
    Q_EMIT apprentissageChange();
}

void Raccourcis::nouveauPour(const std::optional<Resultat> &resultat)
{
    if (lectureSeule_)
        return;
    definirFiche(brouillon(resultat, carnet_));
}

void Raccourcis::nouveauGlisse(const QString &chemin)
{
    if (lectureSeule_)
        return;
    QString propre = chemin;
    while (propre.size() > 1 && propre.endsWith(u'/'))
        propre.chop(1);
    const QString nom = propre.mid(propre.lastIndexOf(u'/') + 1);
    const QString affiche = nom.isEmpty() ? propre : nom;
    // Un nom qui commence par un point n'a pas d'extension pour autant. Sous Linux, une application
    // est son entrée de bureau : déposée, elle se lance au lieu de s'ouvrir comme un texte.
    const qsizetype point = nom.lastIndexOf(u'.');
    const QStringView extension = point > 0 ? QStringView(nom).mid(point + 1) : QStringView();
    const bool appli = extension == u"app" || extension == u"desktop";

    RaccourciPerso brouillon = brouillonVide();
    brouillon.titre = appli ? nomAffiche(propre) : affiche;
    brouillon.genre = appli ? RaccourciPerso::Genre::appli : RaccourciPerso::Genre::fichier;
    brouillon.cible = propre;
    definirFiche(std::move(brouillon));
}

QString Raccourcis::nomAffiche(const QString &chemin) const
{
    if (std::optional<QString> nom = nomsApplis_(chemin); nom && !nom->isEmpty())
        return *nom;
    return nomSansExtensionAppli(chemin);
}

QString Raccourcis::nomSansExtensionAppli(const QString &chemin)
{
    QString propre = chemin;
    while (propre.size() > 1 && propre.endsWith(u'/'))
        propre.chop(1);
    QString nom = propre.mid(propre.lastIndexOf(u'/') + 1);
    if (nom.isEmpty())
        return propre;
    // Une seule extension finale : « Mon.application.app » garde son « .application ».
    for (const QStringView extension : {QStringView(u".app"), QStringView(u".desktop")}) {
        if (nom.size() > extension.size() && nom.endsWith(extension)) {
            nom.chop(extension.size());
            break;
        }
    }
    return nom;
}

RaccourciPerso Raccourcis::brouillon(const std::optional<Resultat> &resultat, const CarnetRaccourcis &carnet)
{
    RaccourciPerso vide = brouillonVide();
    std::optional<RaccourciPerso> brouillon = resultat ? GenresResultat::brouillon(*resultat, vide) : std::nullopt;
    if (!brouillon)
        return vide;
    // Un raccourci proposé par la barre : la synchronisation a pu le changer depuis. Une fiche neuve a un
    // identifiant neuf, qu'aucun raccourci du carnet ne porte.
    if (const RaccourciPerso *actuel = carnet.parId(brouillon->id))
        return *actuel;
    return *brouillon;
}

std::optional<ErreurRaccourci> Raccourcis::enregistrer(const RaccourciPerso &raccourci)
{
    if (lectureSeule_)
        return ErreurRaccourci{ErreurRaccourci::Cas::carnetEnLectureSeule, {}};
    CarnetRaccourcis nouveau = carnet_;
    const ValidationRaccourci validation = nouveau.enregistrer(raccourci, horloge_.maintenant());
    if (const auto *erreur = std::get_if<ErreurRaccourci>(&validation))
        return *erreur;
    definirCarnet(std::move(nouveau));
    definirMessage(std::nullopt);
    // Un échec d'écriture met son message et se journalise là ; l'enregistrement reste fait en mémoire.
    if (ecrireCarnet(carnet_, true))
        qCInfo(Journal::general, "raccourci enregistré (%s)",
               qUtf8Printable(RaccourciPerso::valeurBrute(std::get<RaccourciPerso>(validation).genre)));
    return std::nullopt;
}

bool Raccourcis::supprimer(const QUuid &id)
{
    if (lectureSeule_)
        return false;
    definirMessage(std::nullopt);
    CarnetRaccourcis nouveau = carnet_;
    nouveau.supprimer(id, horloge_.maintenant());
    // Écrit avant d'être publié : un échec laisse la liste telle que le fichier la garde, avec le message.
    if (!ecrireCarnet(nouveau, false))
        return false;
    definirCarnet(std::move(nouveau));
    // Plus rien à éditer : la feuille ouverte sur lui se ferme.
    if (fiche_ && fiche_->id == id)
        definirFiche(std::nullopt);
    Q_EMIT modifieLocalement();
    return true;
}

void Raccourcis::activer(const QUuid &id, bool actif)
{
    if (lectureSeule_)
        return;
    const RaccourciPerso *raccourci = carnet_.parId(id);
    if (!raccourci || raccourci->actif == actif)
        return;
    RaccourciPerso copie = *raccourci;
    copie.actif = actif;
    // La bascule n'a pas de feuille où montrer un refus : refusé, le raccourci reste tel quel.
    (void)enregistrer(copie);
}

void Raccourcis::oublierApprentissage()
{
    // Journalise « apprentissage oublié » ou l'échec ; un fichier déjà absent n'est pas une erreur.
    (void)apprentissage_.oublier();
    Q_EMIT apprentissageChange();
}

std::optional<CarnetRaccourcis::BilanImport> Raccourcis::importerAlfred(const QString &chemin)
{
    if (lectureSeule_)
        return std::nullopt;
    QList<RaccourciPerso> entrants;
    try {
        entrants = ImportAlfred::lire(chemin);
    } catch (const std::exception &erreur) {
        qCCritical(Journal::general, "import d'Alfred impossible : %s", erreur.what());
        definirMessage(Localisation::texte(u"Les réglages d'Alfred sont illisibles : rien n'a été importé."));
        return std::nullopt;
    }
    CarnetRaccourcis nouveau = carnet_;
    const CarnetRaccourcis::BilanImport bilan = nouveau.importer(entrants, horloge_.maintenant());
    definirCarnet(std::move(nouveau));
    definirMessage(std::nullopt);
    // Un échec d'écriture met son message ; l'import reste fait en mémoire.
    if (bilan.ajoutes > 0)
        (void)ecrireCarnet(carnet_, true);
    qCInfo(Journal::general, "import d'Alfred : %lld ajoutés dont %lld désactivés, %lld déjà pris, %lld invalides",
           qlonglong(bilan.ajoutes), qlonglong(bilan.desactives), qlonglong(bilan.dejaPris),
           qlonglong(bilan.invalides));
    return bilan;
}

std::optional<CarnetRaccourcis> Raccourcis::carnetPourSynchro() const
{
    if (lectureSeule_)
        return std::nullopt;
    return carnet_;
}

bool Raccourcis::remplacerParSynchro(const CarnetRaccourcis &fusionne)
{
    if (lectureSeule_)
        return false;
    // Écrit avant d'être publié : un échec laisse l'ancien carnet publié, sans va-et-vient.
    if (!ecrireCarnet(fusionne, false))
        return false;
    const CarnetRaccourcis garde = carnet_;
    definirCarnet(fusionne);
    // Supprimé sur un autre Mac pendant qu'on l'éditait ; un brouillon neuf reste ouvert.
    if (fiche_ && garde.parId(fiche_->id) && !carnet_.parId(fiche_->id))
        definirFiche(std::nullopt);
    return true;
}

bool Raccourcis::copieAvantSynchro()
{
    const QString chemin = cheminCarnet();
    if (!QFileInfo::exists(chemin))
        return true;
    const QString base = chemin + u".avant-synchro-"_s + horodatage(horloge_.maintenant(), horloge_.fuseau());
    // Une copie déjà là (deux premières synchros dans la même seconde) n'est jamais remplacée.
    std::optional<ErreurFichier> echec;
    if (Fichiers::poserSousNomLibre(
            base, [&](const QString &copie) { Fichiers::copierSansRemplacer(chemin, copie); }, &echec)) {
        qCInfo(Journal::general, "raccourcis copiés avant la première synchro");
        return true;
    }
    qCCritical(Journal::general, "copie avant synchro impossible : %s", echec ? echec->what() : "raison inconnue");
    return false;
}

std::optional<QString> Raccourcis::mettreDeCote(const QString &chemin, const QDateTime &maintenant,
                                                const QTimeZone &fuseau)
{
    std::optional<ErreurFichier> echec;
    if (const std::optional<QString> aCote =
            Fichiers::mettreDeCote(chemin, ReglagesFenetres::copieDeCote(chemin, maintenant, fuseau), &echec))
        return QFileInfo(*aCote).fileName();
    qCCritical(Journal::general, "fichier illisible non mis de côté : %s", echec ? echec->what() : "raison inconnue");
    return std::nullopt;
}

QString Raccourcis::horodatage(const QDateTime &date, const QTimeZone &fuseau)
{
    return ReglagesFenetres::horodatage(date, fuseau);
}

ElementCommande Raccourcis::elementNouveau()
{
    const QString titre = Localisation::texte(u"Nouveau raccourci…");
    return ElementCommande{
        u"raccourcis.nouveau"_s,
        titre,
        Localisation::texte(u"Un mot à vous pour ouvrir une appli, un site, un fichier ou une recherche"),
        u"plus.circle"_s,
        // Trouvée par ses noms français et anglais quelle que soit la langue de l'interface.
        {titre, u"Nouveau raccourci"_s, u"Créer un raccourci"_s, u"New Shortcut"_s, u"Create Shortcut"_s},
    };
}

void Raccourcis::inscrireCommandes(TableCommandes &table, std::function<void()> montrer)
{
    table.ajouter([] { return QList<ElementCommande>{elementNouveau()}; });
    table.inscrire(u"raccourcis.nouveau"_s, [magasin = QPointer<Raccourcis>(this), montrer = std::move(montrer)] {
        if (magasin)
            magasin->nouveauPour(std::nullopt);
        montrer();
    });
}

} // namespace corvane
