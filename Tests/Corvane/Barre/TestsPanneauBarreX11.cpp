#include "commun/Patience.h"
#include "commun/ServeurX.h"

#include "Corvane/Barre/PiloteBarre.h"
#include "Corvane/Barre/Vues/ControleurBarre.h"
#include "Corvane/Barre/Vues/VueResultats.h"
#include "Corvane/Socle/AlerteMarque.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Linux/ActivationX11.h"
#include "Plateforme/Linux/GestionnaireFenetresX11.h"
#include "Plateforme/Simule/SourceIconesSimulee.h"
#include "Plateforme/Simule/TempsVirtuel.h"

#include <QKeyEvent>
#include <QProcess>
#include <QStandardPaths>
#include <QWindow>

#include <signal.h>

using namespace corvane;
using namespace Qt::StringLiterals;

namespace {

// La vraie barre sur un vrai bureau X avec un gestionnaire de fenêtres : une autre application a le
// clavier, la barre s'ouvre sous la souris, prend les touches que tape xdotool et rend le clavier en se
// fermant.
class BarreSurX : public SurServeurXEtXdotool
{
protected:
    void SetUp() override
    {
        SurServeurXEtXdotool::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(serveur().demarrerGestionnaire()) << "openbox ne démarre pas";

        fenetreAutre = lancer(autre);
        ASSERT_NE(fenetreAutre, 0u);
        xdotool({u"windowactivate"_s, u"--sync"_s, QString::number(fenetreAutre)});
        ASSERT_EQ(fenetreActive(), fenetreAutre);
    }

    // Une autre application à fenêtre ; rend sa fenêtre une fois visible.
    quint64 lancer(QProcess &processus)
    {
        processus.start(QStringLiteral(PIMLET_FENETRE_X11), {});
        EXPECT_TRUE(processus.waitForReadyRead(borne::patienceMs)) << "la fenêtre d'essai ne démarre pas";
        const auto trouvee =
            xdotool({u"search"_s, u"--sync"_s, u"--onlyvisible"_s, u"--pid"_s, QString::number(processus.processId())});
        return trouvee.split('\n').value(0).toULongLong();
    }

    void TearDown() override
    {
        controleur.reset();
        for (QProcess *p : {&autre, &troisieme}) {
            p->kill();
            p->waitForFinished();
        }
        ServeurX::rattraper();
    }

    // 0 quand aucune fenêtre n'est active (un instant, pendant qu'une fenêtre se ferme).
    quint64 fenetreActive() const
    {
        return serveur().executer(u"xdotool"_s, {u"getactivewindow"_s}).sortie.trimmed().toULongLong();
    }

