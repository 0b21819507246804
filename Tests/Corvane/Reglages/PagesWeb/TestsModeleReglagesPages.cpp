// La page des pages web sans écran : la source des pages lit par une lecture jouée ici (sur un fil de fond,
// comme la vraie), qui rend pour chaque navigateur l'état que l'essai choisit.
#include "Corvane/Pages/SourcePagesWeb.h"
#include "Corvane/Reglages/BancReglages.h"
#include "Corvane/Reglages/PagesWeb/ModeleReglagesPages.h"
#include "Corvane/Retenue.h"
#include "CorvaneCore/Pages/NavigateursEssai.h"
#include "Plateforme/Linux/DossiersNavigateursLinux.h"
#include "Plateforme/Simule/DefautsMemoire.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace corvane;
using Cas = EtatNavigateur::Cas;
using Cles = Preferences::Cles;

namespace {

// Les états que rend la lecture jouée ; un navigateur sans source allumée est coupé, comme à la vraie lecture.
struct LecturePageReglages
{
    std::mutex verrou;
    EtatNavigateur chrome = EtatNavigateur::lu(87, 1);
    EtatNavigateur safari = EtatNavigateur::de(Cas::absent);
    std::atomic<int> appels = 0;

    LecturePages lire(const QSet<SourcePages> &sources)
    {
        ++appels;
        const std::lock_guard garde(verrou);
        LecturePages lecture;
        const bool avecChrome =
            sources.contains(SourcePages::favorisChrome) || sources.contains(SourcePages::historiqueChrome);
        const bool avecSafari =
            sources.contains(SourcePages::favorisSafari) || sources.contains(SourcePages::historiqueSafari);
        lecture.etats = {{Navigateur::chrome, avecChrome ? chrome : EtatNavigateur::de(Cas::coupe)},
                         {Navigateur::safari, avecSafari ? safari : EtatNavigateur::de(Cas::coupe)}};
        return lecture;
    }
};

class PageDesPagesWeb : public testing::Test
{
protected:
    essais::BancReglages banc;
    plateforme::DefautsMemoire defauts;
    Preferences preferences{defauts};
    std::shared_ptr<LecturePageReglages> lecture = std::make_shared<LecturePageReglages>();
    std::unique_ptr<SourcePagesWeb> source;
    QList<Navigateur> ouverts;
    std::unique_ptr<ModeleReglagesPages> modele;
    int rangees = 0;

    void SetUp() override
    {
        banc.creerEtat();
        source = std::make_unique<SourcePagesWeb>(
            preferences, banc.temps, [lecture = lecture](const QSet<SourcePages> &sources, const QDateTime &) {
                return lecture->lire(sources);
            });
        QObject::connect(source.get(), &SourcePagesWeb::lectureRangee, [this] { ++rangees; });
    }

    ModeleReglagesPages &creerModele()
    {
        modele = std::make_unique<ModeleReglagesPages>(*source, *banc.etat,
                                                       [this](Navigateur navigateur) { ouverts.append(navigateur); });
        return *modele;
    }

    // Attend la lecture rangée suivante.
    void attendreLecture(int avant)
    {
        ASSERT_TRUE(essais::attendre([&] { return rangees > avant; }));
    }

    void lire(bool forcer = false)
    {
        const int avant = rangees;
        source->rafraichirSiBesoin(forcer);
        attendreLecture(avant);
    }

    QStringList descriptions() const
    {
        QStringList textes;
        for (const ModeleReglagesPages::LigneNavigateur &ligne : modele->lignes())
            textes.append(ligne.description);
        return textes;
    }
};

} // namespace

