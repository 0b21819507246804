// Ce que montrent les fenêtres des réglages et d'accueil, sans affichage : les onglets, la barre latérale, la
// carte d'identité, le bouton « Commencer », la place d'une fenêtre qu'on rouvre.

#include <gtest/gtest.h>

#include "Corvane/Reglages/BancReglages.h"
#include "Corvane/Reglages/FenetreSimple.h"
#include "Corvane/Reglages/ModeleAccueil.h"
#include "Corvane/Reglages/ModeleReglages.h"

using namespace corvane;
using namespace Qt::StringLiterals;

namespace {

using Genre = MisesAJour::EtatVersion::Genre;

// One row ties a tab to what the settings window must show for it. The rows are plain expected
// values written by hand, so a change to a title, colour or symbol in the program has to be
// repeated here before the test passes again.
struct CasOnglet
{
    OngletReglages onglet;
    QString brut;
    QString titreFr;
    QString titreEn;
    // Red, green and blue as 0xRRGGBB with the top byte left at zero. QColor::fromRgb ignores that
    // byte and returns an opaque colour, so 0x7A7F99 means red 0x7A, green 0x7F, blue 0x99.
    quint32 rvb;
    QString symbole;
};

// The order of the rows counts: row i is compared with ongletsReglages[i], the order of the
// sidebar. Moving a tab means moving its row too.
const QList<CasOnglet> casOnglets{
    {OngletReglages::general, u"general"_s, u"Général"_s, u"General"_s, 0x7A7F99, u"slider.horizontal.3"_s},
    {OngletReglages::raccourcis, u"raccourcis"_s, u"Raccourcis"_s, u"Shortcuts"_s, 0xF08A24, u"bolt.fill"_s},
    {OngletReglages::textes, u"textes"_s, u"Textes rapides"_s, u"Quick texts"_s, 0xD9A441, u"text.cursor"_s},
    {OngletReglages::espaces, u"espaces"_s, u"Espaces de travail"_s, u"Workspaces"_s, 0x2FAE66, u"square.on.square"_s},
    {OngletReglages::fenetres, u"fenetres"_s, u"Fenêtres"_s, u"Windows"_s, 0x2A6DF4, u"uiwindow.split.2x1"_s},
    {OngletReglages::pages, u"pages"_s, u"Pages web"_s, u"Web pages"_s, 0x1AA3B8, u"globe"_s},
    {OngletReglages::compte, u"compte"_s, u"Compte"_s, u"Account"_s, 0x8E5BD9, u"person.crop.circle"_s},
};

} // namespace

// Walks the table and ongletsReglages side by side, so one index checks both the order of the tabs
// and the properties of each one.
TEST(OngletsReglages, TitresCouleursSymbolesEtNomsDansLOrdreDeLaBarre)
{
    // The loop below indexes ongletsReglages by table row, so a difference in length must stop the
    // test here rather than read past the end. The cast brings the unsigned std size to the signed
    // type Qt uses.
    ASSERT_EQ(qsizetype(ongletsReglages.size()), casOnglets.size());
    for (qsizetype i = 0; i < casOnglets.size(); ++i) {
        const CasOnglet &c = casOnglets[i];
        // Adds the raw name to the message of any check that fails in this pass; without it the
        // failure would not say which tab was being read.
        SCOPED_TRACE(c.brut.toStdString());
        EXPECT_EQ(ongletsReglages[std::size_t(i)], c.onglet);
        EXPECT_EQ(brut(c.onglet), c.brut);
        // The reverse of the previous check: the raw name must lead back to the same tab. The
        // match is exact, as the names tried after the loop show: a capital letter, an accented
        // title, a trailing space and a null string each give nullopt.
        EXPECT_EQ(ongletDepuisBrut(c.brut), c.onglet);
        EXPECT_EQ(couleur(c.onglet), QColor::fromRgb(c.rvb));
        EXPECT_EQ(couleur(c.onglet).alphaF(), 1.0);
        EXPECT_EQ(symbole(c.onglet), c.symbole);
        {
            // Declared in a block of its own so that the French override is destroyed before the
            // English one is built. The two title checks therefore read the same tab under two
            // languages, one after the other.
            RemplacementLocalisation francais(LangueInterface::fr);
            EXPECT_EQ(titre(c.onglet), c.titreFr);
            EXPECT_FALSE(introduction(c.onglet).isEmpty());
        }
        // Relus à chaque lecture : la langue en vigueur vaut aussitôt.
        RemplacementLocalisation anglais(LangueInterface::en);
        EXPECT_EQ(titre(c.onglet), c.titreEn);
    }
    // Un nom qui n'est pas exactement celui d'un onglet ne donne rien.
    for (const QString &nom : {u"Général"_s, u"General"_s, u"compte "_s, QString()})
        EXPECT_EQ(ongletDepuisBrut(nom), std::nullopt) << nom.toStdString();
}

