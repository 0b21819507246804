#include <gtest/gtest.h>

#include "CorvaneCore/Fondations/Correspondance.h"

#include <QSet>

#include <random>

using namespace corvane;
using namespace Qt::StringLiterals;

namespace {

struct CasTexte
{
    QString entree;
    QString attendu;
};

void PrintTo(const CasTexte &cas, std::ostream *flux)
{
    *flux << cas.entree.toStdString();
}

} // namespace

class Normalisation : public testing::TestWithParam<CasTexte>
{};

TEST_P(Normalisation, PlieCasseDiacritiquesLargeurEtBlancs)
{
    EXPECT_EQ(Correspondance::normaliser(GetParam().entree), GetParam().attendu);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, Normalisation,
    testing::Values(CasTexte{u"SAFARI"_s, u"safari"_s}, CasTexte{u"Sàfari"_s, u"safari"_s},
                    CasTexte{u"Ève Économie"_s, u"eve economie"_s},
                    // « é » décomposé : marque combinante retirée de même.
                    CasTexte{u"Cafe\u0301"_s, u"cafe"_s},
                    // Pleine chasse ramenée à la forme ordinaire, espace idéographique comprise.
                    CasTexte{u"ＳＡＦＡＲＩ\u3000１２"_s, u"safari 12"_s},
                    // Katakana demi-chasse : forme pleine, son diacritique retiré comme les autres.
                    CasTexte{u"ｶﾞｲﾄﾞ"_s, u"カイト"_s}, CasTexte{u"  Mail \t\n  App "_s, u"mail app"_s},
                    CasTexte{u"a\u00a0b\u2028c"_s, u"a b c"_s}, CasTexte{u" \n\t "_s, u""_s}, CasTexte{u""_s, u""_s},
                    CasTexte{u"İstanbul"_s, u"istanbul"_s}));

TEST(Correspondance, ResserrerGardeLaCasse)
{
    EXPECT_EQ(Correspondance::resserrer(u"  Mon   Site\n Web "_s), u"Mon Site Web"_s);
    EXPECT_EQ(Correspondance::resserrer(u"Éte\u0301"_s), u"Éte\u0301"_s);
}

struct CasMots
{
    QString nom;
    QStringList mots;
};

void PrintTo(const CasMots &cas, std::ostream *flux)
{
    *flux << cas.nom.toStdString();
}

class Mots : public testing::TestWithParam<CasMots>
{};

TEST_P(Mots, DecoupeLesNomsBruts)
{
    EXPECT_EQ(Correspondance::mots(GetParam().nom), GetParam().mots);
}

INSTANTIATE_TEST_SUITE_P(Cas, Mots,
                         testing::Values(CasMots{u"iTunes"_s, {u"i"_s, u"tunes"_s}},
                                         CasMots{u"MacBook Pro"_s, {u"mac"_s, u"book"_s, u"pro"_s}},
                                         CasMots{u"HTMLEditor"_s, {u"htmleditor"_s}},
                                         CasMots{u"mp3 Player"_s, {u"mp3"_s, u"player"_s}},
                                         CasMots{u"Wi-Fi"_s, {u"wi"_s, u"fi"_s}},
                                         CasMots{u"Éditeur d'Écran"_s, {u"editeur"_s, u"d"_s, u"ecran"_s}},
                                         CasMots{u"--//--"_s, {}}, CasMots{u""_s, {}}));

struct CasScore
{
    QString saisie;
    QString nom;
    std::optional<qint64> attendu;
};

void PrintTo(const CasScore &cas, std::ostream *flux)
{
    *flux << '"' << cas.saisie.toStdString() << "\" / \"" << cas.nom.toStdString() << '"';
}

class Score : public testing::TestWithParam<CasScore>
{};

TEST_P(Score, SuitLEchelleEtLOrdreDesEpreuves)
{
    EXPECT_EQ(Correspondance::score(QStringView(GetParam().saisie), QStringView(GetParam().nom)), GetParam().attendu);
}

