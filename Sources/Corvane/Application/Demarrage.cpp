#include "Corvane/Application/Demarrage.h"

#include "Version.h"

#include "Corvane/Application/AlerteMarque.h"
#include "Corvane/Application/Preferences.h"
#include "Corvane/Application/Trousseau.h"
#include "Corvane/Applis/SourceApplis.h"
#include "Corvane/Assistant/RelaisConnector.h"
#include "Corvane/Barre/CommandesSysteme.h"
#include "Corvane/Barre/ModeleBarre.h"
#include "Corvane/Compte/ClientCompte.h"
#include "Corvane/Compte/Compte.h"
#include "Corvane/Pages/SourcePagesWeb.h"
#include "Corvane/Raccourcis/Raccourcis.h"
#include "Corvane/TextesRapides/ColleurTexte.h"
#include "Corvane/TextesRapides/TextesRapides.h"
#include "CorvaneCore/Compte/ComptePimlet.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/Fondations/Langues.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Linux/Affichage.h"
#include "Plateforme/Systeme.h"

#include <QApplication>
#include <QPointer>
#include <QStandardPaths>
#include <QUrl>

#include <cstdio>
#include <cstring>

namespace corvane {

namespace {

// Ce que la barre classe vient des magasins : chaque fermeture tient son magasin faiblement et répond une
// valeur neutre quand il n'est plus là.
void brancherRaccourcis(ModeleBarre &modele, Raccourcis &raccourcis)
{
    QPointer<Raccourcis> magasin(&raccourcis);
    modele.raccourcisPerso = [magasin] { return magasin ? magasin->carnet().raccourcis : QList<RaccourciPerso>(); };
    modele.apprentissage = [magasin]() -> const Apprentissage * {
        return magasin ? &magasin->apprentissage() : nullptr;
    };
    modele.retenirChoix = [magasin](const QString &saisie, const QString &resultat) {
        if (magasin)
            magasin->retenir(saisie, resultat);
    };
    modele.creerRaccourci = [magasin](const std::optional<Resultat> &resultat) {
        if (magasin)
            magasin->nouveauPour(resultat);
    };
    // Le carnet ou les choix appris changent : les listes préparées se refont, hors de la frappe.
    QObject::connect(&raccourcis, &Raccourcis::carnetChange, &modele, &ModeleBarre::sourceChangee);
    QObject::connect(&raccourcis, &Raccourcis::apprentissageChange, &modele, &ModeleBarre::sourceChangee);
    modele.sourceChangee();
}

void brancherTextesRapides(ModeleBarre &modele, TextesRapides &textes)
{
    QPointer<TextesRapides> magasin(&textes);
    modele.textesRapides = [magasin] { return magasin ? magasin->carnet().textes : QList<TexteRapide>(); };
    modele.collerTexteRapide = [magasin](const TexteRapide &texte) {
        if (magasin)
            magasin->collerDepuisLaBarre(texte);
    };
    QObject::connect(&textes, &TextesRapides::carnetChange, &modele, &ModeleBarre::sourceChangee);
    modele.sourceChangee();
}

// Chaque ouverture de la barre demande une passe de synchro, après ce que l'ouverture faisait déjà.
void brancherCompte(ModeleBarre &modele, Compte &compte)
{
    QPointer<Compte> tenu(&compte);
    modele.quandOuverte = [avant = modele.quandOuverte, tenu] {
        avant();
        if (tenu)
            tenu->synchroniser(false);
    };
}

// Les liens de connexion reçus au lancement (l'entrée de bureau passe l'adresse en argument) sont lus en
// dernier, une fois tout le reste en place.
void recevoirLiensDuLancement(Compte &compte, const QStringList &arguments)
{
    for (const QString &argument : arguments.mid(1)) {
        const QUrl lien(argument, QUrl::StrictMode);
        if (!ClientCompte::jetonDuLien(lien))
            continue;
        qCInfo(Journal::general, "lien de connexion reçu");
        compte.recevoirLien(lien);
    }
}

} // namespace

int demarrer(int argc, char **argv)
{
    // Lu avant toute application Qt : la version se donne même sans affichage.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("%s %s (%d)\n", version::nom, version::numero, version::build);
            return 0;
        }
    }
    if (const auto raison = plateforme::raisonSansAffichage()) {
        std::fprintf(stderr, "pimlet : %s\n", raison->toLocal8Bit().constData());
        return 1;
    }

    QApplication application(argc, argv);
    // Le dossier des données porte l'identifiant de l'application.
    QCoreApplication::setApplicationName(QString::fromLatin1(version::identifiant));
    QGuiApplication::setApplicationDisplayName(QString::fromLatin1(version::nom));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(version::numero));
    QApplication::setQuitOnLastWindowClosed(false);

    auto systeme = plateforme::systemeLinux(QCoreApplication::arguments(), QCoreApplication::applicationFilePath());
    const Localisation &localisation = Localisation::creerPartagee(
        ChoixLangue::depuisValeurEnregistree(systeme.defauts->texte(Preferences::Cles::langue)),
        QLocale::system().uiLanguages());
    Preferences preferences(*systeme.defauts);

    // L'assistant sous le nom que l'utilisateur lui a donné, et son relais.
    const Agent agent = Agent::talvir().nomme(systeme.defauts->texte(Preferences::Cles::nomAssistant));
    Trousseau trousseau(*systeme.motsDePasse);
    RelaisConnector relais(agent, preferences.adresseRelais(), *systeme.transport, [&trousseau] {
        return trousseau.lire(Trousseau::service(), Trousseau::compteRelais.toString());
    });

    // Les sources se remplissent en fond ; la barre compose avec ce qu'elles ont, sans les attendre.
    SourceApplis applis(*systeme.horloge, SourceApplis::lectureDuSysteme(*systeme.catalogue));
    SourcePagesWeb pagesWeb(preferences, *systeme.horloge, SourcePagesWeb::lectureDesNavigateurs(*systeme.navigateurs));
    ModeleBarre modele(agent, relais, applis, pagesWeb,
                       {*systeme.horloge, *systeme.planificateur, *systeme.defauts, *systeme.recherche,
                        *systeme.espaceTravail, *systeme.pressePapiers, *systeme.catalogue, *systeme.montreur,
                        *systeme.avertisseur});

    // Les raccourcis et les choix appris, dans le dossier des données (~/.local/share/<identifiant>).
    Raccourcis raccourcis(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), localisation.langue(),
                          *systeme.horloge);
    brancherRaccourcis(modele, raccourcis);

    // Le compte, après les raccourcis qu'il synchronise ; la session d'un lancement précédent reprend.
    ClientCompte client(ServeurPimlet::adresse(), *systeme.transport);
    Compte compte(
        raccourcis, client, Trousseau::service(), Compte::identifiantDeCeMac(*systeme.machine, *systeme.session),
        {*systeme.horloge, *systeme.planificateur, *systeme.motsDePasse, *systeme.catalogue, *systeme.machine});
    compte.reprendre();
    brancherCompte(modele, compte);

    // Les textes rapides : proposés dans la barre, développés dans toutes les applications.
    auto colleur = std::make_shared<ColleurTexte>(*systeme.clavier, *systeme.pressePapiers, *systeme.planificateur,
                                                  *systeme.horloge);
    TextesRapides textes(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation), true, *systeme.clavier,
                         colleur, *systeme.planificateur, *systeme.horloge);
    brancherTextesRapides(modele, textes);

    // Les commandes suivent le texte tapé : les gestes du système, les applications à quitter, les disques.
    CommandesSysteme commandesSysteme(
        *systeme.applisOuvertes, *systeme.disques, *systeme.horloge,
        {*systeme.alimentation, *systeme.corbeille, *systeme.audio, *systeme.avertisseur, *systeme.planificateur});
    commandesSysteme.demanderConfirmation =
        [planificateur = systeme.planificateur](const CommandesSysteme::Confirmation &confirmation) {
            return FenetreAlerte::confirmer(confirmation, *planificateur);
        };
    modele.executerCommande = [&commandesSysteme](const QString &identifiant, std::function<void()> siExecutee) {
        if (!commandesSysteme.executer(identifiant, std::move(siExecutee)))
            qCInfo(Journal::general(), "commande sans suite : %s", qUtf8Printable(identifiant));
    };
    modele.commandes = [&commandesSysteme, &modele] {
        QList<ElementCommande> commandes{Raccourcis::elementNouveau(), TextesRapides::elementNouveau()};
        commandes += commandesSysteme.elements(modele.saisie());
        return commandes;
    };
    applis.rafraichirSiBesoin(localisation.langue());
    pagesWeb.rafraichirSiBesoin();
    recevoirLiensDuLancement(compte, QCoreApplication::arguments());
    return application.exec();
}

} // namespace corvane
