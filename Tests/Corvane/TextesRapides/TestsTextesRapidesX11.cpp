#include "commun/AttenteProcesseur.h"
#include "commun/ClientChampX11.h"
#include "commun/LecteurTerminal.h"
#include "commun/Patience.h"
#include "commun/ServeurX.h"

#include "Corvane/Barre/PiloteBarre.h"
#include "Corvane/Barre/Vues/ControleurBarre.h"
#include "Corvane/Reglages/FenetreSimple.h"
#include "Corvane/Reglages/Kit/ChampReglages.h"
#include "Corvane/Reglages/TextesRapides/FicheTexteRapide.h"
#include "Corvane/Reglages/TextesRapides/ListeTextesRapides.h"
#include "Corvane/Reglages/TextesRapides/VueReglagesTextesRapides.h"
#include "Corvane/TextesRapides/TextesRapides.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Linux/ActivationX11.h"
#include "Plateforme/Linux/ClavierX11.h"
#include "Plateforme/Linux/GestionnaireFenetresX11.h"
#include "Plateforme/Linux/HorlogeSysteme.h"
#include "Plateforme/Linux/PressePapiersX11.h"
#include "Plateforme/Simule/TempsVirtuel.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QList>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QUuid>
#include <QWindow>

#include <cstring>
#include <functional>
#include <list>
#include <map>
#include <optional>

using namespace corvane;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Sur un vrai serveur X avec openbox : une autre application (un vrai client, avec son champ de texte) a le
// clavier et xdotool tape comme une personne. Elle dit son texte, son curseur et son choix à chaque changement.
// Les pressions sont datées par l'horloge du système, les délais du magasin passent en temps virtuel.
class TextesRapidesSurX : public SurServeurXEtXdotool
{
protected:
    const TexteRapide rdv{QUuid::createUuid(), u"/rdv"_s, u"Rendez-vous le {curseur} à 10 h"_s, true};
    const TexteRapide sig{QUuid::createUuid(), u";sig"_s, u"Merci pour « {presse-papiers} »."_s, true};
    const TexteRapide ana{QUuid::createUuid(), u"zqsig"_s, u"Bien à vous, Ana"_s, true};

    QTemporaryDir dossier;
    plateforme::HorlogeSysteme horloge;
    plateforme::TempsVirtuel temps;
    std::unique_ptr<plateforme::ClavierX11> clavier;
    std::unique_ptr<plateforme::PressePapiersX11> presse;
    std::shared_ptr<ColleurTexte> colleur;
    std::unique_ptr<TextesRapides> magasin;
    ClientChampX11 autre;
    QString fenetreAutre;

    void SetUp() override
    {
        SurServeurXEtXdotool::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(serveur().demarrerGestionnaire()) << "openbox ne démarre pas";
        CarnetTextesRapides({rdv, sig, ana}).ecrire(dossier.filePath(u"textes-rapides.json"_s));
        clavier = std::make_unique<plateforme::ClavierX11>(horloge);
        ASSERT_TRUE(clavier->estDeConfiance());
        presse = std::make_unique<plateforme::PressePapiersX11>();
        colleur = std::make_shared<ColleurTexte>(*clavier, *presse, temps, horloge);
        magasin = std::make_unique<TextesRapides>(dossier.path(), true, *clavier, colleur, temps, horloge);
        ASSERT_TRUE(magasin->ecoute());

        ASSERT_TRUE(autre.lancer());
        fenetreAutre = QString::fromUtf8(xdotool({u"search"_s, u"--sync"_s, u"--name"_s, u"Champ d'essai"_s}))
                           .split(u'\n', Qt::SkipEmptyParts)
                           .value(0);
        ASSERT_FALSE(fenetreAutre.isEmpty());
        // Son champ a le clavier une fois sa fenêtre active.
        xdotool({u"windowactivate"_s, u"--sync"_s, fenetreAutre});
        ASSERT_TRUE(autre.attendre([&] { return autre.actif; })) << "l'autre application n'a pas le clavier";
    }

    void TearDown() override
    {
        autre.arreter();
        magasin.reset();
        ServeurX::rattraper();
    }

    // Le clavier va à l'autre application selon le serveur : ce qui se tape maintenant y arrive.
    bool autreAuClavier() const { return QString::fromUtf8(xdotool({u"getwindowfocus"_s})) == fenetreAutre; }

    // L'autre application reprend le clavier, comme sous un clic de l'utilisateur.
    void activerAutre()
    {
        xdotool({u"windowactivate"_s, u"--sync"_s, fenetreAutre});
        ASSERT_TRUE(attendreQue([&] { return autreAuClavier(); })) << "l'autre application n'a pas le clavier";
    }

