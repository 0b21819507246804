// Les règles de la page Générale, sans écran : le bandeau de la touche d'ouverture dans chacun de ses états, les
// textes des cartes d'une touche prise ou partagée, « Au quotidien », les autorisations et le groupe des mises à
// jour dans chaque état de version.

#include <gtest/gtest.h>

#include "Corvane/Reglages/General/ModeleGeneral.h"
#include "CorvaneCore/Fondations/Localisation.h"

using namespace corvane;
using namespace corvane::ModeleGeneral;
using namespace Qt::StringLiterals;

namespace {

using Mod = Raccourci::Modificateurs;

// Exercises the functions that turn the state behind the General settings page into what it
// displays: a test passes in a shortcut, a cause, a grant or an update state and compares the
// returned texts, key caps and flags. The fixture puts the interface in French before a test body
// runs, so expected sentences are literal French, and a test about another language lays its own
// override on top. Many checks come in tables whose rows change few fields, so a failing row
// points at the rule that broke. The language choice is the exception to this pattern: it acts on
// a Localisation object and reports through a callback.
constexpr quint16 codeEspace = 49;

// Same key and modifiers as the default shortcut, but not equal to it under operator==, because
// the stored character takes part in that comparison.
Raccourci optionEspaceEnregistree()
{
    // Telle que l'enregistrement la range : le caractère de la touche avec.
    return Raccourci{codeEspace, Mod::option, u" "_s};
}

// Stands for any shortcut that is not the default one. The texts show it as Maj+Super+K: the
// commande modifier reads Super and the stored lowercase k is displayed as a capital.
Raccourci commandeMajK()
{
    return Raccourci{40, Mod::commande | Mod::majuscule, u"k"_s};
}

// Drops the second field of the caps, so that a test can compare symbols and their order alone.
QStringList symboles(const QList<Capuchon> &touches)
{
    QStringList liste;
    for (const Capuchon &touche : touches)
        liste.append(touche.symbole);
    return liste;
}

struct ModeleGeneralTest : testing::Test
{
    // A member rather than a local: gtest builds a new fixture for each test, so French is in
    // force before the body starts and lasts until after the body's own locals are destroyed.
    RemplacementLocalisation enFrancais{LangueInterface::fr};
};

} // namespace

// --- Le bandeau

TEST_F(ModeleGeneralTest, LaToucheParDefautMontreAltEtUneLargeEspaceSansParDefaut)
{
    // Only the shortcut is given. The other fields keep their defaults, which must mean at rest:
    // not recording, no message, key neither taken nor shared.
    const Bandeau b = bandeau(EntreeBandeau{Raccourci::parDefaut()});
    EXPECT_EQ(b.surTitre, u"Pour sonner Pimlet"_s);
    // The narrow no-break space is written as an escape because it looks like an ordinary space in
    // an editor, and an ordinary one would not compare equal.
    EXPECT_EQ(b.titre, u"Pimlet\u202F?"_s);
    // The outer parentheses are needed: the preprocessor does not treat braces as grouping, so the
    // commas in the list would otherwise split it into extra macro arguments.
    EXPECT_EQ(b.touches, (QList<Capuchon>{{u"Alt"_s, false}, {u"Espace"_s, true}}));
    EXPECT_FALSE(b.parDefaut);
    EXPECT_EQ(b.legende, u"Appuyez sur ces touches dans n'importe quelle application : la barre s'ouvre."_s);
    EXPECT_FALSE(b.legendeEnErreur);
    EXPECT_EQ(b.boutonPrincipal, u"Changer le raccourci"_s);
    EXPECT_EQ(b.nomTouches, u"Raccourci"_s);
    // The one-string form of the same caps, in the same order and joined with a plus sign.
    EXPECT_EQ(b.valeurTouches, u"Alt+Espace"_s);
}

