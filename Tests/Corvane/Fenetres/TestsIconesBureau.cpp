// Les icônes du bureau sur le bureau simulé : le pont (lecture, placement, erreurs, préférences, pas de la grille)
// et les actions du rangeur (enregistrer, remettre, aligner, refus, rapports, espaces).

#include "Corvane/Fenetres/BancRangeur.h"
#include "Corvane/Fenetres/FinderBureau.h"
#include "Corvane/Fenetres/RangeurFenetres.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace corvane;

namespace {

using ElementBureau = plateforme::BureauSimule::Element;
using Erreur = FinderBureau::Erreur;
using Probleme = RangeurFenetres::ProblemeBureau;

// The domain names serve as keys into the simulated preferences, `bureau.domaines`. They must
// match the names the bridge asks for: a different spelling would make it find nothing and fall
// back to its defaults without any error.
const QString domaineFinder = u"com.apple.finder"_s;
const QString domaineFenetres = u"com.apple.WindowManager"_s;

// Builds an element with a fixed UTC modification date, so expected values can be compared
// exactly. Two elements made here tie on date, and neither is marked as a disk: a test that needs
// a disk or a missing date changes the element afterwards.
ElementBureau elementIcones(const QString &nom, QPointF position, const QString &genre = u"Dossier"_s)
{
    ElementBureau element;
    element.nom = nom;
    element.position = position;
    element.genre = genre;
    element.modifieLe = QDateTime(QDate(2024, 3, 1), QTime(9, 0), QTimeZone::utc());
    return element;
}

// The usable area starts 25 points below the top of the screen, and the expected positions depend
// on it. Recorded places are compared with this value too, so it has to stay equal to the screen
// that the bench presents by default, identifier and name included.
EcranDecrit ecranIcones()
{
    return EcranDecrit{u"5A8B1C2D-0000-4000-8000-000000000001"_s, u"Écran intégré"_s, QRectF(0, 0, 1440, 900),
                       QRectF(0, 25, 1440, 875)};
}

// Builds an entry of saved places, by default for the bench's own screen. Passing another list of
// screens gives an entry that must not be matched when places are looked up for the present
// screens.
PlaceIcones placesIcones(QList<PlaceIcone> icones, QList<EcranDecrit> ecrans = {ecranIcones()})
{
    return PlaceIcones{std::move(ecrans), QDateTime(QDate(2024, 1, 1), QTime(), QTimeZone::utc()), std::move(icones)};
}

struct BancIcones : essais::BaseRangeur
{
    // Lance le travail comme le font les commandes, et le mène au bout : le rangeur n'est plus occupé ensuite.
    void tache(std::function<QCoro::Task<>()> travail)
    {
        // Simulated time moves in steps of 100 ms, at most 100 times, so a task gets ten simulated
        // seconds to finish. The bound keeps a task that never ends from hanging the test run; the
        // two expectations after the loop then report it.
        rangeur->enTache(std::move(travail));
        for (int pas = 0; rangeur->tachesEnCours() > 0 && pas < 100; ++pas)
            temps.avancer(100ms);
        EXPECT_EQ(rangeur->tachesEnCours(), 0);
        EXPECT_FALSE(rangeur->occupe());
    }

    void enregistrer()
    {
        tache([this] { return rangeur->enregistrerIcones(); });
    }
    void remettre()
    {
        tache([this] { return rangeur->remettreIconesSeules(); });
    }
    void ranger(TriBureau tri = TriBureau::nom)
    {
        tache([this, tri] { return rangeur->rangerBureau(tri); });
    }

    // When there is no report, the expectation fails but an empty report is returned, so the
    // calling test goes on to its other checks instead of reading an empty optional.
    RangeurFenetres::Rapport rapport() const
    {
        EXPECT_TRUE(rangeur->rapport());
        return rangeur->rapport().value_or(RangeurFenetres::Rapport{});
    }

