#include <gtest/gtest.h>

#include "Corvane/TextesRapides/PressePapiersDuCollage.h"
#include "Plateforme/Simule/PressePapiersSimule.h"
#include "Plateforme/Simule/TempsVirtuel.h"

using namespace corvane;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using plateforme::PressePapiersSimule;
using plateforme::TempsVirtuel;

namespace {

const QString texte = plateforme::PressePapiersSysteme::typeTexte.toString();
const QString transient = u"org.nspasteboard.TransientType"_s;
const QString concealed = u"org.nspasteboard.ConcealedType"_s;

// Ce que l'utilisateur avait copié : du texte mis en forme et une image.
const ContenuPressePapiers copieUtilisateur{
    {{texte, "Réunion à 10 h"}, {u"public.html"_s, "<p>Réunion à <b>10 h</b></p>"}},
    {{u"public.png"_s, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16)}},
};

class Collage : public testing::Test
{
protected:
    TempsVirtuel temps;
    PressePapiersSimule presse;
    PressePapiersDuCollage collage{presse, temps};

    void SetUp() override { presse.ecrireCommeAutreAppli(copieUtilisateur); }

    // Ce que fait le colleur : garder, puis poser.
    void coller(const QString &developpe) { collage.poser(developpe, collage.contenuAGarder()); }
    // Avance jusqu'à cet instant, compté depuis la création.
    void allerA(std::chrono::milliseconds instant) { temps.avancer(instant - temps.depuisDemarrage()); }
    bool porteLeCollage() const { return presse.typesDesElements().value(0).contains(transient); }
    ContenuPressePapiers contenu() const { return PressePapiers::sauvegarder(presse); }
};

} // namespace

TEST_F(Collage, LeTexteEstPromisEtMarquePassagerEtSecret)
{
    coller(u"Bonjour 👋"_s);
    EXPECT_EQ(presse.typesDesElements(), (QList<QStringList>{{texte, transient, concealed}}));
    EXPECT_TRUE(presse.estPromis(0, texte));
    EXPECT_EQ(presse.donnees(0, transient), QByteArray());
    EXPECT_EQ(presse.donnees(0, concealed), QByteArray());
    // Le texte n'est fourni qu'à la lecture, à chaque lecture.
    EXPECT_EQ(presse.fournitures(), 0);
    EXPECT_EQ(presse.lireCommeAutreAppli(), u"Bonjour 👋"_s.toUtf8());
    EXPECT_EQ(presse.lireCommeAutreAppli(), u"Bonjour 👋"_s.toUtf8());
    EXPECT_EQ(presse.fournitures(), 2);
    // Marqué : jamais repris comme texte d'une marque, et sans lire le texte pour le savoir.
    EXPECT_EQ(PressePapiers::texteInserable(presse), std::nullopt);
    EXPECT_EQ(presse.fournitures(), 2);
    ASSERT_TRUE(collage.enCours());
    EXPECT_EQ(collage.enCours()->jeton, 1);
    EXPECT_EQ(collage.enCours()->fournisseur->texte, u"Bonjour 👋"_s);
}

TEST_F(Collage, RenduUnQuartDeSecondeApresLaPremiereLecture)
{
    coller(u"Bonjour"_s);
    allerA(100ms);
    ASSERT_TRUE(presse.lireCommeAutreAppli());
    allerA(300ms);
    // Une seconde lecture ne repousse pas le retour.
    ASSERT_TRUE(presse.lireCommeAutreAppli());
    allerA(349ms);
    EXPECT_TRUE(porteLeCollage());
    allerA(350ms);
    EXPECT_EQ(contenu(), copieUtilisateur);
    EXPECT_FALSE(collage.enCours());

    // Les retours suivants (0,55 s, 2 s) ne réécrivent rien.
    const qint64 apresRetour = presse.compteChangements();
    allerA(3000ms);
    EXPECT_EQ(presse.compteChangements(), apresRetour);
    EXPECT_EQ(contenu(), copieUtilisateur);
}

