/*
 * Checks that Rangement::planifier turns a saved layout, grid rules, connected screens, open
 * windows and already served origins into a plan made of placements, shortfalls and attributions.
 * Each test builds its inputs with the small factories below, goes through the local planifier
 * wrapper and compares the result with values written by hand. An Origine ties a window to a
 * layout entry or a rule cell by id and index, so expected values must reuse the ids of the very
 * objects passed in. Order counts in the comparisons: placements go by ascending window id,
 * shortfalls by layout group and then by rule.
 */
#include "CorvaneCore/Fenetres/Rangement.h"

#include "AidesFenetres.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace corvane;
using essais::cible;
using essais::ecran;
using essais::presente;
using Mode = CibleFenetre::ModeTitre;
using Origine = Placement::Origine;
using Satisfaites = QHash<Origine, qint64>;

namespace {

const QString mail = u"com.apple.mail"_s;
const QString notes = u"com.apple.Notes"_s;
const QString tg = Applis::telegramDesktop.toString();
const QString claude = Applis::claudeDesktop.toString();

// Both screens share one coordinate plane: the built-in one spans x from 0 to 1440 and the DELL
// one begins at 1440. A window at x = 1500 is thus 60 points inside the DELL screen, an offset the
// moved-screen test depends on.
const EcranDecrit integre =
    ecran(u"E-integre"_s, u"Écran intégré"_s, QRectF(0, 0, 1440, 900), QRectF(0, 25, 1440, 875));
const EcranDecrit dell = ecran(u"E-dell"_s, u"Moniteur DELL"_s, QRectF(1440, 0, 2560, 1440));

// The bundle identifier doubles as the application name, so tests have one string to keep in step.
// The screen is named by identifier alone; whether it exists is decided by the lists given to the
// layout and to the plan.
FenetreEnregistree enregistree(const QString &appli, const QString &titre, const QRectF &cadre,
                               const QString &ecranId = u"E-integre"_s)
{
    return FenetreEnregistree{appli, appli, titre, ecranId, cadre};
}

// Draws a new id at each call, so expected origins must be built from the returned object. The
// screens listed here are those recorded with the layout; the ones connected at planning time are
// passed separately to planifier.
Disposition disposition(const QList<FenetreEnregistree> &fenetres, const QList<EcranDecrit> &ecrans = {integre, dell})
{
    return Disposition{QUuid::createUuid(), u"Bureau"_s, QDateTime(QDate(2024, 5, 1), QTime(8, 0), QTimeZone::utc()),
                       ecrans, fenetres};
}

// Builds an active rule with no top margin, so its cells divide the whole usable frame and can be
// compared with caseDell. A test that needs a margin or an inactive rule changes the returned
// object. The position of a target in the list serves both as its cell rank and as the index in
// the rule's Origine.
RegleGrille regle(const QString &nom, const QString &ecranDesigne, qint64 colonnes, qint64 lignes,
                  const QList<CibleFenetre> &cases, std::optional<CibleFenetre> auDessusDe = std::nullopt)
{
    RegleGrille r;
    r.id = QUuid::createUuid();
    r.nom = nom;
    r.active = true;
    r.ecran = ecranDesigne;
    r.colonnes = colonnes;
    r.lignes = lignes;
    r.margeHaut = 0;
    r.auDessusDe = std::move(auDessusDe);
    r.cases = cases;
    return r;
}

// Puts the connected screens last, with both as default, so a test names them when a screen is
// unplugged, moved or renamed. An empty satisfaites stands for a first attempt, where no origin
// has received its window yet.
PlanRangement planifier(const std::optional<Disposition> &d, const QList<RegleGrille> &regles,
                        const QList<FenetrePresente> &presentes, const Satisfaites &satisfaites = {},
                        const QList<EcranDecrit> &ecrans = {integre, dell})
{
    return Rangement::planifier(d, regles, ecrans, presentes, satisfaites);
}

// Les cases de la grille 3 × 2 de l'écran DELL, sans marge.
QRectF caseDell(int rang)
{
    // Ranks go from 0 to 5 for three columns and two rows; at() requires an index inside the list.
    // Because the rectangle comes from Grille::cases itself, tests using it check which cell was
    // chosen, not how the frame is divided.
    return Grille::cases(dell.cadreUtile, 3, 2).at(rang);
}

} // namespace