    RemplacementLocalisation francais{LangueInterface::fr};
    essais::PiloteBarre barre{essais::PiloteBarre::fenetreDeLEssai};
    plateforme::ActivationX11 activation;
    plateforme::GestionnaireFenetresX11 fenetres;
    QList<std::optional<OngletReglages>> reglages;
    std::unique_ptr<ControleurBarre> controleur = std::make_unique<ControleurBarre>(
        barre.modele, [this](std::optional<OngletReglages> onglet) { reglages.append(onglet); }, activation, fenetres);
    QProcess autre;
    QProcess troisieme;
    quint64 fenetreAutre = 0;
};

TEST_F(BarreSurX, SOuvreSousLaSourisPrendLesTouchesEtRendLeClavier)
{
    xdotool({u"mousemove"_s, u"--sync"_s, u"900"_s, u"500"_s});
    EXPECT_EQ(activation.fenetreActive(), fenetreAutre);

    controleur->afficher();
    PanneauBarre &panneau = controleur->panneau();
    const quint64 fenetreBarre = panneau.winId();
    ASSERT_TRUE(attendreQue([&] { return fenetreActive() == fenetreBarre && panneau.isActiveWindow(); }))
        << "la barre n'a pas pris le clavier";

    // Un seul écran de 1280 × 800 sans barre du bureau : centrée, son haut à 24 % de 800.
    EXPECT_TRUE(attendreQue([&] { return cadre(fenetreBarre).topLeft() == QPoint(640 - 340, 192); }))
        << cadre(fenetreBarre).x() << ", " << cadre(fenetreBarre).y();
    EXPECT_EQ(panneau.cadreVisible().size(), QSize(680, 60));
    EXPECT_TRUE(attendreQue([&] { return forme(fenetreBarre) == QSize(680, 60); }));

    xdotool({u"type"_s, u"--delay"_s, u"20"_s, u"2+2"_s});
    ASSERT_TRUE(attendreQue([&] { return barre.modele.saisie() == u"2+2"_s; })) << barre.modele.saisie().toStdString();
    // La liste s'ouvre vers le bas, le haut reste en place : seule la forme grandit, la fenêtre garde sa taille.
    // Une machine chargée peut voir la liste grandir encore (une section qui arrive après les autres) : la forme
    // suit ce qui est montré à chaque instant, pas la première hauteur vue.
    EXPECT_TRUE(attendreQue([&] {
        return panneau.hauteurVisible() > 60 && forme(fenetreBarre) == panneau.cadreVisible().size();
    })) << forme(fenetreBarre).height()
        << " au lieu de " << panneau.cadreVisible().height();
    EXPECT_EQ(cadre(fenetreBarre).topLeft(), QPoint(300, 192));
    EXPECT_EQ(cadre(fenetreBarre).size(), QSize(680, PanneauBarre::hauteurFenetre));

    xdotool({u"key"_s, u"Escape"_s});
    ASSERT_TRUE(attendreQue([&] { return !controleur->estAffichee(); })) << "Échap n'a pas fermé la barre";
    EXPECT_TRUE(attendreQue([&] { return fenetreActive() == fenetreAutre; }))
        << "le clavier n'est pas revenu à la fenêtre d'avant";
}

// Sur une machine chargée, le gestionnaire de fenêtres traite la fermeture en retard : la barre rouverte
// aussitôt apprend d'abord que le clavier l'a quittée, la fois d'avant. Le gestionnaire arrêté le temps de la
// réouverture joue ce retard ; la barre rouverte reste ouverte et finit avec le clavier.
TEST_F(BarreSurX, RouverteAussitotElleGardeLeClavierMalgreLaPerteDAvant)
{
    controleur->afficher();
    PanneauBarre &panneau = controleur->panneau();
    const quint64 fenetreBarre = panneau.winId();
    ASSERT_TRUE(attendreQue([&] { return fenetreActive() == fenetreBarre && panneau.isActiveWindow(); }));

    const auto gestionnaire = pid_t(serveur().pidGestionnaire());
    ASSERT_GT(gestionnaire, 0);
    ASSERT_EQ(::kill(gestionnaire, SIGSTOP), 0);
    controleur->masquer();
    controleur->afficher();
    // Sans nouvelle du gestionnaire, Qt finit par tenir la barre pour inactive : la perte de la fermeture.
    const bool perdu = attendreQue([&] { return !panneau.isActiveWindow(); });
    const bool ouverteApres = controleur->estAffichee();
    ASSERT_EQ(::kill(gestionnaire, SIGCONT), 0);
    ASSERT_TRUE(perdu);
    EXPECT_TRUE(ouverteApres) << "la perte d'avant a fermé la barre rouverte";
    ASSERT_TRUE(attendreQue([&] { return fenetreActive() == fenetreBarre && panneau.isActiveWindow(); }))
        << "la barre rouverte n'a pas le clavier : active " << fenetreActive() << ", barre " << fenetreBarre
        << ", focus " << serveur().executer(u"xdotool"_s, {u"getwindowfocus"_s}).sortie.trimmed().toStdString()
        << ", pour Qt " << panneau.isActiveWindow() << ", affichée " << controleur->estAffichee();
    EXPECT_TRUE(controleur->estAffichee());
    xdotool({u"type"_s, u"--delay"_s, u"20"_s, u"7*6"_s});
    EXPECT_TRUE(attendreQue([&] { return barre.modele.saisie() == u"7*6"_s; })) << barre.modele.saisie().toStdString();
}

// La liste se prépare au repos, parfois pendant que la barre est ouverte : la barre garde le clavier et les
// touches.
TEST_F(BarreSurX, LaListeSePrepareSansPrendreLeClavierALaBarre)
{
    plateforme::SourceIconesSimulee source;
    Icones icones{source};
    vues::VueResultats liste(barre.modele, icones, {});
    controleur->afficher();
    PanneauBarre &panneau = controleur->panneau();
    const quint64 fenetreBarre = panneau.winId();
    ASSERT_TRUE(attendreQue([&] { return fenetreActive() == fenetreBarre && panneau.isActiveWindow(); }));

    liste.prechauffer();
    xdotool({u"type"_s, u"--delay"_s, u"20"_s, u"1+1"_s});
    EXPECT_TRUE(attendreQue([&] { return barre.modele.saisie() == u"1+1"_s; }))
        << "saisie « " << barre.modele.saisie().toStdString() << " », affichée " << controleur->estAffichee();
    EXPECT_TRUE(controleur->estAffichee());
    EXPECT_EQ(fenetreActive(), fenetreBarre);
}

// Qt ne charge la composition des touches mortes qu'à la première touche reçue : la barre lui en fait recevoir une,
// sans symbole, dès qu'elle a le clavier la première fois, et une seule pour toute la vie du programme. Elle
// n'écrit rien ; ce que l'utilisateur tape ensuite arrive comme avant.
TEST_F(BarreSurX, LaPremiereTouchePrepareeSansRienEcrireUneFoisParProgramme)
{
    struct Muettes : QObject
    {
        bool eventFilter(QObject *objet, QEvent *evenement) override
        {
            if (evenement->type() == QEvent::KeyPress && qobject_cast<QWindow *>(objet)) {
                const auto *touche = static_cast<QKeyEvent *>(evenement);
                if (touche->key() == 0 && touche->text().isEmpty())
                    ++compte;
            }
            return false;
        }
        int compte = 0;
    } muettes;
    qApp->installEventFilter(&muettes);

    controleur->afficher();
    PanneauBarre &panneau = controleur->panneau();
    const quint64 fenetreBarre = panneau.winId();
    ASSERT_TRUE(attendreQue([&] { return fenetreActive() == fenetreBarre && panneau.isActiveWindow(); }));
    EXPECT_TRUE(attendreQue([&] { return muettes.compte == 1; })) << muettes.compte << " touches muettes reçues";
    EXPECT_EQ(barre.modele.saisie(), QString());

    controleur->masquer();
    controleur->afficher();
    ASSERT_TRUE(attendreQue([&] { return fenetreActive() == fenetreBarre && panneau.isActiveWindow(); }));
    xdotool({u"type"_s, u"--delay"_s, u"20"_s, u"ab"_s});
    EXPECT_TRUE(attendreQue([&] { return barre.modele.saisie() == u"ab"_s; })) << barre.modele.saisie().toStdString();
    EXPECT_EQ(muettes.compte, 1);
    qApp->removeEventFilter(&muettes);
}

TEST_F(BarreSurX, UnClicDansUneAutreFenetreFermeLaBarre)
{
    controleur->afficher();
    const quint64 fenetreBarre = controleur->panneau().winId();
    ASSERT_TRUE(attendreQue([&] { return fenetreActive() == fenetreBarre; }));
    xdotool({u"windowactivate"_s, u"--sync"_s, QString::number(fenetreAutre)});
    EXPECT_TRUE(attendreQue([&] { return !controleur->estAffichee(); }));
    EXPECT_EQ(fenetreActive(), fenetreAutre);
}

// Sous la part montrée, la fenêtre de la barre n'est pas là pour la souris : le clic va à la fenêtre du
// dessous, qui prend le clavier, et la barre se ferme.
TEST_F(BarreSurX, UnClicSousLaPartMontreeVaALaFenetreDuDessous)
{
    xdotool({u"windowsize"_s, u"--sync"_s, QString::number(fenetreAutre), u"1280"_s, u"800"_s});
    xdotool({u"windowmove"_s, u"--sync"_s, QString::number(fenetreAutre), u"0"_s, u"0"_s});
    xdotool({u"mousemove"_s, u"--sync"_s, u"640"_s, u"400"_s});
    controleur->afficher();
    PanneauBarre &panneau = controleur->panneau();
    const quint64 fenetreBarre = panneau.winId();
    ASSERT_TRUE(attendreQue([&] { return fenetreActive() == fenetreBarre && panneau.isActiveWindow(); }));
    ASSERT_TRUE(attendreQue([&] { return forme(fenetreBarre) == QSize(680, 60); }));
    // Dans le cadre de la fenêtre, 200 points sous la barre vide.
    const QPoint coin = cadre(fenetreBarre).topLeft();
    xdotool({u"mousemove"_s, u"--sync"_s, QString::number(coin.x() + 340), QString::number(coin.y() + 260)});
    xdotool({u"click"_s, u"1"_s});
    EXPECT_TRUE(attendreQue([&] { return !controleur->estAffichee(); })) << "le clic est allé à la barre";
    EXPECT_TRUE(attendreQue([&] { return fenetreActive() == fenetreAutre; }));
}

// Le gestionnaire rendrait peut-être de lui-même le clavier à la dernière fenêtre active : l'activation est
// donc vérifiée seule, vers une fenêtre qui n'est pas la dernière.
TEST_F(BarreSurX, LActivationDonneLeClavierAUneAutreFenetre)
{
    const quint64 fenetreTroisieme = lancer(troisieme);
    ASSERT_NE(fenetreTroisieme, 0u);
    xdotool({u"windowactivate"_s, u"--sync"_s, QString::number(fenetreTroisieme)});
    ASSERT_EQ(activation.fenetreActive(), fenetreTroisieme);
    ASSERT_TRUE(activation.activer(fenetreAutre));
    EXPECT_TRUE(attendreQue([&] { return fenetreActive() == fenetreAutre; }));
    EXPECT_EQ(activation.fenetreActive(), fenetreAutre);
    EXPECT_FALSE(activation.activer(0));
}

TEST_F(BarreSurX, LaFenetreDevantDitSonProcessusEtSonCadreSelonLeServeur)
{
    const std::optional<plateforme::FenetreDevant> devant = activation.fenetreDevant();
    ASSERT_TRUE(devant);
    EXPECT_EQ(devant->pid, autre.processId());
    EXPECT_EQ(devant->cadre, QRectF(cadre(fenetreAutre)));
    EXPECT_GT(devant->cadre.width(), 0);
}

} // namespace

