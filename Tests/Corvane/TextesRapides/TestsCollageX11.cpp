#include "commun/ServeurX.h"

#include "Corvane/TextesRapides/PressePapiersDuCollage.h"
#include "Plateforme/Linux/PressePapiersX11.h"
#include "Plateforme/Simule/TempsVirtuel.h"

using namespace corvane;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Le collage sur le vrai presse-papiers d'un bureau X, en temps virtuel : les autres applications sont
// de vrais clients X (xclip, un copieur).
class CollageSurX : public SurServeurX
{
protected:
    const QByteArray png = imagePng();
    // Ce que l'utilisateur avait copié : texte, HTML, image et liste de fichiers.
    const QList<std::pair<QString, QByteArray>> copieUtilisateur{
        {u"text/plain"_s, u"Réunion à 10 h"_s.toUtf8()},
        {u"text/html"_s, u"<p>Réunion à <b>10 h</b></p>"_s.toUtf8()},
        {u"image/png"_s, png},
        {u"text/uri-list"_s, "file:///tmp/ordre%20du%20jour.pdf\r\n"},
    };

    void SetUp() override
    {
        SurServeurX::SetUp();
        if (IsSkipped())
            return;
        presse = std::make_unique<plateforme::PressePapiersX11>();
        collage = std::make_unique<PressePapiersDuCollage>(*presse, temps);
    }

    // Ce que le collage gardera, lu comme avant un texte rapide, hors du fil : sur une machine chargée, un tour de
    // boucle ne suffit pas à lire une image ou quatre formats, une seconde si.
    ContenuPressePapiers garder()
    {
        std::optional<ContenuPressePapiers> lue;
        collage->contenuAGarderPuis([&](ContenuPressePapiers contenu) { lue = std::move(contenu); });
        EXPECT_TRUE(attendreQue([&] { return lue.has_value(); }));
        return lue.value_or(ContenuPressePapiers());
    }

    plateforme::TempsVirtuel temps;
    std::unique_ptr<plateforme::PressePapiersX11> presse;
    std::unique_ptr<PressePapiersDuCollage> collage;
};

} // namespace

TEST_F(CollageSurX, UnAutreClientLitLeTexteEtLaCopieDeLUtilisateurRevientEntiere)
{
    const auto copieur = serveur().copier(copieUtilisateur);
    ServeurX::rattraper();
    const ContenuPressePapiers garde = garder();
    ASSERT_EQ(garde.size(), 1);
    EXPECT_EQ(PressePapiers::texteInserable(garde), u"Réunion à 10 h"_s);

    collage->poser(u"Bien à vous,\nÉlise 👋"_s, garde);
    EXPECT_EQ(serveur().lirePressePapiers(), u"Bien à vous,\nÉlise 👋"_s.toUtf8());
    // Tant que le quart de seconde n'est pas passé, le texte reste.
    temps.avancer(249ms);
    EXPECT_EQ(serveur().lirePressePapiers(), u"Bien à vous,\nÉlise 👋"_s.toUtf8());
    temps.avancer(1ms);

    // Rendue par nous : chaque format revient, octet pour octet.
    EXPECT_EQ(serveur().lirePressePapiers(), u"Réunion à 10 h"_s.toUtf8());
    EXPECT_EQ(serveur().lirePressePapiers(u"text/html"_s), u"<p>Réunion à <b>10 h</b></p>"_s.toUtf8());
    EXPECT_EQ(serveur().lirePressePapiers(u"image/png"_s), png);
    EXPECT_EQ(serveur().lirePressePapiers(u"text/uri-list"_s), QByteArray("file:///tmp/ordre%20du%20jour.pdf\r\n"));
    const QStringList cibles =
        QString::fromUtf8(serveur().lirePressePapiers(u"TARGETS"_s)).split(u'\n', Qt::SkipEmptyParts);
    EXPECT_FALSE(cibles.contains(u"org.nspasteboard.ConcealedType"_s));
    EXPECT_FALSE(cibles.contains(u"x-kde-passwordManagerHint"_s));
}

TEST_F(CollageSurX, SansLectureLaCopieRevientADeuxSecondes)
{
    const auto copieur = serveur().copier({{u"image/png"_s, png}});
    ServeurX::rattraper();
    collage->poser(u"Bonjour"_s, garder());
    temps.avancer(1999ms);
    EXPECT_TRUE(
        QString::fromUtf8(serveur().lirePressePapiers(u"TARGETS"_s)).contains(u"org.nspasteboard.TransientType"_s));
    temps.avancer(1ms);
    EXPECT_EQ(serveur().lirePressePapiers(u"image/png"_s), png);
}

TEST_F(CollageSurX, PasRendueQuandUneAutreApplicationACopieEntreTemps)
{
    const auto copieur = serveur().copier(copieUtilisateur);
    ServeurX::rattraper();
    collage->poser(u"Bonjour"_s, garder());
    EXPECT_EQ(serveur().lirePressePapiers(), QByteArray("Bonjour"));
    // L'utilisateur copie ailleurs avant le retour ; Qt ne l'a pas encore annoncé quand le retour part.
    const auto autre = serveur().copier({{u"text/plain"_s, "copié ensuite"}});
    temps.avancer(2s);
    EXPECT_EQ(serveur().lirePressePapiers(), QByteArray("copié ensuite"));
    EXPECT_FALSE(collage->garde().enAttente);
}