// Distinctness is checked through a set: two tabs with the same introduction would collapse into
// one entry, and the count would fall to 6. A text left identical for two tabs in one language is
// caught this way.
TEST(OngletsReglages, LesIntroductionsSuiventLaLangueEtNeNommentPasLeMac)
{
    for (const LangueInterface langue : {LangueInterface::fr, LangueInterface::en, LangueInterface::de}) {
        RemplacementLocalisation dans(langue);
        QSet<QString> vues;
        for (const OngletReglages onglet : ongletsReglages) {
            const QString texte = introduction(onglet);
            EXPECT_FALSE(texte.contains(u"Mac"_s)) << texte.toStdString();
            vues.insert(texte);
        }
        // A literal count: adding a tab to ongletsReglages breaks this line and the sidebar test
        // below until both numbers are raised.
        EXPECT_EQ(vues.size(), 7);
    }
    RemplacementLocalisation francais(LangueInterface::fr);
    EXPECT_EQ(introduction(OngletReglages::pages), u"Vos favoris et votre historique, proposés dans la barre."_s);
}

// Tries each tab as the chosen one and compares all seven sections each time. That makes 49
// comparisons, which catch a mark left on a second section as well as one missing from the right
// section.
TEST(ModeleReglages, LaBarreLateraleMarqueLOngletChoisiSeul)
{
    RemplacementLocalisation francais(LangueInterface::fr);
    for (const OngletReglages choisi : ongletsReglages) {
        const QList<ModeleReglages::Section> sections = ModeleReglages::sections(choisi);
        // Stops before the loop, which uses the index of a section to read ongletsReglages.
        ASSERT_EQ(sections.size(), 7);
        for (qsizetype i = 0; i < sections.size(); ++i) {
            const ModeleReglages::Section &section = sections[i];
            EXPECT_EQ(section.onglet, ongletsReglages[std::size_t(i)]);
            EXPECT_EQ(section.titre, titre(section.onglet));
            EXPECT_EQ(section.couleur, couleur(section.onglet));
            EXPECT_EQ(section.symbole, symbole(section.onglet));
            // Compares two booleans instead of testing the chosen section alone: with raccourcis
            // chosen, the section at index 1 must be marked and the other six must not.
            EXPECT_EQ(section.choisie, section.onglet == choisi);
        }
    }
}

TEST(ModeleReglages, LeBandeauEtLEnTeteDisentLOngletEtSonBouton)
{
    RemplacementLocalisation francais(LangueInterface::fr);
    using Action = ModeleReglages::ActionEntete;
    // Three tabs carry a header button: shortcuts, quick texts and workspaces. The other four
    // expect Action::aucune, written out so that a button appearing there fails too.
    const QList<std::pair<OngletReglages, Action>> actions{{OngletReglages::general, Action::aucune},
                                                           {OngletReglages::raccourcis, Action::nouveauRaccourci},
                                                           {OngletReglages::textes, Action::nouveauTexteRapide},
                                                           {OngletReglages::espaces, Action::enregistrerFenetres},
                                                           {OngletReglages::fenetres, Action::aucune},
                                                           {OngletReglages::pages, Action::aucune},
                                                           {OngletReglages::compte, Action::aucune}};
    for (const auto &[onglet, action] : actions) {
        EXPECT_EQ(ModeleReglages::bandeau(onglet), titre(onglet));
        const ModeleReglages::Entete entete = ModeleReglages::entete(onglet);
        EXPECT_EQ(entete.titre, titre(onglet));
        EXPECT_EQ(entete.introduction, introduction(onglet));
        EXPECT_EQ(entete.action, action) << brut(onglet).toStdString();
    }
}