    // xdotool tape, l'autre champ reçoit tout, puis le clavier a vu chaque pression brute.
    void taper(const QString &texte)
    {
        autre.lire();
        const QString avant = autre.texte;
        xdotool({u"type"_s, u"--delay"_s, u"15"_s, texte});
        ASSERT_TRUE(autre.attendre([&] { return autre.texte == avant + texte; })) << autre.texte.toStdString();
        clavier->synchroniser();
    }

    // Un « # » tapé au bout de l'autre champ, où aucun texte rapide n'en met : ce qui l'a précédé, un collage
    // compris, y est passé.
    void marquerLaFin()
    {
        xdotool({u"key"_s, u"End"_s});
        xdotool({u"type"_s, u"#"_s});
        ASSERT_TRUE(autre.attendre([&] { return autre.texte.contains(u'#'); })) << autre.texte.toStdString();
    }
};

// La boucle d'événements servie seule, le geste joué à son premier tour, jusqu'à la condition ; rend le plus long
// arrêt de la boucle pendant ce temps, rien si la condition n'est pas venue. Une minuterie qui revient toutes les
// deux millisecondes note l'écart entre deux de ses tours.
std::optional<std::chrono::milliseconds> plusLongArret(const std::function<void()> &geste,
                                                       const std::function<bool()> &condition)
{
    QEventLoop boucle;
    QElapsedTimer depuis;
    qint64 pire = 0;
    bool venue = false;
    QTimer battement;
    battement.setTimerType(Qt::PreciseTimer);
    battement.setInterval(2);
    std::chrono::nanoseconds enFile = attenteProcesseur::deCeFil();
    QObject::connect(&battement, &QTimer::timeout, &boucle, [&] {
        // Sans le temps que la machine chargée a laissé la boucle prête à tourner, faute de processeur libre.
        const std::chrono::nanoseconds file = attenteProcesseur::deCeFil();
        pire = std::max(pire, depuis.restart() -
                                  std::chrono::duration_cast<std::chrono::milliseconds>(file - enFile).count());
        enFile = file;
        if ((venue = condition()))
            boucle.quit();
    });
    QTimer::singleShot(borne::patience, &boucle, &QEventLoop::quit);
    QTimer::singleShot(0, &boucle, geste);
    battement.start();
    depuis.start();
    boucle.exec();
    if (!venue)
        return std::nullopt;
    return std::chrono::milliseconds(pire);
}

} // namespace

TEST_F(TextesRapidesSurX, LeMotTapeDevientLeTexteEtLePressePapiersRevient)
{
    const auto copieur = serveur().copier({{u"text/plain"_s, "copie de l'utilisateur"}});
    ServeurX::rattraper();
    Journal::Capture journal;

    taper(u"Bonjour /rdv"_s);
    // Le tour suivant de la boucle : le déclencheur colle.
    temps.avancer(0ms);
    const QString attendu = u"Bonjour Rendez-vous le  à 10 h"_s;
    ASSERT_TRUE(autre.attendre([&] { return autre.texte == attendu; })) << autre.texte.toStdString();
    ASSERT_TRUE(autre.attendre([&] { return autre.curseur == int(u"Bonjour Rendez-vous le "_s.size()); }))
        << autre.curseur;
    // Une application ordinaire, hors de la table des terminaux : Contrôle-V.
    EXPECT_TRUE(journal.mentionne(u"texte rapide collé par Ctrl+V")) << journal.lignes().size();
    // Nos propres touches ne sont pas reprises pour l'utilisateur.
    clavier->synchroniser();
    EXPECT_TRUE(magasin->surveillance().detecteur().tampon().isEmpty());

    // Lu par le champ : un quart de seconde plus tard, le presse-papiers de l'utilisateur revient.
    temps.avancer(250ms);
    EXPECT_EQ(serveur().lirePressePapiers(), QByteArray("copie de l'utilisateur"));
}

TEST_F(TextesRapidesSurX, LaMarqueDuPressePapiersPrendLaCopieDeLUtilisateur)
{
    const auto copieur = serveur().copier({{u"text/plain"_s, u"l'invitation"_s.toUtf8()}});
    ServeurX::rattraper();
    taper(u";sig"_s);
    temps.avancer(0ms);
    ASSERT_TRUE(autre.attendre([&] { return autre.texte == u"Merci pour « l'invitation »."_s; }))
        << autre.texte.toStdString();
    temps.avancer(250ms);
    EXPECT_EQ(serveur().lirePressePapiers(), u"l'invitation"_s.toUtf8());
}

TEST_F(TextesRapidesSurX, UnMotDansUnAutreOrdreResteTel)
{
    taper(u"Bonjour /rvd"_s);
    temps.avancer(1s);
    marquerLaFin();
    EXPECT_EQ(autre.texte, u"Bonjour /rvd#"_s);
}

