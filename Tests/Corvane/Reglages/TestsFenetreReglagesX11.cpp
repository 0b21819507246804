// La vraie fenêtre des réglages sur un bureau X avec un gestionnaire de fenêtres : chaque onglet se choisit
// d'un clic dans la barre latérale, puis au clavier ; fermée puis rouverte, elle reste où on l'a mise ; ses
// feuilles restent hors de la barre des tâches ; Échap et Ctrl+W la ferment.

#include "commun/Patience.h"
#include "commun/ServeurX.h"

#include "Corvane/Reglages/BancReglages.h"
#include "Corvane/Reglages/FenetreSimple.h"
#include "Corvane/Reglages/Kit/BoutonSection.h"
#include "Corvane/Reglages/PresentateurFiche.h"
#include "Corvane/Reglages/VueReglages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QLineEdit>
#include <QThread>

using namespace corvane;
using namespace Qt::StringLiterals;

namespace {

class ReglagesSurX : public SurServeurXEtXdotool
{
protected:
    void SetUp() override
    {
        SurServeurXEtXdotool::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(serveur().demarrerGestionnaire()) << "openbox ne démarre pas";
        banc.creerEtat();
        vue = new VueReglages(VueReglages::Magasins::sansDelegue(*banc.etat), false, Localisation::partagee());
        fenetre = std::make_unique<FenetreSimple>(u"Réglages de Pimlet"_s, vue);
        xdotool({u"mousemove"_s, u"--sync"_s, u"300"_s, u"300"_s});
        fenetre->montrer(true);
        ASSERT_TRUE(attendreQue([&] { return fenetre->isActiveWindow(); })) << "la fenêtre n'a pas le clavier";
    }

    void TearDown() override
    {
        fenetre.reset();
        ServeurX::rattraper();
    }

    // Une propriété X de cette fenêtre, telle que xprop l'écrit.
    QString propriete(quint64 id, const QString &nom) const
    {
        const ServeurX::Issue issue = serveur().executer(u"xprop"_s, {u"-id"_s, QString::number(id), nom});
        return QString::fromUtf8(issue.sortie);
    }

    essais::BancReglages banc;
    VueReglages *vue = nullptr;
    std::unique_ptr<FenetreSimple> fenetre;
};

} // namespace

TEST_F(ReglagesSurX, ChaqueOngletSeChoisitALaSourisPuisAuClavier)
{
    // Un seul écran de 1280 × 800 : la fenêtre de 900 × 700 au milieu.
    ASSERT_TRUE(attendreQue([&] { return cadre(fenetre->winId()).size() == QSize(900, 700); }));
    const QRect pose = cadre(fenetre->winId());
    EXPECT_LE(std::abs(pose.center().x() - 640), 12) << pose.x();
    EXPECT_GE(pose.top(), 0);
    EXPECT_LE(pose.bottom(), 800);

    // À la souris, dans l'ordre inverse pour partir d'ailleurs que de Général.
    for (auto onglet = ongletsReglages.rbegin(); onglet != ongletsReglages.rend(); ++onglet) {
        BoutonSection *bouton = vue->barreLaterale()->bouton(*onglet);
        // Le bord droit du bouton, loin de son texte : tout le bouton répond.
        const QPoint point = bouton->mapToGlobal(QPoint(bouton->width() - 6, bouton->height() / 2));
        xdotool(
            {u"mousemove"_s, u"--sync"_s, QString::number(point.x()), QString::number(point.y()), u"click"_s, u"1"_s});
        EXPECT_TRUE(attendreQue([&] { return banc.etat->onglet() == *onglet; })) << brut(*onglet).toStdString();
        EXPECT_EQ(vue->texteBandeau(), titre(*onglet));
    }
    ASSERT_EQ(banc.etat->onglet(), OngletReglages::general);

    // Au clavier : Tab passe au bouton suivant de la barre latérale, Espace le choisit.
    vue->barreLaterale()->bouton(OngletReglages::general)->setFocus(Qt::TabFocusReason);
    ASSERT_TRUE(attendreQue([&] { return vue->barreLaterale()->bouton(OngletReglages::general)->hasFocus(); }));
    for (std::size_t i = 1; i < ongletsReglages.size(); ++i) {
        xdotool({u"key"_s, u"Tab"_s});
        ASSERT_TRUE(attendreQue([&] { return vue->barreLaterale()->bouton(ongletsReglages[i])->hasFocus(); }))
            << brut(ongletsReglages[i]).toStdString();
        xdotool({u"key"_s, u"space"_s});
        EXPECT_TRUE(attendreQue([&] { return banc.etat->onglet() == ongletsReglages[i]; }))
            << brut(ongletsReglages[i]).toStdString();
    }
    // Après le dernier bouton, le clavier quitte la barre : la page du compte, sans compte ici, n'a rien à
    // prendre (son défilement n'est pas un arrêt), et il revient à Général.
    xdotool({u"key"_s, u"Tab"_s});
    EXPECT_TRUE(attendreQue([&] { return vue->barreLaterale()->bouton(OngletReglages::general)->hasFocus(); }));
    EXPECT_FALSE(vue->defilement()->hasFocus());
}