TEST(ModeleReglages, LaCarteDIdentiteSuitLEtatSignale)
{
    RemplacementLocalisation francais(LangueInterface::fr);
    using Identite = ModeleReglages::Identite;
    // Called without a state, the card must equal the first row of the table below, where nullopt
    // is passed explicitly: version alone, no badge, last field false.
    EXPECT_EQ(ModeleReglages::identite(u"2.4.1"_s), (Identite{u"Version 2.4.1"_s, std::nullopt, false}));
    // Une version inconnue se lit « ? ».
    EXPECT_EQ(ModeleReglages::identite(u"?"_s).version, u"Version ?"_s);
    struct Cas
    {
        // nullopt stands for no state reported yet, which differs from aJour: the first shows no
        // badge, the second shows « à jour ». Both leave the last field of Identite false, while
        // prete and disponible set it to true.
        std::optional<MisesAJour::EtatVersion> etat;
        Identite attendue;
    };
    for (const Cas &c : QList<Cas>{
             {std::nullopt, {u"Version 2.4.1"_s, std::nullopt, false}},
             {MisesAJour::EtatVersion{Genre::aJour, {}}, {u"Version 2.4.1"_s, u"à jour"_s, false}},
             {MisesAJour::EtatVersion{Genre::prete, u"2.5"_s}, {u"Version 2.4.1"_s, u"2.5 prête"_s, true}},
             {MisesAJour::EtatVersion{Genre::disponible, u"2.6"_s}, {u"Version 2.4.1"_s, u"2.6 disponible"_s, true}},
         })
        EXPECT_EQ(ModeleReglages::identite(u"2.4.1"_s, c.etat), c.attendue);
}

// La ligne de la touche : « Appuyez sur » seulement quand une touche ouvre la barre (ou qu'aucun essai n'a été fait,
// ou le temps d'un enregistrement) ; sinon ce qui l'empêche et la sortie d'une pression.
TEST(ModeleAccueil, LaLigneDeLaToucheNePrometQueCeQuiOuvreLaBarre)
{
    // The wanted shortcut stays Alt+Espace in all seven cases; what varies is the active shortcut,
    // the recording flag, whether a try was made, and the reason it was taken. The expected line
    // either names a key and leaves the rest empty, or names none and fills in the explanation.
    RemplacementLocalisation francais(LangueInterface::fr);
    using ModeleAccueil::LigneTouche;
    const Raccourci altEspace = Raccourci::parDefaut();
    const Raccourci repli = Raccourci::repli();
    // Same conflict on Alt+Espace in both values, with and without a free replacement. The
    // difference decides the advice and whether the « Utiliser Alt+Maj+Espace » button exists.
    const AideRaccourciPris prisAvecRepli{altEspace, AideRaccourciPris::Cause::autre, repli, true};
    const AideRaccourciPris prisSansRepli{altEspace, AideRaccourciPris::Cause::autre, std::nullopt, true};
    const QString aucune = u"Pour l'instant, aucune touche n'ouvre la barre. "_s;
    // The rows also fix which input wins. An active shortcut is shown as it is, so the fallback
    // reads Alt+Maj+Espace although Alt+Espace was asked for. Recording hides a known conflict:
    // that row passes prisAvecRepli and still expects the plain line. A failed try without a known
    // conflict gives the system refusal.
    const struct
    {
        const char *nom;
        std::optional<Raccourci> actif;
        bool enregistrement;
        bool essayee;
        std::optional<AideRaccourciPris> pris;
        LigneTouche attendue;
    } cas[] = {
        {"ouvre", altEspace, false, true, std::nullopt, {u"Alt+Espace"_s, {}, {}, {}, {}}},
        {"repli en service", repli, false, true, std::nullopt, {u"Alt+Maj+Espace"_s, {}, {}, {}, {}}},
        {"pas encore essayée", std::nullopt, false, false, std::nullopt, {u"Alt+Espace"_s, {}, {}, {}, {}}},
        {"enregistrement", std::nullopt, true, true, prisAvecRepli, {u"Alt+Espace"_s, {}, {}, {}, {}}},
        {"prise, repli libre",
         std::nullopt,
         false,
         true,
         prisAvecRepli,
         {std::nullopt, u"Alt+Espace est déjà utilisé sur cet ordinateur"_s,
          aucune + u"Ouvrez plutôt Pimlet avec Alt+Maj+Espace : il est libre."_s, u"Utiliser Alt+Maj+Espace"_s,
          u"Changer le raccourci"_s}},
        {"prise, sans repli",
         std::nullopt,
         false,
         true,
         prisSansRepli,
         {std::nullopt, u"Alt+Espace est déjà utilisé sur cet ordinateur"_s,
          aucune + u"Choisissez une autre combinaison avec « Changer le raccourci »."_s, std::nullopt,
          u"Changer le raccourci"_s}},
        {"refusée",
         std::nullopt,
         false,
         true,
         std::nullopt,
         {std::nullopt, u"Le système a refusé ce raccourci."_s,
          aucune + u"Choisissez une autre combinaison avec « Changer le raccourci »."_s, std::nullopt,
          u"Changer le raccourci"_s}},
    };
    // The row name is printed on failure, since the structures compared do not say which situation
    // they came from.
    for (const auto &c : cas)
        EXPECT_EQ(ModeleAccueil::ligneTouche(altEspace, c.actif, c.enregistrement, c.essayee, c.pris), c.attendue)
            << c.nom;
}