// Option-Espace enregistrée porte le caractère « » que la touche par défaut n'a pas : c'est pourtant la même
// combinaison, et « Par défaut » ne doit ni se montrer ni la réenregistrer.
TEST_F(ModeleGeneralTest, OptionEspaceEnregistreeAvecSonCaractereEstLaToucheParDefaut)
{
    // Guards the premise. If the two shortcuts were plainly equal, the checks below would pass
    // without showing that the stored character is ignored.
    ASSERT_NE(optionEspaceEnregistree(), Raccourci::parDefaut());
    // With both flags false, only the combination itself is left to hide the button.
    EXPECT_FALSE(montrerParDefaut(optionEspaceEnregistree(), false, false));
    const Bandeau b = bandeau(EntreeBandeau{optionEspaceEnregistree()});
    EXPECT_FALSE(b.parDefaut);
    EXPECT_EQ(symboles(b.touches), (QStringList{u"Alt"_s, u"Espace"_s}));
}

TEST_F(ModeleGeneralTest, ParDefautSeMontreSeulementPourUneAutreToucheSansCarte)
{
    struct Cas
    {
        const char *nom;
        Raccourci raccourci;
        bool pris;
        bool partage;
        bool attendu;
    };
    // The first row is the case that shows the button. The next two add a card, first taken then
    // shared, and each is enough to hide it. The last row keeps the default key and adds Maj: one
    // more modifier makes it another combination, so the button is back.
    const Cas cas[] = {
        {"autre touche", commandeMajK(), false, false, true},
        {"autre touche prise", commandeMajK(), true, false, false},
        {"autre touche partagée", commandeMajK(), false, true, false},
        {"par défaut", Raccourci::parDefaut(), false, false, false},
        {"Option-Maj-Espace", Raccourci{codeEspace, Mod::option | Mod::majuscule, std::nullopt}, false, false, true},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        // The fields are positional: shortcut, recording, message, taken, shared. The last two are
        // both bool, so swapping them would still compile.
        EXPECT_EQ(bandeau(EntreeBandeau{c.raccourci, false, std::nullopt, c.pris, c.partage}).parDefaut, c.attendu);
    }
}

TEST_F(ModeleGeneralTest, LesTouchesSuiventLOrdreDUnClavierLinux)
{
    // Commande est Super pour la touche d'ouverture : Maj vient avant.
    const Bandeau b = bandeau(EntreeBandeau{commandeMajK()});
    // The modifiers are combined as flags and carry no order of their own, so the order seen here
    // is set by the function: Maj, Super, then the key.
    EXPECT_EQ(b.touches, (QList<Capuchon>{{u"Maj"_s, false}, {u"Super"_s, false}, {u"K"_s, false}}));
    EXPECT_TRUE(b.parDefaut);
    // All four modifiers at once fix the complete order. No character is stored, so the F1 cap has
    // to come from the key code 122.
    const Raccourci tous{122, Mod::controle | Mod::option | Mod::majuscule | Mod::commande, std::nullopt};
    EXPECT_EQ(symboles(capuchons(tous)), (QStringList{u"Ctrl"_s, u"Alt"_s, u"Maj"_s, u"Super"_s, u"F1"_s}));
}

