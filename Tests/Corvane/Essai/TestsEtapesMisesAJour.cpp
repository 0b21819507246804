// Les étapes des mises à jour sur le système simulé, au temps virtuel : ce qu'elles écrivent, combien elles
// attendent, le panneau de la version prête qui suit son contenu, et rien d'écrit dans les préférences.

#include "Corvane/Essai/BancEssai.h"
#include "Corvane/Essai/ModeEssai.h"
#include "Corvane/MisesAJour/VueVersionPrete.h"
#include "Plateforme/Simule/DefautsMemoire.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace corvane;

namespace {

// The bench with a count of the changes made to the in-memory preferences; the tests expect 0
// after a step.
struct BancMiseAJour : ::essais::BancEssai
{
    int ecrituresPreferences() const
    {
        return static_cast<const plateforme::DefautsMemoire &>(*systeme.defauts).modifications();
    }
};

// Captures x, y, width and height as groups 1 to 4; x and y may be negative. The prefix is escaped
// because it contains brackets, which a regular expression would take for a group.
QRegularExpressionMatch lireCadreMaj(const QString &ligne, const QString &debut)
{
    return QRegularExpression(u'^' + QRegularExpression::escape(debut) + u"(-?\\d+),(-?\\d+) (\\d+)×(\\d+)$"_s)
        .match(ligne);
}

} // namespace

TEST(EtapesMisesAJour, ChaqueCarteSeDessineApresSonAttenteSansRienDemarrerNiEcrire)
{
    QTemporaryDir images;
    const QString image = images.filePath(u"maj.png"_s);
    // Each command with the virtual time it must wait before drawing: 1.8 s for some cards, 0.8 s
    // for the others.
    const struct
    {
        QString ligne;
        plateforme::Duree attente;
    } cas[] = {
        {u"--essai maj-pilote"_s, 1800ms},      {u"--essai maj-pilote --etape telechargement"_s, 1800ms},
        {u"--essai maj-question"_s, 1800ms},    {u"--essai maj-prete"_s, 1800ms},
        {u"--essai maj-confirmation"_s, 800ms}, {u"--essai maj-recherche"_s, 800ms},
        {u"--essai maj-reglages"_s, 800ms},     {u"--essai maj-reglages-prete"_s, 800ms},
    };
    for (const auto &c : cas) {
        BancMiseAJour banc;
        const BancMiseAJour::Issue issue = banc.jouer(c.ligne + u" --capture "_s + image);
        EXPECT_FALSE(issue.erreur) << c.ligne.toStdString();
        // Deux lignes, celles de l'image : aucun bouton n'est pressé par l'étape.
        ASSERT_EQ(issue.lignes.size(), 2) << c.ligne.toStdString() << " : " << issue.lignes.join(u'\n').toStdString();
        const QRegularExpressionMatch vue =
            QRegularExpression(u"^vue 0,0 (\\d+)×(\\d+) dessinée hors écran, fenêtre visible : false$"_s)
                .match(issue.lignes.at(0));
        ASSERT_TRUE(vue.hasMatch()) << issue.lignes.at(0).toStdString();
        EXPECT_EQ(issue.lignes.at(1),
                  u"capture : "_s + image + u" ("_s + vue.captured(1) + u'×' + vue.captured(2) + u')');
        // The same file serves all the cases. Comparing its size with the view announced in this
        // round ties the picture to the current card, and fails if the file cannot be read.
        EXPECT_EQ(QImage(image).size(), QSize(vue.captured(1).toInt(), vue.captured(2).toInt()));
        // L'attente de l'étape, au pas du banc près.
        EXPECT_GE(issue.duree, c.attente) << c.ligne.toStdString();
        // 200 ms of margin for the step of the bench: a wait of 800 ms must end before 1000 ms.
        EXPECT_LT(issue.duree, c.attente + 200ms) << c.ligne.toStdString();
        EXPECT_EQ(banc.demarre(), nullptr) << c.ligne.toStdString();
        EXPECT_EQ(banc.ecrituresPreferences(), 0) << c.ligne.toStdString();
    }
}

TEST(EtapesMisesAJour, LaPageGeneraleEntiereEtSansVersionPreteDansLesPreferences)
{
    for (const QString &ligne : {u"--essai maj-reglages"_s, u"--essai maj-reglages-prete"_s}) {
        BancMiseAJour banc;
        const BancMiseAJour::Issue issue = banc.jouer(ligne);
        EXPECT_FALSE(issue.erreur) << ligne.toStdString();
        // Without --capture there is a single line, the one about the view, here at its full size
        // of 900×700.
        EXPECT_EQ(issue.lignes, QStringList{u"vue 0,0 900×700 dessinée hors écran, fenêtre visible : false"_s})
            << ligne.toStdString();
        EXPECT_EQ(banc.ecrituresPreferences(), 0) << ligne.toStdString();
    }
}

TEST(EtapesMisesAJour, UneEtapeDuPiloteInconnueEchoueSansRienDessiner)
{
    BancMiseAJour banc;
    const BancMiseAJour::Issue issue = banc.jouer(u"--essai maj-pilote --etape Trouvee"_s);
    EXPECT_TRUE(issue.lignes.isEmpty()) << issue.lignes.join(u'\n').toStdString();
    // Checked first, because an empty exception pointer must not be rethrown.
    ASSERT_TRUE(issue.erreur);
    try {
        std::rethrow_exception(issue.erreur);
    } catch (const ModeEssai::ErreurEssai &erreur) {
        EXPECT_EQ(erreur.description(), u"etapeInconnue(\"Trouvee\")"_s);
    } catch (...) {
        ADD_FAILURE() << "une autre erreur";
    }
    // The unknown name is refused before any wait: no virtual time has passed.
    EXPECT_EQ(issue.duree, plateforme::Duree::zero());
}