TEST_F(ReglagesSurX, FermeePuisRouverteElleResteOuOnLAMise)
{
    ASSERT_TRUE(attendreQue([&] { return cadre(fenetre->winId()).size() == QSize(900, 700); }));
    xdotool({u"windowmove"_s, u"--sync"_s, QString::number(fenetre->winId()), u"60"_s, u"40"_s});
    ASSERT_TRUE(attendreQue([&] { return fenetre->pos() != QPoint() && cadre(fenetre->winId()).x() < 200; }));
    ServeurX::rattraper();
    const QRect laissee = cadre(fenetre->winId());
    // Fermée comme le ferait l'utilisateur : Alt-F4, que le gestionnaire change en demande de fermeture.
    xdotool({u"key"_s, u"--clearmodifiers"_s, u"alt+F4"_s});
    ASSERT_TRUE(attendreQue([&] { return !fenetre->isVisible(); })) << "Alt-F4 n'a pas fermé la fenêtre";
    fenetre->montrer(true);
    EXPECT_TRUE(attendreQue([&] { return fenetre->isVisible() && cadre(fenetre->winId()) == laissee; }))
        << "laissée en " << laissee.x() << "," << laissee.y() << ", rouverte en " << cadre(fenetre->winId()).x() << ","
        << cadre(fenetre->winId()).y();
    // Visible, la remontrer ne la déplace pas.
    fenetre->montrer(true);
    ServeurX::rattraper();
    EXPECT_EQ(cadre(fenetre->winId()), laissee);
}

// Une feuille (celle d'un raccourci, d'un texte rapide…) est transitoire pour la fenêtre des réglages et ne fait
// pas de second bouton dans la barre des tâches. Échap ferme la feuille d'abord, puis la fenêtre ; Ctrl+W aussi.
TEST_F(ReglagesSurX, LesFeuillesRestentHorsDeLaBarreDesTachesEtEchapFermeDAbordLaFeuille)
{
    HoteFenetre hote(fenetre.get(), banc.fenetres);
    auto *champ = new QLineEdit;
    int finies = 0;
    const HoteFeuilles::Jeton jeton = hote.commencer(champ, [&finies](HoteFeuilles::Jeton) { ++finies; });
    QDialog *feuille = hote.feuille(jeton);
    ASSERT_NE(feuille, nullptr);
    ASSERT_TRUE(attendreQue([&] { return feuille->isActiveWindow() && champ->hasFocus(); }));
    const quint64 id = feuille->winId();
    const QString transitoire = propriete(id, u"WM_TRANSIENT_FOR"_s);
    EXPECT_TRUE(transitoire.contains(u"window id # 0x"_s + QString::number(fenetre->winId(), 16)))
        << transitoire.toStdString() << " ; fenêtre 0x" << QString::number(fenetre->winId(), 16).toStdString();
    const QString etats = propriete(id, u"_NET_WM_STATE"_s);
    EXPECT_TRUE(etats.contains(u"_NET_WM_STATE_SKIP_TASKBAR"_s)) << etats.toStdString();

    // Échap dans un champ de la feuille : la feuille se ferme, la fenêtre reste.
    xdotool({u"key"_s, u"Escape"_s});
    ASSERT_TRUE(attendreQue([&] { return finies == 1; })) << "Échap n'a pas fermé la feuille";
    ASSERT_TRUE(attendreQue([&] { return fenetre->isActiveWindow(); }));
    EXPECT_TRUE(fenetre->isVisible());
    xdotool({u"key"_s, u"Escape"_s});
    EXPECT_TRUE(attendreQue([&] { return !fenetre->isVisible(); })) << "Échap n'a pas fermé la fenêtre";

    fenetre->montrer(true);
    ASSERT_TRUE(attendreQue([&] { return fenetre->isActiveWindow(); }));
    xdotool({u"key"_s, u"ctrl+w"_s});
    EXPECT_TRUE(attendreQue([&] { return !fenetre->isVisible(); })) << "Ctrl+W n'a pas fermé la fenêtre";
}