TEST_F(Collage, RenduADeuxSecondesSansLecture)
{
    coller(u"Bonjour"_s);
    allerA(1999ms);
    EXPECT_TRUE(porteLeCollage());
    allerA(2000ms);
    EXPECT_EQ(contenu(), copieUtilisateur);
    EXPECT_EQ(presse.fournitures(), 0);
}

TEST_F(Collage, PasRenduQuandQuelquUnAEcritEntreTemps)
{
    coller(u"Bonjour"_s);
    allerA(50ms);
    ASSERT_TRUE(presse.lireCommeAutreAppli());
    allerA(100ms);
    const ContenuPressePapiers nouvelleCopie{{{texte, "copié ensuite"}}};
    presse.ecrireCommeAutreAppli(nouvelleCopie);
    const qint64 apresCopie = presse.compteChangements();

    allerA(3000ms);
    EXPECT_EQ(contenu(), nouvelleCopie);
    EXPECT_EQ(presse.compteChangements(), apresCopie);
    // Le contenu gardé est abandonné.
    EXPECT_FALSE(collage.garde().enAttente);
    EXPECT_EQ(collage.contenuAGarder(), nouvelleCopie);
}

TEST_F(Collage, UnSecondCollageRapprocheGardeLeContenuDeLUtilisateur)
{
    coller(u"un"_s);
    allerA(100ms);
    ASSERT_TRUE(presse.lireCommeAutreAppli());
    allerA(200ms);
    // Le texte du premier collage est encore là : c'est la copie de l'utilisateur qu'on garde.
    const ContenuPressePapiers garde = collage.contenuAGarder();
    EXPECT_EQ(garde, copieUtilisateur);
    collage.poser(u"deux"_s, garde);
    EXPECT_EQ(collage.enCours()->jeton, 2);

    // Le retour de la lecture du premier (0,35 s) ne fait rien : le second est en cours.
    allerA(350ms);
    EXPECT_EQ(presse.lireCommeAutreAppli(), QByteArray("deux"));
    allerA(599ms);
    EXPECT_TRUE(porteLeCollage());
    allerA(600ms);
    EXPECT_EQ(contenu(), copieUtilisateur);
    const qint64 apresRetour = presse.compteChangements();
    // Le retour de 2 s du premier ne fait rien non plus.
    allerA(2500ms);
    EXPECT_EQ(presse.compteChangements(), apresRetour);
}

TEST_F(Collage, UnCollageAbandonneRendAussitot)
{
    coller(u"Bonjour"_s);
    allerA(1ms);
    collage.rendre(collage.enCours()->jeton);
    EXPECT_EQ(contenu(), copieUtilisateur);
    EXPECT_FALSE(collage.enCours());
    const qint64 apresRetour = presse.compteChangements();
    allerA(3000ms);
    EXPECT_EQ(presse.compteChangements(), apresRetour);
    // Un jeton inconnu ne fait rien.
    collage.rendre(42);
    EXPECT_EQ(presse.compteChangements(), apresRetour);
}

TEST_F(Collage, UnPressePapiersVideEstRenduVide)
{
    presse.ecrireCommeAutreAppli({});
    EXPECT_TRUE(collage.contenuAGarder().isEmpty());
    coller(u"Bonjour"_s);
    allerA(2000ms);
    EXPECT_TRUE(presse.typesDesElements().isEmpty());
}

TEST_F(Collage, DisparuAvantSesRetoursIlNeFaitPlusRien)
{
    auto ephemere = std::make_unique<PressePapiersDuCollage>(presse, temps);
    ephemere->poser(u"Bonjour"_s, ephemere->contenuAGarder());
    ASSERT_TRUE(presse.lireCommeAutreAppli());
    ephemere.reset();
    const qint64 avant = presse.compteChangements();
    allerA(3000ms);
    EXPECT_EQ(presse.compteChangements(), avant);
    // Une lecture tardive de son texte ne fait rien non plus.
    EXPECT_EQ(presse.lireCommeAutreAppli(), QByteArray("Bonjour"));
    allerA(4000ms);
    EXPECT_EQ(presse.compteChangements(), avant);
}