TEST_F(PageDesPagesWeb, PremiereFoisToutEstAllumeEtLesLignesLisent)
{
    ModeleReglagesPages &page = creerModele();
    EXPECT_TRUE(page.actives());
    EXPECT_TRUE(page.adressesTapees());
    for (const SourcePages s : SourcesPages::toutes)
        EXPECT_TRUE(page.source(s));
    EXPECT_EQ(descriptions(), (QStringList{u"Lecture…"_s, u"Lecture…"_s}));
    EXPECT_EQ(page.lignes()[0].nom, u"Google Chrome"_s);
    EXPECT_EQ(page.lignes()[1].nom, u"Safari"_s);

    const int avant = rangees;
    page.apparaitre();
    attendreLecture(avant);
    EXPECT_EQ(descriptions(), (QStringList{u"87 pages"_s, u"Pas de données sur cet ordinateur."_s}));
}

TEST_F(PageDesPagesWeb, ChaqueEtatDUnNavigateurASonTexte)
{
    ModeleReglagesPages &page = creerModele();
    const struct
    {
        EtatNavigateur chrome;
        EtatNavigateur safari;
        QString texteChrome;
        QString texteSafari;
        bool refuse;
    } cas[] = {
        {EtatNavigateur::lu(1, 1), EtatNavigateur::lu(5, 3), u"1 page"_s, u"5 pages"_s, false},
        {EtatNavigateur::lu(0, 2), EtatNavigateur::lu(0, 0), u"0 pages, 2 profils"_s, u"0 pages"_s, false},
        {EtatNavigateur::de(Cas::illisible), EtatNavigateur::de(Cas::absent), u"Données illisibles."_s,
         u"Pas de données sur cet ordinateur."_s, false},
        {EtatNavigateur::de(Cas::accesRefuse), EtatNavigateur::de(Cas::coupe),
         u"Le système refuse la lecture : donnez à Pimlet le droit de lire ces fichiers."_s, u"Coupé"_s, true},
    };
    for (const auto &c : cas) {
        {
            const std::lock_guard garde(lecture->verrou);
            lecture->chrome = c.chrome;
            lecture->safari = c.safari;
        }
        lire(true);
        EXPECT_EQ(descriptions(), (QStringList{c.texteChrome, c.texteSafari}));
        EXPECT_EQ(page.lignes()[0].accesRefuse, c.refuse);
        EXPECT_FALSE(page.lignes()[1].accesRefuse);
    }
    // Le bouton de la ligne refusée montre où donner l'accès à ce navigateur.
    page.ouvrirAcces(Navigateur::chrome);
    EXPECT_EQ(ouverts, QList<Navigateur>{Navigateur::chrome});
}

TEST_F(PageDesPagesWeb, DecompteDesPagesEtDesProfils)
{
    const struct
    {
        qint64 pages;
        std::optional<qint64> profils;
        QString texte;
    } cas[] = {
        {1, std::nullopt, u"1 page"_s}, {0, std::nullopt, u"0 pages"_s},   {1, 1, u"1 page"_s},
        {12, 1, u"12 pages"_s},         {12, 2, u"12 pages, 2 profils"_s}, {1, 3, u"1 page, 3 profils"_s},
    };
    for (const auto &c : cas)
        EXPECT_EQ(ModeleReglagesPages::decompte(c.pages, c.profils), c.texte);
    // Le nombre de pages groupe ses chiffres à la façon de la langue ; celui des profils reste en chiffres nus.
    EXPECT_EQ(ModeleReglagesPages::decompte(1234, 1234),
              Localisation::partagee().locale().toString(1234) + u" pages, 1234 profils"_s);
    EXPECT_NE(Localisation::partagee().locale().toString(1234), u"1234"_s);
    const RemplacementLocalisation anglais(LangueInterface::en);
    EXPECT_EQ(ModeleReglagesPages::decompte(1234, 3), u"1,234 pages, 3 profiles"_s);
}

