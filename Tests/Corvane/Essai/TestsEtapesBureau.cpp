// Les étapes des icônes du bureau sur le système simulé, au temps virtuel, avec des icônes posées sur le bureau
// simulé : les lignes écrites, les icônes déplacées, le fichier des réglages, et jamais le nom d'une icône.

#include "Corvane/Essai/BancEssai.h"
#include "Corvane/Essai/ModeEssai.h"
#include "Corvane/Fenetres/FinderBureau.h"
#include "Corvane/Fenetres/RangeurFenetres.h"
#include "CorvaneCore/Fenetres/ReglagesFenetres.h"
#include "Plateforme/Simule/BureauSimule.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cmath>
#include <limits>
#include <set>
#include <utility>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

using ElementDuBureauEssai = plateforme::BureauSimule::Element;

// The default step expected when the Finder's preferences hold no icon view settings. With
// settings, the step changes: one case below expects 84 × 86.
const QString pasParDefautEssai = u"PasGrille(largeur: 124.0, hauteur: 112.0, decalageX: -4.0, decalageY: -16.0)"_s;

// The date is fixed and the same for each icon, in UTC, so neither the clock nor the time zone of
// the machine plays a part. A sort by date finds them all equal.
ElementDuBureauEssai elementBureauEssai(const QString &nom, QPointF position, const QString &genre = u"Dossier"_s)
{
    ElementDuBureauEssai element;
    element.nom = nom;
    element.position = position;
    element.genre = genre;
    element.modifieLe = QDateTime(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::utc());
    return element;
}

struct BancBureauEssai : ::essais::BancEssai
{
    plateforme::BureauSimule &bureau() { return static_cast<plateforme::BureauSimule &>(*systeme.bureau); }
    QString fichier() const { return dossier.filePath(u"fenetres.json"_s); }

    // Adds the bench's own settings file to the line. Calls on one bench share that path, which is
    // how a place saved by one step is found by the next.
    Issue jouerSurFichier(const QString &ligne) { return jouer(ligne + u" --fichier "_s + fichier()); }

    // Les piles du bureau mises en marche dans les préférences du Finder.
    void piles()
    {
        // Replaces the whole DesktopViewSettings map: icon view settings placed there earlier
        // would be lost.
        bureau().domaines[u"com.apple.finder"_s].insert(u"DesktopViewSettings"_s,
                                                        QVariantMap{{u"GroupBy"_s, u"Kind"_s}});
    }
    // A copy, in the order of the elements: index i is the place of elements[i], and it doesn't
    // follow later moves. The tests rely on this to keep the starting positions.
    QList<QPointF> positions()
    {
        QList<QPointF> toutes;
        for (const ElementDuBureauEssai &element : bureau().elements)
            toutes.append(element.position);
        return toutes;
    }
};

// Aucune ligne ne montre le nom d'une de ces icônes, même en partie ; les noms qui sont aussi des mots du
// compte rendu (« Dossier », « a ») ne se cherchent pas.
void verifierSansNomBureau(const QStringList &lignes, const QList<ElementDuBureauEssai> &elements)
{
    for (const QString &ligne : lignes) {
        for (const ElementDuBureauEssai &element : elements) {
            // The skipped names would give false alarms: « a » is found in « arrangement », and «
            // Dossier » is also the kind written for most icons.
            if (element.nom.size() > 1 && element.nom != u"Dossier"_s) {
                EXPECT_FALSE(ligne.contains(element.nom)) << ligne.toStdString();
            }
        }
    }
}

// Des positions différentes deux à deux.
bool positionsDistinctesBureau(const QList<QPointF> &positions)
{
    // The set drops pairs that are exactly equal, so two icons on the same point make it smaller
    // than the list. The coordinates must be real numbers, as NaN has no place in an ordering. An
    // empty list counts as distinct.
    std::set<std::pair<double, double>> vues;
    for (const QPointF &p : positions)
        vues.insert({p.x(), p.y()});
    return vues.size() == std::size_t(positions.size());
}

QString descriptionBureauEssai(const std::exception_ptr &erreur)
{
    // The type of an exception_ptr can't be read directly, so it is thrown again and caught. The
    // pointer must not be null, which callers check first; an exception that doesn't derive from
    // std::exception passes through.
    try {
        std::rethrow_exception(erreur);
    } catch (const std::exception &e) {
        return ModeEssai::description(e);
    }
}

