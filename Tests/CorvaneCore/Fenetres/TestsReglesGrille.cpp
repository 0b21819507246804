#include "CorvaneCore/Fenetres/ReglesGrille.h"

#include "AidesFenetres.h"
#include "CorvaneCore/Fondations/DecodageJSON.h"
#include "CorvaneCore/Fondations/JSONEncoder.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using namespace corvane;
using essais::cible;
using essais::ecran;
using essais::presente;
using Mode = CibleFenetre::ModeTitre;

namespace {

const QString appli = u"org.telegram"_s;
constexpr qint64 plusGrand = std::numeric_limits<qint64>::max();
constexpr double pasUnNombre = std::numeric_limits<double>::quiet_NaN();
constexpr double illimite = std::numeric_limits<double>::infinity();

QList<std::array<double, 4>> valeursDe(const QList<QRectF> &rectangles)
{
    QList<std::array<double, 4>> liste;
    for (const QRectF &r : rectangles)
        liste.append(valeurs(r));
    return liste;
}

} // namespace

TEST(ReglesGrille, normaliserTitreRetireLesCompteursPuisPlie)
{
    struct Cas
    {
        QString titre;
        QString attendu;
    };
    const Cas cas[] = {
        {u"(3) Boîte"_s, u"boite"_s},
        {u"deux   mots"_s, u"deux mots"_s},
        {u"a\tb"_s, u"a b"_s},
        {u"  \t "_s, QString()},
        {u"(12)"_s, QString()},
        {u"Réception (12) — Courrier"_s, u"reception — courrier"_s},
        // Seuls les chiffres entre parenthèses partent, toutes les occurrences, en un passage.
        {u"(abc) x"_s, u"(abc) x"_s},
        {u"(+3) x"_s, u"(+3) x"_s},
        {u"(-3)"_s, u"(-3)"_s},
        {u"(1)a(22)b(333)"_s, u"ab"_s},
        {u"((3))"_s, u"()"_s},
        {u"()"_s, u"()"_s},
        {u"(3"_s, u"(3"_s},
        {u"(3 ) x"_s, u"(3 ) x"_s},
        // Tout chiffre décimal, pas seulement ASCII.
        {u"(٣) Arabe"_s, u"arabe"_s},
        {u"ＡＢＣ"_s, u"abc"_s},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.titre.toStdString());
        EXPECT_EQ(normaliserTitre(c.titre), c.attendu);
    }
}

TEST(ReglesGrille, reconnaitSelonLeModeSurLesTitresNormalises)
{
    struct Cas
    {
        QString mot;
        Mode mode;
        QString titre;
        bool attendu;
    };
    const Cas cas[] = {
        {u"projet"_s, Mode::contient, u"Le projet X"_s, true},
        {u"projet"_s, Mode::contient, u"projet, suite"_s, true},
        {u"projet"_s, Mode::contient, u"[Projét]"_s, true},
        {u"projet"_s, Mode::contient, u"projets"_s, false},
        {u"projet"_s, Mode::contient, u"sousprojet"_s, false},
        {u"projet"_s, Mode::contient, u"projet2"_s, false},
        // La première occurrence collée à une lettre, la suivante seule : c'est la suivante qui compte.
        {u"projet"_s, Mode::contient, u"sousprojet et projet"_s, true},
        {u"projet"_s, Mode::contient, u"中projet"_s, false},
        {u"projet"_s, Mode::contient, u"٣projet"_s, false},
        {u"projet"_s, Mode::contient, u"😀projet"_s, true},
        {u"mot clé"_s, Mode::contient, u"un  MOT cle ici"_s, true},
        {u"notes"_s, Mode::commencePar, u"Notes du jour"_s, true},
        {u"notes"_s, Mode::commencePar, u"notes-perso"_s, true},
        {u"notes"_s, Mode::commencePar, u"(4) notes"_s, true},
        {u"notes"_s, Mode::commencePar, u"notesbook"_s, false},
        {u"notes"_s, Mode::commencePar, u"mes notes"_s, false},
        {u"Boîte de réception"_s, Mode::exact, u"(2)  boite DE  ｒéception"_s, true},
        {u"Boîte de réception"_s, Mode::exact, u"boite de reception x"_s, false},
        // Un mot vide, blanc ou fait de compteurs prend toute fenêtre de l'application.
        {QString(), Mode::exact, u"n'importe"_s, true},
        {u"  "_s, Mode::commencePar, QString(), true},
        {u"(3)"_s, Mode::contient, u"autre"_s, true},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE((c.mot + u" / "_s + c.titre).toStdString());
        EXPECT_EQ(cible(appli, c.mot, c.mode).reconnait(presente(1, appli, c.titre)), c.attendu);
    }
}