TEST_F(PageDesPagesWeb, CouperLesPagesEcritLaPreferenceEtCoupeLesDeuxNavigateurs)
{
    ModeleReglagesPages &page = creerModele();
    lire();
    const int lectures = lecture->appels;
    page.definirAdressesTapees(false);
    EXPECT_EQ(defauts.booleen(Cles::adressesTapeesCoupees), true);
    // Rien à relire pour l'adresse tapée.
    EXPECT_EQ(lecture->appels, lectures);

    page.definirActives(false);
    EXPECT_EQ(defauts.booleen(Cles::pagesWebCoupees), true);
    EXPECT_FALSE(page.adressesTapees());
    // Aucune source voulue : les deux navigateurs coupés aussitôt, sans lecture.
    EXPECT_EQ(descriptions(), (QStringList{u"Coupé"_s, u"Coupé"_s}));
    EXPECT_EQ(lecture->appels, lectures);

    // Rallumées : la dernière lecture n'était d'aucune source, on relit tout de suite.
    const int avant = rangees;
    page.definirActives(true);
    EXPECT_EQ(defauts.booleen(Cles::pagesWebCoupees), false);
    attendreLecture(avant);
    EXPECT_EQ(lecture->appels, lectures + 1);
    EXPECT_EQ(descriptions()[0], u"87 pages"_s);

    // Les choix repartent des préférences pour une page neuve.
    ModeleReglagesPages nouvelle(*source, *banc.etat, {});
    EXPECT_TRUE(nouvelle.actives());
    EXPECT_FALSE(nouvelle.adressesTapees());
}

TEST_F(PageDesPagesWeb, CouperLesDeuxSourcesDUnNavigateur)
{
    ModeleReglagesPages &page = creerModele();
    lire();
    page.definirSource(SourcePages::favorisChrome, false);
    EXPECT_EQ(defauts.textes(Cles::sourcesPagesCoupees), QStringList{u"favorisChrome"_s});
    const int avant = rangees;
    page.definirSource(SourcePages::historiqueChrome, false);
    EXPECT_EQ(defauts.textes(Cles::sourcesPagesCoupees), (QStringList{u"favorisChrome"_s, u"historiqueChrome"_s}));
    EXPECT_FALSE(page.lignes()[0].favoris);
    EXPECT_FALSE(page.lignes()[0].historique);
    EXPECT_TRUE(page.lignes()[1].favoris);
    ASSERT_TRUE(essais::attendre([&] { return rangees > avant && !source->lectureEnCours(); }));
    EXPECT_EQ(descriptions()[0], u"Coupé"_s);
    EXPECT_EQ(preferences.sourcesPages(),
              (QSet<SourcePages>{SourcePages::favorisSafari, SourcePages::historiqueSafari}));
}

TEST_F(PageDesPagesWeb, ReparaitreSansRelireSaufApresUnRefus)
{
    ModeleReglagesPages &page = creerModele();
    lire();
    banc.temps.avancer(100s);
    page.apparaitre();
    EXPECT_FALSE(source->lectureEnCours());
    EXPECT_EQ(lecture->appels, 1);

    {
        const std::lock_guard garde(lecture->verrou);
        lecture->chrome = EtatNavigateur::de(Cas::accesRefuse);
    }
    lire(true);
    // Un navigateur refusé : chaque apparition force une nouvelle lecture.
    const int avant = rangees;
    page.apparaitre();
    attendreLecture(avant);
    EXPECT_EQ(lecture->appels, 3);
}

TEST_F(PageDesPagesWeb, LAccesAccordePendantQueLaPageEstLaRelitSansClic)
{
    banc.etat->essaiAutorisations(false, false, false);
    ModeleReglagesPages &page = creerModele();
    {
        const std::lock_guard garde(lecture->verrou);
        lecture->chrome = EtatNavigateur::de(Cas::accesRefuse);
    }
    lire();
    EXPECT_TRUE(page.lignes()[0].accesRefuse);
    {
        const std::lock_guard garde(lecture->verrou);
        lecture->chrome = EtatNavigateur::lu(42, 1);
    }
    // Un accès retiré ne relit rien.
    banc.etat->essaiAutorisations(false, false, false);
    EXPECT_FALSE(source->lectureEnCours());
    EXPECT_EQ(lecture->appels, 1);

    const int avant = rangees;
    banc.etat->essaiAutorisations(false, false, true);
    attendreLecture(avant);
    EXPECT_EQ(descriptions()[0], u"42 pages"_s);
    EXPECT_FALSE(page.lignes()[0].accesRefuse);
}

