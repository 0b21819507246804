#include "Version.h"

#include "Corvane/Application/Delegue.h"
#include "Corvane/Application/LigneCommande.h"
#include "Corvane/Essai/ChoixModeEssai.h"
#include "Corvane/Essai/ProgrammeEssai.h"
#include "Corvane/Socle/ArretParSignal.h"
#include "Corvane/Socle/IconeProgramme.h"
#include "Corvane/Socle/InstanceUnique.h"
#include "Corvane/Socle/Preferences.h"
#include "Corvane/Socle/TitresFenetres.h"
#include "Corvane/Socle/TraductionsQt.h"
#include "Corvane/Socle/Trousseau.h"
#include "CorvaneCore/Fondations/Fichiers.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/Fondations/Langues.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Linux/Affichage.h"
#include "Plateforme/Linux/DefautsFichier.h"
#include "Plateforme/Linux/PlanificateurQt.h"
#include "Plateforme/Linux/ThemeIcones.h"
#include "Plateforme/Systeme.h"

#include <QApplication>
#include <QFileInfo>
#include <QHostAddress>
#include <QLocale>
#include <QStandardPaths>
#include <QThreadPool>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <optional>
#include <variant>

#include <sys/resource.h>
#include <unistd.h>

using namespace corvane;
using namespace Qt::StringLiterals;

namespace {

// Une adresse http ou https de cette machine lue dans la variable `nom`, pour les vérifications sur ports
// simulés ; rien quand la variable est vide. Rend la raison d'un refus.
std::variant<std::monostate, Adresse, QString> adresseDeBoucle(const char *nom)
{
    const QString texte = qEnvironmentVariable(nom);
    if (texte.isEmpty())
        return std::monostate{};
    const std::optional<Adresse> adresse = Adresse::analyser(texte);
    const QString hote = adresse ? adresse->hote().value_or(QString()) : QString();
    const bool web = adresse && (adresse->schema() == u"http" || adresse->schema() == u"https");
    if (!web || !(hote == u"localhost" || QHostAddress(hote).isLoopback()))
        return LigneCommande::ligneErreur(
            Localisation::texte(u"%1 n'accepte qu'une adresse http ou https de cette machine")
                .arg(QLatin1StringView(nom)));
    return *adresse;
}

// Les dossiers de données et de configuration naissent privés ; ceux qu'une version plus ancienne a laissés ouverts
// le redeviennent au démarrage, comme nos fichiers à leur écriture. Un échec ne retient pas le démarrage.
void resserrerDossiersProgramme()
{
    for (const QStandardPaths::StandardLocation emplacement :
         {QStandardPaths::AppDataLocation, QStandardPaths::AppConfigLocation}) {
        try {
            Fichiers::resserrerDossier(QStandardPaths::writableLocation(emplacement));
        } catch (const ErreurFichier &erreur) {
            qCWarning(Journal::general, "dossier du programme laissé tel quel : %s", erreur.what());
        }
    }
}

// Sur les ports simulés, la demande à l'assistant peut joindre un relais joué sur cette machine : son adresse,
// en boucle locale seulement, dans PIMLET_RELAIS_ESSAI, et la clé que ce relais attend dans
// PIMLET_RELAIS_ESSAI_CLE (rangée dans le trousseau simulé, sous le service par défaut). Le compte peut de même
// joindre un serveur des comptes joué ici, nommé par PIMLET_COMPTE_ESSAI. Seuls ces serveurs passent alors par
// le vrai réseau.
struct ServeursEssai
{
    std::optional<Adresse> relais;
    std::optional<Adresse> compte;

