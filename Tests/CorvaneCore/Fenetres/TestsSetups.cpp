#include "CorvaneCore/Fenetres/Setups.h"

#include "AidesFenetres.h"
#include "CorvaneCore/Fondations/DecodageJSON.h"
#include "CorvaneCore/Fondations/JSONEncoder.h"

#include <gtest/gtest.h>

#include <QJsonObject>

using namespace Qt::StringLiterals;
using corvane::Adresse;
using corvane::FenetreOnglets;
using corvane::PageSetup;

namespace {

const QString chrome = u"com.google.Chrome"_s;

PageSetup page(const QString &adresse, const QString &titre, const QString &navigateur = chrome)
{
    return PageSetup{*Adresse::analyser(adresse), titre, navigateur};
}

} // namespace

TEST(PageSetup, depuisOngletsEcarteLesFenetresPriveesEtSansModeQuandLeModeEstLu)
{
    const QList<FenetreOnglets> fenetres{
        {u"normal"_s, {u"https://a.fr/"_s, u"https://b.fr/x"_s}, {u"A"_s, u"B"_s}},
        {std::nullopt, {u"https://c.fr/"_s}, {u"C"_s}},
        {u"incognito"_s, {u"https://d.fr/"_s}, {u"D"_s}},
        // Un mode inconnu n'est pas privé.
        {u"Incognito"_s, {u"https://e.fr/"_s}, {u"E"_s}},
    };

    EXPECT_EQ(PageSetup::depuisOnglets(chrome, fenetres, true),
              (QList<PageSetup>{page(u"https://a.fr/"_s, u"A"_s), page(u"https://b.fr/x"_s, u"B"_s),
                                page(u"https://e.fr/"_s, u"E"_s)}));

    // Sans lecture du mode, chaque fenêtre compte, quel que soit son mode.
    const QString safari = u"com.apple.Safari"_s;
    EXPECT_EQ(PageSetup::depuisOnglets(safari, fenetres, false),
              (QList<PageSetup>{page(u"https://a.fr/"_s, u"A"_s, safari), page(u"https://b.fr/x"_s, u"B"_s, safari),
                                page(u"https://c.fr/"_s, u"C"_s, safari), page(u"https://d.fr/"_s, u"D"_s, safari),
                                page(u"https://e.fr/"_s, u"E"_s, safari)}));
}

TEST(PageSetup, depuisOngletsAppaireAdressesEtTitresJusquauBoutDeLaListeLaPlusCourte)
{
    struct Cas
    {
        const char *nom;
        FenetreOnglets fenetre;
        QList<PageSetup> attendues;
    };
    const Cas cas[] = {
        {"adresses en trop",
         {u"normal"_s, {u"https://a.fr/"_s, u"https://b.fr/"_s, u"https://c.fr/"_s}, {u"A"_s, u"B"_s}},
         {page(u"https://a.fr/"_s, u"A"_s), page(u"https://b.fr/"_s, u"B"_s)}},
        {"titres en trop",
         {u"normal"_s, {u"https://a.fr/"_s}, {u"A"_s, u"B"_s, u"C"_s}},
         {page(u"https://a.fr/"_s, u"A"_s)}},
        {"sans titres", {u"normal"_s, {u"https://a.fr/"_s}, {}}, {}},
        // Une adresse illisible est sautée ; ses voisines gardent leur propre titre.
        {"adresses illisibles",
         {u"normal"_s,
          {u"https://a.fr/"_s, u""_s, u"http://h.com:8a/"_s, u"chrome://newtab/"_s},
          {u"A"_s, u"vide"_s, u"port"_s, u"Nouvel onglet"_s}},
         {page(u"https://a.fr/"_s, u"A"_s), page(u"chrome://newtab/"_s, u"Nouvel onglet"_s)}},
        // Le titre reste tel quel, blancs et vide compris.
        {"titres tels quels",
         {u"normal"_s, {u"https://a.fr/"_s, u"https://b.fr/"_s}, {u"  Été  "_s, u""_s}},
         {page(u"https://a.fr/"_s, u"  Été  "_s), page(u"https://b.fr/"_s, u""_s)}},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(PageSetup::depuisOnglets(chrome, {c.fenetre}, true), c.attendues);
    }
    EXPECT_TRUE(PageSetup::depuisOnglets(chrome, {}, true).isEmpty());
}