    // Turns on the grouping that `FinderBureau::etat` reads as stacks. The insertion replaces the
    // whole view settings entry, so icon size or spacing set earlier under the same key would be
    // lost.
    void piles()
    {
        bureau.domaines[domaineFinder].insert(u"DesktopViewSettings"_s, QVariantMap{{u"GroupBy"_s, u"Kind"_s}});
    }
    void masquer() { bureau.domaines[domaineFenetres].insert(u"StandardHideDesktopIcons"_s, true); }
    // The name must exist on the simulated desktop, because the result of the lookup is
    // dereferenced directly.
    QPointF position(const QString &nom) const { return bureau.element(nom)->position; }
};

// A plain function rather than a capturing lambda coroutine: its reference parameters are kept in
// the coroutine frame, while captures would live in the lambda object and depend on its lifetime.
// The caller's variables must still outlive the task, which `tache` ensures by driving it to the
// end before returning.
QCoro::Task<> releverDans(RangeurFenetres &rangeur, std::variant<PlaceIcones, Probleme> &resultat)
{
    resultat = co_await rangeur.releverIcones();
}

// --- Le pont

TEST(FinderBureau, lectureReunitLesListesDansLOrdreDuBureau)
{
    plateforme::BureauSimule bureau;
    ElementBureau disque = elementIcones(u"Macintosh HD"_s, QPointF(1380, 60), u"Volume"_s);
    disque.estDisque = true;
    // This element covers the optional parts: a missing date must come back as an empty optional,
    // not as a default date, and the fractions in 1380.5 and 172.25 must survive the reading.
    // Rounding belongs to placement.
    ElementBureau sansDate = elementIcones(u"Notes.txt"_s, QPointF(1380.5, 172.25), u"Document texte"_s);
    sansDate.modifieLe.reset();
    bureau.elements = {disque, sansDate};
    bureau.arrangement = u"not arranged"_s;

    FinderBureau finder(bureau);
    const auto lecture = finder.lire();
    // The check has to stop the test here, since `std::get` on the wrong alternative would throw
    // and hide the real cause.
    ASSERT_TRUE(std::holds_alternative<FinderBureau::Lecture>(lecture));
    const auto &lu = std::get<FinderBureau::Lecture>(lecture);
    const QList<IconeBureau> attendues{
        IconeBureau{u"Macintosh HD"_s, QPointF(1380, 60), u"Volume"_s, disque.modifieLe, true},
        IconeBureau{u"Notes.txt"_s, QPointF(1380.5, 172.25), u"Document texte"_s, std::nullopt, false}};
    EXPECT_EQ(lu.icones, attendues);
    EXPECT_EQ(lu.arrangement, u"not arranged"_s);
}

TEST(FinderBureau, uneReponseMalFormeeRefuseTouteLaLecture)
{
    // A raw answer holds parallel lists in which index i describes the same icon everywhere:
    // names, positions, kinds, dates and classes, followed by the arrangement. Decoding depends on
    // these lists having equal lengths and on two numbers per position.
    plateforme::Bureau::Lecture bonne{{u"A"_s, u"B"_s},
                                      {{10, 20}, {30, 40}},
                                      {u"Dossier"_s, u"Dossier"_s},
                                      {std::nullopt, std::nullopt},
                                      {plateforme::codeAE("cfol"), plateforme::codeAE("cfol")},
                                      u""_s};
    // The reference answer must be accepted first, otherwise the refusals below would prove
    // nothing. An entirely empty answer is also valid: a desktop without icons is not an error.
    ASSERT_TRUE(FinderBureau::decoderLecture(bonne));
    EXPECT_TRUE(FinderBureau::decoderLecture(plateforme::Bureau::Lecture{}));

    // Each entry damages one thing in a copy of the good answer, so a refusal can be tied to a
    // single rule. One bad position, such as three numbers for the second icon, condemns the
    // entire reading rather than dropping that icon, because shifted lists could give an icon the
    // place of another.
    const std::vector<std::pair<const char *, std::function<void(plateforme::Bureau::Lecture &)>>> fautes{
        {"position à trois nombres",
         [](auto &r) {
             r.positions[1] = {30, 40, 50};
         }},
        {"position à un nombre", [](auto &r) { r.positions[0] = {30}; }},
        {"un nom de trop", [](auto &r) { r.noms.append(u"C"_s); }},
        {"une date de moins", [](auto &r) { r.dates.removeLast(); }},
        {"une classe de moins", [](auto &r) { r.classes.removeLast(); }},
    };
    for (const auto &[cas, abimer] : fautes) {
        plateforme::Bureau::Lecture reponse = bonne;
        abimer(reponse);
        EXPECT_FALSE(FinderBureau::decoderLecture(reponse)) << cas;
        plateforme::BureauSimule bureau;
        // Feeds the damaged answer through the full path as well. `lire` must turn a failed
        // decoding into the same -1703 failure that stands for an error without a number.
        bureau.reponseLecture = reponse;
        FinderBureau finder(bureau);
        const auto lecture = finder.lire();
        ASSERT_TRUE(std::holds_alternative<Erreur>(lecture)) << cas;
        EXPECT_EQ(std::get<Erreur>(lecture), Erreur::echec(-1703)) << cas;
    }
}

TEST(FinderBureau, lesNumerosDErreurDonnentLeursQuatreSens)
{
    // Numbers are grouped by what the user can do about them: -1743 and -1744 mean a refused
    // authorisation, -600, -609 and -1712 an unavailable file manager, -1708 an operation that is
    // not offered. Other numbers are kept as they are, as with -1728. An empty optional is a
    // failure that carries no number, not the absence of a failure, and becomes -1703.
    const std::vector<std::pair<std::optional<int>, Erreur>> cas{
        {-1743, Erreur::autorisationRefusee()}, {-1744, Erreur::autorisationRefusee()},
        {-600, Erreur::finderIndisponible()},   {-609, Erreur::finderIndisponible()},
        {-1712, Erreur::finderIndisponible()},  {-1728, Erreur::echec(-1728)},
        {-2753, Erreur::echec(-2753)},          {std::nullopt, Erreur::echec(-1703)},
        {-1708, Erreur::nonPropose()},
    };
    for (const auto &[numero, attendue] : cas) {
        plateforme::BureauSimule bureau;
        bureau.elements = {elementIcones(u"A"_s, QPointF(1, 1))};
        // The same number is set for reading and for placing, because both operations must
        // translate errors identically.
        bureau.echecLecture = numero;
        bureau.echecPlacement = numero;
        FinderBureau finder(bureau);
        const auto lecture = finder.lire();
        ASSERT_TRUE(std::holds_alternative<Erreur>(lecture)) << numero.value_or(0);
        EXPECT_EQ(std::get<Erreur>(lecture), attendue) << numero.value_or(0);
        const auto placement = finder.placer({PlaceIcone{u"A"_s, QPointF(5, 5)}});
        ASSERT_TRUE(std::holds_alternative<Erreur>(placement)) << numero.value_or(0);
        EXPECT_EQ(std::get<Erreur>(placement), attendue) << numero.value_or(0);
    }
}

TEST(FinderBureau, placerArrondiLesMoitiesLoinDeZeroEtCompteLesElementsPlaces)
{
    plateforme::BureauSimule bureau;
    bureau.elements = {elementIcones(u"A"_s, QPointF(1, 1)), elementIcones(u"B"_s, QPointF(2, 2)),
                       elementIcones(u"C"_s, QPointF(3, 3))};
    // Un échec ordinaire passe l'élément ; le placement continue.
    bureau.elements[2].echecPlacement = -10000;
    FinderBureau finder(bureau);

    // The four icons leave in one call, as a list of names and two lists of coordinates in the
    // same order. Halves round away from zero: 10.5 gives 11 and -10.5 gives -11, while -0.4 gives
    // 0 and 2.6 gives 3. The result is 2, for A and B: "Parti" is not on the desktop and C fails
    // to move, yet B, which comes after both, is still placed.
    const auto placees = finder.placer({PlaceIcone{u"A"_s, QPointF(10.5, -10.5)}, PlaceIcone{u"Parti"_s, QPointF(1, 1)},
                                        PlaceIcone{u"C"_s, QPointF(7, 7)}, PlaceIcone{u"B"_s, QPointF(-0.4, 2.6)}});
    ASSERT_TRUE(std::holds_alternative<int>(placees));
    EXPECT_EQ(std::get<int>(placees), 2);
    ASSERT_EQ(bureau.placements.size(), 1);
    EXPECT_EQ(bureau.placements[0], (plateforme::BureauSimule::Placement{
                                        {u"A"_s, u"Parti"_s, u"C"_s, u"B"_s}, {11, 1, 7, 0}, {-11, 1, 7, 3}}));
    EXPECT_EQ(bureau.element(u"A"_s)->position, QPointF(11, -11));
    EXPECT_EQ(bureau.element(u"C"_s)->position, QPointF(3, 3));

    // Un refus de piloter arrête tout.
    bureau.elements[1].echecPlacement = -1743;
    // B comes first and carries the refusal, so A must stay at (11, -11) instead of moving to (5,
    // 5). The whole call then yields an error and no count, unlike the ordinary failure of C
    // above.
    const auto refus = finder.placer({PlaceIcone{u"B"_s, QPointF(5, 5)}, PlaceIcone{u"A"_s, QPointF(5, 5)}});
    ASSERT_TRUE(std::holds_alternative<Erreur>(refus));
    EXPECT_EQ(std::get<Erreur>(refus), Erreur::autorisationRefusee());
    EXPECT_EQ(bureau.element(u"A"_s)->position, QPointF(11, -11));
}

TEST(FinderBureau, lesPlacesQuAucunEntierNeDitNePartentPasEtNeComptentPas)
{
    const double infini = std::numeric_limits<double>::infinity();
    const double rien = std::numeric_limits<double>::quiet_NaN();
    plateforme::BureauSimule bureau;
    bureau.elements = {elementIcones(u"A"_s, QPointF(1, 1)), elementIcones(u"B"_s, QPointF(2, 2))};
    FinderBureau finder(bureau);

    // One unusable coordinate is enough to drop the icon before the call. NaN and infinity have no
    // integer value, 3e9 exceeds 2147483647, and -2147483648.6 rounds to -2147483649, one below
    // the smallest 32-bit integer. B alone is sent, so the three lists still line up and the count
    // is 1.
    const auto placees = finder.placer({PlaceIcone{u"A"_s, QPointF(rien, 5)}, PlaceIcone{u"B"_s, QPointF(40, 60)},
                                        PlaceIcone{u"A"_s, QPointF(5, infini)}, PlaceIcone{u"A"_s, QPointF(3e9, 5)},
                                        PlaceIcone{u"A"_s, QPointF(5, -2147483648.6)}});
    ASSERT_TRUE(std::holds_alternative<int>(placees));
    EXPECT_EQ(std::get<int>(placees), 1);
    ASSERT_EQ(bureau.placements.size(), 1);
    EXPECT_EQ(bureau.placements[0], (plateforme::BureauSimule::Placement{{u"B"_s}, {40}, {60}}));
    EXPECT_EQ(bureau.element(u"A"_s)->position, QPointF(1, 1));

    // Rien d'envoyable : le bureau n'est pas appelé.
    const auto aucune = finder.placer({PlaceIcone{u"A"_s, QPointF(-infini, 0)}});
    ASSERT_TRUE(std::holds_alternative<int>(aucune));
    EXPECT_EQ(std::get<int>(aucune), 0);
    EXPECT_EQ(bureau.placements.size(), 1);

    // Rounding comes before the range check: 2147483647.4 rounds down to the largest integer and
    // is accepted, while 2147483647.5 rounds up to 2147483648 and is refused.
    EXPECT_EQ(FinderBureau::coordonnee(2147483647.4), 2147483647);
    // The smallest 32-bit integer is written as a subtraction because the literal 2147483648 does
    // not fit in an `int` before the minus sign is applied.
    EXPECT_EQ(FinderBureau::coordonnee(-2147483648.4), -2147483647 - 1);
    EXPECT_EQ(FinderBureau::coordonnee(2147483647.5), std::nullopt);
}

TEST(FinderBureau, lePasDeLaGrilleSuitLesReglagesDAffichage)
{
    plateforme::BureauSimule bureau;
    FinderBureau finder(bureau);
    // With no preferences at all the grid falls back to steps of 124 by 112 points, with offsets
    // of -4 and -16. Many expected positions further down are derived from these four numbers.
    EXPECT_EQ(finder.pasParDefaut(), (PasGrille{124, 112, -4, -16}));

    // Replaces the whole domain on each call, so no setting from an earlier case remains to
    // influence the next one.
    const auto reglages = [&](QVariantMap icones) {
        bureau.domaines[domaineFinder] = {
            {u"DesktopViewSettings"_s, QVariantMap{{u"IconViewSettings"_s, std::move(icones)}}}};
    };
    reglages({{u"iconSize"_s, 48}, {u"gridSpacing"_s, 30.0}, {u"textSize"_s, 11}});
    EXPECT_EQ(finder.pasParDefaut(), (PasGrille{84, 86, -4, -16}));
    // Une valeur qui n'est pas un nombre prend la valeur par défaut.
    reglages({{u"iconSize"_s, u"48"_s}, {u"gridSpacing"_s, 30}, {u"textSize"_s, 11}});
    // The text "48" is not converted, even though a `QVariant` could do so. With the default icon
    // size in its place both steps grow by 16, from 84 by 86 to 100 by 102, while the valid
    // spacing and text size still count. The fallback is therefore made per value.
    EXPECT_EQ(finder.pasParDefaut(), (PasGrille{100, 102, -4, -16}));
    // Here the settings entry is itself text instead of a map, so none of the three values can be
    // read and the full default grid returns.
    bureau.domaines[domaineFinder] = {{u"DesktopViewSettings"_s, u"rien"_s}};
    EXPECT_EQ(finder.pasParDefaut(), (PasGrille{124, 112, -4, -16}));
}

TEST(FinderBureau, lEtatLitLesDeuxDomainesEtLeRangementLu)
{
    plateforme::BureauSimule bureau;
    FinderBureau finder(bureau);
    EXPECT_EQ(finder.etat(u""_s), EtatBureauFinder{});
    // The sort comes from the arrangement passed in, which `lire` returned, and not from the
    // preferences. A name such as "arranged by name" counts as imposed, whereas the empty text
    // above and "snap to grid" below do not, since those leave the icons where they are put.
    EXPECT_EQ(finder.etat(u"arranged by name"_s).triImpose, u"arranged by name"_s);

    bureau.domaines[domaineFinder] = {{u"DesktopViewSettings"_s, QVariantMap{{u"GroupBy"_s, u"Kind"_s}}},
                                      {u"CreateDesktop"_s, true}};
    // The value 1 is an integer and not a boolean, and must still count as true. `CreateDesktop`
    // is true in the other domain, so the hidden state can come from this domain alone.
    bureau.domaines[domaineFenetres] = {{u"GloballyEnabled"_s, true}, {u"HideDesktop"_s, 1}};
    const EtatBureauFinder etat = finder.etat(u"snap to grid"_s);
    EXPECT_TRUE(etat.piles);
    EXPECT_FALSE(etat.triImpose);
    EXPECT_TRUE(etat.iconesMasquees);
    // Le bureau que le gestionnaire de fichiers ne dessine pas compte comme masqué.
    bureau.domaines[domaineFinder] = {{u"CreateDesktop"_s, u"0"_s}};
    // Removing this domain leaves `CreateDesktop` as the sole possible cause of the hidden state.
    // Its value is the text "0", which must be read as false.
    bureau.domaines.remove(domaineFenetres);
    EXPECT_TRUE(finder.etat(u""_s).iconesMasquees);
}

// --- Les textes

TEST(IconesBureau, chaqueProblemeASonTexte)
{
    // The expected texts are French, so the language is forced before `texte` is called and must
    // stay forced until the loop ends.
    RemplacementLocalisation francais{LangueInterface::fr};
    // `lecture` and `finder` record the step at which an error occurred. The step changes the
    // sentence for a numbered failure (could not read, could not place), but not for an
    // unavailable file manager or an operation that is not offered, where the user's situation is
    // the same.
    const std::vector<std::pair<Probleme, QString>> cas{
        {Probleme::lecture(Erreur::echec(-1728)),
         u"Le gestionnaire du bureau n'a pas pu lire les icônes du bureau (erreur -1728)."_s},
        {Probleme::finder(Erreur::echec(-10000)),
         u"Le gestionnaire du bureau n'a pas pu placer les icônes (erreur -10000)."_s},
        {Probleme::lecture(Erreur::finderIndisponible()),
         u"Le gestionnaire du bureau ne répond pas : réessayez dans un instant."_s},
        {Probleme::finder(Erreur::finderIndisponible()),
         u"Le gestionnaire du bureau ne répond pas : réessayez dans un instant."_s},
        // Rien ne sert de réessayer : le texte ne le promet pas.
        {Probleme::lecture(Erreur::nonPropose()), u"Ce bureau n'offre aucun moyen de ranger ses icônes."_s},
        {Probleme::finder(Erreur::nonPropose()), u"Ce bureau n'offre aucun moyen de ranger ses icônes."_s},
        {Probleme::finder(Erreur::autorisationRefusee()),
         u"Pimlet n'a pas l'autorisation de piloter le gestionnaire de fichiers. Autorisez-le dans les réglages de "
         u"confidentialité du système."_s},
        {Probleme::triImpose(u"arranged by name"_s),
         u"Le gestionnaire du bureau trie votre bureau (« Trier par » : arranged by name) et remettrait son ordre. "
         u"Choisissez « Aucun » ou « Aligner sur la grille » dans les options de présentation du bureau."_s},
        {Probleme::piles(),
         u"Les piles du bureau sont activées : le système place lui-même les icônes. Pour les ranger une à une, "
         u"désactivez-les (clic droit sur le bureau, « Utiliser les piles »)."_s},
    };
    for (const auto &[probleme, texte] : cas)
        EXPECT_EQ(RangeurFenetres::texte(probleme), texte);
}

// --- Enregistrer

TEST(IconesBureau, enregistrerGardeUneEntreeParJeuDEcransLaPlusRecenteALaFin)
{
    BancIcones banc;
    ReglagesFenetres reglages;
    const EcranDecrit autre{u"ecran-9"_s, u"Dell"_s, QRectF(0, 0, 2560, 1440), QRectF(0, 0, 2560, 1400)};
    // The entry for the present screen is deliberately put first. Saving must remove it and append
    // the new one, so the order becomes the other screen, then the present one. Overwriting it in
    // place would keep two entries but leave the most recent at the front.
    reglages.iconesSeules = {placesIcones({PlaceIcone{u"Vieux"_s, QPointF(1, 1)}}),
                             placesIcones({PlaceIcone{u"Ailleurs"_s, QPointF(2, 2)}}, {autre})};
    RangeurFenetres &rangeur = banc.creer(reglages);
    banc.bureau.elements = {elementIcones(u"Projets"_s, QPointF(1374, 65)),
                            elementIcones(u"Factures.pdf"_s, QPointF(1374.5, 177))};
    // Un tri imposé et des icônes masquées n'empêchent pas d'enregistrer.
    banc.bureau.arrangement = u"arranged by name"_s;
    banc.masquer();

    banc.enregistrer();
    const PlaceIcones attendue{
        {ecranIcones()},
        banc.temps.maintenant(),
        {PlaceIcone{u"Projets"_s, QPointF(1374, 65)}, PlaceIcone{u"Factures.pdf"_s, QPointF(1374.5, 177)}}};
    ASSERT_EQ(rangeur.reglages().iconesSeules.size(), 2);
    EXPECT_EQ(rangeur.reglages().iconesSeules[0].ecrans, QList<EcranDecrit>{autre});
    EXPECT_EQ(rangeur.reglages().iconesSeules[1], attendue);
    EXPECT_EQ(banc.rapport(),
              (RangeurFenetres::Rapport{u"Place de vos icônes enregistrée"_s, {u"Icônes du bureau : 2"_s}, {}, false}));
    EXPECT_EQ(banc.montres, 1);
    EXPECT_TRUE(banc.bureau.placements.isEmpty());
    // Reads the file again from disk, which proves that the places were written and not merely
    // changed in memory.
    EXPECT_EQ(ReglagesFenetres::lire(banc.chemin()).iconesSeules, rangeur.reglages().iconesSeules);

    banc.bureau.elements.removeLast();
    // Time moves on so that the second entry has a different date from the first. There must still
    // be two entries, and the removed icon must be gone: a save replaces the previous places and
    // does not merge with them.
    banc.temps.avancer(1h);
    banc.enregistrer();
    ASSERT_EQ(rangeur.reglages().iconesSeules.size(), 2);
    const QList<PlaceIcone> seule{PlaceIcone{u"Projets"_s, QPointF(1374, 65)}};
    EXPECT_EQ(rangeur.reglages().iconesSeules[1].icones, seule);
    EXPECT_EQ(rangeur.reglages().iconesSeules[1].enregistreeLe, banc.temps.maintenant());
}

TEST(IconesBureau, enregistrerSurDesReglagesEnLectureSeuleNeDitPasQueCEstFait)
{
    BancIcones banc;
    // The file has to exist before `creer`, so that the organiser starts from it and goes into
    // read-only mode. The assertion on `lectureSeule` guards this precondition; without it the
    // rest would test an ordinary save.
    QFile fichier(banc.chemin());
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.write(R"({"version": 4})");
    fichier.close();
    RangeurFenetres &rangeur = banc.creer();
    ASSERT_TRUE(rangeur.lectureSeule());
    banc.bureau.elements = {elementIcones(u"Projets"_s, QPointF(1374, 65))};

    banc.enregistrer();
    // In read-only mode the settings in memory must not change either. This differs from a failed
    // write, where the places are kept for the session.
    EXPECT_TRUE(rangeur.reglages().iconesSeules.isEmpty());
    EXPECT_NE(banc.rapport().titre, u"Place de vos icônes enregistrée"_s);
    EXPECT_TRUE(banc.rapport().titre.startsWith(u"Pimlet ne modifie pas ces réglages"_s))
        << banc.rapport().titre.toStdString();
    EXPECT_EQ(banc.montres, 1);
}

// Un dossier à la place du fichier : les places restent pour la session, mais le rapport ne les dit pas
// enregistrées.
TEST(IconesBureau, enregistrerQuandLeFichierNeSEcritPasLeDitAuLieuDeLeDireFait)
{
    BancIcones banc;
    RangeurFenetres &rangeur = banc.creer();
    // The directory is created after the organiser, so start-up goes normally and the obstacle is
    // met at the moment of saving.
    ASSERT_TRUE(QDir(banc.dossier.path()).mkdir(u"fenetres.json"_s));
    banc.bureau.elements = {elementIcones(u"Projets"_s, QPointF(1374, 65))};

    banc.enregistrer();
    EXPECT_EQ(rangeur.reglages().iconesSeules.size(), 1);
    // The last value, true, marks the report as a failure. It is needed besides the title, since
    // the places were in fact taken and are present in memory.
    EXPECT_EQ(banc.rapport(), (RangeurFenetres::Rapport{u"Place des icônes non enregistrée"_s,
                                                        {},
                                                        {u"Pimlet n'a pas pu enregistrer vos réglages de fenêtres."_s},
                                                        false,
                                                        true}));
    EXPECT_EQ(banc.montres, 1);
}

// --- Les refus, pour les trois actions

enum class ActionIcones
{
    enregistrer,
    remettre,
    ranger,
};

// Without a `default` case, a compiler that checks enumerations can point out an action added
// later and forgotten here.
void menerAction(BancIcones &banc, ActionIcones action)
{
    switch (action) {
    case ActionIcones::enregistrer:
        return banc.enregistrer();
    case ActionIcones::remettre:
        return banc.remettre();
    case ActionIcones::ranger:
        return banc.ranger();
    }
}

QString titreRefus(ActionIcones action)
{
    switch (action) {
    case ActionIcones::enregistrer:
        return u"Place des icônes non enregistrée"_s;
    case ActionIcones::remettre:
        return u"Icônes non remises en place"_s;
    case ActionIcones::ranger:
        return u"Bureau non rangé"_s;
    }
    // Reached only for a value outside the enumeration. The return keeps the function defined in
    // that case and yields an empty title, which would not match a refusal report.
    return {};
}

// Un bureau de deux icônes hors de leurs places, et leurs places enregistrées pour l'écran présent.
RangeurFenetres &bancDeRefus(BancIcones &banc)
{
    ReglagesFenetres reglages;
    // Both saved places differ from the current positions. This matters for the table of refusals:
    // an icon already in place is not sent, so a placement error would never show itself. The
    // returned reference belongs to the bench and is valid as long as the bench is.
    reglages.iconesSeules = {
        placesIcones({PlaceIcone{u"A"_s, QPointF(200, 300)}, PlaceIcone{u"B"_s, QPointF(400, 300)}})};
    RangeurFenetres &rangeur = banc.creer(reglages);
    banc.bureau.elements = {elementIcones(u"A"_s, QPointF(10, 10)), elementIcones(u"B"_s, QPointF(20, 10))};
    return rangeur;
}

// One row of the table. Saving has its own expectation because it reads the desktop without
// placing anything, so an imposed sort or a placement error does not stop it. Restoring and
// aligning both read and then place, and share the second expectation.
struct CasRefus
{
    const char *nom;
    std::function<void(BancIcones &)> preparer;
    // Le problème attendu par action ; rien quand l'action se fait.
    std::optional<Probleme> enregistrer;
    std::optional<Probleme> remettreEtRanger;
};

TEST(IconesBureau, tableDesRefusEtDesEchecsDeChaqueEtape)
{
    // The rows follow the order of the steps: state of the desktop, reading, placing. In the
    // unreadable answer there is one name but no position, which decoding refuses with -1703. In
    // the last row a single icon, B, refuses with -1744, and this is enough to turn the whole
    // placement into a refused authorisation.
    const std::vector<CasRefus> cas{
        {"piles", [](BancIcones &b) { b.piles(); }, Probleme::piles(), Probleme::piles()},
        {"piles avant le tri",
         [](BancIcones &b) {
             b.piles();
             // Both obstacles are present at once, and stacks must win. The user would otherwise
             // be told to change the sort first and meet the second refusal afterwards.
             b.bureau.arrangement = u"arranged by kind"_s;
         },
         Probleme::piles(), Probleme::piles()},
        {"tri imposé", [](BancIcones &b) { b.bureau.arrangement = u"arranged by name"_s; }, std::nullopt,
         Probleme::triImpose(u"arranged by name"_s)},
        {"lecture refusée", [](BancIcones &b) { b.bureau.echecLecture = -1743; },
         Probleme::lecture(Erreur::autorisationRefusee()), Probleme::lecture(Erreur::autorisationRefusee())},
        {"lecture sans réponse", [](BancIcones &b) { b.bureau.echecLecture = -1712; },
         Probleme::lecture(Erreur::finderIndisponible()), Probleme::lecture(Erreur::finderIndisponible())},
        {"lecture illisible",
         [](BancIcones &b) { b.bureau.reponseLecture = plateforme::Bureau::Lecture{{u"A"_s}, {}, {}, {}, {}, {}}; },
         Probleme::lecture(Erreur::echec(-1703)), Probleme::lecture(Erreur::echec(-1703))},
        {"placement sans réponse", [](BancIcones &b) { b.bureau.echecPlacement = -609; }, std::nullopt,
         Probleme::finder(Erreur::finderIndisponible())},
        {"placement en échec", [](BancIcones &b) { b.bureau.echecPlacement = -10810; }, std::nullopt,
         Probleme::finder(Erreur::echec(-10810))},
        {"un élément refuse de bouger", [](BancIcones &b) { b.bureau.elements[1].echecPlacement = -1744; },
         std::nullopt, Probleme::finder(Erreur::autorisationRefusee())},
    };
    for (const CasRefus &un : cas) {
        for (const ActionIcones action : {ActionIcones::enregistrer, ActionIcones::remettre, ActionIcones::ranger}) {
            // The action is printed as a number on failure: 0 for saving, 1 for restoring, 2 for
            // aligning.
            SCOPED_TRACE(testing::Message() << un.nom << ", action " << int(action));
            // A new bench for each pair of case and action keeps positions, settings and the count
            // of shown reports from leaking into the next pair.
            BancIcones banc;
            RangeurFenetres &rangeur = bancDeRefus(banc);
            un.preparer(banc);
            // A copy is needed, because the organiser's own settings could change during the
            // action and a reference would then compare them with themselves.
            const ReglagesFenetres avant = rangeur.reglages();
            menerAction(banc, action);
            // Success or refusal, each action shows its report exactly once.
            EXPECT_EQ(banc.montres, 1);
            const std::optional<Probleme> &attendu =
                action == ActionIcones::enregistrer ? un.enregistrer : un.remettreEtRanger;
            if (!attendu) {
                EXPECT_TRUE(banc.rapport().problemes.isEmpty()) << banc.rapport().problemes.join(u'\n').toStdString();
                continue;
            }
            EXPECT_EQ(banc.rapport(), (RangeurFenetres::Rapport{
                                          titreRefus(action), {}, {RangeurFenetres::texte(*attendu)}, false, true}));
            EXPECT_EQ(rangeur.reglages(), avant);
            // Une lecture refusée ne bouge rien.
            if (attendu->sorte != Probleme::Sorte::finder) {
                // This also holds for stacks and an imposed sort, which are detected before any
                // placement. Placement errors are left out of the check because orders may already
                // have reached the desktop, and A may have moved before B refused.
                EXPECT_TRUE(banc.bureau.placements.isEmpty());
                EXPECT_EQ(banc.position(u"A"_s), QPointF(10, 10));
            }
        }
    }
}

TEST(IconesBureau, releverRendLeProblemeSansRienEnregistrer)
{
    BancIcones banc;
    RangeurFenetres &rangeur = banc.creer();
    banc.piles();
    std::variant<PlaceIcones, Probleme> resultat;
    // `releverIcones` hands the problem back to its caller and neither creates nor shows a report.
    // The callers decide what to say, which avoids a second report when saving wraps the same
    // step.
    banc.tache([&] { return releverDans(rangeur, resultat); });
    ASSERT_TRUE(std::holds_alternative<Probleme>(resultat));
    EXPECT_EQ(std::get<Probleme>(resultat), Probleme::piles());
    EXPECT_FALSE(rangeur.rapport());
    EXPECT_EQ(banc.montres, 0);
}

// --- Remettre

TEST(IconesBureau, remettreSansPlacesPourCesEcransNeLitMemePasLeBureau)
{
    BancIcones banc;
    ReglagesFenetres reglages;
    const EcranDecrit autre{u"ecran-9"_s, u"Dell"_s, QRectF(0, 0, 2560, 1440), QRectF(0, 0, 2560, 1400)};
    reglages.iconesSeules = {placesIcones({PlaceIcone{u"A"_s, QPointF(1, 1)}}, {autre})};
    banc.creer(reglages);
    banc.bureau.elements = {elementIcones(u"A"_s, QPointF(10, 10))};

    banc.remettre();
    EXPECT_EQ(banc.rapport(),
              (RangeurFenetres::Rapport{u"Aucune place d'icônes enregistrée pour ces écrans."_s, {}, {}, false, true}));
    EXPECT_EQ(banc.montres, 1);
    // The saved entries are searched before the desktop is read, so with no entry for these
    // screens the file manager is not disturbed at all. The report is a failure although it has no
    // problem line: the title says everything.
    EXPECT_EQ(banc.bureau.lectures, 0);
}

TEST(IconesBureau, remettreNEnvoieQueLesIconesHorsDeLeurPlace)
{
    BancIcones banc;
    ReglagesFenetres reglages;
    reglages.iconesSeules = {placesIcones({PlaceIcone{u"A"_s, QPointF(200, 300)}, PlaceIcone{u"B"_s, QPointF(400, 300)},
                                           PlaceIcone{u"Partie"_s, QPointF(600, 300)}})};
    banc.creer(reglages);
    // Four situations at once: A is already in its place, B is elsewhere, "Nouvelle" has no saved
    // place, and the saved "Partie" is no longer on the desktop. The report counts 2 restored
    // icons because A is included, while the call sends B and "Nouvelle" only.
    banc.bureau.elements = {elementIcones(u"A"_s, QPointF(200, 300)), elementIcones(u"B"_s, QPointF(700, 700)),
                            elementIcones(u"Nouvelle"_s, QPointF(5, 5))};

    banc.remettre();
    EXPECT_EQ(banc.rapport(),
              (RangeurFenetres::Rapport{u"Icônes remises en place"_s,
                                        {u"Icônes remises en place : 2 ; nouvelles rangées à la suite : 1"_s,
                                         u"Icônes qui ne sont plus sur le bureau : 1"_s},
                                        {},
                                        false}));
    ASSERT_EQ(banc.bureau.placements.size(), 1);
    EXPECT_EQ(banc.bureau.placements[0].noms, (QStringList{u"B"_s, u"Nouvelle"_s}));
    EXPECT_EQ(banc.position(u"B"_s), QPointF(400, 300));
    // La nouvelle prend la première case libre, en haut à droite de la partie utile.
    EXPECT_EQ(banc.position(u"Nouvelle"_s), QPointF(1440 - 62 - 4, 25 + 56 - 16));

    // Tout est en place : le bureau n'est pas appelé.
    banc.remettre();
    // "Nouvelle" still has no saved place on the second run, but the first free cell computed for
    // it is again (1374, 65), where it already stands. Restoring twice is therefore stable and new
    // icons do not drift.
    EXPECT_EQ(banc.bureau.placements.size(), 1);
    EXPECT_EQ(banc.rapport().titre, u"Icônes remises en place"_s);
    EXPECT_EQ(banc.montres, 2);
}

TEST(IconesBureau, remettreCompteLesIconesQueLeBureauNAPasPuPlacer)
{
    BancIcones banc;
    ReglagesFenetres reglages;
    reglages.iconesSeules = {
        placesIcones({PlaceIcone{u"A"_s, QPointF(200, 300)}, PlaceIcone{u"B"_s, QPointF(400, 300)}})};
    banc.creer(reglages);
    banc.bureau.elements = {elementIcones(u"A"_s, QPointF(1, 1)), elementIcones(u"B"_s, QPointF(2, 2))};
    // B refuses with an ordinary error, so A is still moved. The report line keeps counting the
    // two icons that had a saved place, and the failure of B goes among the problems and turns the
    // title into a failure. Hidden icons merely add an information line and block nothing.
    banc.bureau.elements[1].echecPlacement = -10000;
    banc.masquer();

    banc.remettre();
    EXPECT_EQ(banc.rapport(),
              (RangeurFenetres::Rapport{
                  u"Icônes non remises en place"_s,
                  {u"Icônes remises en place : 2 ; nouvelles rangées à la suite : 0"_s,
                   u"Les icônes du bureau sont masquées en ce moment : leur place est rangée quand même."_s},
                  {u"Icônes que le gestionnaire du bureau n'a pas pu placer : 1"_s},
                  false,
                  true}));
    EXPECT_EQ(banc.position(u"A"_s), QPointF(200, 300));
}

// Un écran loin au-delà des entiers 32 bits : aucune place n'y est envoyée, toutes comptent comme non placées.
TEST(IconesBureau, desPlacesHorsDesEntiersNeSontPasEnvoyeesEtComptentCommeNonPlacees)
{
    BancIcones banc;
    ReglagesFenetres reglages;
    reglages.iconesSeules = {
        placesIcones({PlaceIcone{u"A"_s, QPointF(200, 300)}, PlaceIcone{u"B"_s, QPointF(400, 300)}})};
    banc.creer(reglages);
    // The identifier stays the one of the saved entry, so the entry is still found, but the origin
    // moves to x = 3e9. The saved places follow the screen: 200 becomes 3000000200, above
    // 2147483647, and no coordinate can be sent.
    banc.serveur.definirEcrans(
        {{u"Écran intégré"_s, 1, ecranIcones().identifiant, QRectF(3e9, 0, 1440, 900), QRectF(3e9, 25, 1440, 875)}});
    banc.bureau.elements = {elementIcones(u"A"_s, QPointF(1, 1)), elementIcones(u"B"_s, QPointF(2, 2))};

    banc.remettre();
    EXPECT_EQ(banc.rapport().titre, u"Icônes non remises en place"_s);
    EXPECT_EQ(banc.rapport().problemes, QStringList{u"Icônes que le gestionnaire du bureau n'a pas pu placer : 2"_s});
    EXPECT_TRUE(banc.bureau.placements.isEmpty());

    banc.ranger();
    EXPECT_EQ(banc.rapport().titre, u"Bureau rangé"_s);
    // The places computed by aligning lie on the same distant screen, so none can be sent and the
    // count of aligned icons is 0 instead of 2.
    EXPECT_EQ(banc.rapport().lignes.value(0), u"Icônes alignées : 0 ; Par nom"_s);
    EXPECT_TRUE(banc.bureau.placements.isEmpty());
}

// --- Aligner

TEST(IconesBureau, alignerPoseLesDisquesPuisLesNomsDepuisLeCoinHautDroit)
{
    BancIcones banc;
    banc.creer();
    // The disk's name sorts after "a" and "b", so finding it in the first cell shows that disks
    // come before the sort by name. The column then goes down by the step of 112: 65, 177, 289, at
    // the same x of 1374.
    ElementBureau disque = elementIcones(u"Zéro"_s, QPointF(10, 10), u"Volume"_s);
    disque.estDisque = true;
    banc.bureau.elements = {elementIcones(u"b"_s, QPointF(20, 10)), disque, elementIcones(u"a"_s, QPointF(30, 10))};

    banc.ranger(TriBureau::nom);
    EXPECT_EQ(banc.rapport(),
              (RangeurFenetres::Rapport{u"Bureau rangé"_s, {u"Icônes alignées : 3 ; Par nom"_s}, {}, false}));
    EXPECT_EQ(banc.montres, 1);
    EXPECT_EQ(banc.position(u"Zéro"_s), QPointF(1374, 65));
    EXPECT_EQ(banc.position(u"a"_s), QPointF(1374, 177));
    EXPECT_EQ(banc.position(u"b"_s), QPointF(1374, 289));

    // Une seconde fois, tout est déjà aligné : le bureau n'est pas appelé.
    banc.ranger(TriBureau::nom);
    // The report still says 3 icons aligned, since it counts icons that stand in their cell and
    // not those that were moved.
    EXPECT_EQ(banc.bureau.placements.size(), 1);
    EXPECT_EQ(banc.rapport().lignes, QStringList{u"Icônes alignées : 3 ; Par nom"_s});
}

TEST(IconesBureau, alignerPlusDIconesQueDeCasesLesEmpileEtLeDit)
{
    BancIcones banc;
    // Cinq colonnes de 124 points sur sept lignes de 112 : 35 cases.
    banc.serveur.definirEcrans({{u"Petit"_s, 1, u"PETIT"_s, QRectF(0, 0, 620, 800), QRectF(0, 16, 620, 784)}});
    banc.creer();
    // The number is padded to two digits, "00" to "39", so alphabetical order is also numerical
    // order. The modification dates are identical, which makes the sort by date below a tie
    // throughout.
    for (int i = 0; i < 40; ++i)
        banc.bureau.elements.append(elementIcones(u"Icône %1"_s.arg(i, 2, 10, QChar(u'0')), QPointF(10, 10 + i)));
    banc.masquer();
    // 620 / 124 gives 5 columns and 784 / 112 gives 7 rows. The assertion fixes these 35 cells
    // first, because the 5 stacked icons in the report are simply 40 - 35.
    ASSERT_EQ(GrilleBureau::cases(QRectF(0, 16, 620, 784), PasGrille{124, 112, -4, -16}), 35);

    banc.ranger(TriBureau::date);
    EXPECT_EQ(banc.rapport(),
              (RangeurFenetres::Rapport{
                  u"Bureau rangé"_s,
                  {u"Icônes alignées : 40 ; Par date de modification"_s,
                   u"Plus de place sur l'écran : icônes empilées dans la dernière case : 5"_s,
                   u"Les icônes du bureau sont masquées en ce moment : leur place est rangée quand même."_s},
                  {},
                  false}));
}

TEST(IconesBureau, aligneeSeuleLaPremiereDeDeuxIconesDuMemeNomDecide)
{
    BancIcones banc;
    banc.creer();
    // La première « A » est déjà dans la première case ; la seconde, ailleurs, n'y change rien.
    banc.bureau.elements = {elementIcones(u"A"_s, QPointF(1374, 65)), elementIcones(u"A"_s, QPointF(500, 500))};

    // The targets are the first two cells, (1374, 65) and (1374, 177). The desktop identifies
    // icons by name, so the position of the first "A" read is the one compared: it matches the
    // first target, and only the second is sent.
    banc.ranger(TriBureau::nom);
    ASSERT_EQ(banc.bureau.placements.size(), 1);
    EXPECT_EQ(banc.bureau.placements[0].noms, QStringList{u"A"_s});
    EXPECT_EQ(banc.bureau.placements[0].y, QList<qint32>{177});

    BancIcones inverse;
    inverse.creer();
    // With the order reversed, the first "A" read is at (500, 500) and matches neither target. The
    // name is sent twice, even though the other "A" already stands in the first cell.
    inverse.bureau.elements = {elementIcones(u"A"_s, QPointF(500, 500)), elementIcones(u"A"_s, QPointF(1374, 65))};
    inverse.ranger(TriBureau::nom);
    ASSERT_EQ(inverse.bureau.placements.size(), 1);
    EXPECT_EQ(inverse.bureau.placements[0].noms, (QStringList{u"A"_s, u"A"_s}));
}

// --- Les places d'un espace

TEST(IconesBureau, remettreLesIconesDUnEspaceAjouteAuRapportEnCours)
{
    const PlaceIcones places = placesIcones({PlaceIcone{u"A"_s, QPointF(200, 300)}});
    const QString titre = u"Aucune place d'icônes enregistrée pour ces écrans."_s;

    // Au démarrage : rien que le journal.
    {
        BancIcones banc;
        RangeurFenetres &rangeur = banc.creer();
        banc.bureau.elements = {elementIcones(u"A"_s, QPointF(1, 1))};
        // The second argument tells that the call belongs to start-up: no report is created or
        // shown, yet the icon is moved as usual.
        banc.tache([&] { return rangeur.remettreIcones(places, true); });
        EXPECT_FALSE(rangeur.rapport());
        EXPECT_EQ(banc.montres, 0);
        EXPECT_EQ(banc.position(u"A"_s), QPointF(200, 300));
    }
    // Sans rapport en cours : rien n'est montré.
    {
        BancIcones banc;
        RangeurFenetres &rangeur = banc.creer();
        banc.bureau.elements = {elementIcones(u"A"_s, QPointF(1, 1))};
        banc.tache([&] { return rangeur.remettreIcones(places, false); });
        EXPECT_FALSE(rangeur.rapport());
        EXPECT_EQ(banc.montres, 0);
        EXPECT_EQ(banc.position(u"A"_s), QPointF(200, 300));
    }
    // Avec un rapport en cours (celui d'une action précédente) : ses lignes et ses problèmes grandissent, son titre
    // reste ; il n'est montré de nouveau que pour un problème.
    for (const bool echec : {false, true}) {
        BancIcones banc;
        RangeurFenetres &rangeur = banc.creer();
        // Restoring without any saved entry is a simple way to get a current report: it fails
        // before reading the desktop, leaves a known title and counts one showing.
        banc.remettre();
        ASSERT_EQ(banc.rapport().titre, titre);
        banc.bureau.elements = {elementIcones(u"A"_s, QPointF(1, 1))};
        if (echec)
            banc.bureau.elements[0].echecPlacement = -10000;
        banc.tache([&] { return rangeur.remettreIcones(places, false); });
        // The line is the same with and without the failure, since it counts the icon that has a
        // saved place. Only the list of problems differs.
        const QStringList lignes{u"Icônes remises en place : 1 ; nouvelles rangées à la suite : 0"_s};
        const QStringList problemes =
            echec ? QStringList{u"Icônes que le gestionnaire du bureau n'a pas pu placer : 1"_s} : QStringList{};
        // Le rapport en cours était un échec : il le reste.
        EXPECT_EQ(banc.rapport(), (RangeurFenetres::Rapport{titre, lignes, problemes, false, true}));
        // One showing comes from the first action. A second is expected when a problem has been
        // added, so that it is not missed, while plain additional lines do not bring the report
        // back.
        EXPECT_EQ(banc.montres, echec ? 2 : 1);
    }
    // Un bureau qui ne se lit pas : le problème s'ajoute et se montre.
    {
        BancIcones banc;
        RangeurFenetres &rangeur = banc.creer();
        banc.remettre();
        // The error is set after the first report exists, so the unavailable file manager can only
        // come from the restoring of the space. The existing title is kept and no line is added,
        // since nothing was placed.
        banc.bureau.echecLecture = -600;
        banc.tache([&] { return rangeur.remettreIcones(places, false); });
        EXPECT_EQ(
            banc.rapport(),
            (RangeurFenetres::Rapport{
                titre, {}, {RangeurFenetres::texte(Probleme::lecture(Erreur::finderIndisponible()))}, false, true}));
        EXPECT_EQ(banc.montres, 2);
    }
}

TEST(IconesBureau, retenirOuOublierLesPlacesDUnEspace)
{
    BancIcones banc;
    ReglagesFenetres reglages;
    corvane::Setup espace;
    espace.id = QUuid::createUuid();
    espace.nom = u"Travail"_s;
    const EcranDecrit autre{u"ecran-9"_s, u"Dell"_s, QRectF(0, 0, 2560, 1440), QRectF(0, 0, 2560, 1400)};
    espace.icones = {placesIcones({PlaceIcone{u"Vieux"_s, QPointF(1, 1)}}),
                     placesIcones({PlaceIcone{u"Ailleurs"_s, QPointF(2, 2)}}, {autre})};
    // The neighbour is a copy with the same icons and a different identifier. If the organiser
    // picked the wrong space or changed both, the comparison with `voisin` would reveal it.
    corvane::Setup voisin = espace;
    voisin.id = QUuid::createUuid();
    voisin.nom = u"Voisin"_s;
    reglages.setups = {espace, voisin};
    RangeurFenetres &rangeur = banc.creer(reglages);
    banc.bureau.elements = {elementIcones(u"Projets"_s, QPointF(1374, 65))};

    // Retaining reads the desktop and then follows the same rule as a plain save: the entry for
    // the present screens is replaced and moved to the end, and the one for the other screen
    // stays. Success is silent, with no report.
    banc.tache([&] { return rangeur.retenirIcones(true, espace.id); });
    corvane::Setup retenu = rangeur.reglages().setups[0];
    EXPECT_TRUE(retenu.retenirIcones);
    ASSERT_EQ(retenu.icones.size(), 2);
    EXPECT_EQ(retenu.icones[0].ecrans, QList<EcranDecrit>{autre});
    EXPECT_EQ(retenu.icones[1],
              (PlaceIcones{{ecranIcones()}, banc.temps.maintenant(), {PlaceIcone{u"Projets"_s, QPointF(1374, 65)}}}));
    EXPECT_EQ(rangeur.reglages().setups[1], voisin);
    EXPECT_FALSE(rangeur.rapport());
    EXPECT_EQ(banc.montres, 0);

    // Un espace inconnu : rien ne change.
    const ReglagesFenetres avant = rangeur.reglages();
    // An unknown identifier must be ignored in both directions, without a report, as the later
    // count of a single showing confirms.
    banc.tache([&] { return rangeur.retenirIcones(true, QUuid::createUuid()); });
    banc.tache([&] { return rangeur.retenirIcones(false, QUuid::createUuid()); });
    EXPECT_EQ(rangeur.reglages(), avant);

    // Les piles empêchent de relever : rapport, et l'espace reste tel quel.
    banc.piles();
    // The reading fails before the space is touched, so the flag and the places kept earlier
    // survive. The refusal is reported under the same title as a failed save.
    banc.tache([&] { return rangeur.retenirIcones(true, espace.id); });
    EXPECT_EQ(rangeur.reglages(), avant);
    EXPECT_EQ(
        banc.rapport(),
        (RangeurFenetres::Rapport{
            u"Place des icônes non enregistrée"_s, {}, {RangeurFenetres::texte(Probleme::piles())}, false, true}));
    EXPECT_EQ(banc.montres, 1);

    // Stacks are still on here: forgetting does not read the desktop, so nothing can refuse it. It
    // clears the entries for every set of screens, including the other screen's, and leaves the
    // neighbour alone.
    banc.tache([&] { return rangeur.retenirIcones(false, espace.id); });
    EXPECT_FALSE(rangeur.reglages().setups[0].retenirIcones);
    EXPECT_TRUE(rangeur.reglages().setups[0].icones.isEmpty());
    EXPECT_EQ(rangeur.reglages().setups[1], voisin);
}

} // namespace
