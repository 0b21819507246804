#include "commun/BureauOpenbox.h"
#include "commun/Patience.h"

#include "Corvane/Fenetres/LecteurFenetres.h"
#include "Corvane/Fenetres/RangeurFenetres.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Linux/Attente.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Mène une tâche du lecteur à son terme sur la vraie boucle d'événements.
template <typename T>
T menerSurX(QCoro::Task<T> tache)
{
    const auto issue = terminer(std::move(tache));
    EXPECT_TRUE(issue.finie);
    return issue.valeur.value_or(T());
}

// Un bureau X avec openbox, et le lecteur sur le vrai serveur.
class RangementSurX : public SurBureauOpenbox
{
protected:
    void TearDown() override
    {
        for (auto &client : clients) {
            client->kill();
            client->waitForFinished();
        }
        for (const qint32 pid : lances)
            ::kill(pid, SIGKILL);
    }

    std::optional<corvane::AppliOuverte> appliDe(qint64 pid) const
    {
        for (const auto &appli : lecteur.applisOuvertes()) {
            if (appli.pid == pid)
                return appli;
        }
        return std::nullopt;
    }

    // Lance la fenêtre d'essai et attend que le gestionnaire la gère.
    corvane::AppliOuverte lancer(const QStringList &arguments = {})
    {
        auto client = std::make_unique<QProcess>();
        client->start(QStringLiteral(PIMLET_FENETRE_X11), arguments);
        EXPECT_TRUE(client->waitForReadyRead(borne::patienceMs)) << "la fenêtre d'essai ne démarre pas";
        const qint64 pid = client->processId();
        clients.push_back(std::move(client));
        // Listée par le serveur, qu'elle soit à ranger ou non.
        EXPECT_TRUE(borne::attendreQue([&] {
            const auto applis = serveurFenetres.applis();
            return std::any_of(applis.cbegin(), applis.cend(), [&](const auto &a) { return a.pid == pid; });
        })) << "la fenêtre n'apparaît pas dans _NET_CLIENT_LIST";
        return appliDe(pid).value_or(corvane::AppliOuverte{static_cast<qint32>(pid), {}, {}});
    }

    QList<corvane::FenetreAX> fenetresDe(const corvane::AppliOuverte &appli) const
    {
        return menerSurX(lecteur.fenetres({appli}));
    }

    std::vector<std::unique_ptr<QProcess>> clients;
    QList<qint32> lances;
};

// Le rangement rendu attendable par `terminer`, qui veut une valeur.
QCoro::Task<bool> rangementEntierSurX(corvane::RangeurFenetres &rangeur)
{
    // Une tâche nommée : g++ 12 détruirait deux fois un temporaire de l'expression attendue.
    QCoro::Task<> rangement = rangeur.rangerSansVerrou(std::nullopt, false, false, {});
    co_await std::move(rangement);
    co_return true;
}

// L'ouverture des pages rendue attendable par `terminer`.
QCoro::Task<std::optional<QString>> pagesSurX(corvane::RangeurFenetres &rangeur, QString navigateur,
                                              QList<corvane::PageSetup> pages)
{
    QCoro::Task<std::optional<QString>> ouverture = rangeur.ouvrirPages(std::move(navigateur), std::move(pages));
    co_return co_await std::move(ouverture);
}

} // namespace

TEST_F(RangementSurX, UneFenetreVaDansUneCaseDeLaGrilleEtSeRelitAuMemeEndroit)
{
    const auto appli = lancer();
    EXPECT_EQ(appli.identifiant, u"org.exemple.Rangee.desktop"_s);
    EXPECT_EQ(appli.nom, u"Rangée"_s);
    const auto fenetres = fenetresDe(appli);
    ASSERT_EQ(fenetres.size(), 1);
    EXPECT_EQ(fenetres[0].titre, u"Fenêtre d'essai"_s);
    EXPECT_EQ(fenetres[0].appli, appli.identifiant);

    const auto ecrans = corvane::Ecrans(serveurFenetres).decrire();
    ASSERT_FALSE(ecrans.isEmpty());
    EXPECT_EQ(ecrans[0].cadre.topLeft(), QPointF(0, 0));
    EXPECT_FALSE(ecrans[0].identifiant.isEmpty());
    // La case en bas à droite d'une grille de deux sur deux.
    const QRectF utile = ecrans[0].cadreUtile;
    const QRectF cible(utile.x() + utile.width() / 2, utile.y() + utile.height() / 2, utile.width() / 2,
                       utile.height() / 2);
    const auto relus = menerSurX(lecteur.placer({{fenetres[0], cible}}));
    ASSERT_EQ(relus.size(), 1);
    ASSERT_TRUE(relus[0].has_value());
    EXPECT_TRUE(cadresProches(*relus[0], cible))
        << "relu " << relus[0]->x() << "," << relus[0]->y() << " " << relus[0]->width() << "x" << relus[0]->height();
    // Une nouvelle lecture voit la fenêtre là où le gestionnaire l'a mise, décorations comprises.
    const auto relues = fenetresDe(appli);
    ASSERT_EQ(relues.size(), 1);
    EXPECT_TRUE(cadresProches(relues[0].cadre, cible));
}