// The full truth table of two booleans. The first result is true when either argument is; the
// second is the opposite of the first argument. So an opening already in place gives a checked
// switch that cannot be changed, whatever the wish.
TEST(ModeleAccueil, LInterrupteurEstCocheEtGriseQuandLOuvertureEstEnPlace)
{
    using Interrupteur = ModeleAccueil::Interrupteur;
    EXPECT_EQ(ModeleAccueil::interrupteur(true, false), (Interrupteur{true, false}));
    EXPECT_EQ(ModeleAccueil::interrupteur(true, true), (Interrupteur{true, false}));
    EXPECT_EQ(ModeleAccueil::interrupteur(false, true), (Interrupteur{true, true}));
    EXPECT_EQ(ModeleAccueil::interrupteur(false, false), (Interrupteur{false, true}));
}

// Of the four rows, one asks for registration: wished, not in place and not waiting for approval.
// Each other row changes a single argument of that one, so each condition is shown to block
// registration by itself.
TEST(ModeleAccueil, CommencerNInscritLOuvertureQueSouhaiteeEtAbsente)
{
    struct Cas
    {
        bool souhait;
        bool enPlace;
        bool aApprouver;
        bool inscrire;
    };
    for (const Cas &c : QList<Cas>{{true, false, false, true},
                                   {true, true, false, false},
                                   {true, false, true, false},
                                   {false, false, false, false}})
        EXPECT_EQ(ModeleAccueil::inscrireAvantDeCommencer(c.souhait, c.enPlace, c.aApprouver), c.inscrire)
            << c.souhait << c.enPlace << c.aApprouver;
}