// Trois colonnes espacées de 100 points, trois lignes de 90 : un pas que l'on mesure.
QList<ElementDuBureauEssai> grilleBureauEssai()
{
    // Its kind is « Volume », but estDisque is what makes the report write « disque » and what
    // puts it first when the desktop is tidied.
    ElementDuBureauEssai disque = elementBureauEssai(u"Macintosh HD"_s, QPointF(1340, 60), u"Volume"_s);
    disque.estDisque = true;
    // Two coordinates carry a fraction, 1340.9 and 60.75, to show that the measured step isn't
    // disturbed and to tell cutting from rounding in the tests that use this grid.
    return {
        disque,
        elementBureauEssai(u"Relevé bancaire 2026.pdf"_s, QPointF(1340.9, 150), u"Document PDF"_s),
        elementBureauEssai(u"Lettre à Camille.txt"_s, QPointF(1340, 240), u"Document texte"_s),
        elementBureauEssai(u"Projets"_s, QPointF(1240, 60)),
        elementBureauEssai(u"Photos"_s, QPointF(1240, 150)),
        elementBureauEssai(u"Factures"_s, QPointF(1240, 240)),
        elementBureauEssai(u"a"_s, QPointF(1140, 60.75), u"Alias"_s),
        elementBureauEssai(u"Dossier"_s, QPointF(1140, 150)),
        elementBureauEssai(u"Notes"_s, QPointF(1140, 240), u"Document texte"_s),
    };
}

} // namespace

TEST(EtapesBureau, leNombreSEcritDansSaPlusCourteFormeDecimaleAvecUnChiffreApresLePoint)
{
    // Whole numbers keep « .0 », a third stops at the 16 digits needed to find the same double
    // again, and very large or very small values are written without an exponent.
    const struct
    {
        double valeur;
        QString texte;
    } cas[] = {
        {100, u"100.0"_s},
        {92.5, u"92.5"_s},
        {0, u"0.0"_s},
        {-4, u"-4.0"_s},
        {0.1, u"0.1"_s},
        {1.0 / 3, u"0.3333333333333333"_s},
        {1e21, u"1000000000000000000000.0"_s},
        {1e-7, u"0.0000001"_s},
    };
    for (const auto &c : cas) {
        EXPECT_EQ(ModeEssai::decimale(c.valeur), c.texte) << c.valeur;
        // The comparison is exact on purpose: a text that is short but reads back as a
        // neighbouring double must fail.
        EXPECT_EQ(ModeEssai::decimale(c.valeur).toDouble(), c.valeur) << c.valeur;
    }
    // Kept out of the table, where each text has to consist of digits.
    EXPECT_EQ(ModeEssai::decimale(std::numeric_limits<double>::infinity()), u"inf"_s);
}

TEST(EtapesBureau, leReleveDitLEtatLePasEtChaqueIconeSansSonNom)
{
    BancBureauEssai banc;
    banc.bureau().elements = grilleBureauEssai();
    banc.bureau().arrangement = u"snap to grid"_s;
    // Sets the stacks before the step is played, for it reads the preferences at that moment; the
    // same goes for the hidden icons on the next line.
    banc.piles();
    banc.bureau().domaines[u"com.apple.WindowManager"_s].insert(u"StandardHideDesktopIcons"_s, true);

    const BancBureauEssai::Issue issue = banc.jouer(u"--essai bureau-releve"_s);
    EXPECT_FALSE(issue.erreur);
    // Coordinates are cut, not rounded: 1340.9 gives 1340 and 60.75 gives 60. The icons come in
    // the order of the desktop, and the step is still 100 × 90 in spite of the fractions.
    const QStringList attendues{
        u"icônes : 9 ; arrangement : snap to grid ; piles : true ; masquées : true"_s,
        u"pas mesuré : 100.0 × 90.0 ; par défaut : "_s + pasParDefautEssai,
        u"  1340,60 disque"_s,
        u"  1340,150 Document PDF"_s,
        u"  1340,240 Document texte"_s,
        u"  1240,60 Dossier"_s,
        u"  1240,150 Dossier"_s,
        u"  1240,240 Dossier"_s,
        u"  1140,60 Alias"_s,
        u"  1140,150 Dossier"_s,
        u"  1140,240 Document texte"_s,
    };
    EXPECT_EQ(issue.lignes, attendues);
    verifierSansNomBureau(issue.lignes, banc.bureau().elements);
    // Relever ne déplace rien et ne démarre pas le programme.
    EXPECT_TRUE(banc.bureau().placements.isEmpty());
    EXPECT_EQ(banc.demarre(), nullptr);
}