using corvane::AppliNommee;
using corvane::ChoixPages;
using corvane::Disposition;
using corvane::ErreurDecodage;
using corvane::FenetreEnregistree;
using corvane::Setup;
namespace ChoixSetup = corvane::ChoixSetup;
namespace DecodageJSON = corvane::DecodageJSON;

namespace {

corvane::Setup setupNomme(const QString &nom)
{
    corvane::Setup s;
    s.id = QUuid::createUuid();
    s.nom = nom;
    return s;
}

const auto jamais = [](const QString &) { return false; };

} // namespace

TEST(Setup, lectureDeIdEtNomSeulsPuisEcritureDesNeufCles)
{
    const corvane::Setup lu =
        Setup::depuisJSON(DecodageJSON::lire(R"({"id": "6F1C2A3B-0000-4000-8000-000000000001", "nom": "  Bureau "})"));
    EXPECT_EQ(lu.nom, u"  Bureau "_s);
    EXPECT_EQ(lu.modifieLe, corvane::passeLointain());
    EXPECT_TRUE(lu.applis.isEmpty() && lu.pages.isEmpty() && lu.dispositions.isEmpty() && lu.icones.isEmpty());
    EXPECT_FALSE(lu.retenirIcones);
    EXPECT_FALSE(lu.masquerLesAutres);

    const QJsonObject ecrit = lu.versJSON().toObject();
    EXPECT_EQ(ecrit.keys(), (QStringList{u"applis"_s, u"dispositions"_s, u"icones"_s, u"id"_s, u"masquerLesAutres"_s,
                                         u"modifieLe"_s, u"nom"_s, u"pages"_s, u"retenirIcones"_s}));
    EXPECT_EQ(ecrit.value(u"modifieLe"_s).toString(), u"0001-01-01T00:00:00Z"_s);
    EXPECT_EQ(Setup::depuisJSON(ecrit), lu);
}

TEST(Setup, allerRetourComplet)
{
    corvane::Setup s = setupNomme(u"Projet"_s);
    s.modifieLe = QDateTime(QDate(2024, 5, 1), QTime(8, 30, 5), QTimeZone::utc());
    s.applis = {AppliNommee{u"com.a"_s, u"A"_s}};
    s.pages = {page(u"https://a.fr/x?q=1"_s, u"A"_s)};
    s.dispositions = {Disposition{QUuid::createUuid(),
                                  u"Projet"_s,
                                  s.modifieLe,
                                  {corvane::essais::ecran(u"E1"_s, u"M"_s, QRectF(0, 0, 10, 10))},
                                  {FenetreEnregistree{u"com.a"_s, u"A"_s, {}, u"E1"_s, QRectF(1, 2, 3, 4)}}}};
    s.icones = {corvane::PlaceIcones{{}, s.modifieLe, {{u"x"_s, QPointF(1, 2)}}}};
    s.retenirIcones = true;
    s.masquerLesAutres = true;
    EXPECT_EQ(Setup::depuisJSON(DecodageJSON::lire(corvane::JSONEncoder::reglages().encoder(s.versJSON()))), s);
}

TEST(Setup, lecturesQuiEchouent)
{
    const char *illisibles[] = {
        R"({"nom": "x"})",
        R"({"id": "6F1C2A3B-0000-4000-8000-000000000001"})",
        R"({"id": "6F1C2A3B-0000-4000-8000-000000000001", "nom": "x", "retenirIcones": "oui"})",
        R"({"id": "6F1C2A3B-0000-4000-8000-000000000001", "nom": "x", "applis": [{"appli": "a"}]})",
        // Une page sans navigateur fait échouer l'espace.
        R"({"id": "6F1C2A3B-0000-4000-8000-000000000001", "nom": "x", "pages": [{"adresse": "https://a.fr/"}]})",
        R"({"id": "6F1C2A3B-0000-4000-8000-000000000001", "nom": "x", "pages": [{"adresse": "", "navigateur": "n"}]})",
    };
    for (const char *json : illisibles)
        EXPECT_THROW(Setup::depuisJSON(DecodageJSON::lire(json)), ErreurDecodage) << json;

    // Une page sans titre se lit avec un titre vide ; null vaut absent.
    const corvane::Setup s = Setup::depuisJSON(DecodageJSON::lire(
        R"({"id": "6F1C2A3B-0000-4000-8000-000000000001", "nom": "x", "icones": null,
            "pages": [{"adresse": "https://a.fr/", "navigateur": "n"}]})"));
    ASSERT_EQ(s.pages.size(), 1);
    EXPECT_EQ(s.pages[0].titre, QString());
}