TEST_F(TextesRapidesSurX, UnClicApresLeMotLeLaisseTel)
{
    taper(u"Bonjour /rdv"_s);
    // Le clic, dans le champ, arrive avant le tour de boucle du collage.
    xdotool({u"mousemove"_s, u"--sync"_s, u"--window"_s, fenetreAutre, u"300"_s, u"40"_s, u"click"_s, u"1"_s});
    clavier->synchroniser();
    temps.avancer(0ms);
    temps.avancer(2s);
    marquerLaFin();
    EXPECT_EQ(autre.texte, u"Bonjour /rdv#"_s);
}

TEST_F(TextesRapidesSurX, UneMajusculeEncoreTenueNeSelectionneRien)
{
    taper(u"Bonjour /RD"_s);
    // La dernière lettre tapée Maj tenue : la touche l'est encore quand le texte se colle.
    xdotool({u"keydown"_s, u"shift"_s});
    xdotool({u"key"_s, u"v"_s});
    ASSERT_TRUE(autre.attendre([&] { return autre.texte == u"Bonjour /RDV"_s; })) << autre.texte.toStdString();
    clavier->synchroniser();
    temps.avancer(0ms);
    const QString attendu = u"Bonjour Rendez-vous le  à 10 h"_s;
    ASSERT_TRUE(autre.attendre([&] { return autre.texte == attendu; })) << autre.texte.toStdString();
    ASSERT_TRUE(autre.attendre([&] { return autre.curseur == int(u"Bonjour Rendez-vous le "_s.size()); }));
    EXPECT_TRUE(autre.choix.isEmpty()) << autre.choix.toStdString();
    xdotool({u"keyup"_s, u"shift"_s});
}

// Les touches tapées dans nos fenêtres ne sont pas pour la surveillance : le mot y reste tel, le presse-papiers de
// l'utilisateur n'y bouge pas, et rien de ce qui y est tapé ne compte quand le clavier revient à l'autre
// application, où le mot se développe encore.
TEST_F(TextesRapidesSurX, DansNosFenetresLeMotResteTelEtLePressePapiersNeBougePas)
{
    RemplacementLocalisation enFrancais{LangueInterface::fr};
    const auto copieur = serveur().copier({{u"text/plain"_s, "copie de l'utilisateur"}});
    ServeurX::rattraper();
    const quint32 proprietaire = serveur().proprietairePressePapiers();
    ASSERT_NE(proprietaire, 0u);
    // Un début de mot dans l'autre application, avant de passer à nos fenêtres.
    taper(u"Bonjour /rd"_s);

    essais::PiloteBarre pilote{essais::PiloteBarre::fenetreDeLEssai};
    plateforme::ActivationX11 activation;
    plateforme::GestionnaireFenetresX11 fenetres;
    ControleurBarre barre(
        pilote.modele, [](std::optional<OngletReglages>) {}, activation, fenetres);
    auto *page = new VueReglagesTextesRapides(*magasin, temps, fenetres, std::nullopt);
    FenetreSimple reglages(u"Réglages de Pimlet"_s, page);
    // Montrés, puis un clic dans le champ, comme la main de l'utilisateur : le gestionnaire leur donne le clavier.
    const auto dansLesReglages = [&](const std::function<QLineEdit *()> &champ) -> QLineEdit * {
        reglages.montrer(true);
        EXPECT_TRUE(attendreQue([&] { return reglages.windowHandle() && reglages.windowHandle()->isExposed(); }));
        QLineEdit *ligne = champ();
        if (!ligne)
            return nullptr;
        const QPoint centre = ligne->mapToGlobal(ligne->rect().center());
        xdotool({u"mousemove"_s, u"--sync"_s, QString::number(centre.x()), QString::number(centre.y()), u"click"_s,
                 u"1"_s});
        EXPECT_TRUE(attendreQue([&] { return reglages.isActiveWindow() && ligne->hasFocus(); }))
            << "les réglages n'ont pas le clavier";
        return ligne;
    };
    // Qt voit le clavier partir un moment après le serveur : rouverte avant, la fenêtre ne se croirait pas active.
    const auto fermerReglages = [&] {
        reglages.hide();
        activerAutre();
        EXPECT_TRUE(attendreQue([] { return QGuiApplication::focusWindow() == nullptr; }));
    };
    struct Cas
    {
        const char *nom;
        std::function<QLineEdit *()> ouvrir;
        std::function<void()> fermer;
    };
    const QList<Cas> cas{
        {"le champ de la barre",
         [&]() -> QLineEdit * {
             barre.afficher();
             EXPECT_TRUE(attendreQue([&] { return barre.panneau().isActiveWindow(); }))
                 << "la barre n'a pas le clavier";
             return &barre.vue().saisie().champ();
         },
         [&] {
             xdotool({u"key"_s, u"Escape"_s});
             EXPECT_TRUE(attendreQue([&] { return !barre.estAffichee(); }));
             EXPECT_TRUE(attendreQue([&] { return autreAuClavier(); })) << "la barre n'a pas rendu le clavier";
         }},
        {"la recherche des textes rapides des réglages",
         [&] { return dansLesReglages([&] { return page->listeEtFiche()->liste()->champ()->ligne(); }); },
         fermerReglages},
        {"le mot de l'éditeur des réglages",
         [&] {
             magasin->montrer(TexteRapide{QUuid::createUuid(), {}, {}, true});
             return dansLesReglages([&]() -> QLineEdit * {
                 auto *fiche = qobject_cast<FicheTexteRapide *>(page->listeEtFiche()->colonneFiche());
                 return fiche ? fiche->champMot()->ligne() : nullptr;
             });
         },
         fermerReglages},
    };
    for (const Cas &un : cas) {
        SCOPED_TRACE(un.nom);
        QLineEdit *champ = un.ouvrir();
        ASSERT_NE(champ, nullptr);
        champ->setFocus();
        ASSERT_TRUE(attendreQue([&] { return champ->hasFocus(); }));
        xdotool({u"type"_s, u"--delay"_s, u"15"_s, u"/rdv"_s});
        ASSERT_TRUE(attendreQue([&] { return champ->text() == u"/rdv"_s; })) << champ->text().toStdString();
        clavier->synchroniser();
        // Le tour de boucle d'un déclenchement ; un collage parti serait vu par le serveur puis par le champ.
        temps.avancer(0ms);
        clavier->synchroniser();
        ServeurX::rattraper();
        temps.avancer(2s);
        ServeurX::rattraper();
        EXPECT_EQ(champ->text(), u"/rdv"_s);
        EXPECT_TRUE(magasin->surveillance().detecteur().tampon().isEmpty())
            << magasin->surveillance().detecteur().tampon().join(u'|').toStdString();
        EXPECT_EQ(serveur().proprietairePressePapiers(), proprietaire);
        EXPECT_EQ(serveur().lirePressePapiers(), QByteArray("copie de l'utilisateur"));
        un.fermer();
        if (HasFatalFailure())
            return;
    }

    // Revenue à l'autre application, la surveillance repart de zéro : le début de mot d'avant ne finit rien.
    taper(u"v"_s);
    temps.avancer(0ms);
    marquerLaFin();
    EXPECT_EQ(autre.texte, u"Bonjour /rdv#"_s);

    // Le mot entier s'y développe, et le presse-papiers de l'utilisateur revient.
    taper(u" /rdv"_s);
    temps.avancer(0ms);
    const QString attendu = u"Bonjour /rdv# Rendez-vous le  à 10 h"_s;
    ASSERT_TRUE(autre.attendre([&] { return autre.texte == attendu; })) << autre.texte.toStdString();
    temps.avancer(250ms);
    EXPECT_EQ(serveur().lirePressePapiers(), QByteArray("copie de l'utilisateur"));
}