// Runs commencer against the bench session, which records the requests it receives and can be told
// to refuse. A refusal must leave a message in the state without keeping the callback from
// running.
TEST(ModeleAccueil, CommencerInscritPuisCommenceMemeQuandLInscriptionEchoue)
{
    for (const bool refus : {false, true}) {
        // Built anew in each pass, so that the requests recorded with refus at false do not count
        // in the pass where it is true. The refusal is set before creerEtat.
        essais::BancReglages banc;
        if (refus)
            banc.session.refusReglage = u"refusé"_s;
        EtatReglages &etat = banc.creerEtat();
        QStringList ordre;
        ModeleAccueil::commencer(etat, true, [&] {
            ordre.append(u"commencer"_s);
            // L'inscription est déjà demandée quand on commence.
            EXPECT_EQ(banc.session.reglagesDemandes, QList<bool>{true});
        });
        // Comparing the whole list also proves that the callback ran exactly once by the time
        // commencer returned.
        EXPECT_EQ(ordre, QStringList{u"commencer"_s});
        // Both outcomes in one pair of lines: accepted, the opening is on and there is no message;
        // refused, it is off and a message is present.
        EXPECT_EQ(etat.ouvertureSession(), !refus);
        EXPECT_EQ(etat.messageOuverture().has_value(), refus);
    }
    // Déjà inscrit, ou sans le souhait : seulement commencer.
    essais::BancReglages banc;
    // Set before the state is created, so that the state starts with the opening already in place.
    // The wish is true in the call that follows, yet no request may result.
    banc.session.inscrit = true;
    EtatReglages &etat = banc.creerEtat();
    int commences = 0;
    ModeleAccueil::commencer(etat, true, [&] { ++commences; });
    // Changed directly on the session, behind the back of the state, hence the suivreAutorisations
    // call before the second try. That try passes false as the wish, so this time it is the wish
    // that holds registration back.
    banc.session.inscrit = false;
    etat.suivreAutorisations();
    ModeleAccueil::commencer(etat, false, [&] { ++commences; });
    EXPECT_EQ(commences, 2);
    // Read after both calls: neither one may have sent a request, not even one asking for false.
    EXPECT_TRUE(banc.session.reglagesDemandes.isEmpty());
    // Ends the following started above while the bench, which the state works with, still exists.
    etat.cesserDeSuivre();
}

TEST(ModeleAccueil, LesLignesDAutorisationDisentCommentLesAccorder)
{
    RemplacementLocalisation francais(LangueInterface::fr);
    int ouvertures = 0;
    // The callback is handed over for later use. The counter is still expected to be 1 after the
    // explicit call below, so building the line must not run it.
    const LigneAutorisation disque = LigneAutorisation::accesComplet(false, [&] { ++ouvertures; });
    EXPECT_EQ(disque.titre, u"Accès à vos fichiers"_s);
    EXPECT_FALSE(disque.accordee);
    // Sous Linux, ni réglage à ouvrir ni autorisation à donner : ce qui manque vraiment, et le remède.
    EXPECT_EQ(disque.consigne, u"Donnez à votre compte le droit de lire ces dossiers, puis relancez Pimlet."_s);
    // The action is optional and is dereferenced on the next line, so its absence must stop the
    // test here.
    ASSERT_TRUE(disque.ouvrir);
    (*disque.ouvrir)();
    EXPECT_EQ(ouvertures, 1);

    // The two lines differ by the second argument alone: false before the first request, true
    // afterwards. That is what switches the instruction from nothing else to do to removing and
    // adding Pimlet again.
    const LigneAutorisation premiere = LigneAutorisation::accessibilite(true, false, std::nullopt);
    const LigneAutorisation ensuite = LigneAutorisation::accessibilite(true, true, std::nullopt);
    EXPECT_EQ(premiere.titre, u"Accessibilité"_s);
    EXPECT_TRUE(premiere.consigne.endsWith(u"Rien d'autre à faire : Pimlet le voit tout seul."_s));
    // Après la première demande : retirer avec le signe moins (U+2212), puis rajouter.
    EXPECT_TRUE(ensuite.consigne.contains(u"retirez Pimlet de la liste avec \u2212, puis rajoutez-le avec +."_s))
        << ensuite.consigne.toStdString();
    // Aucun texte montré ne nomme le Mac, et l'explication dit ce qui est vrai sous X11 : rien à accorder.
    EXPECT_FALSE(premiere.explication.contains(u"macOS"_s));
    EXPECT_EQ(premiere.explication, u"Pour ranger vos fenêtres : Pimlet lit et déplace les fenêtres des autres "
                                    u"applications. Sur ce bureau, aucune autorisation n'est demandée ni nécessaire. "
                                    u"Pimlet ne lit rien d'autre."_s);
    EXPECT_TRUE(LigneAutorisation::accessibiliteTextesRapides(false, std::nullopt)
                    .consigne.startsWith(u"Aucune autorisation à donner sur ce bureau : le serveur X"_s));
    // The French override from the top of the test is still alive here; each pass places another
    // over it, and the texts must follow the innermost one.
    for (const LangueInterface langue : toutesLesLangues) {
        RemplacementLocalisation dans(langue);
        const QString clavier = LigneAutorisation::accessibiliteTextesRapides(false, std::nullopt).consigne;
        // The French sentence serves as the lookup key. It does not contain « XInput 2 », yet the
        // text returned must, in each language: what is shown here differs from the key, even in
        // French.
        const QString fiche = Localisation::texte(u"Pour remplacer vos mots dans toutes les applications, Pimlet a "
                                                  u"besoin de l'Accessibilité : elle vous sera demandée à "
                                                  u"l'enregistrement.");
        EXPECT_TRUE(clavier.contains(u"XInput 2"_s) && fiche.contains(u"XInput 2"_s)) << clavier.toStdString();
        EXPECT_FALSE(
            LigneAutorisation::accesComplet(false, std::nullopt).consigne.contains(Localisation::texte(u"Réglages")))
            << static_cast<int>(langue);
    }
    // Built after the loop has released its own overrides, and over the French one, so the same
    // explanation as above is now expected in English.
    RemplacementLocalisation anglais(LangueInterface::en);
    EXPECT_EQ(LigneAutorisation::accessibilite(true, false, std::nullopt).explication,
              u"To arrange your windows: Pimlet reads and moves the windows of other applications. On this desktop, no "
              u"permission is asked for or needed. Pimlet reads nothing else."_s);
}