TEST(Setup, cleEtRechercheParNom)
{
    EXPECT_EQ(Setup::cleNom(u"  Café  du   Matin\n"), u"cafe du matin"_s);
    EXPECT_EQ(Setup::cleNom(u" Été   Bureau "), Setup::cleNom(u"ete bureau"));
    const QList<corvane::Setup> setups{setupNomme(u"Café du Matin"_s), setupNomme(u"café du matin"_s)};
    const auto trouve = ChoixSetup::nomme(u"CAFE DU MATIN", setups);
    ASSERT_TRUE(trouve);
    EXPECT_EQ(trouve->id, setups[0].id);
    EXPECT_FALSE(ChoixSetup::nomme(u"   ", setups));
    EXPECT_FALSE(ChoixSetup::nomme(u"Café", setups));
}

TEST(Setup, nomLibre)
{
    struct Cas
    {
        QString nom;
        QStringList existants;
        QString attendu;
    };
    const Cas cas[] = {
        {u"Bureau"_s, {u"bureau"_s, u"Bureau 2"_s}, u"Bureau 3"_s},
        {u"Bureau"_s, {u"Maison"_s, u"Bureau 2"_s}, u"Bureau"_s},
        {u" Bureau "_s, {}, u" Bureau "_s},
        {u"   "_s, {u"   "_s}, u"   "_s},
        {u"Bureau"_s, {u"BUREAU"_s, u"bureau  2"_s, u"Bureau 4"_s}, u"Bureau 3"_s},
    };
    for (const Cas &c : cas) {
        QList<corvane::Setup> setups;
        for (const QString &nom : c.existants)
            setups.append(setupNomme(nom));
        EXPECT_EQ(Setup::nomLibre(c.nom, setups), c.attendu) << qPrintable(c.nom);
    }
}

TEST(Setup, migrantGardeLesApplisNonIgnoreesDansLOrdre)
{
    const Disposition d{QUuid::createUuid(),
                        u"Bureau"_s,
                        QDateTime(QDate(2023, 1, 1), QTime(0, 0), QTimeZone::utc()),
                        {},
                        {FenetreEnregistree{u"A"_s, u"A1"_s, {}, u"E"_s, {}},
                         FenetreEnregistree{u"B"_s, u"B"_s, {}, u"E"_s, {}},
                         FenetreEnregistree{u"A"_s, u"A2"_s, {}, u"E"_s, {}}}};
    const corvane::Setup s = Setup::migrant(d, [](const QString &appli) { return appli == u"B"_s; });
    EXPECT_EQ(s.id, d.id);
    EXPECT_EQ(s.nom, d.nom);
    EXPECT_EQ(s.modifieLe, d.enregistreeLe);
    EXPECT_EQ(s.applis, (QList<AppliNommee>{{u"A"_s, u"A1"_s}}));
    EXPECT_EQ(s.dispositions, QList<Disposition>{d});
    EXPECT_TRUE(s.pages.isEmpty() && s.icones.isEmpty());
    EXPECT_FALSE(s.retenirIcones || s.masquerLesAutres);
}

TEST(Setup, applisGardeesEtAMasquer)
{
    corvane::Setup s = setupNomme(u"S"_s);
    s.applis = {AppliNommee{u"X"_s, u"X"_s}};
    s.pages = {page(u"https://a.fr/"_s, u"A"_s, u"Y"_s)};
    const auto ignoreY = [](const QString &appli) { return appli == u"Y"_s; };
    EXPECT_EQ(s.applisGardees(ignoreY), QSet<QString>{u"X"_s});
    EXPECT_EQ(s.applisGardees(jamais), (QSet<QString>{u"X"_s, u"Y"_s}));

    EXPECT_EQ(Setup::applisAMasquer({u"Z"_s, u"com.apple.finder"_s, u"X"_s, u"Y"_s, u"W"_s, u"Z"_s}, {u"X"_s}, ignoreY),
              (QStringList{u"Z"_s, u"W"_s, u"Z"_s}));
    // Le Finder n'est jamais masqué, même quand rien ne le garde.
    EXPECT_EQ(Setup::applisAMasquer({u"com.apple.finder"_s}, {}, jamais), QStringList());
}