TEST(EtapesBureau, leReleveDUnBureauVideOuIrregulierNeMesureAucunPas)
{
    // Cutting goes towards zero, so -0.5 gives 0 and 10.99 gives 10. NaN has no whole part and
    // 1e300 is far beyond any integer type: both are written « ? ». Two icons placed at random are
    // not enough to measure a step.
    const struct
    {
        const char *cas;
        QList<ElementDuBureauEssai> elements;
        QVariantMap vueIcones;
        QStringList attendues;
    } cas[] = {
        {"bureau vide",
         {},
         {},
         {u"icônes : 0 ; arrangement : not arranged ; piles : false ; masquées : false"_s,
          u"pas mesuré : aucun ; par défaut : "_s + pasParDefautEssai}},
        {"deux icônes, des réglages d'affichage",
         {elementBureauEssai(u"Secret"_s, QPointF(-0.5, 10.99)), elementBureauEssai(u"Autre"_s, QPointF(300, 400))},
         {{u"iconSize"_s, 48}, {u"gridSpacing"_s, 30}, {u"textSize"_s, 11}},
         {u"icônes : 2 ; arrangement : not arranged ; piles : false ; masquées : false"_s,
          u"pas mesuré : aucun ; par défaut : PasGrille(largeur: 84.0, hauteur: 86.0, decalageX: -4.0, "
          u"decalageY: -16.0)"_s,
          u"  0,10 Dossier"_s, u"  300,400 Dossier"_s}},
        {"une position hors des nombres",
         {elementBureauEssai(u"Secret"_s, QPointF(std::numeric_limits<double>::quiet_NaN(), 1e300))},
         {},
         {u"icônes : 1 ; arrangement : not arranged ; piles : false ; masquées : false"_s,
          u"pas mesuré : aucun ; par défaut : "_s + pasParDefautEssai, u"  ?,? Dossier"_s}},
    };
    for (const auto &c : cas) {
        BancBureauEssai banc;
        banc.bureau().elements = c.elements;
        banc.bureau().arrangement = u"not arranged"_s;
        // Without settings the domain is left untouched, so the default step is tested on a key
        // that is absent rather than on an empty map.
        if (!c.vueIcones.isEmpty())
            banc.bureau().domaines[u"com.apple.finder"_s].insert(u"DesktopViewSettings"_s,
                                                                 QVariantMap{{u"IconViewSettings"_s, c.vueIcones}});
        const BancBureauEssai::Issue issue = banc.jouer(u"--essai bureau-releve"_s);
        EXPECT_FALSE(issue.erreur) << c.cas;
        EXPECT_EQ(issue.lignes, c.attendues) << c.cas;
        verifierSansNomBureau(issue.lignes, c.elements);
    }
}

TEST(EtapesBureau, leReleveEchoueAvecLErreurDuLecteurSansRienEcrire)
{
    // Each failure number of the reading and the error it must become. Two numbers have an error
    // of their own, -2700 is passed on as it is, and a failure without a number takes codeInconnu.
    const struct
    {
        std::optional<int> numero;
        FinderBureau::Erreur erreur;
    } cas[] = {
        {-1743, FinderBureau::Erreur::autorisationRefusee()},
        {-600, FinderBureau::Erreur::finderIndisponible()},
        {-2700, FinderBureau::Erreur::echec(-2700)},
        {std::nullopt, FinderBureau::Erreur::echec(FinderBureau::codeInconnu)},
    };
    for (const auto &c : cas) {
        BancBureauEssai banc;
        banc.bureau().elements = grilleBureauEssai();
        banc.bureau().echecLecture = c.numero;
        const BancBureauEssai::Issue issue = banc.jouer(u"--essai bureau-releve"_s);
        // The reading comes before the first line is written, so a failed report leaves no partial
        // output.
        EXPECT_TRUE(issue.lignes.isEmpty()) << issue.lignes.join(u'\n').toStdString();
        // Needed before descriptionBureauEssai, which throws the error again and can't take a null
        // one.
        ASSERT_TRUE(issue.erreur);
        EXPECT_EQ(descriptionBureauEssai(issue.erreur),
                  RangeurFenetres::texte(RangeurFenetres::ProblemeBureau::lecture(c.erreur)));
    }
}

