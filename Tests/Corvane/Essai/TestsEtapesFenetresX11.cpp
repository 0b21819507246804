// Les étapes des fenêtres sur un vrai bureau X avec openbox : le relevé voit la fenêtre d'essai sans dire son titre,
// le plan la place d'après une règle des réglages d'exemple sans la bouger, et le rangement la déplace pour de bon.

#include "commun/BureauOpenbox.h"
#include "commun/Patience.h"

#include "Corvane/Essai/ModeEssai.h"
#include "Corvane/Essai/ProgrammeEssai.h"
#include "Corvane/Essai/SortieEssai.h"
#include "Corvane/Fenetres/LecteurFenetres.h"
#include "CorvaneCore/Fenetres/ReglagesFenetres.h"
#include "Plateforme/Linux/Attente.h"
#include "Plateforme/Linux/HorlogeSysteme.h"
#include "Plateforme/Linux/PlanificateurQt.h"
#include "Plateforme/Linux/ServeurFenetresX11.h"
#include "Plateforme/Simule/InactiviteSimulee.h"
#include "Plateforme/Systeme.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Le rangement attendable par `terminer`, qui veut une valeur.
QCoro::Task<bool> etapesFenetresX11Jouer(const corvane::ModeEssai &mode, corvane::ProgrammeEssai &programme)
{
    // Both parameters are references held by the coroutine, so mode and programme must outlive it.
    QCoro::Task<> etape = mode.executer(programme);
    co_await std::move(etape);
    co_return true;
}

// Les étapes jouées dans ce processus sur un système dont seul le serveur de fenêtres est vrai : celui du bureau de
// l'essai, avec le dossier de l'entrée « Rangée ».
class EtapesFenetresX11 : public SurBureauOpenbox
{
protected:
    void SetUp() override
    {
        SurBureauOpenbox::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function. Without
        // this test the code below would go on with no desktop to talk to.
        if (IsSkipped() || HasFatalFailure())
            return;
        ASSERT_TRUE(dossier.isValid());
        // The rest of the system remains simulated. The server is given the folder of the desktop
        // entry, through which the test window is known as org.exemple.Rangee.desktop.
        systeme.serveurFenetres =
            std::make_unique<plateforme::ServeurFenetresX11>(QStringList{donnees.path()}, *systeme.planificateur);
        // Personne ne tape pendant l'essai.
        static_cast<plateforme::InactiviteSimulee &>(*systeme.inactivite).derniereFrappe.reset();
    }

    void TearDown() override
    {
        // The window may never have been started, when the test was skipped for instance. If it
        // runs, it is killed and waited for, so that the QProcess is not destroyed with a live
        // process.
        if (fenetre.state() != QProcess::NotRunning) {
            fenetre.kill();
            fenetre.waitForFinished();
        }
    }

    QString fichier() const { return dossier.filePath(u"fenetres.json"_s); }

    // La fenêtre d'essai, gérée par openbox et lue par le lecteur.
    corvane::FenetreAX lancerFenetre()
    {
        // Two waits follow one another: the program first writes something on its output, then the
        // window is polled until the reader sees it, which can come later because openbox has to
        // take charge of it.
        fenetre.start(QStringLiteral(PIMLET_FENETRE_X11), {});
        EXPECT_TRUE(fenetre.waitForReadyRead(borne::patienceMs)) << "la fenêtre d'essai ne démarre pas";
        std::optional<corvane::FenetreAX> lue;
        EXPECT_TRUE(borne::attendreQue([&] {
            lue = lireFenetre();
            return lue.has_value();
        })) << "la fenêtre d'essai n'est pas lue";
        // On a timeout the failure is already recorded above; an empty window is returned rather
        // than reading an absent value.
        return lue.value_or(corvane::FenetreAX{});
    }

