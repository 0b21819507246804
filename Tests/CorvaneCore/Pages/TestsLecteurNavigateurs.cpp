#include "CorvaneCore/Pages/LecteurNavigateurs.h"

#include "CorvaneCore/Pages/NavigateursEssai.h"

#include "CorvaneCore/Classement/ClassementPages.h"
#include "CorvaneCore/Pages/AdressesSensibles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace corvane;
using namespace essais;

namespace {

// Le poids que donne la source des pages : la fréquence du classement, à l'heure des essais.
const LecteurNavigateurs::Frecence frecenceAMidi = [](const ElementPage &page) {
    return Classement::frecence(page, maintenant);
};

TEST_F(LectureNavigateurs, SansSourceRienNEstLu)
{
    ecrire(dansChrome(u"Default/Bookmarks"_s), favorisChrome({favori(u"https://un.fr/"_s, u"Un"_s)}));
    ecrireListe(dansSafari(u"Bookmarks.plist"_s), listeFavoris(nullptr, {feuille("https://a.fr/", "A")}));

    const LecturePages rien = LecteurNavigateurs::lire({}, chrome, safari, frecenceAMidi);
    EXPECT_TRUE(rien.pages.isEmpty());
    EXPECT_EQ(rien.etats, (std::map<Navigateur, EtatNavigateur>{{Navigateur::chrome, EtatNavigateur::de(Cas::coupe)},
                                                                {Navigateur::safari, EtatNavigateur::de(Cas::coupe)}}));

    const LecturePages safariSeul =
        LecteurNavigateurs::lire({SourcePages::favorisSafari}, chrome, safari, frecenceAMidi);
    EXPECT_EQ(adresses(safariSeul.pages), QStringList{u"https://a.fr/"_s});
    EXPECT_EQ(safariSeul.etats.at(Navigateur::chrome), EtatNavigateur::de(Cas::coupe));
    EXPECT_EQ(safariSeul.etats.at(Navigateur::safari), EtatNavigateur::lu(1, 1));
    // L'historique seul : Safari n'a pas de base.
    EXPECT_EQ(LecteurNavigateurs::lire({SourcePages::historiqueSafari}, chrome, safari, frecenceAMidi)
                  .etats.at(Navigateur::safari),
              EtatNavigateur::de(Cas::absent));
}

// Un système sans dossier pour un navigateur : il est absent, sans qu'on lise quoi que ce soit.
TEST(LectureSansDossier, LeNavigateurEstAbsent)
{
    const QSet<SourcePages> toutes(SourcesPages::toutes.begin(), SourcesPages::toutes.end());
    const LecturePages lecture = LecteurNavigateurs::lire(toutes, QString(), QString(), frecenceAMidi);
    EXPECT_TRUE(lecture.pages.isEmpty());
    EXPECT_EQ(lecture.etats,
              (std::map<Navigateur, EtatNavigateur>{{Navigateur::chrome, EtatNavigateur::de(Cas::absent)},
                                                    {Navigateur::safari, EtatNavigateur::de(Cas::absent)}}));
}

// Les pages des deux navigateurs fusionnées, puis rangées par fréquence mêlée à la récence.
TEST_F(LectureNavigateurs, LesPagesSontFusionneesPuisRangees)
{
    const QDateTime hier = maintenant.addDays(-1), avantHier = maintenant.addDays(-2);
    const QDateTime vieille = maintenant.addDays(-200);
    ecrire(dansChrome(u"Default/Bookmarks"_s),
           favorisChrome({favori(u"https://jean:secret@banque.fr/"_s, u"Banque"_s)}));
    historiqueChrome(dansChrome(u"Default/History"_s),
                     {{u"https://a.fr/"_s, u"A"_s, 10, 0, tempsChrome(hier)},
                      {u"https://b.fr/"_s, u"B"_s, 3, 2, tempsChrome(hier)},
                      {u"https://egal-ancien.fr/"_s, u"Égal ancien"_s, 2, 0, tempsChrome(avantHier)},
                      {u"https://egal-recent.fr/"_s, u"Égal récent"_s, 2, 0, tempsChrome(hier)},
                      {u"https://sans-date.fr/"_s, u"Sans date"_s, 10, 0, 0},
                      {u"https://vieille.fr/"_s, u"Vieille"_s, 10, 0, tempsChrome(vieille)}});
    historiqueSafari(dansSafari(u"History.db"_s), {{u"https://c.fr/"_s, 50, {{tempsSafari(vieille), u"C"_s}}},
                                                   {u"https://www.a.fr"_s, 5, {{tempsSafari(avantHier), u"A"_s}}}});
    ASSERT_TRUE(AdressesSensibles::porteUnSecret(*Adresse::analyser(u"https://jean:secret@banque.fr/"_s)));

    const QSet<SourcePages> toutes(SourcesPages::toutes.begin(), SourcesPages::toutes.end());
    const LecturePages lecture = LecteurNavigateurs::lire(toutes, chrome, safari, frecenceAMidi);
    // a.fr : 15 visites ; b.fr : 2 × 2 + 3 ; c.fr : 50 × 0,1 ; les deux « égal » à 2, le plus récent
    // d'abord ; « vieille » et « sans date » à 10 × 0,1, la datée d'abord.
    EXPECT_EQ(adresses(lecture.pages),
              (QStringList{u"https://a.fr/"_s, u"https://b.fr/"_s, u"https://c.fr/"_s, u"https://egal-recent.fr/"_s,
                           u"https://egal-ancien.fr/"_s, u"https://vieille.fr/"_s, u"https://sans-date.fr/"_s}));
    EXPECT_EQ(lecture.pages.first().visites, 15);
    EXPECT_EQ(lecture.pages.first().derniereVisite, hier);
    // Chaque navigateur compte la page qu'ils partagent.
    EXPECT_EQ(lecture.etats.at(Navigateur::chrome), EtatNavigateur::lu(6, 1));
    EXPECT_EQ(lecture.etats.at(Navigateur::safari), EtatNavigateur::lu(2, 1));
}

// Le lecteur n'a pas d'ordre à lui : il suit le poids de l'appelant, puis la dernière visite.
TEST_F(LectureNavigateurs, LeTriSuitLePoidsDonneParLAppelant)
{
    const QDateTime hier = maintenant.addDays(-1), avantHier = maintenant.addDays(-2);
    historiqueChrome(dansChrome(u"Default/History"_s), {{u"https://a.fr/"_s, u"A"_s, 10, 0, tempsChrome(avantHier)},
                                                        {u"https://b.fr/"_s, u"B"_s, 3, 0, tempsChrome(hier)},
                                                        {u"https://c.fr/"_s, u"C"_s, 1, 0, tempsChrome(avantHier)}});
    const QSet<SourcePages> historique{SourcePages::historiqueChrome};

    EXPECT_EQ(adresses(LecteurNavigateurs::lire(historique, chrome, safari, frecenceAMidi).pages),
              (QStringList{u"https://a.fr/"_s, u"https://b.fr/"_s, u"https://c.fr/"_s}));
    const auto moinsVisitees = [](const ElementPage &page) { return -static_cast<double>(page.visites); };
    EXPECT_EQ(adresses(LecteurNavigateurs::lire(historique, chrome, safari, moinsVisitees).pages),
              (QStringList{u"https://c.fr/"_s, u"https://b.fr/"_s, u"https://a.fr/"_s}));
    const auto egales = [](const ElementPage &) { return 1.0; };
    EXPECT_EQ(adresses(LecteurNavigateurs::lire(historique, chrome, safari, egales).pages).first(), u"https://b.fr/"_s);
}

TEST_F(LectureNavigateurs, AuPlusDixMillePagesLesPlusFrequentees)
{
    QJsonArray favoris;
    for (int i = 0; i < 5; ++i)
        favoris.append(favori(u"https://sans-date-%1.fr/"_s.arg(i), u"Sans date"_s));
    for (int i = 0; i < 10'000; ++i) {
        favoris.append(favori(u"https://page-%1.fr/"_s.arg(i), u"Page"_s,
                              QString::number(tempsChrome(maintenant.addSecs(-10 * (i + 1))))));
    }
    ecrire(dansChrome(u"Default/Bookmarks"_s), favorisChrome(favoris));

    const LecturePages lecture = LecteurNavigateurs::lire({SourcePages::favorisChrome}, chrome, safari, frecenceAMidi);
    ASSERT_EQ(lecture.pages.size(), LecteurNavigateurs::pagesMax);
    // À fréquence égale, la plus récente d'abord ; les pages sans date ne sont plus là.
    EXPECT_EQ(lecture.pages.first().url.texte(), u"https://page-0.fr/"_s);
    EXPECT_EQ(lecture.pages.last().url.texte(), u"https://page-9999.fr/"_s);
    EXPECT_EQ(lecture.etats.at(Navigateur::chrome), EtatNavigateur::lu(10'005, 1));
}

} // namespace