    bool reseau() const { return relais || compte; }
};

// Les serveurs joués que nomment les variables ; ou la raison d'un refus.
std::variant<ServeursEssai, QString> lireServeursEssai()
{
    const auto relais = adresseDeBoucle("PIMLET_RELAIS_ESSAI");
    if (const auto *refus = std::get_if<QString>(&relais))
        return *refus;
    const auto compte = adresseDeBoucle("PIMLET_COMPTE_ESSAI");
    if (const auto *refus = std::get_if<QString>(&compte))
        return *refus;
    ServeursEssai serveurs;
    if (const auto *adresse = std::get_if<Adresse>(&relais))
        serveurs.relais = *adresse;
    if (const auto *adresse = std::get_if<Adresse>(&compte))
        serveurs.compte = *adresse;
    return serveurs;
}

// Le système de la vérification a déjà le vrai transport quand un serveur est joué : il ne reste qu'à le nommer.
void brancherServeursEssai(const ServeursEssai &serveurs, plateforme::Systeme &systeme, Preferences &preferences)
{
    if (serveurs.compte)
        preferences.imposerServeurCompte(*serveurs.compte);
    if (const std::optional<Adresse> &adresse = serveurs.relais) {
        preferences.imposerRelais(*adresse);
        const QString cle = qEnvironmentVariable("PIMLET_RELAIS_ESSAI_CLE");
        if (!cle.isEmpty())
            Trousseau(*systeme.motsDePasse)
                .ecrire(cle, Trousseau::service(), Trousseau::compteRelais.toString(), Trousseau::libelleRelais());
    }
}

// La limite douce des fichiers ouverts (souvent 1 024) monte à la limite dure, comme le font les programmes de
// bureau qui vivent longtemps : un flot de connexions, des dossiers suivis, des bases copiées n'en manquent pas.
void releverLimiteFichiers()
{
    rlimit limite{};
    if (::getrlimit(RLIMIT_NOFILE, &limite) != 0 || limite.rlim_cur >= limite.rlim_max)
        return;
    limite.rlim_cur = limite.rlim_max;
    if (::setrlimit(RLIMIT_NOFILE, &limite) != 0)
        qCWarning(Journal::general, "limite des fichiers ouverts laissée telle quelle : %s", std::strerror(errno));
}

} // namespace