    // Finds the window by the process identifier of the program started, so other applications on
    // the desktop do not matter. Anything but exactly one window gives nothing, and callers that
    // poll simply try again.
    std::optional<corvane::FenetreAX> lireFenetre()
    {
        for (const corvane::AppliOuverte &appli : lecteur.applisOuvertes()) {
            if (appli.pid != fenetre.processId())
                continue;
            const auto issue = terminer(lecteur.fenetres({appli}));
            if (issue.valeur && issue.valeur->size() == 1)
                return issue.valeur->constFirst();
        }
        return std::nullopt;
    }

    QStringList jouer(const QString &ligne)
    {
        // The first word stands for the program name, as in real arguments. The line is cut at
        // spaces, so an argument that contains one, such as a path, would be split in two.
        const std::optional<corvane::ModeEssai> mode =
            corvane::ModeEssai::depuis(QStringList{u"pimlet"_s} + ligne.split(u' ', Qt::SkipEmptyParts));
        EXPECT_TRUE(mode) << ligne.toStdString();
        if (!mode)
            return {};
        ::essais::SortieDetournee sortie;
        const auto issue = terminer(etapesFenetresX11Jouer(*mode, programme));
        // The output is given back before the checks, so that their messages do not end up among
        // the collected lines.
        sortie.rendre();
        EXPECT_TRUE(issue.finie) << ligne.toStdString();
        EXPECT_FALSE(issue.erreur) << ligne.toStdString();
        return sortie.lignes();
    }

    // Les réglages d'exemple des écrans présents, et une règle qui met la fenêtre d'essai dans la colonne de droite
    // (la gauche attend une application absente).
    QUuid ecrireReglagesAvecRegle(const QList<corvane::EcranDecrit> &ecrans)
    {
        // The sample settings already bring the space « Desk » and one active rule; with the one
        // added here the plan must announce two.
        corvane::ReglagesFenetres reglages = corvane::ModeEssai::reglagesFenetresEssai(ecrans);
        corvane::RegleGrille droite;
        droite.id = QUuid::createUuid();
        droite.nom = u"Rangée à droite"_s;
        // The screen is designated by its identifier here, since a real desktop does not have the
        // fixed screen name of the simulated one.
        droite.ecran = ecrans.value(0).identifiant;
        droite.colonnes = 2;
        // The absent application holds case 0, the left column, so the test window gets case 1,
        // the right one. It also produces the "manque" line that the plan must show.
        droite.cases = {corvane::CibleFenetre{QUuid::createUuid(), u"org.exemple.Absente.desktop"_s, QString(),
                                              corvane::CibleFenetre::ModeTitre::contient},
                        corvane::CibleFenetre{QUuid::createUuid(), u"org.exemple.Rangee.desktop"_s, QString(),
                                              corvane::CibleFenetre::ModeTitre::contient}};
        reglages.regles.append(droite);
        reglages.ecrire(fichier());
        return droite.id;
    }

    QTemporaryDir dossier;
    // Real clock and Qt scheduler: the X server and openbox work in real time, so virtual time
    // would not wait for them. Must stay declared before programme, which is built from it.
    plateforme::Systeme systeme = plateforme::systemeSimule(std::make_shared<plateforme::HorlogeSysteme>(),
                                                            std::make_shared<plateforme::PlanificateurQt>());
    corvane::ProgrammeEssai programme{systeme, [](const corvane::PortApplication::Parametres &) {
                                          return std::unique_ptr<corvane::PortApplication>();
                                      }};
    QProcess fenetre;
};

} // namespace

TEST_F(EtapesFenetresX11, LeReleveMontreLaFenetreDEssaiSansSonTitre)
{
    // The window manager decides where the window goes, so the expected line is built from the
    // frame just read, not from fixed numbers.
    const corvane::FenetreAX lue = lancerFenetre();
    const QStringList lignes = jouer(u"--essai fenetres-releve"_s);
    ASSERT_GE(lignes.size(), 3) << lignes.join(u'\n').toStdString();
    EXPECT_EQ(lignes[0], u"accessibilité : ✓"_s);
    EXPECT_TRUE(lignes[1].startsWith(u"écran « "_s)) << lignes[1].toStdString();
    EXPECT_TRUE(lignes.contains(u"  org.exemple.Rangee.desktop (titre masqué, 15 car.) "_s +
                                corvane::ModeEssai::cadre(lue.cadre)))
        << lignes.join(u'\n').toStdString();
    // A part of the title is enough to give it away, so the fragment is looked for in each line,
    // whatever its case.
    for (const QString &ligne : lignes)
        EXPECT_FALSE(ligne.contains(u"d'essai"_s, Qt::CaseInsensitive)) << ligne.toStdString();
}