TEST_F(ModeleGeneralTest, LaLegendeEtLeBoutonSuiventLEnregistrementEtLesMessages)
{
    struct Cas
    {
        const char *nom;
        EntreeBandeau entree;
        QString legende;
        bool erreur;
        QString bouton;
    };
    const QString usage = u"Appuyez sur ces touches dans n'importe quelle application : la barre s'ouvre."_s;
    // Adjacent literals are merged before the suffix applies, and the unprefixed half takes the u
    // prefix of the first, so this is a single QString.
    const QString partage = u"Ce raccourci est partagé avec une autre fonction de l'ordinateur. Si la barre ne "
                            "s'ouvre pas, choisissez-en un autre."_s;
    // The rows set the priority of the caption. A message wins over everything and is what turns
    // the error flag on, even while recording; without one, recording gives the Échap hint, then a
    // shared key gives its warning, then comes the usual sentence. The button follows recording
    // alone: the refused key still offers Annuler, while the taken key, no longer recording,
    // offers Changer le raccourci.
    const Cas cas[] = {
        {"au repos", {commandeMajK()}, usage, false, u"Changer le raccourci"_s},
        {"partagée", {commandeMajK(), false, std::nullopt, false, true}, partage, false, u"Changer le raccourci"_s},
        {"enregistrement", {commandeMajK(), true}, u"Échap pour annuler"_s, false, u"Annuler"_s},
        {"touche refusée pendant l'enregistrement",
         {commandeMajK(), true, u"Ajoutez Super, Alt ou Ctrl à la touche."_s},
         u"Ajoutez Super, Alt ou Ctrl à la touche."_s,
         true,
         u"Annuler"_s},
        {"touche prise après un essai",
         {commandeMajK(), false, u"Ce raccourci est déjà pris."_s, true, false},
         u"Ce raccourci est déjà pris."_s,
         true,
         u"Changer le raccourci"_s},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        const Bandeau b = bandeau(c.entree);
        EXPECT_EQ(b.legende, c.legende);
        EXPECT_EQ(b.legendeEnErreur, c.erreur);
        EXPECT_EQ(b.boutonPrincipal, c.bouton);
        // The recording state must come out as it went in, whatever the message or the card flags.
        EXPECT_EQ(b.enregistrement, c.entree.enregistrement);
    }
}

// --- Les cartes

TEST_F(ModeleGeneralTest, SuperEspacePrisAvecUnRepliLibreEtPersonneQuiOuvreLaBarre)
{
    const Raccourci superEspace = Raccourci::commandeEspace();
    // The fields are the taken shortcut, the cause, the fallback to propose if there is one, and a
    // flag set here, where the card promises that Pimlet will take the key back by itself.
    const CartePris carte = cartePris(
        AideRaccourciPris{superEspace, AideRaccourciPris::Cause::siriOuSpotlight, Raccourci::parDefaut(), true});
    EXPECT_EQ(carte.titre, u"Super+Espace est déjà utilisé sur cet ordinateur"_s);
    EXPECT_EQ(
        carte.introduction,
        u"Sur cet ordinateur, Super+Espace est réservé par le bureau (changement de source de saisie) et ne peut pas être repris."_s);
    // For this cause the advice goes into suite and etapes stays empty. The cause autre does the
    // reverse for its instructions, as the next test shows.
    EXPECT_TRUE(carte.etapes.isEmpty());
    // ASSERT rather than EXPECT: reading at(1) from a shorter list is out of range, so the test
    // has to stop here instead of going on.
    ASSERT_EQ(carte.suite.size(), 2);
    EXPECT_EQ(carte.suite.at(0), u"Ouvrez plutôt Pimlet avec Alt+Espace : il est libre."_s);
    EXPECT_EQ(carte.suite.at(1),
              u"Sur certains bureaux, Super+Espace peut se libérer : cliquez sur « Réglages de la saisie », puis "
              "désactivez le raccourci qui change la source de saisie. "
              "Ensuite, rien d'autre à faire : Pimlet reprend Super+Espace tout seul, en moins d'une minute."_s);
    EXPECT_EQ(carte.boutonRepli, u"Utiliser Alt+Espace"_s);
    EXPECT_EQ(carte.boutonReglages, u"Réglages de la saisie"_s);
    EXPECT_FALSE(carte.reglagesEnOr);
    // The cause also selects the settings panel: siri here, clavier when another application holds
    // the key.
    EXPECT_EQ(carte.panneau, PanneauClavier::siri);
}