// Four lines are expected: the card without a reason, then with one, then in the other language,
// and last a card measured afresh. The frames show whether an open panel follows its content.
TEST(EtapesMisesAJour, LePanneauDeLaVersionPreteSuitLaRaisonPuisLaLangue)
{
    // Without the option the second language is German, and an unknown one such as "klingon" comes
    // back to German too.
    const struct
    {
        QString ligne;
        QString langueApres;
    } cas[] = {
        {u"--essai maj-taille"_s, u"de"_s},
        {u"--essai maj-taille --langue-apres en"_s, u"en"_s},
        // Déjà la langue de l'interface : les deux dernières tailles la nomment.
        {u"--essai maj-taille --langue-apres fr"_s, u"fr"_s},
        {u"--essai maj-taille --langue-apres klingon"_s, u"de"_s},
    };
    for (const auto &c : cas) {
        BancMiseAJour banc;
        const BancMiseAJour::Issue issue = banc.jouer(c.ligne);
        EXPECT_FALSE(issue.erreur) << c.ligne.toStdString();
        ASSERT_EQ(issue.lignes.size(), 4) << issue.lignes.join(u'\n').toStdString();
        const QRegularExpressionMatch sans = lireCadreMaj(issue.lignes.at(0), u"taille (fr, sans raison) : "_s);
        const QRegularExpressionMatch raison =
            lireCadreMaj(issue.lignes.at(1), u"taille (fr, texte rapide modifié) : "_s);
        const QRegularExpressionMatch langue =
            lireCadreMaj(issue.lignes.at(2), u"taille ("_s + c.langueApres + u", texte rapide modifié) : "_s);
        ASSERT_TRUE(sans.hasMatch()) << issue.lignes.at(0).toStdString();
        ASSERT_TRUE(raison.hasMatch()) << issue.lignes.at(1).toStdString();
        ASSERT_TRUE(langue.hasMatch()) << issue.lignes.at(2).toStdString();
        const QRegularExpressionMatch neuf =
            QRegularExpression(u"^contenu mesuré à neuf : (\\d+)×(\\d+), panneau visible : false$"_s)
                .match(issue.lignes.at(3));
        ASSERT_TRUE(neuf.hasMatch()) << issue.lignes.at(3).toStdString();
        // La phrase de la raison allonge la carte ; le coin haut droit du panneau ne bouge pas.
        EXPECT_GT(raison.captured(4).toInt(), sans.captured(4).toInt()) << c.ligne.toStdString();
        for (const QRegularExpressionMatch *cadre : {&raison, &langue}) {
            // x + width is the right edge. A card going from x = 500, width 400, to x = 460, width
            // 440, still ends at 900; with the same y, the top right corner has not moved.
            EXPECT_EQ(cadre->captured(1).toInt() + cadre->captured(3).toInt(),
                      sans.captured(1).toInt() + sans.captured(3).toInt());
            EXPECT_EQ(cadre->captured(2), sans.captured(2));
        }
        // Le dernier cadre est celui de la carte mesurée à neuf : le panneau a suivi.
        EXPECT_EQ(langue.captured(3), neuf.captured(1)) << c.ligne.toStdString();
        EXPECT_EQ(langue.captured(4), neuf.captured(2)) << c.ligne.toStdString();
        // Deux attentes de 0,8 s.
        EXPECT_GE(issue.duree, 1600ms);
        EXPECT_LT(issue.duree, 1800ms);
        EXPECT_EQ(banc.ecrituresPreferences(), 0);
    }
}

TEST(EtapesMisesAJour, HorsEcranLesBoutonsDesCartesSActiventApresLeurSeconde)
{
    BancMiseAJour banc;
    EtatVersionPrete etat(std::nullopt, ChoixMiseAJour::demander);
    // Two identical cards on the same state and scheduler. Only the first goes through
    // paraitreHorsEcran, so any difference between them comes from that call.
    VueVersionPrete paraitra(
        u"2.0.1"_s, etat, [] {}, [] {}, *banc.systeme.planificateur);
    VueVersionPrete cachee(
        u"2.0.1"_s, etat, [] {}, [] {}, *banc.systeme.planificateur);
    ModeEssai::paraitreHorsEcran(paraitra);
    EXPECT_FALSE(paraitra.isVisible());
    // 900 ms is just short of the delay and the next 100 ms complete one second: the buttons must
    // light up then and not before.
    banc.temps().avancer(900ms);
    EXPECT_FALSE(paraitra.carte().boutonsActifs());
    banc.temps().avancer(100ms);
    EXPECT_TRUE(paraitra.carte().boutonsActifs());
    // Jamais montrée ni annoncée, une carte garde ses boutons éteints : l'image les montrerait gris.
    banc.temps().avancer(2s);
    // By now 3 s have passed in all, so the time alone does not enable the buttons; the card must
    // have been made to appear.
    EXPECT_FALSE(cachee.carte().boutonsActifs());
}