int main(int argc, char **argv)
{
    // Ce que Pimlet hérite de qui l'a lancé (les fichiers et les tubes d'un shell, d'une session) ne passe pas aux
    // programmes qu'il lance : comme sous les lanceurs du bureau, ils n'ont que leurs trois entrées et sorties.
    // Marqués avant que rien d'autre ne s'ouvre ; ce que le programme ouvre lui-même l'est déjà.
    ::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
    // Le jeton d'un lien de connexion ne reste pas lisible par les autres utilisateurs dans la ligne de commande.
    LigneCommande::masquerLiens(argc, argv);
    releverLimiteFichiers();

    // Le dossier des données et des préférences porte l'identifiant de l'application ; la langue choisie s'y lit
    // dès avant l'affichage, pour que l'aide et l'absence d'affichage se disent dans la langue de l'interface.
    QCoreApplication::setApplicationName(QString::fromLatin1(version::identifiant));
    // Lues une seule fois : le bureau Linux reprend ces préférences telles quelles.
    auto defauts = std::make_unique<plateforme::DefautsFichier>(plateforme::DefautsFichier::cheminParDefaut());
    Localisation::creerPartagee(ChoixLangue::depuisValeurEnregistree(defauts->texte(Preferences::Cles::langue)),
                                QLocale::system().uiLanguages());

    // Une ligne qui ne se lit pas est refusée avant tout : rien ne démarre, le programme déjà lancé n'en sait rien.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // Lues avant toute application Qt : la version et l'aide se donnent même sans affichage, sur une ligne qui se
    // lit toute.
    if (const std::optional<QString> demande = LigneCommande::aideOuVersion(arguments)) {
        if (*demande == u"--version") {
            std::printf("%s %s (%d)\n", version::nom, version::numero, version::build);
            return 0;
        }
        const QString programme = QFileInfo(u"/proc/self/exe"_s).canonicalFilePath();
        std::fputs(aideLigneCommande(LigneCommande::lisezMoi(programme)).toUtf8().constData(), stdout);
        return 0;
    }
    std::optional<QString> refus = refusLigneEssai(arguments);
    if (!refus)
        refus = LigneCommande::refus(arguments);
    if (refus) {
        std::fprintf(stderr, "%s\n", refus->toUtf8().constData());
        return 2;
    }
    const bool essai = estLigneEssai(arguments);
    // Les ports simulés, pour jouer les vérifications sans toucher au bureau ni au trousseau.
    const QString plateformeDemandee = qEnvironmentVariable("PIMLET_PLATEFORME");
    const bool simulee = plateformeDemandee == u"simulee";
    if (!plateformeDemandee.isEmpty() && !simulee) {
        std::fprintf(stderr, "%s\n",
                     LigneCommande::ligneErreur(
                         Localisation::texte(u"PIMLET_PLATEFORME ne connaît que « %1 »").arg(u"simulee"_s))
                         .toUtf8()
                         .constData());
        return 2;
    }
    if (simulee && !essai) {
        std::fprintf(
            stderr, "%s\n",
            LigneCommande::ligneErreur(
                Localisation::texte(u"%1 ne sert qu'aux modes de vérification").arg(u"PIMLET_PLATEFORME=simulee"_s))
                .toUtf8()
                .constData());
        return 2;
    }
    // Un lien « pimlet: » mal formé : le programme lancé le dit dans ses réglages, ce lancement échoue.
    const QStringList liensInvalides = essai ? QStringList() : LigneCommande::liensInvalides(arguments);
    if (!liensInvalides.isEmpty())
        std::fprintf(stderr, "%s\n",
                     LigneCommande::ligneErreur(Localisation::texte(u"ce lien de connexion n'est pas valide."))
                         .toUtf8()
                         .constData());

    // Les ports simulés n'ont pas besoin du bureau : sans affichage, la vérification dessine hors écran.
    if (simulee && !plateforme::plateformeQtImposee() && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Tenue jusqu'à ce que Qt ait sa connexion : premier client du serveur, la sonde le remettrait à zéro en partant.
    std::optional<plateforme::SondeAffichage> sonde(std::in_place);
    if (const auto &raison = sonde->raisonSansAffichage()) {
        std::fprintf(stderr, "%s\n", LigneCommande::ligneErreur(*raison).toUtf8().constData());
        return 1;
    }

    // Dans une session Wayland, Qt choisirait Wayland : les raccourcis, la frappe et les fenêtres ne se font que par
    // X11, donc par Xwayland. Les programmes que Pimlet lance gardent, eux, le choix de la session.
    const bool versX11 = !plateforme::plateformeQtImposee();
    const std::optional<QByteArray> plateformeSession =
        qEnvironmentVariableIsSet("QT_QPA_PLATFORM") ? std::optional(qgetenv("QT_QPA_PLATFORM")) : std::nullopt;
    if (versX11)
        qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
    sonde.reset();
    if (versX11) {
        if (plateformeSession)
            qputenv("QT_QPA_PLATFORM", *plateformeSession);
        else
            qunsetenv("QT_QPA_PLATFORM");
    }
    // Sous un simple gestionnaire de fenêtres, Qt n'a pas de thème d'icônes : celui que l'utilisateur a choisi, posé
    // hors du journal, qui n'évalue ses arguments que lorsqu'il écrit.
    const QString themeIcones = plateforme::ThemeIcones::appliquer();
    qCInfo(Journal::general, "thème d'icônes : %s", qUtf8Printable(themeIcones));
    // Les boutons et dialogues que Qt dessine parlent la langue de l'interface, et la suivent.
    TraductionsQt traductionsQt(Localisation::partagee());
    // Pas de nom d'affichage : Qt l'ajouterait au titre de chaque fenêtre qui ne finit pas par lui (« Pimlet
    // Settings — Pimlet »), alors que les titres le nomment déjà où il le faut.
    QCoreApplication::setApplicationVersion(QString::fromLatin1(version::numero));
    // Une fenêtre sans titre à elle (un menu, un panneau) dit le nom du programme, pas son identifiant.
    TitresFenetres::installer(application, QString::fromLatin1(version::nom));
    // Chaque fenêtre porte l'icône du programme (_NET_WM_ICON), dans la barre des tâches et le sélecteur. Ses dix
    // tailles coûtent à chaque fenêtre créée, celle de l'icône de notification comprise : le délégué la pose
    // sitôt son icône de notification et sa touche prêtes, une vérification au premier tour de la boucle.
    QMetaObject::invokeMethod(&application, &IconeProgramme::poserSurLesFenetres, Qt::QueuedConnection);
    // Le programme vit dans la zone de notification : fermer sa dernière fenêtre ne le quitte pas.
    QApplication::setQuitOnLastWindowClosed(false);

    // Les arguments sans les options que Qt a lues.
    arguments = QCoreApplication::arguments();

    // Un seul programme par utilisateur : un second lancement passe ses liens à celui qui tourne et s'arrête,
    // avant de lire quoi que ce soit d'autre ; le programme qui tourne garde ses données verrouillées. Une
    // vérification se joue à part, sur ses propres dossiers, et quitte seule.
    plateforme::PlanificateurQt planificateurInstance;
    InstanceUnique instance(InstanceUnique::dossierParDefaut(), planificateurInstance);
    if (!essai) {
        const QString donnees = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        switch (instance.demarrer(arguments, donnees)) {
        case InstanceUnique::Issue::transmise:
            return liensInvalides.isEmpty() ? 0 : 1;
        case InstanceUnique::Issue::injoignable:
            std::fprintf(stderr, "%s\n",
                         LigneCommande::ligneErreur(Localisation::texte(u"le programme déjà lancé ne répond pas"))
                             .toUtf8()
                             .constData());
            return 1;
        case InstanceUnique::Issue::sansVerrou:
            std::fprintf(
                stderr, "%s\n",
                LigneCommande::ligneErreur(Localisation::texte(u"le verrou des données ne peut pas être pris : %1")
                                               .arg(InstanceUnique::cheminVerrou(donnees)))
                    .toUtf8()
                    .constData());
            return 1;
        case InstanceUnique::Issue::principale:
        case InstanceUnique::Issue::seule:
            break;
        }
        resserrerDossiersProgramme();
    }

    ServeursEssai serveurs;
    if (simulee) {
        auto lus = lireServeursEssai();
        if (const auto *refus = std::get_if<QString>(&lus)) {
            std::fprintf(stderr, "%s\n", refus->toUtf8().constData());
            return 2;
        }
        serveurs = std::get<ServeursEssai>(std::move(lus));
    }
    // Chaque port choisi une fois, ici : le bureau, ou la vérification.
    auto systeme =
        simulee ? plateforme::systemeVerification(serveurs.reseau())
                : plateforme::systemeLinux(arguments, QCoreApplication::applicationFilePath(), std::move(defauts));
    Localisation::creerPartagee(ChoixLangue::depuisValeurEnregistree(systeme.defauts->texte(Preferences::Cles::langue)),
                                QLocale::system().uiLanguages());
    Preferences preferences(*systeme.defauts);
    if (simulee)
        brancherServeursEssai(serveurs, systeme, preferences);

    int code = 0;
    {
        // Une vérification n'assemble le programme que si son étape le demande.
        ProgrammeEssai programme(systeme, [&systeme, &preferences](const Delegue::Parametres &parametres) {
            return std::make_unique<Delegue>(systeme, preferences, parametres);
        });
        if (const std::optional<int> fin = lancerModeEssai(programme, arguments)) {
            code = *fin;
        } else {
            // Les liens de connexion passés en arguments (l'entrée de bureau les donne ainsi) se traitent à la fin
            // du démarrage, les mal formés compris : les réglages le disent.
            QList<QUrl> liens;
            for (const QString &lien : InstanceUnique::liensDesArguments(arguments))
                liens.append(QUrl(lien, QUrl::StrictMode));
            Delegue::Parametres parametres = Delegue::lancement(*systeme.session, *systeme.horloge, std::move(liens));
            // L'icône du programme, avant la première fenêtre qui la montre.
            parametres.iconeEtTouchePretes = &IconeProgramme::poserSurLesFenetres;
            Delegue delegue(systeme, preferences, parametres);
            // Relancé sans lien, le programme montre ses réglages, comme une réouverture.
            // Le fil se coupe quand le délégué s'en va.
            QObject::connect(&instance, &InstanceUnique::relance, &delegue, [&delegue](const QList<QUrl> &recus) {
                if (recus.isEmpty())
                    delegue.rouvrir();
                else
                    delegue.ouvrirLiens(recus);
            });
            // La session part par SIGTERM : c'est une fin comme une autre, où Qt confie le presse-papiers que le
            // programme tient au gestionnaire de presse-papiers de la session.
            const ArretParSignal arret;
            code = application.exec();
        }
    }
    // Une lecture des applications ou des pages encore en cours lit les ports du système : elle finit avant
    // qu'ils ne partent. L'index de la maison, lui, arrête son parcours en partant.
    systeme.recherche.reset();
    QThreadPool::globalInstance()->waitForDone();
    return code;
}