TEST_F(ModeleGeneralTest, UneTouchePriseParUneAutreApplicationSansRepli)
{
    const CartePris carte =
        cartePris(AideRaccourciPris{commandeMajK(), AideRaccourciPris::Cause::autre, std::nullopt, false});
    EXPECT_EQ(carte.titre, u"Maj+Super+K est déjà utilisé sur cet ordinateur"_s);
    EXPECT_EQ(carte.introduction, u"Une autre application ou un raccourci du bureau l'utilise déjà. Pour que Pimlet "
                                  "puisse s'en servir :"_s);
    // Two separate steps because this cause covers two owners, a desktop shortcut or another
    // application, and the card cannot tell which one holds the key.
    EXPECT_EQ(carte.etapes,
              (QStringList{u"Raccourci du bureau : cliquez sur « Réglages du clavier », cherchez les raccourcis "
                           "clavier, et désactivez celui qui utilise ces touches."_s,
                           u"Autre application : changez ce raccourci dans ses propres réglages."_s}));
    EXPECT_EQ(carte.suite, QStringList{u"Une fois libéré, choisissez-le de nouveau avec « Changer le raccourci »."_s});
    EXPECT_EQ(carte.boutonRepli, std::nullopt);
    EXPECT_EQ(carte.boutonReglages, u"Réglages du clavier"_s);
    // With no fallback button on the card, the flag goes to the settings button. In the cases here
    // that offer Alt+Espace it is false.
    EXPECT_TRUE(carte.reglagesEnOr);
    EXPECT_EQ(carte.panneau, PanneauClavier::clavier);
}

// Un bureau sans réglages du clavier à ouvrir (openbox, IceWM) : pas de bouton qui ne ferait rien, et aucun texte
// ne dit de cliquer dessus.
TEST_F(ModeleGeneralTest, SansReglagesDuClavierLaCarteNeLesNommePas)
{
    // The final false says that there is no keyboard settings panel to open; the other tests leave
    // this argument out and get the button. The taken key is the default itself, so the fallback
    // has to be another one, Alt+Maj+Espace.
    const CartePris autre = cartePris(
        AideRaccourciPris{Raccourci::parDefaut(), AideRaccourciPris::Cause::autre, Raccourci::repli(), true}, false);
    EXPECT_TRUE(autre.boutonReglages.isEmpty());
    // value(0) yields an empty string when the list is empty, so a missing step shows up as a
    // failed comparison rather than an out-of-range access.
    EXPECT_EQ(autre.etapes.value(0), u"Raccourci du bureau : désactivez celui qui utilise ces touches dans la "
                                     "configuration de votre gestionnaire de fenêtres."_s);
    EXPECT_EQ(autre.boutonRepli, u"Utiliser Alt+Maj+Espace"_s);
    const CartePris siri = cartePris(
        AideRaccourciPris{Raccourci::commandeEspace(), AideRaccourciPris::Cause::siriOuSpotlight, std::nullopt, true},
        false);
    EXPECT_TRUE(siri.boutonReglages.isEmpty());
    // Searches for the phrase that points to the settings button on the other cards, so the rest
    // of a sentence can be reworded without touching this check.
    for (const QString &texte : siri.suite + autre.suite + autre.etapes)
        EXPECT_FALSE(texte.contains(u"cliquez sur"_s)) << texte.toStdString();
}

TEST_F(ModeleGeneralTest, LesSuitesDUneTouchePriseSelonLaCauseEtLeRepli)
{
    // The sentence names the taken key, which Pimlet will take back, and not the fallback.
    const QString attente =
        u"Ensuite, rien d'autre à faire : Pimlet reprend Maj+Super+K tout seul, en moins d'une minute."_s;
    const CartePris autreAvecRepli =
        cartePris(AideRaccourciPris{commandeMajK(), AideRaccourciPris::Cause::autre, Raccourci::parDefaut(), true});
    // One entry holding both sentences: for the cause autre the fallback is added after the
    // waiting text, whereas siriOuSpotlight gives it an entry of its own, placed first.
    EXPECT_EQ(autreAvecRepli.suite,
              QStringList{attente + u" Pour ne rien changer sur votre ordinateur, vous pouvez aussi "
                                    "ouvrir Pimlet avec Alt+Espace, qui est libre."_s});
    EXPECT_EQ(autreAvecRepli.boutonRepli, u"Utiliser Alt+Espace"_s);
    EXPECT_FALSE(autreAvecRepli.reglagesEnOr);

    const CartePris siriSansRepli = cartePris(
        AideRaccourciPris{Raccourci::commandeEspace(), AideRaccourciPris::Cause::siriOuSpotlight, std::nullopt, false});
    ASSERT_EQ(siriSansRepli.suite.size(), 2);
    EXPECT_EQ(siriSansRepli.suite.at(0), u"Choisissez une autre combinaison avec « Changer le raccourci »."_s);
    // The expected ending starts inside the desktop advice, which checks that the closing sentence
    // is joined to it in the same entry.
    EXPECT_TRUE(siriSansRepli.suite.at(1).endsWith(
        u"source de saisie. Une fois libéré, choisissez-le de nouveau avec « Changer le raccourci »."_s));
    EXPECT_TRUE(siriSansRepli.reglagesEnOr);
}