// placeAuRetour takes the size, the screen under the mouse, then the place left and the screen it
// was left on. No window is needed, so each case is checked by arithmetic alone.
TEST(FenetreSimple, CacheeElleSeCentreSurLEcranDeLaSourisSaufAReprendreSaPlace)
{
    const QRect gauche(0, 0, 1280, 800);
    // Starts where the left screen ends. Centring there gives (1920 - 900) / 2 = 510 and (1080 -
    // 700) / 2 = 190, measured from its corner, hence x = 1280 + 510 = 1790.
    const QRect droite(1280, 0, 1920, 1080);
    // On the left screen this size allows x from 0 to 1280 - 900 = 380 and y from 0 to 100, so a
    // window left at (700, -20) returns to (380, 0). The last case, 1400 by 900, would centre at
    // (-60, -50), and its corner is held at (0, 0).
    const QSize taille(900, 700);
    // La première fois : au centre de l'écran sous la souris.
    EXPECT_EQ(FenetreSimple::placeAuRetour(taille, droite, std::nullopt, std::nullopt),
              QRect(QPoint(1280 + 510, 190), taille));
    // Fermée puis rouverte sur le même écran : là où on l'a laissée, à sa nouvelle taille.
    EXPECT_EQ(FenetreSimple::placeAuRetour(taille, gauche, QRect(40, 30, 900, 700), gauche),
              QRect(QPoint(40, 30), taille));
    // La souris est passée sur un autre écran : au centre de celui-ci.
    EXPECT_EQ(FenetreSimple::placeAuRetour(taille, droite, QRect(40, 30, 900, 700), gauche),
              QRect(QPoint(1280 + 510, 190), taille));
    // Laissée à cheval sur le bord, elle revient entière.
    EXPECT_EQ(FenetreSimple::placeAuRetour(taille, gauche, QRect(700, -20, 900, 700), gauche),
              QRect(QPoint(380, 0), taille));
    // Plus grande que l'écran : son coin haut gauche reste visible.
    EXPECT_EQ(FenetreSimple::placeAuRetour(QSize(1400, 900), gauche, std::nullopt, std::nullopt).topLeft(),
              QPoint(0, 0));
}