TEST(EtapesBureau, enregistrerPuisRemettreRendChaqueIconeASaPlace)
{
    BancBureauEssai banc;
    banc.bureau().elements = grilleBureauEssai();
    banc.bureau().arrangement = u"not arranged"_s;
    // Taken before the first step, as the reference for the comparisons that follow.
    const QList<QPointF> depart = banc.positions();

    const BancBureauEssai::Issue enregistre = banc.jouerSurFichier(u"--essai bureau-enregistrer"_s);
    EXPECT_FALSE(enregistre.erreur);
    EXPECT_EQ(enregistre.lignes, (QStringList{u"Place de vos icônes enregistrée"_s, u"  Icônes du bureau : 9"_s}));
    // The file is read back through ReglagesFenetres: one place for the current screens, with the
    // nine icons in it. Saving must not move anything on the desktop.
    const ReglagesFenetres ecrits = ReglagesFenetres::lire(banc.fichier());
    ASSERT_EQ(ecrits.iconesSeules.size(), 1);
    EXPECT_EQ(ecrits.iconesSeules.first().icones.size(), 9);
    EXPECT_TRUE(banc.bureau().placements.isEmpty());

    // Rien n'a bougé : tout est déjà à sa place, rien n'est envoyé au bureau.
    const BancBureauEssai::Issue sansBouger = banc.jouerSurFichier(u"--essai bureau-remettre"_s);
    EXPECT_FALSE(sansBouger.erreur);
    EXPECT_EQ(sansBouger.lignes, (QStringList{u"Icônes remises en place"_s,
                                              u"  Icônes remises en place : 9 ; nouvelles rangées à la suite : 0"_s}));
    EXPECT_EQ(banc.positions(), depart);
    EXPECT_TRUE(banc.bureau().placements.isEmpty());

    // L'utilisateur en déplace deux : la remise les ramène.
    banc.bureau().elements[1].position = QPointF(400, 500);
    banc.bureau().elements[7].position = QPointF(20, 30);
    const BancBureauEssai::Issue remises = banc.jouerSurFichier(u"--essai bureau-remettre"_s);
    EXPECT_FALSE(remises.erreur);
    EXPECT_EQ(remises.lignes, sansBouger.lignes);
    // Both icons travel in a single placement, and the seven that hadn't moved are not part of it.
    ASSERT_EQ(banc.bureau().placements.size(), 1);
    EXPECT_EQ(banc.bureau().placements.first().noms.size(), 2);
    // Le bureau reçoit des points entiers : la place notée 1340.9 revient en 1341.
    QList<QPointF> attendues = depart;
    attendues[1] = QPointF(1341, 150);
    EXPECT_EQ(banc.positions(), attendues);
    verifierSansNomBureau(enregistre.lignes + remises.lignes, banc.bureau().elements);
    EXPECT_EQ(banc.demarre(), nullptr);
}

TEST(EtapesBureau, remettreSansPlacePourCesEcransNeBougeRienEtLeDit)
{
    BancBureauEssai banc;
    banc.bureau().elements = grilleBureauEssai();
    // Des places notées pour un autre écran seulement.
    ReglagesFenetres reglages;
    // One icon of this desktop does appear in the saved place, but for a screen the bench doesn't
    // have: the name alone must not be enough to move it.
    reglages.iconesSeules = {
        PlaceIcones{{EcranDecrit{u"ecran-9"_s, u"Dell"_s, QRectF(0, 0, 2560, 1440), QRectF(0, 0, 2560, 1400)}},
                    QDateTime(QDate(2026, 1, 1), QTime(), QTimeZone::utc()),
                    {PlaceIcone{u"Projets"_s, QPointF(10, 10)}}}};
    reglages.ecrire(banc.fichier());
    QFile avant(banc.fichier());
    ASSERT_TRUE(avant.open(QIODevice::ReadOnly));
    // The bytes are kept to be compared after the step: rewriting the file, even with equivalent
    // content, would be seen.
    const QByteArray contenu = avant.readAll();
    avant.close();

    const BancBureauEssai::Issue issue = banc.jouerSurFichier(u"--essai bureau-remettre"_s);
    // Having no saved place is an ordinary outcome, told in a line, not an error.
    EXPECT_FALSE(issue.erreur);
    EXPECT_EQ(issue.lignes, QStringList{u"Aucune place d'icônes enregistrée pour ces écrans."_s});
    EXPECT_TRUE(banc.bureau().placements.isEmpty());
    QFile apres(banc.fichier());
    ASSERT_TRUE(apres.open(QIODevice::ReadOnly));
    EXPECT_EQ(apres.readAll(), contenu);
}