// Le titre qu'un autre programme donne à sa fenêtre arrive nettoyé : ni échappement, ni contrôle, ni retournement.
TEST_F(RangementSurX, LeTitreDUneFenetreArriveNettoye)
{
    const auto appli = lancer();
    const auto fenetres = serveur().executer(u"xdotool"_s, {u"search"_s, u"--pid"_s, QString::number(appli.pid)});
    const QString fenetre = QString::fromLatin1(fenetres.sortie.trimmed().split('\n').value(0));
    ASSERT_FALSE(fenetre.isEmpty());
    const QString titre = u"\x1b[2JEVIL\u202E\x07 \x1b]0;vol\x07titre"_s;
    ASSERT_EQ(serveur()
                  .executer(u"xprop"_s, {u"-id"_s, fenetre, u"-f"_s, u"_NET_WM_NAME"_s, u"8u"_s, u"-set"_s,
                                         u"_NET_WM_NAME"_s, titre})
                  .code,
              0);
    QString lu;
    EXPECT_TRUE(borne::attendreQue([&] {
        const auto relues = fenetresDe(appli);
        lu = relues.isEmpty() ? QString() : relues[0].titre;
        return lu != u"Fenêtre d'essai"_s && !lu.isEmpty();
    })) << "le titre ne change pas";
    EXPECT_EQ(lu, u"EVIL titre"_s);
}

TEST_F(RangementSurX, UneFenetreSurUnAutreBureauEstCompteeHorsDeLEcran)
{
    const auto appli = lancer();
    const auto fenetres = serveur().executer(u"xdotool"_s, {u"search"_s, u"--pid"_s, QString::number(appli.pid)});
    const QString fenetre = QString::fromLatin1(fenetres.sortie.trimmed().split('\n').value(0));
    ASSERT_FALSE(fenetre.isEmpty());
    EXPECT_TRUE(menerSurX(lecteur.pidsAvecFenetresHorsBureau({appli.pid})).isEmpty());

    ASSERT_EQ(serveur().executer(u"xdotool"_s, {u"set_num_desktops"_s, u"2"_s}).code, 0);
    ASSERT_EQ(serveur().executer(u"xdotool"_s, {u"set_desktop_for_window"_s, fenetre, u"1"_s}).code, 0);
    EXPECT_TRUE(borne::attendreQue([&] { return fenetresDe(appli).isEmpty(); }))
        << "la fenêtre reste parmi celles du bureau courant";
    EXPECT_EQ(menerSurX(lecteur.pidsAvecFenetresHorsBureau({appli.pid})), (QHash<qint32, int>{{appli.pid, 1}}));
}

TEST_F(RangementSurX, MasquerPuisMontrerUneApplication)
{
    const auto appli = lancer();
    const auto masquee = [&] {
        for (const auto &a : serveurFenetres.applis()) {
            if (a.pid == appli.pid)
                return a.masquee;
        }
        return false;
    };
    EXPECT_FALSE(masquee());
    serveurFenetres.masquer(appli.pid);
    EXPECT_TRUE(borne::attendreQue(masquee)) << "la fenêtre n'est pas réduite";
    EXPECT_EQ(menerSurX(lecteur.nombreReduites(appli.pid)), 1);
    // Réduite, elle n'est plus parmi les fenêtres à ranger, mais existe hors de l'écran.
    EXPECT_TRUE(fenetresDe(appli).isEmpty());
    EXPECT_EQ(menerSurX(lecteur.pidsAvecFenetresHorsBureau({appli.pid})).value(appli.pid), 1);

    serveurFenetres.montrer(appli.pid);
    EXPECT_TRUE(borne::attendreQue([&] { return !masquee(); })) << "la fenêtre reste réduite";
    EXPECT_EQ(fenetresDe(appli).size(), 1);
    EXPECT_EQ(menerSurX(lecteur.nombreReduites(appli.pid)), 0);
}