TEST(PageSetup, retenuesFiltreEtDedoublonne)
{
    const QList<PageSetup> pages{
        page(u"https://www.Exemple.fr/a/"_s, u"premier"_s),
        page(u"http://exemple.fr/a"_s, u"même clé"_s, u"autre"_s),
        page(u"file:///tmp/x"_s, u"fichier"_s),
        page(u"mailto:a@b.fr"_s, u"courriel"_s),
        page(u"https:///chemin"_s, u"sans hôte"_s),
        page(u"https://moi:secret@site.fr/"_s, u"identifiants"_s),
        page(u"HTTPS://b.fr/"_s, u"schéma en capitales"_s),
    };
    EXPECT_EQ(PageSetup::retenues(pages), (QList<PageSetup>{pages[0], pages[6]}));
}

TEST(PageSetup, idEtJSON)
{
    const PageSetup p = page(u"https://www.a.fr/x/"_s, u"A"_s);
    EXPECT_EQ(p.id(), chrome + u" a.fr/x"_s);
    EXPECT_NE(p.id(), page(u"https://www.a.fr/x/"_s, u"A"_s, u"autre"_s).id());
    EXPECT_EQ(p.versJSON().toObject().value(u"adresse"_s).toString(), u"https://www.a.fr/x/"_s);
    EXPECT_EQ(PageSetup::depuisJSON(p.versJSON()), p);
}

TEST(PageSetup, aRouvrirNeRouvreQueLesNavigateursLus)
{
    const QString safari = u"com.apple.Safari"_s;
    const QList<PageSetup> pages{page(u"https://a.fr/"_s, u"A"_s, safari), page(u"https://b.fr/"_s, u"B"_s, safari),
                                 page(u"https://c.fr/"_s, u"C"_s, chrome), page(u"https://d.fr/"_s, u"D"_s, u"zz"_s)};
    const auto r = PageSetup::aRouvrir(pages, {*Adresse::analyser(u"http://www.a.fr"_s)}, {safari});
    EXPECT_EQ(r.pages, QList<PageSetup>{pages[1]});
    EXPECT_EQ(r.nonLus, (QStringList{chrome, u"zz"_s}));

    const auto aucun = PageSetup::aRouvrir(pages, {}, {});
    EXPECT_TRUE(aucun.pages.isEmpty());
    EXPECT_EQ(aucun.nonLus, (QStringList{safari, chrome, u"zz"_s}));
}

TEST(ChoixPages, cocherMontrerRelire)
{
    const PageSetup a = page(u"https://a.fr/"_s, u"A"_s);
    const PageSetup b = page(u"https://b.fr/"_s, u"B"_s);
    const PageSetup c = page(u"https://c.fr/"_s, u"C"_s);

    EXPECT_TRUE(ChoixPages::depuisOnglets({}).vues);
    // Les pages qu'on ne peut pas garder ne sont pas proposées.
    ChoixPages choix = ChoixPages::depuisOnglets({a, b, page(u"file:///x"_s, u"F"_s)});
    EXPECT_EQ(choix.pages, (QList<PageSetup>{a, b}));
    EXPECT_FALSE(choix.vues);
    EXPECT_TRUE(choix.estCochee(a));

    choix.basculer(a);
    EXPECT_FALSE(choix.estCochee(a));
    EXPECT_EQ(choix.gardees(), QList<PageSetup>{b});
    choix.montrer();
    EXPECT_TRUE(choix.vues);

    // Les mêmes pages relues : les choix et la vue restent.
    const ChoixPages memes = choix.relue({b, a});
    EXPECT_TRUE(memes.vues);
    EXPECT_FALSE(memes.estCochee(a));

    // Une page nouvelle arrive cochée et rend la liste à montrer.
    const ChoixPages plus = choix.relue({a, b, c});
    EXPECT_FALSE(plus.vues);
    EXPECT_TRUE(plus.estCochee(c));
    EXPECT_FALSE(plus.estCochee(a));

    // Une page décochée qui disparaît est oubliée : à son retour, elle est cochée.
    const ChoixPages sansA = choix.relue({b});
    EXPECT_TRUE(sansA.decochees.isEmpty());
    EXPECT_TRUE(sansA.relue({a, b}).estCochee(a));

    EXPECT_TRUE(choix.relue({}).vues);
}