TEST_F(ModeleGeneralTest, UneTouchePartageeDitSonAvisEtSonRepli)
{
    const CartePartage avecRepli = cartePartage(AideRaccourciPartage{commandeMajK(), Raccourci::parDefaut()});
    EXPECT_EQ(avecRepli.titre, u"Maj+Super+K est partagé avec une autre fonction de cet ordinateur"_s);
    EXPECT_EQ(avecRepli.consigne,
              u"Appuyez une fois sur Maj+Super+K : si la barre de Pimlet ne s'ouvre pas, passez à Alt+Espace."_s);
    EXPECT_EQ(avecRepli.boutonRepli, u"Utiliser Alt+Espace"_s);

    // Without a fallback the end of the instruction changes, from passing to Alt+Espace to
    // choosing another shortcut, and the button disappears with it.
    const CartePartage sansRepli = cartePartage(AideRaccourciPartage{commandeMajK(), std::nullopt});
    EXPECT_EQ(sansRepli.consigne, u"Appuyez une fois sur Maj+Super+K : si la barre de Pimlet ne s'ouvre pas, "
                                  "choisissez un autre raccourci avec « Changer le raccourci »."_s);
    EXPECT_EQ(sansRepli.boutonRepli, std::nullopt);
}

TEST_F(ModeleGeneralTest, LesCartesParlentLaLangueDeLInterface)
{
    // Declared after the fixture's French override, so English is what the calls below see.
    RemplacementLocalisation enAnglais{LangueInterface::en};
    const CartePartage carte = cartePartage(AideRaccourciPartage{commandeMajK(), std::nullopt});
    // Le titre du bouton cité est celui de la langue de l'interface.
    EXPECT_TRUE(carte.consigne.contains(u"Change Shortcut"_s)) << carte.consigne.toStdString();
    const CartePris pris =
        cartePris(AideRaccourciPris{commandeMajK(), AideRaccourciPris::Cause::autre, std::nullopt, false});
    EXPECT_EQ(pris.boutonReglages, u"Keyboard Settings"_s);
}

// Chaque langue sa typographie : l'espace fine avant « ? » n'est que française, et l'espagnol ouvre sa question.
TEST_F(ModeleGeneralTest, LeTitreDuBandeauSuitLaTypographieDeLaLangue)
{
    const std::pair<LangueInterface, QString> cas[] = {{LangueInterface::fr, u"Pimlet\u202F?"_s},
                                                       {LangueInterface::en, u"Pimlet?"_s},
                                                       {LangueInterface::de, u"Pimlet?"_s},
                                                       {LangueInterface::es, u"¿Pimlet?"_s}};
    for (const auto &[langue, attendu] : cas) {
        // Built anew on each turn, so one language's override ends before the next begins. It
        // needs a name: an unnamed temporary would be destroyed at the end of its own statement,
        // before the title is computed.
        const RemplacementLocalisation dansLaLangue{langue};
        EXPECT_EQ(bandeau(EntreeBandeau{Raccourci::parDefaut()}).titre, attendu) << code(langue).toStdString();
    }
}

// --- « Au quotidien »