TEST(Rangement, sansDispositionNiRegleActiveLePlanEstVide)
{
    const QList<FenetrePresente> presentes{presente(1, mail, u"Boîte"_s)};
    EXPECT_EQ(planifier(std::nullopt, {}, presentes), PlanRangement());
    // The target names the application whose window is open and the text DELL fits a connected
    // screen, so the inactive flag alone explains the empty plan. Since whole plans are compared,
    // such a rule must not leave a shortfall either.
    RegleGrille inactive = regle(u"R"_s, u"DELL"_s, 1, 1, {cible(mail, QString())});
    inactive.active = false;
    EXPECT_EQ(planifier(std::nullopt, {inactive}, presentes), PlanRangement());
}

TEST(Rangement, dispositionPlaceChaqueFenetreRetrouveeSurSonEcran)
{
    const QRectF cadreMail(100, 100, 800, 600);
    const QRectF cadreNotes(1500, 50, 600, 700);
    const Disposition d = disposition({enregistree(mail, u"Boîte de réception"_s, cadreMail),
                                       enregistree(notes, u"Courses"_s, cadreNotes, u"E-dell"_s)});
    // Mail is recorded at index 0 but its window has id 7; notes is at index 1 with id 4.
    // Placements are sorted 4 then 7, so the expected list opens with origin 1: an origin keeps
    // the recorded index whatever the sorting does.
    const FenetrePresente fMail = presente(7, mail, u"(3) Boîte de réception"_s);
    const FenetrePresente fNotes = presente(4, notes, u"Courses"_s);

    const PlanRangement plan = planifier(d, {}, {fMail, fNotes});
    PlanRangement attendu;
    attendu.placements = {Placement{fNotes, cadreNotes, Origine::disposition(d.id, 1)},
                          Placement{fMail, cadreMail, Origine::disposition(d.id, 0)}};
    attendu.attributions = {{Origine::disposition(d.id, 0), 7}, {Origine::disposition(d.id, 1), 4}};
    EXPECT_EQ(plan, attendu);
}

TEST(Rangement, ecranDebrancheJugeAvantLAppariement)
{
    const FenetreEnregistree surDell = enregistree(notes, u"Courses"_s, QRectF(1500, 50, 600, 700), u"E-dell"_s);
    const FenetreEnregistree fantome = enregistree(mail, u"Boîte"_s, QRectF(0, 0, 10, 10), u"E-fantome"_s);
    // The layout records only the built-in and DELL screens. The unplugged DELL is therefore
    // reported by its recorded name, while E-fantome, unknown to that record, is reported by its
    // raw identifier.
    const Disposition d = disposition({surDell, fantome});
    // La fenêtre des notes est ouverte, mais son écran n'est plus là.
    const PlanRangement plan =
        planifier(d, {}, {presente(1, notes, u"Courses"_s), presente(2, mail, u"Boîte"_s)}, {}, {integre});
    EXPECT_TRUE(plan.placements.isEmpty());
    EXPECT_TRUE(plan.attributions.isEmpty());
    // Groupes par identifiant de paquet croissant : « com.apple.Notes » avant « com.apple.mail ».
    EXPECT_EQ(plan.manques, (QList<Manque>{Manque::ecranDebranche(u"Moniteur DELL"_s, surDell),
                                           Manque::ecranDebranche(u"E-fantome"_s, fantome)}));
    // An unplugged screen is not a transient shortfall: waiting for more windows to open would not
    // bring it back, so it must not keep the retries alive.
    EXPECT_FALSE(plan.manques[0].passager());
}

TEST(Rangement, groupesDansLOrdreDesValeursScalaires)
{
    // En unités UTF-16, le U+1F600 (paire de substitution) passerait avant U+FF21.
    const QString pleineChasse = u"com.\uFF21"_s;
    // U+1F600 is stored as the pair D83D DE00, and D83D is lower than FF21, so comparing code
    // units would put the emoji first. By scalar value FF21 is lower than 1F600, hence b before a,
    // which is also the reverse of the recorded order.
    const QString emoji = u"com.\U0001F600"_s;
    const FenetreEnregistree a = enregistree(emoji, QString(), QRectF(0, 0, 10, 10), u"X"_s);
    const FenetreEnregistree b = enregistree(pleineChasse, QString(), QRectF(0, 0, 10, 10), u"X"_s);
    const PlanRangement plan = planifier(disposition({a, b}), {}, {});
    EXPECT_EQ(plan.manques, (QList<Manque>{Manque::ecranDebranche(u"X"_s, b), Manque::ecranDebranche(u"X"_s, a)}));
}