const QString tresLong = u"safari"_s + QString(200, u'x');

INSTANTIATE_TEST_SUITE_P(
    Echelle, Score,
    testing::Values(
        // Égalité, pliée.
        CasScore{u"safari"_s, u"Safari"_s, 1000}, CasScore{u"SAFARI"_s, u"Safari"_s, 1000},
        CasScore{u"Sàfari"_s, u"Safari"_s, 1000}, CasScore{u"ab"_s, u"ab"_s, 1000},
        // Préfixe, écart de longueur plafonné à 99.
        CasScore{u"saf"_s, u"Safari"_s, 897}, CasScore{u"saf"_s, tresLong, 801},
        // Début d'un mot, initiales, tous les mots, contenu, lettres dans l'ordre.
        CasScore{u"code"_s, u"Visual Studio Code"_s, 736}, CasScore{u"vsc"_s, u"Visual Studio Code"_s, 635},
        CasScore{u"stu vis"_s, u"Visual Studio Code"_s, 589}, CasScore{u"udio"_s, u"Visual Studio Code"_s, 486},
        CasScore{u"vsd"_s, u"Visual Studio"_s, 292}, CasScore{u"vs"_s, u"visual studio"_s, 639},
        CasScore{u"tunes"_s, u"iTunes"_s, 749},
        // Deux caractères : jamais de lettres éparses ; un seul : jamais d'initiales.
        CasScore{u"xz"_s, u"fox zoo"_s, std::nullopt}, CasScore{u"v"_s, u"Studio Visual"_s, 738},
        CasScore{u"wifi"_s, u"Wi-Fi"_s, 299},
        // Requête blanche ou nom vide : aucun score.
        CasScore{u"  Mail   App "_s, u"Mail App"_s, 1000}, CasScore{u" \t "_s, u"Mail"_s, std::nullopt},
        CasScore{u"mail"_s, u""_s, std::nullopt},
        // Nom de ponctuation seule : égalité, préfixe, contenu ou lettres éparses, jamais par mots.
        CasScore{u"--"_s, u"--//--"_s, 896}, CasScore{u"//"_s, u"--//--"_s, 496}, CasScore{u"-/-"_s, u"--//--"_s, 298},
        // Un mot de la requête peut servir à plusieurs ; l'ordre des mots n'importe pas.
        CasScore{u"vis vi"_s, u"Visual Studio"_s, 593}, CasScore{u"vis xyz"_s, u"Visual Studio"_s, std::nullopt},
        // Lettres sautées plafonnées à 99.
        CasScore{u"abz"_s, u"ab"_s + QString(150, u'q') + u"z"_s, 201},
        // Caractères perçus : un drapeau compte pour un.
        CasScore{u"🇫🇷"_s, u"🇫🇷 Paris"_s, 894}, CasScore{u"paris"_s, u"🇫🇷 Paris"_s, 748},
        // Un préfixe ne coupe pas un caractère perçu.
        CasScore{u"e"_s, u"e\u20dd"_s, std::nullopt}));

struct CasSautees
{
    QString requete;
    QString nom;
    std::optional<qint64> attendu;
};

void PrintTo(const CasSautees &cas, std::ostream *flux)
{
    *flux << cas.requete.toStdString();
}

class LettresSautees : public testing::TestWithParam<CasSautees>
{};

TEST_P(LettresSautees, CompteLesCaracteresPasses)
{
    EXPECT_EQ(Correspondance::lettresSautees(GetParam().requete, GetParam().nom), GetParam().attendu);
}

INSTANTIATE_TEST_SUITE_P(Cas, LettresSautees,
                         testing::Values(CasSautees{u"vsd"_s, u"visual studio"_s, 8}, CasSautees{u""_s, u"visual"_s, 0},
                                         CasSautees{u"v s"_s, u"visual studio"_s, 1},
                                         CasSautees{u"vz"_s, u"visual"_s, std::nullopt},
                                         CasSautees{u"aa"_s, u"a"_s, std::nullopt},
                                         CasSautees{u"🇫🇷p"_s, u"x🇫🇷yp"_s, 2}));