// Une autre application tient PRIMARY ou le presse-papiers et n'y répond pas, le donne goutte à goutte, s'en va à
// la première demande, l'envoie par morceaux de 8 Mio sans fin, le fait grossir sans attendre d'être lue, annonce des
// cibles aux noms immenses ou noie le lecteur d'événements : dans un champ Qt comme dans xterm (qui colle PRIMARY par
// Maj-Inser), le texte arrive, et la boucle d'événements ne s'arrête jamais plus de 100 ms. Ce qui n'a pas pu être
// gardé n'est pas rendu, et le journal le dit ; le presse-papiers d'une application qui répond revient.
TEST_F(TextesRapidesSurX, UneProprietaireFigeeNeRetientNiLaBoucleNiLeTexte)
{
    const QString python = QStandardPaths::findExecutable(u"python3"_s);
    ASSERT_FALSE(python.isEmpty()) << "python3 manque (scripts/install-deps)";
    ASSERT_FALSE(QStandardPaths::findExecutable(u"xterm"_s).isEmpty()) << "xterm manque (scripts/install-deps)";
    // Dans le terminal, un petit programme écrit chaque octet reçu de son terminal brut dans un fichier.
    const QString lecteur = dossier.filePath(u"lecteur.py"_s);
    ASSERT_TRUE(ecrireLecteurTerminal(lecteur, false));
    const QByteArray developpe = ana.texte.toUtf8();
    const struct
    {
        const char *selection;
        const char *conduite;
        // Son texte se lit malgré tout, et revient.
        bool gardee = false;
    } proprietaires[] = {
        {"PRIMARY", "muette"},       {"PRIMARY", "goutte"},
        {"PRIMARY", "partie"},       {"CLIPBOARD", "muette"},
        {"CLIPBOARD", "goutte"},     {"CLIPBOARD", "incr-rapide"},
        {"PRIMARY", "incr-rapide"},  {"CLIPBOARD", "incr-ajout"},
        {"PRIMARY", "incr-ajout"},   {"CLIPBOARD", "cibles-longues", true},
        {"CLIPBOARD", "flot", true}, {"PRIMARY", "flot", true},
    };
    int numero = 0;
    for (const auto &proprietaire : proprietaires) {
        for (const bool terminal : {false, true}) {
            SCOPED_TRACE(std::string(proprietaire.selection) + " " + proprietaire.conduite +
                         (terminal ? " dans xterm" : " dans le champ"));
            const bool presseHostile = std::strcmp(proprietaire.selection, "CLIPBOARD") == 0;
            // Le presse-papiers d'une application qui répond, quand c'est PRIMARY qui est mal tenue.
            std::unique_ptr<Copieur> copieur;
            if (!presseHostile)
                copieur = serveur().copier({{u"text/plain"_s, "copie de l'utilisateur"}});
            QProcess hostile;
            hostile.start(QStringLiteral(PIMLET_PROPRIETAIRE_HOSTILE_X11),
                          {QString::fromLatin1(proprietaire.selection), QString::fromLatin1(proprietaire.conduite)});
            const auto finHostile = qScopeGuard([&] {
                hostile.kill();
                hostile.waitForFinished();
            });
            ASSERT_TRUE(attendreQue([&] { return hostile.canReadLine() && hostile.readLine() == "pret\n"; }))
                << hostile.readAllStandardError().toStdString();
            ServeurX::rattraper();
            Journal::Capture journal;

            std::function<bool()> arrive;
            QProcess xterm;
            const auto finTerminal = qScopeGuard([&] {
                xterm.kill();
                xterm.waitForFinished();
            });
            const QString fichier = dossier.filePath(u"recu-%1"_s.arg(++numero));
            const auto recu = [&] {
                QFile lu(fichier);
                return lu.open(QIODevice::ReadOnly) ? lu.readAll() : QByteArray();
            };
            QByteArray attenduTerminal;
            QString attenduChamp;
            if (terminal) {
                const QString titre = u"Terminal d'essai %1"_s.arg(numero);
                xterm.start(u"xterm"_s, {u"-T"_s, titre, u"-e"_s, python, lecteur, fichier});
                ASSERT_TRUE(xterm.waitForStarted(borne::patienceMs));
                const QString fenetre =
                    QString::fromUtf8(xdotool({u"search"_s, u"--sync"_s, u"--name"_s, titre})).section(u'\n', 0, 0);
                ASSERT_FALSE(fenetre.isEmpty());
                xdotool({u"windowactivate"_s, u"--sync"_s, fenetre});
                ASSERT_TRUE(attendreQue([&] { return QString::fromUtf8(xdotool({u"getwindowfocus"_s})) == fenetre; }));
                // Le fichier naît une fois le terminal brut : ce qui serait tapé avant serait jeté.
                ASSERT_TRUE(attendreQue([&] { return QFileInfo::exists(fichier); }));
                xdotool({u"type"_s, u"--delay"_s, u"30"_s, ana.mot});
                ASSERT_TRUE(attendreQue([&] { return recu() == ana.mot.toUtf8(); })) << recu().toStdString();
                clavier->synchroniser();
                arrive = [&] { return recu().endsWith(developpe); };
            } else {
                activerAutre();
                if (HasFatalFailure())
                    return;
                autre.lire();
                const QString avant = autre.texte;
                taper(u" "_s + ana.mot);
                attenduChamp = avant + u" "_s + ana.texte;
                arrive = [&] {
                    autre.lire();
                    return autre.texte == attenduChamp;
                };
            }

            // Le tour de boucle du déclencheur colle ; le texte arrive, la boucle n'a jamais attendu.
            const std::optional<std::chrono::milliseconds> arret = plusLongArret([&] { temps.avancer(0ms); }, arrive);
            ASSERT_TRUE(arret.has_value()) << recu().toStdString() << autre.texte.toStdString();
            EXPECT_LT(*arret, borne::absenceBoucle);
            if (terminal) {
                // Les cinq lettres du mot effacées par la touche d'effacement du terminal, puis le texte seul.
                const QByteArray octets = recu();
                ASSERT_GT(octets.size(), 5);
                const char effacement = octets.at(5);
                EXPECT_TRUE(effacement == '\x7f' || effacement == '\b') << int(effacement);
                EXPECT_EQ(octets, ana.mot.toUtf8() + QByteArray(5, effacement) + developpe);
            } else {
                EXPECT_EQ(autre.texte, attenduChamp);
            }
            // Un collage dans un terminal lit PRIMARY pour la rendre, ailleurs le presse-papiers ; jamais l'autre.
            if (presseHostile != terminal && !proprietaire.gardee) {
                EXPECT_TRUE(journal.mentionne(u"ce contenu ne sera pas rendu")) << journal.lignes().size();
            }

            // Lu : un quart de seconde plus tard, le presse-papiers revient s'il a pu être gardé.
            temps.avancer(250ms);
            ServeurX::rattraper();
            if (copieur) {
                EXPECT_EQ(serveur().lirePressePapiers(), QByteArray("copie de l'utilisateur"));
            } else if (proprietaire.gardee) {
                EXPECT_EQ(serveur().lirePressePapiers(), QByteArray("texte de l'autre"));
            }
            temps.avancer(2s);
            ServeurX::rattraper();
        }
    }
}