TEST(EtapesBureau, rangerAligneSurLaGrilleOuDitPourquoiLeBureauNEstPasRange)
{
    // Must come before the table, whose expected texts are built in the current language, and stay
    // alive while the steps run.
    RemplacementLocalisation francais{LangueInterface::fr};
    // « not arranged » and « snap to grid » both let the desktop be tidied. Stacks, or a sort
    // imposed by the Finder, refuse it, and the reason is the second line, marked with « ! ».
    const struct
    {
        const char *cas;
        QString ligne;
        bool piles;
        QString arrangement;
        QStringList attendues;
    } cas[] = {
        {"par nom",
         u"--essai bureau-ranger nom"_s,
         false,
         u"not arranged"_s,
         {u"Bureau rangé"_s, u"  Icônes alignées : 9 ; "_s + TrisBureau::libelle(TriBureau::nom)}},
        {"par date",
         u"--essai bureau-ranger date"_s,
         false,
         u"snap to grid"_s,
         {u"Bureau rangé"_s, u"  Icônes alignées : 9 ; "_s + TrisBureau::libelle(TriBureau::date)}},
        {"piles",
         u"--essai bureau-ranger type"_s,
         true,
         u"not arranged"_s,
         {u"Bureau non rangé"_s, u"  ! "_s + RangeurFenetres::texte(RangeurFenetres::ProblemeBureau::piles())}},
        {"tri imposé",
         u"--essai bureau-ranger nom"_s,
         false,
         u"arranged by kind"_s,
         {u"Bureau non rangé"_s,
          u"  ! "_s + RangeurFenetres::texte(RangeurFenetres::ProblemeBureau::triImpose(u"arranged by kind"_s))}},
    };
    for (const auto &c : cas) {
        BancBureauEssai banc;
        banc.bureau().elements = grilleBureauEssai();
        banc.bureau().arrangement = c.arrangement;
        if (c.piles)
            banc.piles();
        const QList<QPointF> depart = banc.positions();
        const BancBureauEssai::Issue issue = banc.jouerSurFichier(c.ligne);
        // A refusal is reported in the lines and leaves the error empty, as a success does.
        EXPECT_FALSE(issue.erreur) << c.cas;
        EXPECT_EQ(issue.lignes, c.attendues) << c.cas;
        verifierSansNomBureau(issue.lignes, banc.bureau().elements);
        // The first expected line decides which checks apply: a tidied desktop must have changed,
        // a refused one must be exactly as it was.
        if (c.attendues.first() == u"Bureau rangé"_s) {
            // Le disque d'abord, dans la case du coin haut droit ; toutes les icônes sur des cases distinctes.
            ASSERT_EQ(banc.bureau().placements.size(), 1) << c.cas;
            // By name, « a » or « Dossier » would come before « Macintosh HD »: finding it first
            // shows that the disk goes ahead of the sort.
            EXPECT_EQ(banc.bureau().placements.first().noms.first(), u"Macintosh HD"_s) << c.cas;
            EXPECT_TRUE(positionsDistinctesBureau(banc.positions())) << c.cas;
            EXPECT_NE(banc.positions(), depart) << c.cas;
        } else {
            EXPECT_TRUE(banc.bureau().placements.isEmpty()) << c.cas;
            EXPECT_EQ(banc.positions(), depart) << c.cas;
        }
    }
}

TEST(EtapesBureau, sansFichierLesTroisEtapesSArretentSansRienEcrireNiLire)
{
    using Commande = ModeEssai::Commande;
    // The commands are built directly, without a command line, to reach the steps with no file
    // given. BureauRanger carries its sort, so it has its own form instead of simple.
    const Commande commandes[] = {Commande::simple(Commande::Genre::bureauEnregistrer),
                                  Commande::simple(Commande::Genre::bureauRemettre),
                                  Commande{Commande::BureauRanger{TriBureau::type}}};
    for (const Commande &commande : commandes) {
        BancBureauEssai banc;
        banc.bureau().elements = grilleBureauEssai();
        ModeEssai mode;
        mode.commande = commande;
        // The whole test rests on a default ModeEssai having no file; this stops it if that
        // changes.
        ASSERT_FALSE(mode.fichierFenetres);
        // Goes through mener because jouerSurFichier would add a file to the line.
        const BancBureauEssai::Issue issue = banc.mener([&] { return mode.executer(*banc.programme); });
        EXPECT_FALSE(issue.erreur) << Commande::nom(commande.genre()).toStdString();
        EXPECT_TRUE(issue.lignes.isEmpty()) << issue.lignes.join(u'\n').toStdString();
        // The missing file is noticed before the desktop is read, not just before it is changed.
        // The step then ends without an error and without a line.
        EXPECT_EQ(banc.bureau().lectures, 0);
        EXPECT_TRUE(banc.bureau().placements.isEmpty());
    }
}