TEST(Rangement, laSeuleFenetreDeSonAppliSeRetrouveQuelQueSoitSonTitre)
{
    const FenetreEnregistree f = enregistree(mail, u"Ancien titre"_s, QRectF(100, 100, 800, 600));
    const Disposition d = disposition({f});
    // The titles have nothing in common, so the match can only rest on there being one recorded
    // and one open window for this application.
    const FenetrePresente seule = presente(3, mail, u"Tout autre chose"_s);

    const PlanRangement plan = planifier(d, {}, {seule});
    EXPECT_EQ(plan.placements, (QList<Placement>{Placement{seule, f.cadre, Origine::disposition(d.id, 0)}}));
    EXPECT_TRUE(plan.manques.isEmpty());

    // Deux fenêtres de l'application : plus de dernière passe.
    const PlanRangement deux = planifier(d, {}, {seule, presente(5, mail, u"Encore autre"_s)});
    EXPECT_TRUE(deux.placements.isEmpty());
    // With two candidates and no title that fits, guessing could move the wrong window, so neither
    // is placed. The shortfall is transient because the expected window may still open.
    EXPECT_EQ(deux.manques, QList<Manque>{Manque::fenetreAbsente(f)});
    EXPECT_TRUE(deux.manques[0].passager());

    // Déjà servie à une tentative précédente : ni placée ni signalée.
    const PlanRangement servie = planifier(d, {}, {seule}, {{Origine::disposition(d.id, 0), 3}});
    EXPECT_EQ(servie, PlanRangement());
}

TEST(Rangement, deuxEnregistreesPourUnePresente)
{
    const FenetreEnregistree premiere = enregistree(mail, u"Boîte"_s, QRectF(0, 30, 500, 500));
    const FenetreEnregistree seconde = enregistree(mail, u"Brouillon"_s, QRectF(600, 30, 500, 500));
    const Disposition d = disposition({premiere, seconde});
    const FenetrePresente brouillon = presente(9, mail, u"Brouillon"_s);
    // Pairing by title must come before any pairing by elimination: taken in recorded order, the
    // first entry would grab the only open window. Brouillon goes to index 1 and Boîte is reported
    // as absent.
    const PlanRangement plan = planifier(d, {}, {brouillon});
    EXPECT_EQ(plan.placements, (QList<Placement>{Placement{brouillon, seconde.cadre, Origine::disposition(d.id, 1)}}));
    EXPECT_EQ(plan.manques, QList<Manque>{Manque::fenetreAbsente(premiere)});
}

TEST(Rangement, laDispositionPorteLesCadresVersLEcranRetrouve)
{
    // Le DELL est revenu sous un autre identifiant, plus à droite : la fenêtre le suit.
    const EcranDecrit dellRevenu = ecran(u"E-dell-2"_s, u"Moniteur DELL"_s, QRectF(1600, 0, 2560, 1440));
    const FenetreEnregistree f = enregistree(notes, QString(), QRectF(1500, 50, 600, 700), u"E-dell"_s);
    const Disposition d = disposition({f});
    const FenetrePresente n = presente(2, notes, u"Courses"_s);
    const PlanRangement plan = planifier(d, {}, {n}, {}, {integre, dellRevenu});
    ASSERT_EQ(plan.placements.size(), 1);
    // The screen is found again by name and its origin moved from 1440 to 1600, so the saved frame
    // shifts by 160: 1500 becomes 1660. Its height and size are kept because the screen's own size
    // did not change.
    EXPECT_EQ(valeurs(plan.placements[0].cadre), valeurs(QRectF(1660, 50, 600, 700)));
}