// Une personne a copié un gros texte (64 Mio) dans une application ordinaire, et en a choisi un autre (PRIMARY) :
// après un texte rapide dans xterm, qui colle l'une et prend l'autre le temps du collage, chacun revient entier,
// octet pour octet, et la boucle d'événements n'a jamais attendu pendant leur lecture.
TEST_F(TextesRapidesSurX, UnGrosContenuOrdinaireRevientEntierApresUnCollage)
{
    const QString python = QStandardPaths::findExecutable(u"python3"_s);
    ASSERT_FALSE(python.isEmpty()) << "python3 manque (scripts/install-deps)";
    ASSERT_FALSE(QStandardPaths::findExecutable(u"xterm"_s).isEmpty()) << "xterm manque (scripts/install-deps)";
    const QString lecteur = dossier.filePath(u"lecteur.py"_s);
    ASSERT_TRUE(ecrireLecteurTerminal(lecteur, false));
    constexpr qsizetype taille = qsizetype(64) << 20;
    const auto motif = [](char premier) {
        QByteArray octets(taille, Qt::Uninitialized);
        for (qsizetype i = 0; i < taille; ++i)
            octets[i] = char(premier + i % 26);
        return octets;
    };
    const QByteArray presseGros = motif('a');
    const QByteArray primaireGros = motif('A');
    std::list<QProcess> xclips;
    const auto finXclips = qScopeGuard([&] {
        for (QProcess &xclip : xclips) {
            xclip.kill();
            xclip.waitForFinished();
        }
    });
    for (const auto &paire : {std::pair{u"clipboard"_s, presseGros}, {u"primary"_s, primaireGros}}) {
        // Nommées à part : une liaison structurée ne se prend pas dans une lambda partout.
        const QString selection = paire.first;
        const QByteArray &octets = paire.second;
        QProcess &xclip = xclips.emplace_back();
        xclip.start(u"xclip"_s, {u"-quiet"_s, u"-selection"_s, selection, u"-i"_s});
        ASSERT_TRUE(xclip.waitForStarted(borne::patienceMs));
        xclip.write(octets);
        xclip.closeWriteChannel();
        ASSERT_TRUE(attendreQue([&] {
            return serveur()
                .executer(u"xclip"_s, {u"-o"_s, u"-selection"_s, selection, u"-t"_s, u"TARGETS"_s})
                .sortie.contains("UTF8_STRING");
        }));
    }
    const auto lire = [&](const QString &selection) {
        return serveur().executer(u"xclip"_s, {u"-o"_s, u"-selection"_s, selection}).sortie;
    };
    ServeurX::rattraper();

    const QString titre = u"Terminal d'essai gros"_s;
    const QString fichier = dossier.filePath(u"recu-gros"_s);
    QProcess xterm;
    const auto finTerminal = qScopeGuard([&] {
        xterm.kill();
        xterm.waitForFinished();
    });
    xterm.start(u"xterm"_s, {u"-T"_s, titre, u"-e"_s, python, lecteur, fichier});
    ASSERT_TRUE(xterm.waitForStarted(borne::patienceMs));
    const QString fenetre =
        QString::fromUtf8(xdotool({u"search"_s, u"--sync"_s, u"--name"_s, titre})).section(u'\n', 0, 0);
    ASSERT_FALSE(fenetre.isEmpty());
    xdotool({u"windowactivate"_s, u"--sync"_s, fenetre});
    ASSERT_TRUE(attendreQue([&] { return QString::fromUtf8(xdotool({u"getwindowfocus"_s})) == fenetre; }));
    ASSERT_TRUE(attendreQue([&] { return QFileInfo::exists(fichier); }));
    const auto recu = [&] {
        QFile lu(fichier);
        return lu.open(QIODevice::ReadOnly) ? lu.readAll() : QByteArray();
    };
    xdotool({u"type"_s, u"--delay"_s, u"30"_s, ana.mot});
    ASSERT_TRUE(attendreQue([&] { return recu() == ana.mot.toUtf8(); })) << recu().toStdString();
    clavier->synchroniser();

    const std::optional<std::chrono::milliseconds> arret =
        plusLongArret([&] { temps.avancer(0ms); }, [&] { return recu().endsWith(ana.texte.toUtf8()); });
    ASSERT_TRUE(arret.has_value()) << recu().toStdString();
    EXPECT_LT(*arret, borne::absenceBoucle);

    // Lu par xterm : un quart de seconde plus tard, les deux reviennent.
    temps.avancer(250ms);
    ServeurX::rattraper();
    temps.avancer(2s);
    ServeurX::rattraper();
    const QByteArray presseRendu = lire(u"clipboard"_s);
    EXPECT_TRUE(presseRendu == presseGros) << presseRendu.size();
    const QByteArray primaireRendue = lire(u"primary"_s);
    EXPECT_TRUE(primaireRendue == primaireGros) << primaireRendue.size();
}