// Les alertes : hors de la barre des tâches et du sélecteur de bureaux, à chaque affichage (le
// gestionnaire efface leurs états quand elles se retirent).

namespace {

class FenetresDePassage : public SurServeurX
{
protected:
    void SetUp() override
    {
        SurServeurX::SetUp();
        if (IsSkipped())
            return;
        ASSERT_FALSE(QStandardPaths::findExecutable(u"xprop"_s).isEmpty()) << "xprop manque (scripts/install-deps)";
        ASSERT_TRUE(serveur().demarrerGestionnaire()) << "openbox ne démarre pas";
    }

    // Les états de la fenêtre selon le serveur (_NET_WM_STATE), tels que xprop les écrit.
    QString etats(const QWidget &fenetre) const
    {
        const auto issue =
            serveur().executer(u"xprop"_s, {u"-id"_s, QString::number(fenetre.winId()), u"_NET_WM_STATE"_s});
        return QString::fromUtf8(issue.sortie);
    }

    // L'état de la fenêtre selon le serveur : « IsViewable » une fois posée, « IsUnMapped » retirée.
    QString carte(const QWidget &fenetre) const
    {
        const auto issue = serveur().executer(u"xwininfo"_s, {u"-id"_s, QString::number(fenetre.winId())});
        return QString::fromUtf8(issue.sortie);
    }