TEST_F(EtapesFenetresX11, LePlanPlaceLaFenetreSansLaBougerPuisLeRangementLaDeplace)
{
    const corvane::FenetreAX avant = lancerFenetre();
    const QList<corvane::EcranDecrit> ecrans = corvane::Ecrans(serveurFenetres).decrire();
    ASSERT_FALSE(ecrans.isEmpty());
    const QUuid regle = ecrireReglagesAvecRegle(ecrans);
    // La colonne de droite de la partie utile du premier écran.
    const QRectF utile = ecrans[0].cadreUtile;
    // The right half of the usable part: for 0,0 1280×800 it would be 640,0 640×800. Computed from
    // the screen found, because its size belongs to the desktop of the test.
    const QRectF cible(utile.x() + utile.width() / 2, utile.y(), utile.width() / 2, utile.height());

    const QStringList plan = jouer(u"--essai fenetres-plan --fichier "_s + fichier());
    ASSERT_GE(plan.size(), 3) << plan.join(u'\n').toStdString();
    EXPECT_EQ(plan.first(), u"disposition choisie : « Desk » ; règles actives : 2"_s);
    EXPECT_EQ(plan.last(), u"rien n'a été déplacé"_s);
    // The whole line is rebuilt from the measured frame, the computed target and the identifier of
    // the rule; the final 1 is the index of the second case.
    const QString placement = u"  org.exemple.Rangee.desktop (titre masqué, 15 car.) : "_s +
                              corvane::ModeEssai::cadre(avant.cadre) + u" → "_s + corvane::ModeEssai::cadre(cible) +
                              u" [regle("_s + regle.toString(QUuid::WithoutBraces).toUpper() + u", 1)]"_s;
    EXPECT_TRUE(plan.contains(placement)) << placement.toStdString() << "\n" << plan.join(u'\n').toStdString();
    // La première case n'a personne : le plan le dit.
    EXPECT_TRUE(
        plan.contains(u"  manque : règle « Rangée à droite » : aucune fenêtre org.exemple.Absente.desktop «  »"_s))
        << plan.join(u'\n').toStdString();
    // Rien n'a bougé.
    const std::optional<corvane::FenetreAX> apresPlan = lireFenetre();
    // Asserted, since the next line dereferences it.
    ASSERT_TRUE(apresPlan);
    EXPECT_TRUE(cadresProches(apresPlan->cadre, avant.cadre));

    const QStringList rangement = jouer(u"--essai fenetres-ranger --fichier "_s + fichier());
    ASSERT_GE(rangement.size(), 2) << rangement.join(u'\n').toStdString();
    EXPECT_TRUE(QRegularExpression(u"^rangement terminé en \\d+ s$"_s).match(rangement[0]).hasMatch())
        << rangement[0].toStdString();
    for (const QString &ligne : rangement)
        EXPECT_FALSE(ligne.contains(u"d'essai"_s, Qt::CaseInsensitive)) << ligne.toStdString();
    // Kept outside the lambda so that the failure message can show the last frame read. The
    // reading is repeated because X applies a move asynchronously: the step may end before the new
    // frame is visible.
    std::optional<corvane::FenetreAX> rangee;
    EXPECT_TRUE(borne::attendreQue([&] {
        rangee = lireFenetre();
        return rangee && cadresProches(rangee->cadre, cible);
    })) << "relue en "
        << (rangee ? corvane::ModeEssai::cadre(rangee->cadre).toStdString() : std::string("?")) << ", attendue en "
        << corvane::ModeEssai::cadre(cible).toStdString();
}
