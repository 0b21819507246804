// Le présentateur des feuilles des réglages devant un hôte joué : la valeur du magasin d'abord, une feuille
// remplacée, une fin tardive ignorée, `abandonner` seulement pour la feuille qu'il tient.

#include "Corvane/Raccourcis/Raccourcis.h"
#include "Corvane/Reglages/PresentateurFiche.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Simule/GestionnaireFenetresSimule.h"
#include "Plateforme/Simule/TempsVirtuel.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

// Un hôte qui note ce qu'on lui demande ; l'essai termine lui-même une feuille « de l'extérieur ».
struct HoteJoue : HoteFeuilles
{
    struct Feuille
    {
        Jeton jeton;
        QString texte;
        std::function<void(Jeton)> finie;
        QLocale langue;
        bool terminee = false;
    };

    bool fenetre = true;
    Jeton dernier = 0;
    QList<Feuille> feuilles;
    QList<Jeton> terminees;

    bool present() const override { return fenetre; }
    Jeton commencer(QWidget *contenu, std::function<void(Jeton)> finie) override
    {
        auto *etiquette = qobject_cast<QLabel *>(contenu);
        feuilles.append({++dernier, etiquette ? etiquette->text() : QString(), std::move(finie), contenu->locale()});
        delete contenu;
        return dernier;
    }
    void terminer(Jeton jeton) override
    {
        terminees.append(jeton);
        // Comme une vraie feuille : sa fin revient aussi à celui qui l'a terminée.
        for (Feuille &feuille : feuilles) {
            if (feuille.jeton == jeton && !feuille.terminee) {
                feuille.terminee = true;
                feuille.finie(jeton);
            }
        }
    }
    // L'utilisateur (ou la fenêtre) termine cette feuille sans passer par le présentateur.
    void finirDehors(Jeton jeton)
    {
        for (Feuille &feuille : feuilles) {
            if (feuille.jeton == jeton) {
                feuille.terminee = true;
                feuille.finie(jeton);
            }
        }
    }
    QStringList textes() const
    {
        QStringList liste;
        for (const Feuille &feuille : feuilles)
            liste.append(feuille.texte);
        return liste;
    }
};

RaccourciPerso brouillonNomme(const QString &mot)
{
    RaccourciPerso raccourci;
    raccourci.id = QUuid::createUuid();
    raccourci.mot = mot;
    raccourci.genre = RaccourciPerso::Genre::adresse;
    return raccourci;
}

class PresentateurJoue : public testing::Test
{
protected:
    RemplacementLocalisation enFrancais{LangueInterface::fr};
    QTemporaryDir dossier;
    plateforme::TempsVirtuel temps;
    Raccourcis magasin{dossier.path(), LangueInterface::fr, temps, Raccourcis::sansCatalogue()};
    HoteJoue *hote = nullptr;
    int abandons = 0;

    std::unique_ptr<PresentateurFiche<RaccourciPerso>> creer(bool fenetre = true)
    {
        auto joue = std::make_unique<HoteJoue>();
        joue->fenetre = fenetre;
        hote = joue.get();
        return std::make_unique<PresentateurFiche<RaccourciPerso>>(
            SourceFiches<RaccourciPerso>::de(magasin, &Raccourcis::ficheChangee, &Raccourcis::fiche), std::move(joue),
            [this] {
                ++abandons;
                magasin.definirFiche(std::nullopt);
            },
            [](const RaccourciPerso &raccourci) -> QWidget * { return new QLabel(raccourci.mot); });
    }

    static void tourner()
    {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
};

} // namespace

TEST_F(PresentateurJoue, LaValeurPublieeAvantLuiSeMontreAuTourSuivant)
{
    magasin.definirFiche(brouillonNomme(u"yt"_s));
    auto presentateur = creer();
    // Jamais dans le code qui l'a créé : au tour suivant de la boucle.
    EXPECT_TRUE(hote->feuilles.isEmpty());
    tourner();
    EXPECT_EQ(hote->textes(), QStringList{u"yt"_s});
    EXPECT_EQ(presentateur->feuille(), hote->feuilles.first().jeton);
}