TEST(Rangement, ecranDeRegleTrouveParIdentifiantOuMotDuNom)
{
    const FenetrePresente fenetre = presente(1, tg, u"VEILLE"_s);
    const CibleFenetre c = cible(tg, u"veille"_s);

    // A blank text must match no screen, although a naive search inside names could accept it. The
    // shortfall carries the text exactly as typed, spaces and tab included.
    const RegleGrille blanche = regle(u"Blanche"_s, u" \t "_s, 3, 2, {c});
    EXPECT_EQ(planifier(std::nullopt, {blanche}, {fenetre}).manques,
              QList<Manque>{Manque::ecranDeRegleAbsent(u"Blanche"_s, u" \t "_s)});
    const RegleGrille absente = regle(u"Absente"_s, u"LG"_s, 3, 2, {c});
    EXPECT_EQ(planifier(std::nullopt, {absente}, {fenetre}).manques,
              QList<Manque>{Manque::ecranDeRegleAbsent(u"Absente"_s, u"LG"_s)});

    // Lower-case dell finds Moniteur DELL, so the search in names ignores case, as does the title
    // search of veille against VEILLE.
    const RegleGrille parMot = regle(u"Mot"_s, u"dell"_s, 3, 2, {c});
    const PlanRangement plan = planifier(std::nullopt, {parMot}, {fenetre});
    EXPECT_EQ(plan.placements, (QList<Placement>{Placement{fenetre, caseDell(0), Origine::regle(parMot.id, 0)}}));
    EXPECT_TRUE(plan.manques.isEmpty());

    // Un écran dont l'identifiant est le texte l'emporte sur un autre dont le nom le contient.
    const EcranDecrit nomme = ecran(u"Moniteur"_s, u"autre"_s, QRectF(-1000, 0, 1000, 800));
    const RegleGrille parIdentifiant = regle(u"Id"_s, u"Moniteur"_s, 1, 1, {c});
    // The DELL screen comes first in the list and its name contains Moniteur, yet the second
    // screen wins because its identifier is that exact text. Its 1 × 1 grid fills the whole
    // screen, negative x included.
    const PlanRangement surId = planifier(std::nullopt, {parIdentifiant}, {fenetre}, {}, {dell, nomme});
    ASSERT_EQ(surId.placements.size(), 1);
    EXPECT_EQ(valeurs(surId.placements[0].cadre), valeurs(QRectF(-1000, 0, 1000, 800)));
}

TEST(Rangement, ciblesAuDelaDeLaGrilleEtCasesVides)
{
    QList<CibleFenetre> sept;
    QList<FenetrePresente> presentes;
    for (int i = 0; i < 7; ++i) {
        sept.append(cible(tg, u"Agent "_s + QString::number(i)));
        presentes.append(presente(10 + i, tg, u"Agent "_s + QString::number(i)));
    }
    // Three columns by two rows give six cells for seven targets. Windows 10 to 15 take cells 0 to
    // 5; the seventh target is reported as outside the grid even though window 16 is open. That
    // shortfall is not transient, since only a change to the rule can cure it.
    const RegleGrille r = regle(u"Agents"_s, u"DELL"_s, 3, 2, sept);
    const PlanRangement plan = planifier(std::nullopt, {r}, presentes);
    ASSERT_EQ(plan.placements.size(), 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(plan.placements[i], (Placement{presentes[i], caseDell(i), Origine::regle(r.id, i)}));
        EXPECT_EQ(plan.attributions.value(Origine::regle(r.id, i)), 10 + i);
    }
    EXPECT_EQ(plan.manques, QList<Manque>{Manque::caseHorsGrille(u"Agents"_s, sept[6])});
    EXPECT_FALSE(plan.manques[0].passager());

    // Sans colonne, chaque cible est hors de la grille, même celles qui ont trouvé leur fenêtre.
    const RegleGrille plate = regle(u"Plate"_s, u"DELL"_s, 0, 2, sept.mid(0, 2));
    EXPECT_EQ(
        planifier(std::nullopt, {plate}, presentes).manques,
        (QList<Manque>{Manque::caseHorsGrille(u"Plate"_s, sept[0]), Manque::caseHorsGrille(u"Plate"_s, sept[1])}));

    // Deux cases qui veulent la même unique fenêtre : la première la prend, la seconde reste vide.
    const CibleFenetre c0 = cible(tg, u"Agent"_s);
    const CibleFenetre c1 = cible(tg, u"Agent 0"_s, Mode::exact);
    // Both targets accept the window titled Agent 0, and the second one is the stricter fit. List
    // order still decides: cell 0 takes it and the exact target is left empty, a transient
    // shortfall because another window may open.
    const RegleGrille double_ = regle(u"Double"_s, u"DELL"_s, 2, 1, {c0, c1});
    const PlanRangement doublon = planifier(std::nullopt, {double_}, {presentes[0]});
    EXPECT_EQ(doublon.placements.size(), 1);
    EXPECT_EQ(doublon.manques, QList<Manque>{Manque::caseVide(u"Double"_s, c1)});
    EXPECT_TRUE(doublon.manques[0].passager());
}

