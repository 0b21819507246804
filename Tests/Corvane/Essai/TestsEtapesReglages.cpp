// Les étapes des réglages, de l'accueil et des pages sur le système simulé, au temps virtuel : aucune n'écrit une
// préférence, et les pages lues d'un Chrome d'exemple sont classées pour le texte.

#include <gtest/gtest.h>

#include "Corvane/Essai/BancEssai.h"
#include "Corvane/Essai/ModeEssai.h"
#include "Corvane/Reglages/Espaces/VueReglagesEspaces.h"
#include "Plateforme/Simule/DefautsMemoire.h"
#include "Plateforme/Simule/DossiersNavigateursSimules.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

// Builds a mode from one typed line, with the program name put in front because the parser expects
// it first. The split knows no quotes: "--essai pages tetris" gives three arguments, and a value
// containing a space cannot be written here.
ModeEssai modeReglages(const QString &ligne)
{
    const std::optional<ModeEssai> mode =
        ModeEssai::depuis(QStringList{u"pimlet"_s} + ligne.split(u' ', Qt::SkipEmptyParts));
    // EXPECT_TRUE records the failure but does not stop, so the return below falls back to a
    // default mode instead of reading an empty optional.
    EXPECT_TRUE(mode) << ligne.toStdString();
    return mode.value_or(ModeEssai{});
}

struct BancReglages : ::essais::BancEssai
{
    Issue jouer(const QString &ligne)
    {
        const ModeEssai mode = modeReglages(ligne);
        // The lambda borrows the local mode, which stays alive because mener hands back a finished
        // Issue before this method returns. A task kept beyond that point would refer to a
        // destroyed mode.
        return mener([&] { return mode.executer(*programme); });
    }
    int modificationsPreferences() const
    {
        // The cast is unchecked: it holds only while the bench installs DefautsMemoire as its
        // preference store.
        return static_cast<const plateforme::DefautsMemoire &>(*systeme.defauts).modifications();
    }
};

} // namespace

TEST(EtapesReglages, AucuneEtapeNEcritLesPreferences)
{
    const QStringList lignes{
        u"--essai reglages --onglet espaces --deplie"_s,
        u"--essai reglages --onglet textes --fiche-modifiee"_s,
        u"--essai reglages --onglet fenetres --fiche-regle"_s,
        u"--essai reglages --onglet compte --compte connecte"_s,
        u"--essai reglages --onglet general --raccourci-pris ctrl-opt-f5"_s,
        u"--essai pages-reglages"_s,
        u"--essai pages youtube"_s,
        u"--essai accueil"_s,
    };
    for (const QString &ligne : lignes) {
        // A new bench for each line starts the write count afresh, so a failure belongs to the
        // line it names.
        BancReglages banc;
        const BancReglages::Issue issue = banc.jouer(ligne);
        EXPECT_FALSE(issue.erreur) << ligne.toStdString();
        // Without this check, a step that did nothing would pass the zero-write test below.
        EXPECT_FALSE(issue.lignes.isEmpty()) << ligne.toStdString();
        EXPECT_EQ(banc.modificationsPreferences(), 0) << ligne.toStdString();
    }
    // This flag is static and outlives the benches; putting it back to false keeps later tests in
    // the same process from inheriting an unfolded view.
    VueReglagesEspaces::toutDeplier = false;
}

TEST(EtapesReglages, LesPagesDUnChromeDExempleClasseesPourLeTexte)
{
    BancReglages banc;
    const QString chrome = banc.dossier.filePath(u"chrome"_s);
    ASSERT_TRUE(QDir().mkpath(chrome + u"/Default"_s));
    {
        // The enclosing braces matter: leaving them destroys both QFile objects, which flushes and
        // closes them before the step reads the folder.
        QFile etat(chrome + u"/Local State"_s);
        ASSERT_TRUE(etat.open(QIODevice::WriteOnly));
        etat.write(R"({"profile": {"info_cache": {"Default": {"name": "Moi"}}}})");
        QFile favoris(chrome + u"/Default/Bookmarks"_s);
        ASSERT_TRUE(favoris.open(QIODevice::WriteOnly));
        favoris.write(R"({"roots": {"bookmark_bar": {"type": "folder", "name": "Barre", "children": [
            {"type": "url", "name": "Tetris en ligne", "url": "https://tetris.com/play-tetris"},
            {"type": "url", "name": "Tetris, l'histoire", "url": "https://www.tetris.com/history"},
            {"type": "url", "name": "Autre chose", "url": "https://exemple.fr/"}]}}})");
    }
    static_cast<plateforme::DossiersNavigateursSimules &>(*banc.systeme.navigateurs)
        .definir(Navigateur::chrome, chrome);
    const BancReglages::Issue issue = banc.jouer(u"--essai pages tetris"_s);
    ASSERT_FALSE(issue.erreur);
    // Fatal on purpose, since at(0) to at(3) below would go out of range on a shorter output.
    ASSERT_GE(issue.lignes.size(), 4) << issue.lignes.join(u'\n').toStdString();
    // The time taken varies, so only its form is fixed, with six decimals; the page count is
    // exact.
    EXPECT_TRUE(QRegularExpression(u"^lecture en \\d+\\.\\d{6} seconds : 3 pages en mémoire$"_s)
                    .match(issue.lignes.at(0))
                    .hasMatch())
        << issue.lignes.at(0).toStdString();
    EXPECT_EQ(issue.lignes.at(1), u"  chrome : lu(pages: 3, profils: 1)"_s);
    EXPECT_EQ(issue.lignes.at(2), u"  safari : absent"_s);
    EXPECT_TRUE(
        QRegularExpression(u"^« tetris » classée en \\d+\\.\\d{6} seconds :$"_s).match(issue.lignes.at(3)).hasMatch())
        << issue.lignes.at(3).toStdString();
    // Deux pages du même site au plus, chacune en favori.
    EXPECT_EQ(issue.lignes.mid(4), (QStringList{u"  page : tetris.com (favori)"_s, u"  page : tetris.com (favori)"_s}));
}