TEST_F(PresentateurJoue, UneNouvelleValeurRemplaceLaFeuilleSansAbandonner)
{
    auto presentateur = creer();
    tourner();
    // Rien publié, rien à terminer.
    EXPECT_TRUE(hote->feuilles.isEmpty());
    EXPECT_TRUE(hote->terminees.isEmpty());

    magasin.definirFiche(brouillonNomme(u"a"_s));
    EXPECT_TRUE(hote->feuilles.isEmpty());
    tourner();
    magasin.definirFiche(brouillonNomme(u"b"_s));
    tourner();
    EXPECT_EQ(hote->textes(), (QStringList{u"a"_s, u"b"_s}));
    EXPECT_EQ(hote->terminees, QList<HoteFeuilles::Jeton>{1});
    EXPECT_EQ(presentateur->feuille(), 2u);
    EXPECT_EQ(abandons, 0);
    EXPECT_EQ(magasin.fiche()->mot, u"b"_s);

    // Rien : la feuille se termine, toujours sans abandon.
    magasin.definirFiche(std::nullopt);
    tourner();
    EXPECT_EQ(hote->terminees, (QList<HoteFeuilles::Jeton>{1, 2}));
    EXPECT_EQ(presentateur->feuille(), std::nullopt);
    EXPECT_EQ(abandons, 0);
}

TEST_F(PresentateurJoue, UneFeuilleFermeeDehorsAbandonneUneFoisEtRienNeSeTermineDeNouveau)
{
    auto presentateur = creer();
    magasin.definirFiche(brouillonNomme(u"a"_s));
    tourner();
    hote->finirDehors(1);
    EXPECT_EQ(abandons, 1);
    EXPECT_EQ(magasin.fiche(), std::nullopt);
    EXPECT_EQ(presentateur->feuille(), std::nullopt);
    // La livraison de « rien » qui suit ne trouve aucune feuille à terminer.
    tourner();
    EXPECT_TRUE(hote->terminees.isEmpty());
    EXPECT_EQ(abandons, 1);
}

TEST_F(PresentateurJoue, LaFinTardiveDUneAncienneFeuilleEstIgnoree)
{
    auto presentateur = creer();
    magasin.definirFiche(brouillonNomme(u"a"_s));
    tourner();
    magasin.definirFiche(brouillonNomme(u"b"_s));
    tourner();
    ASSERT_EQ(presentateur->feuille(), 2u);
    // La première revient encore une fois, après que la seconde a commencé.
    hote->finirDehors(1);
    EXPECT_EQ(presentateur->feuille(), 2u);
    EXPECT_EQ(abandons, 0);
    EXPECT_EQ(magasin.fiche()->mot, u"b"_s);
}

TEST_F(PresentateurJoue, SansFenetreRienNeSeMontreEtLeMagasinGardeSaValeur)
{
    auto presentateur = creer(false);
    magasin.definirFiche(brouillonNomme(u"a"_s));
    tourner();
    EXPECT_TRUE(hote->feuilles.isEmpty());
    EXPECT_EQ(presentateur->feuille(), std::nullopt);
    EXPECT_EQ(magasin.fiche()->mot, u"a"_s);
    EXPECT_EQ(abandons, 0);
}

TEST_F(PresentateurJoue, UnPresentateurPartiNeRecoitPlusRien)
{
    auto presentateur = creer();
    magasin.definirFiche(brouillonNomme(u"a"_s));
    // La livraison est en route quand il part : elle se perd.
    presentateur.reset();
    tourner();
    magasin.definirFiche(brouillonNomme(u"b"_s));
    tourner();
    EXPECT_EQ(magasin.fiche()->mot, u"b"_s);
}