TEST(Rangement, deuxReglesPourUneFenetre)
{
    const FenetrePresente fenetre = presente(1, tg, u"Notes"_s);
    const RegleGrille premiere = regle(u"Première"_s, u"DELL"_s, 1, 1, {cible(tg, u"notes"_s)});
    const RegleGrille seconde = regle(u"Seconde"_s, u"intégré"_s, 1, 1, {cible(tg, QString())});
    const PlanRangement plan = planifier(std::nullopt, {premiere, seconde}, {fenetre});
    EXPECT_EQ(plan.placements, (QList<Placement>{Placement{fenetre, dell.cadreUtile, Origine::regle(premiere.id, 0)}}));
    // A window can sit in one cell only, so the earlier rule keeps it and the later one reports
    // the conflict with both rule names. The attributions must hold the first rule alone,
    // otherwise the second would later count as served.
    EXPECT_EQ(plan.manques, QList<Manque>{Manque::deuxRegles(u"Première"_s, u"Seconde"_s, fenetre)});
    EXPECT_EQ(plan.attributions, (Satisfaites{{Origine::regle(premiere.id, 0), 1}}));
}

TEST(Rangement, laCaseDUneRegleLEmporteSurLaDispositionEtLesDeuxOriginesRestent)
{
    const FenetreEnregistree f = enregistree(tg, QString(), QRectF(100, 100, 400, 400));
    const Disposition d = disposition({f});
    const FenetrePresente fenetre = presente(5, tg, u"VEILLE"_s);
    const RegleGrille r = regle(u"Agents"_s, u"DELL"_s, 3, 2, {cible(tg, u"VEILLE"_s, Mode::commencePar)});
    const PlanRangement plan = planifier(d, {r}, {fenetre});
    EXPECT_EQ(plan.placements, (QList<Placement>{Placement{fenetre, caseDell(0), Origine::regle(r.id, 0)}}));
    // Window 5 is claimed by the layout and by the rule. It is placed once, in the rule's cell,
    // but both origins stay attributed to it; once the window has settled, neither will ask for it
    // again on the next attempt.
    EXPECT_EQ(plan.attributions, (Satisfaites{{Origine::disposition(d.id, 0), 5}, {Origine::regle(r.id, 0), 5}}));
    EXPECT_TRUE(plan.manques.isEmpty());
}

TEST(Rangement, laGrilleSArreteAuDessusDuCadrePrevuParLaDisposition)
{
    // L'assistant est encore en haut de l'écran ; la disposition le met en bas, à 1000 points.
    const FenetreEnregistree assistant = enregistree(claude, QString(), QRectF(1440, 1000, 2560, 440), u"E-dell"_s);
    const Disposition d = disposition({assistant});
    const FenetrePresente fClaude = presente(1, claude, u"Claude"_s, QRectF(1440, 0, 800, 400));
    const FenetrePresente fVeille = presente(2, tg, u"VEILLE"_s);
    // The last argument names the window above which the grid must stop, here the assistant. It is
    // not one of the rule's cells, so its own placement can only come from the layout.
    RegleGrille r =
        regle(u"Agents"_s, u"DELL"_s, 3, 2, {cible(tg, u"VEILLE"_s, Mode::commencePar)}, cible(claude, QString()));
    r.margeHaut = 30;
    const PlanRangement plan = planifier(d, {r}, {fClaude, fVeille});
    // Zone : de 30 à 1000, soit 970 points ; deux lignes de 485.
    ASSERT_EQ(plan.placements.size(), 2);
    // Index 1 is the VEILLE window, because ids 1 and 2 sort the assistant first. The cell is 970
    // / 2 = 485 high, and a third of 2560 gives a width of 853.
    EXPECT_EQ(valeurs(plan.placements[1].cadre), valeurs(QRectF(1440, 30, 853, 485)));

    // Sans la disposition, l'assistant resté en haut ne coupe rien.
    const PlanRangement seule = planifier(std::nullopt, {r}, {fClaude, fVeille});
    ASSERT_EQ(seule.placements.size(), 1);
    // The assistant now counts where it stands, at y = 0, above the top margin of 30, where no
    // room would be left over it. The grid therefore uses the full height: (1440 − 30) / 2 = 705.
    EXPECT_EQ(valeurs(seule.placements[0].cadre), valeurs(QRectF(1440, 30, 853, 705)));
}