TEST_F(ModeleGeneralTest, LOuvertureEnAttenteEtEnEchecMontreLesDeuxLignesLAmbreDAbord)
{
    // The arguments are the entry in place, the welcome screen's wish, the wait for authorisation
    // and the error text. The last two each add their line, so neither hides the other.
    const LigneOuverture deux =
        ligneOuverture(false, std::nullopt, true, u"Le système n'a pas pu changer ce réglage."_s);
    EXPECT_EQ(deux.details, (QList<Detail>{{u"À autoriser dans les réglages du système."_s, Ton::ambre},
                                           {u"Le système n'a pas pu changer ce réglage."_s, Ton::erreur}}));
    // It is the wait that brings this button; the page test for a refused change, which has an
    // error alone, expects it hidden.
    EXPECT_TRUE(deux.boutonReglages);
    EXPECT_FALSE(deux.allumee);

    const LigneOuverture rien = ligneOuverture(true, std::nullopt, false, std::nullopt);
    EXPECT_TRUE(rien.details.isEmpty());
    EXPECT_FALSE(rien.boutonReglages);
    EXPECT_TRUE(rien.allumee);
}

// L'accueil ouvert montre son souhait tant que l'entrée n'est pas en place : la ligne montre le même.
TEST_F(ModeleGeneralTest, LInterrupteurDeLOuvertureMontreLeSouhaitDeLAccueilOuvert)
{
    // The switch is on when the entry is in place or the wish is true. The row {true, false, true}
    // is the one to keep in mind: a wish of false does not turn off an entry that is really in
    // place.
    const struct
    {
        bool enPlace;
        std::optional<bool> souhait;
        bool allumee;
    } cas[] = {
        {false, std::nullopt, false}, {true, std::nullopt, true}, {false, true, true},
        {false, false, false},        {true, false, true},        {true, true, true},
    };
    for (const auto &un : cas) {
        EXPECT_EQ(ligneOuverture(un.enPlace, un.souhait, false, std::nullopt).allumee, un.allumee)
            << un.enPlace << ' ' << (un.souhait ? (*un.souhait ? "oui" : "non") : "sans accueil");
    }
}

TEST_F(ModeleGeneralTest, LeMenuDesLanguesNommeLAutomatiqueEtLesSeptLangues)
{
    RemplacementLocalisation enAnglais{LangueInterface::en};
    // The first preferred language decides what automatic means: en-GB comes before fr-FR, hence
    // English in the first entry.
    const MenuLangues menu = menuLangues(ChoixLangue::automatique(), {u"en-GB"_s, u"fr-FR"_s});
    // The automatic entry plus seven languages; the indexes used below depend on it.
    ASSERT_EQ(menu.entrees.size(), 8);
    EXPECT_EQ(menu.entrees.at(0).texte, u"Automatic (English)"_s);
    EXPECT_EQ(menu.entrees.at(0).valeur, ChoixLangue::automatique());
    EXPECT_EQ(menu.choisie, 0);
    QStringList noms;
    for (qsizetype i = 1; i < menu.entrees.size(); ++i)
        noms.append(menu.entrees.at(i).texte);
    // The names stay in their own language although the interface is in English; only the
    // automatic entry is translated.
    EXPECT_EQ(noms, (QStringList{u"Français"_s, u"English"_s, u"Español"_s, u"Deutsch"_s, u"Italiano"_s,
                                 u"Nederlands"_s, u"Português (Brasil)"_s}));
    // The region is part of the identifier, not just of the displayed name.
    EXPECT_EQ(menu.entrees.at(7).identifiant, u"pt-BR"_s);

    const MenuLangues allemand = menuLangues(ChoixLangue::langue(LangueInterface::de), {u"en-GB"_s});
    // choisie is an index into entrees, so reading the entry through it checks the selection
    // without fixing the place of Deutsch in the menu.
    EXPECT_EQ(allemand.entrees.at(allemand.choisie).texte, u"Deutsch"_s);
    // Aucune des sept : l'automatique parle français.
    EXPECT_EQ(menuLangues(ChoixLangue::automatique(), {u"ja-JP"_s}).entrees.at(0).texte, u"Automatic (Français)"_s);
}