TEST_F(PresentateurJoue, LaFeuillePrendLaLangueDuMomentOuElleSOuvre)
{
    auto presentateur = creer();
    const RemplacementLocalisation allemand(LangueInterface::de);
    magasin.definirFiche(brouillonNomme(u"a"_s));
    tourner();
    ASSERT_EQ(hote->feuilles.size(), 1);
    EXPECT_EQ(hote->feuilles.first().langue.language(), QLocale::German);
}

TEST(PresentateurFenetre, LaVraieFenetreMontreUneFeuilleModalePourElleSeule)
{
    QWidget fenetre;
    fenetre.resize(400, 300);
    fenetre.show();
    plateforme::GestionnaireFenetresSimule fenetres;
    HoteFenetre hote(&fenetre, fenetres);
    QList<HoteFeuilles::Jeton> finies;
    const HoteFeuilles::Jeton jeton =
        hote.commencer(new QLabel(u"contenu"_s), [&](HoteFeuilles::Jeton fin) { finies.append(fin); });
    QDialog *feuille = hote.feuille(jeton);
    ASSERT_NE(feuille, nullptr);
    EXPECT_TRUE(feuille->isVisible());
    EXPECT_EQ(feuille->windowModality(), Qt::WindowModal);
    EXPECT_EQ(feuille->parentWidget(), &fenetre);
    // Échap la termine comme l'utilisateur : sa fin est annoncée une fois.
    feuille->reject();
    EXPECT_EQ(finies, QList<HoteFeuilles::Jeton>{jeton});
    EXPECT_EQ(hote.feuille(jeton), nullptr);

    // Terminée par l'hôte : annoncée aussi, et la fenêtre partie, il n'est plus présent.
    const HoteFeuilles::Jeton second =
        hote.commencer(new QLabel(u"second"_s), [&](HoteFeuilles::Jeton fin) { finies.append(fin); });
    hote.terminer(second);
    EXPECT_EQ(finies, (QList<HoteFeuilles::Jeton>{jeton, second}));
    EXPECT_TRUE(hote.present());
}

// La feuille porte le titre de ce qu'elle montre (celui de la fenêtre quand il n'en a pas), n'offre pas de
// s'agrandir, et rend en se fermant le clavier au contrôle qui l'avait quand elle s'est ouverte.
TEST(PresentateurFenetre, LaFeuillePorteSonTitreEtRendLeClavier)
{
    QWidget fenetre;
    fenetre.setWindowTitle(u"Réglages"_s);
    auto *pile = new QVBoxLayout(&fenetre);
    auto *premier = new QPushButton(u"Premier"_s);
    auto *ouvrant = new QPushButton(u"Ouvrir"_s);
    pile->addWidget(premier);
    pile->addWidget(ouvrant);
    fenetre.show();
    ouvrant->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(fenetre.focusWidget(), ouvrant);
    plateforme::GestionnaireFenetresSimule fenetres;
    HoteFenetre hote(&fenetre, fenetres);
    auto *contenu = new QLabel(u"contenu"_s);
    contenu->setWindowTitle(u"Nouveau raccourci"_s);
    const HoteFeuilles::Jeton jeton = hote.commencer(contenu, [](HoteFeuilles::Jeton) {});
    QDialog *feuille = hote.feuille(jeton);
    ASSERT_NE(feuille, nullptr);
    EXPECT_EQ(feuille->windowTitle(), u"Nouveau raccourci"_s);
    EXPECT_FALSE(feuille->windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(feuille->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    // Le clavier est passé ailleurs entre-temps ; la feuille fermée, il revient au bouton qui l'a ouverte.
    premier->setFocus(Qt::OtherFocusReason);
    feuille->reject();
    EXPECT_EQ(fenetre.focusWidget(), ouvrant);

    const HoteFeuilles::Jeton second = hote.commencer(new QLabel(u"sans titre"_s), [](HoteFeuilles::Jeton) {});
    EXPECT_EQ(hote.feuille(second)->windowTitle(), u"Réglages"_s);
    hote.terminer(second);
}