TEST(Rangement, uneCaseDejaServieNeRendPasSaFenetreAuxAutres)
{
    const FenetrePresente veille = presente(1, tg, u"VEILLE"_s);
    const FenetrePresente agenda = presente(2, tg, u"AGENDA"_s);
    const CibleFenetre c0 = cible(tg, QString());
    const CibleFenetre c1 = cible(tg, QString());
    const RegleGrille r = regle(u"Agents"_s, u"DELL"_s, 3, 2, {c0, c1});
    // La case 0 a pris la veille à une tentative précédente.
    const PlanRangement plan = planifier(std::nullopt, {r}, {veille, agenda}, {{Origine::regle(r.id, 0), 1}});
    EXPECT_EQ(plan.placements, (QList<Placement>{Placement{agenda, caseDell(1), Origine::regle(r.id, 1)}}));
    EXPECT_TRUE(plan.manques.isEmpty());

    // Sans autre fenêtre, la case 1 reste vide : la veille n'est pas offerte de nouveau.
    const PlanRangement vide = planifier(std::nullopt, {r}, {veille}, {{Origine::regle(r.id, 0), 1}});
    EXPECT_TRUE(vide.placements.isEmpty());
    // The single shortfall is for the unfilled cell. Cell 0 is neither reported nor placed again,
    // since its origin already holds window 1.
    EXPECT_EQ(vide.manques, QList<Manque>{Manque::caseVide(u"Agents"_s, c1)});
}

TEST(Rangement, placementsParIdentifiantCroissantEtManquesDansLOrdre)
{
    const FenetreEnregistree absente = enregistree(mail, u"Boîte"_s, QRectF(0, 30, 100, 100));
    const FenetreEnregistree notesEnr = enregistree(notes, u"Courses"_s, QRectF(0, 30, 200, 200));
    const Disposition d = disposition({absente, notesEnr});
    const FenetrePresente n = presente(30, notes, u"Courses"_s);
    const FenetrePresente t1 = presente(20, tg, u"A"_s);
    const FenetrePresente t2 = presente(10, tg, u"B"_s);
    const CibleFenetre vide = cible(tg, u"Z"_s);
    const RegleGrille r = regle(u"R"_s, u"DELL"_s, 3, 1, {cible(tg, u"A"_s), vide, cible(tg, u"B"_s)});
    // A rule without any target still reports its missing screen, so the screen is looked up
    // before the cells are considered.
    const RegleGrille sansEcran = regle(u"S"_s, u"LG"_s, 1, 1, {});
    const PlanRangement plan = planifier(d, {sansEcran, r}, {n, t1, t2});
    QList<qint64> ids;
    for (const Placement &p : plan.placements)
        ids.append(p.fenetre.id);
    // Windows were passed as 30, 20, 10, and the layout's own window has the highest id. The
    // result shows one sort over layout and rule placements together, not one per source.
    EXPECT_EQ(ids, (QList<qint64>{10, 20, 30}));
    // La disposition d'abord (groupe « com.apple.Notes » puis « com.apple.mail »), puis les règles
    // dans l'ordre de la liste.
    EXPECT_EQ(plan.manques, (QList<Manque>{Manque::fenetreAbsente(absente), Manque::ecranDeRegleAbsent(u"S"_s, u"LG"_s),
                                           Manque::caseVide(u"R"_s, vide)}));
}