TEST(Correspondance, NomPrepareEgalEtHacheSelonSesChamps)
{
    const Correspondance::NomPrepare a(u"Visual Studio"_s);
    const Correspondance::NomPrepare b(u"visual  STUDIO"_s);
    const Correspondance::NomPrepare c(u"VisualStudio"_s);
    EXPECT_EQ(a.normalise, u"visual studio"_s);
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_FALSE(a == c);
    EXPECT_EQ(QSet<Correspondance::NomPrepare>({a, b, c}).size(), 2);
}

TEST(Correspondance, MeilleurScoreParmiLesNoms)
{
    EXPECT_EQ(Correspondance::meilleurScore(u"code"_s, {u"Xcode"_s, u"Visual Studio Code"_s, u"Code"_s}), 1000);
    EXPECT_EQ(Correspondance::meilleurScore(u"cod"_s, {u"Xcode"_s, u"Visual Studio Code"_s}), 735);
    EXPECT_EQ(Correspondance::meilleurScore(u"zzz"_s, {u"Xcode"_s}), std::nullopt);
    EXPECT_EQ(Correspondance::meilleurScore(u"code"_s, {}), std::nullopt);
}

// Les unités sous U+0300 se plient une à une ; un diacritique combinant ajouté en fin, retiré au
// pliage, renvoie le même texte par le chemin complet : les deux doivent s'accorder.
TEST(Correspondance, PliageUniteParUniteCommeLeCheminComplet)
{
    const QString marque(QChar(0x0301));
    for (char16_t u = 0; u < 0x300; ++u) {
        const QString texte = u"Xa"_s + QChar(u) + u"b"_s;
        EXPECT_EQ(Correspondance::normaliser(texte), Correspondance::normaliser(texte + marque)) << int(u);
    }
    std::mt19937 hasard(11);
    for (int i = 0; i < 2000; ++i) {
        QString texte;
        for (int j = 0; j < 8; ++j) {
            // Surtout des lettres latines et des blancs, quelques unités de tout le bloc.
            const unsigned tirage = hasard() % 4;
            texte.append(QChar(static_cast<char16_t>(tirage == 0   ? hasard() % 0x300
                                                     : tirage == 1 ? u" \t\u00a0"[hasard() % 3]
                                                                   : 0xc0 + hasard() % 0xc0)));
        }
        EXPECT_EQ(Correspondance::normaliser(texte), Correspondance::normaliser(texte + marque));
    }
}