// Les vrais dossiers d'une maison Linux : Chromium seul, puis Chrome à côté de lui. Safari n'existe pas ici, mais
// ses choix gardés restent tels quels.
TEST_F(PageDesPagesWeb, SousLinuxLaPageNommeLeNavigateurLuEtSonDossier)
{
    using namespace essais;
    const auto lues = [this] {
        QStringList textes = adresses(source->pages());
        textes.sort();
        return textes;
    };
    // Les navigateurs dans la maison du banc, que la page montre en « ~ ».
    const QTemporaryDir &maison = banc.maison;
    const QString chrome = maison.filePath(u".config/google-chrome"_s);
    const QString chromium = maison.filePath(u".config/chromium"_s);
    const plateforme::DossiersNavigateursLinux dossiers(chrome, chromium);
    const auto profil = [](const QString &dossier, const QString &adresseHistorique, const QString &adresseFavori) {
        historiqueChrome(dossier + u"/Default/History"_s,
                         {{adresseHistorique, u"Numéro · Ελληνικά"_s, 4, 1, tempsChrome(maintenant)}});
        ecrire(dossier + u"/Default/Bookmarks"_s, favorisChrome({favori(adresseFavori, u"Favori"_s)}));
    };
    profil(chromium, u"https://historique.chromium.example/"_s, u"https://favori.chromium.example/"_s);
    preferences.definirSourcesPages(
        {SourcePages::favorisChrome, SourcePages::historiqueChrome, SourcePages::historiqueSafari});
    source = std::make_unique<SourcePagesWeb>(preferences, banc.temps, SourcePagesWeb::lectureDesNavigateurs(dossiers),
                                              &dossiers);
    QObject::connect(source.get(), &SourcePagesWeb::lectureRangee, [this] { ++rangees; });
    ModeleReglagesPages &page = creerModele();
    lire(true);

    // L'historique et les favoris de Chromium sont les pages de la barre ; la ligne dit qui et où.
    EXPECT_EQ(lues(), (QStringList{u"https://favori.chromium.example/"_s, u"https://historique.chromium.example/"_s}));
    ASSERT_EQ(page.lignes().size(), 1);
    EXPECT_EQ(page.lignes()[0].navigateur, Navigateur::chrome);
    EXPECT_EQ(page.lignes()[0].nom, u"Chromium"_s);
    EXPECT_EQ(page.lignes()[0].dossier, u"~/.config/chromium"_s);
    EXPECT_EQ(page.lignes()[0].description, u"2 pages"_s);

    // Chrome installé à son tour : c'est lui qu'on lit, comme toujours.
    profil(chrome, u"https://historique.chrome.example/"_s, u"https://favori.chrome.example/"_s);
    lire(true);
    EXPECT_EQ(lues(), (QStringList{u"https://favori.chrome.example/"_s, u"https://historique.chrome.example/"_s}));
    EXPECT_EQ(page.lignes()[0].nom, u"Google Chrome"_s);
    EXPECT_EQ(page.lignes()[0].dossier, u"~/.config/google-chrome"_s);

    // Les choix de Safari, que la page ne montre plus, sont gardés tels quels.
    page.definirSource(SourcePages::favorisChrome, false);
    EXPECT_EQ(preferences.sourcesPages(),
              (QSet<SourcePages>{SourcePages::historiqueChrome, SourcePages::historiqueSafari}));
    // La relecture que ce choix lance finit avant que les dossiers ne partent.
    ASSERT_TRUE(essais::attendre([&] { return !source->lectureEnCours(); }));
    modele.reset();
    source.reset();
}