namespace {

// Les sélections d'un collage mises à l'épreuve par d'autres applications (ProprietaireHostileX11), dans le champ
// de l'autre application (Contrôle-V, le presse-papiers) ou dans xterm (Maj-Inser, PRIMARY).
class SelectionsDuCollageSurX : public TextesRapidesSurX
{
protected:
    std::list<QProcess> proprietaires;
    std::map<const QProcess *, QByteArray> sorties;
    QProcess xterm;
    QString fichier;
    QString avantChamp;
    int numero = 0;

    void TearDown() override
    {
        arreter();
        TextesRapidesSurX::TearDown();
    }

    void arreter()
    {
        for (QProcess &processus : proprietaires) {
            processus.kill();
            processus.waitForFinished();
        }
        proprietaires.clear();
        sorties.clear();
        xterm.kill();
        xterm.waitForFinished();
    }

    // Une propriétaire qui a pris sa sélection, ou qui attend sa ligne pour la prendre (`plusTard`).
    QProcess *proprietaire(const char *selection, const char *conduite, bool plusTard = false)
    {
        QProcess &processus = proprietaires.emplace_back();
        QStringList arguments{QString::fromLatin1(selection), QString::fromLatin1(conduite)};
        if (plusTard)
            arguments.append(u"plus-tard"_s);
        processus.start(QStringLiteral(PIMLET_PROPRIETAIRE_HOSTILE_X11), arguments);
        if (!attendreQue([&] { return sortie(processus).contains(plusTard ? "attend\n" : "pret\n"); }))
            return nullptr;
        ServeurX::rattraper();
        return &processus;
    }