TEST_F(ModeleGeneralTest, ChoisirUneLangueLEnregistrePuisLAppliqueATouteLInterface)
{
    // A separate object rather than the shared one, so the choices made here leave the language of
    // the other tests alone.
    Localisation localisation(ChoixLangue::automatique(), {u"en-US"_s});
    // Stays without a value until the callback runs, so the first comparison also fails if
    // choisirLangue never calls it.
    std::optional<QString> enregistre;
    const auto retenir = [&](const ChoixLangue &choix) { enregistre = choix.valeurEnregistree(); };
    choisirLangue(localisation, ChoixLangue::langue(LangueInterface::de), {u"en-US"_s}, retenir);
    EXPECT_EQ(enregistre, u"de"_s);
    EXPECT_EQ(localisation.langue(), LangueInterface::de);
    EXPECT_EQ(localisation.choix(), ChoixLangue::langue(LangueInterface::de));

    choisirLangue(localisation, ChoixLangue::automatique(), {u"en-US"_s}, retenir);
    EXPECT_EQ(enregistre, QString());
    // Back on automatic, the language is worked out again from the preferred list: en-US gives
    // English, and the German chosen before does not linger.
    EXPECT_EQ(localisation.langue(), LangueInterface::en);
}

// --- « Autorisations »

TEST_F(ModeleGeneralTest, UneAutorisationAccordeeNaNiConsigneNiBouton)
{
    // Both functions return the same row type, so one loop can hold them to the same rule: once
    // granted, a row has nothing left to ask.
    for (const LigneAutorisationGenerale &ligne : {accessibilite(true, false), accesComplet(true)}) {
        SCOPED_TRACE(ligne.titre.toStdString());
        EXPECT_TRUE(ligne.accordee);
        EXPECT_EQ(ligne.pastille, u"Accordée"_s);
        EXPECT_EQ(ligne.consigne, std::nullopt);
        EXPECT_FALSE(ligne.boutonReglages);
    }
    const LigneAutorisationGenerale refusee = accesComplet(false);
    EXPECT_EQ(refusee.titre, u"Accès à vos fichiers"_s);
    EXPECT_EQ(refusee.explication,
              u"Pour trouver aussi vos fichiers du Bureau, des Documents et des Téléchargements."_s);
    EXPECT_EQ(refusee.pastille, u"À donner"_s);
    EXPECT_EQ(refusee.consigne, u"Donnez à votre compte le droit de lire ces dossiers, puis relancez Pimlet."_s);
    EXPECT_TRUE(refusee.boutonReglages);
    // Not granted and with the second argument true, the instruction speaks of removing Pimlet
    // from the list.
    const LigneAutorisationGenerale clavier = accessibilite(false, true);
    EXPECT_EQ(clavier.explication, u"Pour ranger vos fenêtres et remplacer vos textes rapides."_s);
    EXPECT_TRUE(clavier.consigne->contains(u"retirez Pimlet de la liste"_s));
}

// --- « Mises à jour »