TEST_F(RangementSurX, SeulesLesFenetresOrdinairesSontLues)
{
    const auto ordinaire = lancer();
    const auto outil = lancer({u"outil"_s, u"-name"_s, u"essai-outil"_s});
    // Un simple panneau d'outils : ni une application à ranger, ni une fenêtre à placer.
    EXPECT_FALSE(appliDe(outil.pid).has_value());
    EXPECT_TRUE(fenetresDe({outil.pid, u"outil"_s, u"outil"_s}).isEmpty());
    EXPECT_EQ(fenetresDe(ordinaire).size(), 1);
}

TEST_F(RangementSurX, LanceUneEntreeDeBureauAvecSesArgumentsSansShell)
{
    EXPECT_FALSE(serveurFenetres.emplacement(u"org.exemple.Absente.desktop"_s).has_value());
    EXPECT_TRUE(menerSurX(serveurFenetres.lancer(u"org.exemple.Absente.desktop"_s, {})).has_value());

    const QList<qint32> avant = [&] {
        QList<qint32> pids;
        for (const auto &a : lecteur.applisOuvertes())
            pids.append(a.pid);
        return pids;
    }();
    // Un argument qu'un shell découperait et développerait.
    const QString argument = u"$(touch /tmp/jamais) ; essai"_s;
    const auto issue =
        menerSurX(serveurFenetres.lancer(u"org.exemple.Rangee.desktop"_s, {u"-name"_s, u"lancee"_s, argument}));
    EXPECT_EQ(issue, std::nullopt);
    std::optional<corvane::AppliOuverte> lancee;
    EXPECT_TRUE(borne::attendreQue([&] {
        for (const auto &a : lecteur.applisOuvertes()) {
            if (!avant.contains(a.pid) && a.identifiant == u"org.exemple.Rangee.desktop"_s)
                lancee = a;
        }
        return lancee.has_value();
    })) << "l'application lancée n'apparaît pas";
    if (!lancee)
        return;
    lances.append(lancee->pid);
    QFile ligne(u"/proc/%1/cmdline"_s.arg(lancee->pid));
    ASSERT_TRUE(ligne.open(QIODevice::ReadOnly));
    const auto arguments = ligne.readAll().split('\0');
    EXPECT_TRUE(arguments.contains(argument.toUtf8()));
    EXPECT_TRUE(arguments.contains(QByteArray("lancee")));
    // Comme des lanceurs du bureau : chez l'utilisateur, sans nos sorties.
    EXPECT_EQ(QFileInfo(u"/proc/%1/cwd"_s.arg(lancee->pid)).symLinkTarget(), QDir::homePath());
    for (const int descripteur : {0, 1, 2})
        EXPECT_EQ(QFileInfo(u"/proc/%1/fd/%2"_s.arg(lancee->pid).arg(descripteur)).symLinkTarget(), u"/dev/null"_s)
            << descripteur;
}