    // Tout ce que la propriétaire a écrit jusqu'ici.
    QByteArray sortie(QProcess &processus)
    {
        QByteArray &lue = sorties[&processus];
        lue += processus.readAllStandardOutput();
        return lue;
    }

    QByteArray lireSelection(const char *selection) const
    {
        return serveur()
            .executer(u"xclip"_s, {u"-o"_s, u"-selection"_s, QString::fromLatin1(selection).toLower()})
            .sortie;
    }

    QByteArray recu() const
    {
        QFile lu(fichier);
        return lu.open(QIODevice::ReadOnly) ? lu.readAll() : QByteArray();
    }

    // Le mot du texte rapide tapé dans xterm ou dans le champ de l'autre application, qui a le clavier.
    void taperLeMot(bool terminal)
    {
        if (!terminal) {
            activerAutre();
            if (HasFatalFailure())
                return;
            autre.lire();
            avantChamp = autre.texte + u" "_s + ana.mot;
            taper(u" "_s + ana.mot);
            return;
        }
        const QString python = QStandardPaths::findExecutable(u"python3"_s);
        ASSERT_FALSE(python.isEmpty()) << "python3 manque (scripts/install-deps)";
        const QString lecteur = dossier.filePath(u"lecteur.py"_s);
        ASSERT_TRUE(ecrireLecteurTerminal(lecteur, false));
        const QString titre = u"Terminal des sélections %1"_s.arg(++numero);
        fichier = dossier.filePath(u"recu-selections-%1"_s.arg(numero));
        xterm.start(u"xterm"_s, {u"-T"_s, titre, u"-e"_s, python, lecteur, fichier});
        ASSERT_TRUE(xterm.waitForStarted(borne::patienceMs));
        const QString fenetre =
            QString::fromUtf8(xdotool({u"search"_s, u"--sync"_s, u"--name"_s, titre})).section(u'\n', 0, 0);
        ASSERT_FALSE(fenetre.isEmpty());
        xdotool({u"windowactivate"_s, u"--sync"_s, fenetre});
        ASSERT_TRUE(attendreQue([&] { return QString::fromUtf8(xdotool({u"getwindowfocus"_s})) == fenetre; }));
        ASSERT_TRUE(attendreQue([&] { return QFileInfo::exists(fichier); }));
        xdotool({u"type"_s, u"--delay"_s, u"30"_s, ana.mot});
        ASSERT_TRUE(attendreQue([&] { return recu() == ana.mot.toUtf8(); })) << recu().toStdString();
        clavier->synchroniser();
    }

    // Rien n'a été collé ni effacé : le mot reste tel.
    void leMotResteTel(bool terminal)
    {
        if (terminal) {
            EXPECT_EQ(recu(), ana.mot.toUtf8());
        } else {
            autre.lire();
            EXPECT_EQ(autre.texte, avantChamp);
        }
    }

    bool collageFini(const Journal::Capture &journal) const
    {
        return journal.mentionne(u"texte rapide abandonné") || journal.mentionne(u"texte rapide collé");
    }
};

} // namespace