TEST(ReglesGrille, reconnaitNeRegardeQueLesFenetresDeSonApplication)
{
    for (const Mode mode : CibleFenetre::tousLesModes) {
        EXPECT_FALSE(cible(appli, u"Notes"_s, mode).reconnait(presente(1, u"org.autre"_s, u"Notes"_s)));
        EXPECT_FALSE(cible(appli, QString(), mode).reconnait(presente(1, u"ORG.TELEGRAM"_s, u"Notes"_s)));
    }
}

TEST(ReglesGrille, finDeMotAuBoutOuDevantCeQuiNEstNiLettreNiNombre)
{
    struct Cas
    {
        QString texte;
        qsizetype indice;
        bool attendu;
    };
    const Cas cas[] = {
        {u"abc"_s, 3, true},          {u"abc def"_s, 3, true}, {u"abc"_s, 1, false}, {u"a1"_s, 1, false},
        {u"a-b"_s, 1, true},          {u"a٣"_s, 1, false},     {u"aé"_s, 1, false},  {u"a😀"_s, 1, true},
        {u"a\U0001D400"_s, 1, false}, {QString(), 0, true},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.texte.toStdString());
        EXPECT_EQ(CibleFenetre::finDeMot(c.texte, c.indice), c.attendu);
    }
}

TEST(Grille, zoneSousLaMargeArreteeAuDessusDUneFenetreAssezBasse)
{
    const EcranDecrit e = ecran(u"E"_s, u"e"_s, QRectF(0, 0, 1440, 900), QRectF(0, 25, 1440, 875));
    struct Cas
    {
        const char *nom;
        double marge;
        QList<QRectF> dessous;
        QRectF attendue;
    };
    const Cas cas[] = {
        {"marge", 30, {}, QRectF(0, 55, 1440, 845)},
        {"marge négative", -10, {}, QRectF(0, 25, 1440, 875)},
        {"marge non numérique", pasUnNombre, {}, QRectF(0, 25, 1440, 875)},
        {"marge plus haute que l'écran", 2000, {}, QRectF(0, 900, 1440, 0)},
        {"fenêtre à 299 points", 30, {QRectF(100, 354, 400, 200)}, QRectF(0, 55, 1440, 845)},
        {"fenêtre à 300 points", 30, {QRectF(100, 355, 400, 200)}, QRectF(0, 55, 1440, 300)},
        {"fenêtre à côté", 30, {QRectF(1440, 500, 400, 200)}, QRectF(0, 55, 1440, 845)},
        {"fenêtre à gauche, bord contre bord", 30, {QRectF(-400, 500, 400, 200)}, QRectF(0, 55, 1440, 845)},
        {"fenêtre sous la zone", 30, {QRectF(0, 900, 400, 200)}, QRectF(0, 55, 1440, 845)},
        {"la plus haute l'emporte", 30, {QRectF(0, 600, 10, 10), QRectF(500, 400, 10, 10)}, QRectF(0, 55, 1440, 345)},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        EXPECT_EQ(valeurs(Grille::zone(e, c.marge, c.dessous)), valeurs(c.attendue));
    }
}

TEST(Grille, casesEnPointsEntiersDansLOrdreDeLecture)
{
    EXPECT_EQ(valeursDe(Grille::cases(QRectF(0.7, 25.2, 1000, 600), 3, 2)),
              valeursDe({QRectF(0, 25, 333, 300), QRectF(333, 25, 333, 300), QRectF(666, 25, 333, 300),
                         QRectF(0, 325, 333, 300), QRectF(333, 325, 333, 300), QRectF(666, 325, 333, 300)}));
    EXPECT_EQ(valeursDe(Grille::cases(QRectF(1000, 600, -1000, -600), 1, 1)), valeursDe({QRectF(0, 0, 1000, 600)}));

    struct Vide
    {
        const char *nom;
        QRectF zone;
        qint64 colonnes;
        qint64 lignes;
    };
    const Vide vides[] = {
        {"zéro colonne", QRectF(0, 0, 1000, 600), 0, 2},
        {"zéro ligne", QRectF(0, 0, 1000, 600), 3, 0},
        {"colonnes négatives", QRectF(0, 0, 1000, 600), -3, 2},
        {"largeur nulle", QRectF(0, 0, 0, 600), 3, 2},
        {"hauteur nulle", QRectF(0, 900, 1440, 0), 3, 2},
        {"largeur non numérique", QRectF(0, 0, pasUnNombre, 600), 3, 2},
        {"largeur infinie", QRectF(0, 0, illimite, 600), 3, 2},
        {"hauteur infinie", QRectF(0, 0, 1000, -illimite), 3, 2},
    };
    for (const Vide &v : vides) {
        SCOPED_TRACE(v.nom);
        EXPECT_TRUE(Grille::cases(v.zone, v.colonnes, v.lignes).isEmpty());
        EXPECT_FALSE(Grille::caseDeRang(v.zone, v.colonnes, v.lignes, 0));
    }
}