// Un rangement entier par le rangeur : une règle d'une case range la fenêtre d'essai en une tentative.
TEST_F(RangementSurX, UneRegleRangeLaFenetreDansSaCaseEnUneTentative)
{
    // Le rapport se lit en français, quelle que soit la langue de la machine.
    const corvane::RemplacementLocalisation francais(corvane::LangueInterface::fr);
    const auto appli = lancer();
    const QList<corvane::EcranDecrit> ecrans = corvane::Ecrans(serveurFenetres).decrire();
    ASSERT_FALSE(ecrans.isEmpty());

    // La case en haut à gauche d'une grille de deux sur deux.
    corvane::RegleGrille regle;
    regle.id = QUuid::createUuid();
    regle.nom = u"Quart"_s;
    regle.ecran = ecrans[0].identifiant;
    regle.colonnes = 2;
    regle.lignes = 2;
    regle.cases = {corvane::CibleFenetre{
        QUuid::createUuid(), u"org.exemple.Rangee.desktop"_s, {}, corvane::CibleFenetre::ModeTitre::contient}};
    corvane::ReglagesFenetres reglagesFenetres;
    reglagesFenetres.regles = {regle};
    QTemporaryDir reglages;
    const QString fichier = reglages.filePath(u"fenetres.json"_s);
    reglagesFenetres.ecrire(fichier);
    const QRectF cible = corvane::Grille::cases(corvane::Grille::zone(ecrans[0], 0, {}), 2, 2).value(0);

    RangeurSurBureau surBureau(serveurFenetres, planificateur, fichier);
    corvane::RangeurFenetres &rangeur = surBureau.rangeur;
    const auto issue = terminer(rangementEntierSurX(rangeur), borne::patience);
    ASSERT_TRUE(issue.finie);
    ASSERT_TRUE(rangeur.rapport());
    EXPECT_EQ(rangeur.rapport()->lignes, QStringList{u"Fenêtres placées : 1"_s});
    EXPECT_TRUE(rangeur.rapport()->problemes.isEmpty()) << rangeur.rapport()->problemes.join(u'\n').toStdString();

    const auto fenetres = fenetresDe(appli);
    ASSERT_EQ(fenetres.size(), 1);
    EXPECT_TRUE(cadresProches(fenetres[0].cadre, cible));
}

// Les pages d'un espace partent à l'entrée de bureau de leur navigateur, en arguments, sans shell ni activation.
TEST_F(RangementSurX, LesPagesPartentALEntreeDeBureauDuNavigateurEnArguments)
{
    // Un navigateur d'essai qui note ses arguments, un par ligne, d'un seul coup.
    const QString notes = donnees.filePath(u"arguments"_s);
    const QString programme = donnees.filePath(u"navigateur"_s);
    QFile script(programme);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(u"#!/bin/sh\nprintf '%s\\n' \"$@\" > '%1.tmp' && mv '%1.tmp' '%1'\n"_s.arg(notes).toUtf8());
    script.close();
    ASSERT_TRUE(script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    QFile entree(donnees.filePath(u"applications/org.exemple.Navigateur.desktop"_s));
    ASSERT_TRUE(entree.open(QIODevice::WriteOnly));
    entree.write(u"[Desktop Entry]\nType=Application\nName=Navigateur\nExec=%1 --nouvelle-fenetre %U\n"_s.arg(programme)
                     .toUtf8());
    entree.close();

    QTemporaryDir reglages;
    RangeurSurBureau surBureau(serveurFenetres, planificateur, reglages.filePath(u"fenetres.json"_s));
    corvane::RangeurFenetres &rangeur = surBureau.rangeur;
    const QString navigateur = u"org.exemple.Navigateur.desktop"_s;
    // Des caractères qu'un shell lirait : ils arrivent tels quels.
    const QStringList adresses{u"https://exemple.org/a?b=1&c=$(touch%20jamais);d"_s, u"https://exemple.org/deux"_s};
    QList<corvane::PageSetup> pages;
    for (const QString &adresse : adresses)
        pages.append(corvane::PageSetup{*corvane::Adresse::analyser(adresse), {}, navigateur});

    const auto issue = terminer(pagesSurX(rangeur, navigateur, pages), borne::patience);
    ASSERT_TRUE(issue.finie);
    EXPECT_EQ(issue.valeur.value_or(u"?"_s), std::nullopt);
    ASSERT_TRUE(borne::attendreQue([&] { return QFile::exists(notes); })) << "le navigateur d'essai n'a rien noté";
    QFile lues(notes);
    ASSERT_TRUE(lues.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(lues.readAll()).split(u'\n', Qt::SkipEmptyParts),
              QStringList{u"--nouvelle-fenetre"_s} + adresses);
    EXPECT_FALSE(QFile::exists(donnees.filePath(u"jamais"_s)));

    // Un navigateur sans entrée de bureau : le problème le nomme, rien ne part.
    const auto absent = terminer(pagesSurX(rangeur, u"org.exemple.Absent.desktop"_s, pages), borne::patience);
    ASSERT_TRUE(absent.finie);
    EXPECT_EQ(
        absent.valeur.value_or(std::nullopt),
        std::optional<QString>(
            corvane::Localisation::texte(u"%1 n'est pas installée sur ce Mac.").arg(u"org.exemple.Absent.desktop"_s)));
}