// La personne copie autre chose pendant que le programme lit l'ancien contenu d'une propriétaire lente : sa nouvelle
// copie lui reste, rien n'y est rendu par-dessus, et le collage n'a pas lieu. Le presse-papiers dans un champ,
// PRIMARY dans xterm.
TEST_F(SelectionsDuCollageSurX, UneCopieFaitePendantLaLectureResteALaPersonne)
{
    for (const bool terminal : {false, true}) {
        const char *selection = terminal ? "PRIMARY" : "CLIPBOARD";
        SCOPED_TRACE(selection);
        QProcess *lente = proprietaire(selection, "goutte");
        ASSERT_NE(lente, nullptr);
        QProcess *personne = proprietaire(selection, "morceaux", true);
        ASSERT_NE(personne, nullptr);
        taperLeMot(terminal);
        if (HasFatalFailure())
            return;
        Journal::Capture journal;
        temps.avancer(0ms);
        // L'ancien contenu se lit : la personne copie.
        ASSERT_TRUE(attendreQue([&] { return sortie(*lente).contains("demande\n"); }));
        personne->write("\n");
        personne->waitForBytesWritten(borne::patienceMs);
        ASSERT_TRUE(attendreQue([&] { return sortie(*personne).contains("pret\n"); }));
        ASSERT_TRUE(attendreQue([&] { return collageFini(journal); }));
        EXPECT_TRUE(journal.mentionne(u"texte rapide abandonné : la sélection du collage a changé pendant sa lecture"));
        temps.avancer(250ms);
        temps.avancer(2s);
        ServeurX::rattraper();
        EXPECT_FALSE(sortie(*personne).contains("perdue"));
        EXPECT_EQ(lireSelection(selection), QByteArray("texte bien lent"));
        leMotResteTel(terminal);
        arreter();
    }
}

// Une application reprend les deux sélections chaque milliseconde, ou sitôt perdues : son texte n'est jamais collé
// pour le texte rapide ; le collage n'a pas lieu, et le journal le dit.
TEST_F(SelectionsDuCollageSurX, UneApplicationQuiRepritLaSelectionNeFaitPasCollerSonTexte)
{
    for (const char *conduite : {"reprise", "reprise-perdue"}) {
        for (const bool terminal : {false, true}) {
            SCOPED_TRACE(std::string(conduite) + (terminal ? " dans xterm" : " dans le champ"));
            ASSERT_NE(proprietaire("CLIPBOARD", conduite), nullptr);
            taperLeMot(terminal);
            if (HasFatalFailure())
                return;
            Journal::Capture journal;
            temps.avancer(0ms);
            ASSERT_TRUE(attendreQue([&] { return collageFini(journal); }));
            EXPECT_TRUE(journal.mentionne(u"texte rapide abandonné")) << journal.lignes().size();
            temps.avancer(250ms);
            temps.avancer(2s);
            ServeurX::rattraper();
            leMotResteTel(terminal);
            arreter();
        }
    }
}

// Le collage ne lit ni ne prend la sélection que son geste ne lit pas : PRIMARY sous Contrôle-V dans un champ, le
// presse-papiers sous Maj-Inser dans xterm, qui quel qu'en soit le contenu n'est pas touché. L'autre revient.
TEST_F(SelectionsDuCollageSurX, LaSelectionQueLeGesteNeLitPasNEstPasTouchee)
{
    for (const bool terminal : {false, true}) {
        SCOPED_TRACE(terminal ? "dans xterm" : "dans le champ");
        QProcess *presse = proprietaire("CLIPBOARD", "morceaux");
        ASSERT_NE(presse, nullptr);
        QProcess *primaire = proprietaire("PRIMARY", "morceaux");
        ASSERT_NE(primaire, nullptr);
        taperLeMot(terminal);
        if (HasFatalFailure())
            return;
        Journal::Capture journal;
        temps.avancer(0ms);
        if (terminal) {
            ASSERT_TRUE(attendreQue([&] { return recu().endsWith(ana.texte.toUtf8()); })) << recu().toStdString();
        } else {
            ASSERT_TRUE(autre.attendre([&] { return autre.texte.endsWith(ana.texte); })) << autre.texte.toStdString();
        }
        temps.avancer(250ms);
        temps.avancer(2s);
        ServeurX::rattraper();
        QProcess &intacte = terminal ? *presse : *primaire;
        EXPECT_FALSE(sortie(intacte).contains("perdue"));
        EXPECT_FALSE(sortie(intacte).contains("demande"));
        QProcess &prise = terminal ? *primaire : *presse;
        EXPECT_TRUE(sortie(prise).contains("perdue"));
        EXPECT_EQ(lireSelection(terminal ? "PRIMARY" : "CLIPBOARD"), QByteArray("texte bien lent"));
        arreter();
    }
}