TEST(Grille, caseDeRangDonneLaCaseDeLaListeSansLaDresser)
{
    const QRectF zone(12.5, 40, 1000, 700);
    const QList<QRectF> liste = Grille::cases(zone, 4, 3);
    ASSERT_EQ(liste.size(), 12);
    for (qsizetype rang = 0; rang < liste.size(); ++rang)
        EXPECT_EQ(valeurs(*Grille::caseDeRang(zone, 4, 3, rang)), valeurs(liste[rang]));
    EXPECT_FALSE(Grille::caseDeRang(zone, 4, 3, 12));
    EXPECT_FALSE(Grille::caseDeRang(zone, 4, 3, -1));
    // Une règle retouchée à la main avec des milliards de cases ne fait dresser aucune liste.
    EXPECT_EQ(valeurs(*Grille::caseDeRang(zone, plusGrand, plusGrand, 7)), valeurs(QRectF(12, 40, 0, 0)));
}

TEST(RegleGrille, nombreDeCasesSansNegatifEtPlafonne)
{
    struct Cas
    {
        qint64 colonnes;
        qint64 lignes;
        qint64 attendu;
    };
    const Cas cas[] = {
        {3, 2, 6},
        {-1, 4, 0},
        {0, 5, 0},
        {std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::min(), 0},
        {plusGrand, 2, plusGrand},
        {qint64(1) << 32, qint64(1) << 32, plusGrand},
    };
    for (const Cas &c : cas) {
        RegleGrille regle;
        regle.colonnes = c.colonnes;
        regle.lignes = c.lignes;
        EXPECT_EQ(regle.nombreDeCases(), c.attendu) << c.colonnes << " × " << c.lignes;
    }
}

TEST(RegleGrille, modeleAgentsTelegram)
{
    const RegleGrille modele = RegleGrille::modeleAgentsTelegram();
    EXPECT_EQ(modele.nom, u"Agents Telegram"_s);
    EXPECT_TRUE(modele.active);
    EXPECT_EQ(modele.ecran, u"JAPANNEXT"_s);
    EXPECT_EQ(modele.colonnes, 3);
    EXPECT_EQ(modele.lignes, 2);
    EXPECT_EQ(modele.margeHaut, 30);
    ASSERT_TRUE(modele.auDessusDe);
    EXPECT_EQ(modele.auDessusDe->appli, Applis::claudeDesktop.toString());
    EXPECT_EQ(modele.auDessusDe->titreContient, QString());
    EXPECT_EQ(modele.auDessusDe->mode, Mode::contient);
    QStringList mots;
    for (const CibleFenetre &c : modele.cases) {
        EXPECT_EQ(c.appli, Applis::telegramDesktop.toString());
        EXPECT_EQ(c.mode, Mode::commencePar);
        mots.append(c.titreContient);
    }
    EXPECT_EQ(mots, (QStringList{u"VEILLE"_s, u"AGENDA"_s, u"Courrier"_s, u"Projets"_s, u"Lecture"_s, u"Notes"_s}));

    // De nouveaux identifiants à chaque appel, tous distincts.
    const RegleGrille autre = RegleGrille::modeleAgentsTelegram();
    QSet<QUuid> ids{modele.id, modele.auDessusDe->id, autre.id, autre.auDessusDe->id};
    for (qsizetype i = 0; i < modele.cases.size(); ++i)
        ids.unite({modele.cases[i].id, autre.cases[i].id});
    EXPECT_EQ(ids.size(), 4 + 12);
    EXPECT_FALSE(ids.contains(QUuid()));
}