    // L'état que le gestionnaire tient de la fenêtre (WM_STATE) : « Normal » tant qu'il la gère.
    QString etatGestionnaire(const QWidget &fenetre) const
    {
        const auto issue = serveur().executer(u"xprop"_s, {u"-id"_s, QString::number(fenetre.winId()), u"WM_STATE"_s});
        return QString::fromUtf8(issue.sortie);
    }

    // Montrée, puis retirée et remontrée : les deux fois hors des listes une fois posée. Elle n'est remontrée
    // qu'une fois que le gestionnaire l'a lâchée : en retard, il effacerait les états de la fenêtre remontrée, ou
    // la retirerait.
    void verifier(QWidget &fenetre)
    {
        for (int fois = 0; fois < 2; ++fois) {
            SCOPED_TRACE(fois);
            fenetre.show();
            EXPECT_TRUE(attendreQue([&] { return carte(fenetre).contains(u"IsViewable"_s); }))
                << carte(fenetre).toStdString();
            const auto horsDesListes = [&] {
                const QString lus = etats(fenetre);
                return lus.contains(u"_NET_WM_STATE_SKIP_TASKBAR"_s) && lus.contains(u"_NET_WM_STATE_SKIP_PAGER"_s);
            };
            EXPECT_TRUE(attendreQue(horsDesListes)) << etats(fenetre).toStdString();
            fenetre.hide();
            EXPECT_TRUE(attendreQue([&] { return carte(fenetre).contains(u"IsUnMapped"_s); }));
            EXPECT_TRUE(attendreQue([&] { return !etatGestionnaire(fenetre).contains(u"Normal"_s); }))
                << etatGestionnaire(fenetre).toStdString();
        }
    }
};

} // namespace

TEST_F(FenetresDePassage, LAlerteResteHorsDeLaBarreDesTaches)
{
    plateforme::TempsVirtuel temps;
    plateforme::GestionnaireFenetresX11 fenetres;
    FenetreAlerte alerte(FenetreAlerte::carte(
                             Confirmation{u"Éteindre ?"_s, u"Tout se ferme."_s, u"Éteindre"_s}, [](bool) {}, temps),
                         fenetres);
    verifier(alerte);
}