TEST_F(ModeleGeneralTest, LeGroupeDesMisesAJourDansChaqueEtatDeVersion)
{
    using Genre = MisesAJour::EtatVersion::Genre;
    struct Cas
    {
        const char *nom;
        EntreeMisesAJour entree;
        bool automatique;
        QString explication;
        QString version;
        QString bouton;
    };
    const QString demande = u"Pimlet vous demande avant d'installer une nouvelle version."_s;
    const QString seules = u"Elles s'installent quand vous ne vous servez pas de Pimlet, puis il se relance tel que "
                           "vous l'avez laissé."_s;
    // The last value of an entry is the running version, 2.3. No recorded choice counts as not
    // automatic. Once 2.4 is downloaded, demander changes the explanation, while automatique keeps
    // it and gives the news on the version line. A failed installation replaces that line only:
    // the button still offers to install now.
    const Cas cas[] = {
        {"pas encore choisi, avant toute vérification",
         {std::nullopt, std::nullopt, false, false, std::nullopt, std::nullopt, u"2.3"_s},
         false,
         demande,
         u"Version 2.3"_s,
         u"Rechercher les mises à jour…"_s},
        {"à jour",
         {ChoixMiseAJour::demander, std::nullopt, false, false, MisesAJour::EtatVersion{Genre::aJour, {}}, std::nullopt,
          u"2.3"_s},
         false,
         demande,
         u"Vous avez la dernière version, Pimlet 2.3."_s,
         u"Rechercher les mises à jour…"_s},
        {"disponible",
         {ChoixMiseAJour::demander, std::nullopt, false, false, MisesAJour::EtatVersion{Genre::disponible, u"2.4"_s},
          std::nullopt, u"2.3"_s},
         false,
         demande,
         u"Pimlet 2.4 est disponible"_s,
         u"Installer Pimlet 2.4…"_s},
        {"demander, 2.4 téléchargée",
         {ChoixMiseAJour::demander, u"2.4"_s, false, false, MisesAJour::EtatVersion{Genre::prete, u"2.4"_s},
          std::nullopt, u"2.3"_s},
         false,
         u"La version 2.4 déjà téléchargée s'installera à la prochaine fermeture de Pimlet."_s,
         u"Pimlet 2.4 est disponible"_s,
         u"Installer Pimlet 2.4…"_s},
        {"automatique, 2.4 téléchargée",
         {ChoixMiseAJour::automatique, u"2.4"_s, false, true, MisesAJour::EtatVersion{Genre::prete, u"2.4"_s}, u"2.4"_s,
          u"2.3"_s},
         true,
         seules,
         u"Pimlet 2.4 s'installera tout seul dès que vous ne vous en servirez plus."_s,
         u"Installer maintenant"_s},
        {"installation ratée",
         {ChoixMiseAJour::automatique, u"2.4"_s, true, false, MisesAJour::EtatVersion{Genre::prete, u"2.4"_s}, u"2.4"_s,
          u"2.3"_s},
         true,
         seules,
         u"La mise à jour n'a pas pu s'installer."_s,
         u"Installer maintenant"_s},
    };
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        const GroupeMisesAJour groupe = groupeMisesAJour(c.entree);
        EXPECT_EQ(groupe.automatique, c.automatique);
        EXPECT_EQ(groupe.explication, c.explication);
        EXPECT_EQ(groupe.version, c.version);
        EXPECT_EQ(groupe.bouton, c.bouton);
    }
    // Sans cadre démarré, quel que soit le choix enregistré : le groupe dit que rien ne se met à jour.
    for (const Cas &c : cas) {
        SCOPED_TRACE(c.nom);
        // A copy, since the table is const. It differs from the first pass by seMetAJour alone, so
        // that field has to override the recorded choice, a ready download and even a failed
        // installation.
        EntreeMisesAJour entree = c.entree;
        entree.seMetAJour = false;
        const GroupeMisesAJour groupe = groupeMisesAJour(entree);
        EXPECT_FALSE(groupe.actif);
        EXPECT_FALSE(groupe.automatique);
        EXPECT_EQ(groupe.explication, u"Cette version de Pimlet ne se met pas à jour d'elle-même."_s);
        EXPECT_EQ(groupe.version, u"Version 2.3"_s);
    }
    // The table never sets seMetAJour, so this also fixes its default: a group is active unless
    // told otherwise.
    EXPECT_TRUE(groupeMisesAJour(cas[0].entree).actif);
    // Starts from defaults alone: telechargement is false until set, then reaches the group
    // unchanged.
    EntreeMisesAJour sansFlux;
    EXPECT_FALSE(groupeMisesAJour(sansFlux).telechargement);
    sansFlux.telechargement = true;
    EXPECT_TRUE(groupeMisesAJour(sansFlux).telechargement);
}