TEST(CibleFenetre, lectureDuJSONAvecSesValeursParDefaut)
{
    const QJsonObject complete{{u"id"_s, u"6F1C2A3B-0000-4000-8000-000000000001"_s},
                               {u"appli"_s, appli},
                               {u"titreContient"_s, u"Notes"_s},
                               {u"mode"_s, u"commencePar"_s}};
    const CibleFenetre lue = CibleFenetre::depuisJSON(complete);
    EXPECT_EQ(lue,
              (CibleFenetre{QUuid(u"6F1C2A3B-0000-4000-8000-000000000001"_s), appli, u"Notes"_s, Mode::commencePar}));
    EXPECT_EQ(CibleFenetre::depuisJSON(lue.versJSON()), lue);

    QJsonObject sansMode = complete;
    sansMode.remove(u"mode"_s);
    EXPECT_EQ(CibleFenetre::depuisJSON(sansMode).mode, Mode::contient);

    QJsonObject sansId = complete;
    sansId.remove(u"id"_s);
    const QUuid premier = CibleFenetre::depuisJSON(sansId).id;
    EXPECT_FALSE(premier.isNull());
    EXPECT_NE(CibleFenetre::depuisJSON(sansId).id, premier);

    const auto avec = [&](const QString &cle, const QJsonValue &valeur) {
        QJsonObject objet = complete;
        if (valeur.isUndefined())
            objet.remove(cle);
        else
            objet.insert(cle, valeur);
        return objet;
    };
    EXPECT_THROW(CibleFenetre::depuisJSON(avec(u"mode"_s, u"debut"_s)), ErreurDecodage);
    EXPECT_THROW(CibleFenetre::depuisJSON(avec(u"mode"_s, 2)), ErreurDecodage);
    EXPECT_THROW(CibleFenetre::depuisJSON(avec(u"appli"_s, QJsonValue::Undefined)), ErreurDecodage);
    EXPECT_THROW(CibleFenetre::depuisJSON(avec(u"titreContient"_s, QJsonValue::Undefined)), ErreurDecodage);
    EXPECT_THROW(CibleFenetre::depuisJSON(avec(u"id"_s, u"pas un uuid"_s)), ErreurDecodage);
}

TEST(RegleGrille, ecritureEtLectureDuJSON)
{
    const RegleGrille modele = RegleGrille::modeleAgentsTelegram();
    const QByteArray octets = JSONEncoder::reglages().encoder(modele.versJSON());
    EXPECT_EQ(RegleGrille::depuisJSON(DecodageJSON::lire(octets)), modele);

    RegleGrille sansDessus = modele;
    sansDessus.auDessusDe.reset();
    const QJsonObject ecrit = sansDessus.versJSON().toObject();
    EXPECT_FALSE(ecrit.contains(u"auDessusDe"_s));
    EXPECT_EQ(ecrit.keys(), (QStringList{u"active"_s, u"cases"_s, u"colonnes"_s, u"ecran"_s, u"id"_s, u"lignes"_s,
                                         u"margeHaut"_s, u"nom"_s}));
    EXPECT_EQ(RegleGrille::depuisJSON(ecrit), sansDessus);
    QJsonObject dessusNul = ecrit;
    dessusNul.insert(u"auDessusDe"_s, QJsonValue::Null);
    EXPECT_EQ(RegleGrille::depuisJSON(dessusNul), sansDessus);

    // Tout entier est accepté, même hors de ce que l'éditeur propose.
    QJsonObject immense = ecrit;
    immense.insert(u"colonnes"_s, qint64(1'000'000'000'000));
    EXPECT_EQ(RegleGrille::depuisJSON(immense).colonnes, 1'000'000'000'000);

    for (const QString &cle :
         {u"id"_s, u"nom"_s, u"active"_s, u"ecran"_s, u"colonnes"_s, u"lignes"_s, u"margeHaut"_s, u"cases"_s}) {
        SCOPED_TRACE(cle.toStdString());
        QJsonObject objet = ecrit;
        objet.remove(cle);
        EXPECT_THROW(RegleGrille::depuisJSON(objet), ErreurDecodage);
    }
    QJsonObject fractionnaire = ecrit;
    fractionnaire.insert(u"lignes"_s, 1.5);
    EXPECT_THROW(RegleGrille::depuisJSON(fractionnaire), ErreurDecodage);
    QJsonObject ciblesFautives = ecrit;
    ciblesFautives.insert(u"cases"_s, QJsonArray{QJsonObject{{u"appli"_s, appli}}});
    EXPECT_THROW(RegleGrille::depuisJSON(ciblesFautives), ErreurDecodage);
}