// Rangés bout à bout, les noms donnent les scores qu'ils donnent préparés un à un ; le score par
// lettres seules égale le score complet quand celui-ci n'est pas au-dessus des lettres dans l'ordre.
TEST(NomsContigus, MemesScoresQueLesNomsPrepares)
{
    const QStringList noms{u"Visual Studio Code"_s,
                           u"iTunes"_s,
                           u"Wi-Fi"_s,
                           u""_s,
                           u"--//--"_s,
                           u"Safari"_s,
                           u"🇫🇷 Paris"_s,
                           u"e\u20dd"_s,
                           u"Café Crème"_s,
                           u"ab"_s + QString(150, u'q') + u"z"_s};
    const QStringList requetes{u"v"_s,     u"vis"_s,  u"code"_s, u"vsc"_s, u"stu vis"_s, u"udio"_s, u"vsd"_s,
                               u"tunes"_s, u"wifi"_s, u"//"_s,   u"-/-"_s, u"safari"_s,  u"sf"_s,   u"🇫🇷"_s,
                               u"paris"_s, u"e"_s,    u"cc"_s,   u"crm"_s, u"abz"_s,     u"zzz"_s,  u"a q"_s};
    Correspondance::NomsContigus contigus;
    std::vector<Correspondance::NomPrepare> prepares;
    for (const QString &nom : noms) {
        prepares.emplace_back(nom);
        EXPECT_EQ(contigus.ajouter(prepares.back()), static_cast<qsizetype>(prepares.size()) - 1);
    }
    contigus.ajuster();
    ASSERT_EQ(contigus.taille(), noms.size());
    // Les octets comptent au moins le texte des noms pliés.
    qsizetype unites = 0;
    for (const Correspondance::NomPrepare &nom : prepares)
        unites += nom.normalise.size();
    EXPECT_GE(contigus.octets(), unites * qsizetype(sizeof(QChar)));
    for (qsizetype i = 0; i < noms.size(); ++i) {
        const Correspondance::NomPrepare &nom = prepares[static_cast<std::size_t>(i)];
        EXPECT_EQ(contigus.normalise(i), nom.normalise);
        EXPECT_EQ(contigus.mots(i), std::vector<QStringView>(nom.mots.begin(), nom.mots.end()));
        for (const QString &saisie : requetes) {
            const QString requete = Correspondance::normaliser(saisie);
            const Correspondance::RequetePreparee preparee(requete);
            const std::optional<qint64> attendu = Correspondance::score(requete, nom);
            EXPECT_EQ(contigus.score(preparee, i), attendu) << noms[i].toStdString() << " / " << saisie.toStdString();
            if (attendu.value_or(0) <= 300) {
                EXPECT_EQ(contigus.scoreLettres(preparee, i), attendu)
                    << noms[i].toStdString() << " / " << saisie.toStdString();
            } else {
                // Au-dessus des lettres dans l'ordre, le nom contient le plus long mot de la requête.
                QStringView morceau;
                for (const QStringView mot : QStringView(requete).tokenize(u' ', Qt::SkipEmptyParts)) {
                    if (mot.size() > morceau.size())
                        morceau = mot;
                }
                EXPECT_TRUE(contigus.contient(morceau, i)) << noms[i].toStdString() << " / " << saisie.toStdString();
            }
        }
    }
}

// La recherche d'un morceau dans le texte rangé d'un nom, huit unités à la fois : à chaque
// position, aux bords des pas, jusqu'à la dernière unité, sans déborder sur le nom suivant.
TEST(NomsContigus, ContientAChaquePosition)
{
    const QString alphabet = u"abcdefghijklmnopqrstuvwxyz0123456789"_s;
    Correspondance::NomsContigus contigus;
    std::vector<QString> plies;
    for (qsizetype longueur = 1; longueur <= alphabet.size(); ++longueur) {
        const Correspondance::NomPrepare nom(alphabet.first(longueur));
        plies.push_back(nom.normalise);
        contigus.ajouter(nom);
    }
    // Un nom voisin qui contient tout : rien ne doit s'y lire pour les précédents.
    contigus.ajouter(Correspondance::NomPrepare(u"zyx "_s + alphabet));
    contigus.ajuster();
    for (std::size_t i = 0; i < plies.size(); ++i) {
        const QString &nom = plies[i];
        const auto indice = static_cast<qsizetype>(i);
        for (qsizetype debut = 0; debut < nom.size(); ++debut) {
            for (qsizetype taille = 1; taille <= 3 && debut + taille <= nom.size(); ++taille)
                EXPECT_TRUE(contigus.contient(QStringView(nom).sliced(debut, taille), indice)) << i << ' ' << debut;
        }
        // Au-delà de sa dernière unité, et à l'envers.
        if (nom.size() < alphabet.size()) {
            EXPECT_FALSE(contigus.contient(alphabet.sliced(nom.size() - 1, 2), indice)) << i;
        }
        EXPECT_FALSE(contigus.contient(u"zy", indice)) << i;
        EXPECT_FALSE(contigus.contient(u"ed", indice)) << i;
    }
    EXPECT_TRUE(contigus.contient(u"zy", static_cast<qsizetype>(plies.size())));
    EXPECT_TRUE(contigus.contient(u"789", static_cast<qsizetype>(plies.size())));
}
