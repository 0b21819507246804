/*
 * Checks the exact French report lines that ModeEssai writes for frames, search results,
 * conversation states, screens, window titles and the window arranger's reports. Tests with many
 * cases build a table of inputs and expected texts, then compare them in one loop. Texts that
 * depend on the interface language are read while a RemplacementLocalisation local to the test is
 * alive, so the machine's own language does not decide the outcome. Several tables also check what
 * stays hidden: file names, window titles and the text of an answer are replaced by an extension
 * or a length.
 */
#include <gtest/gtest.h>

#include "Corvane/Essai/ModeEssai.h"
#include "Corvane/Essai/SortieCapturee.h"
#include "Corvane/Fenetres/LecteurFenetres.h"
#include "CorvaneCore/Fondations/Localisation.h"

#include <cmath>
#include <limits>

using namespace corvane;
using namespace Qt::StringLiterals;
using corvane::essais::sortieDe;

namespace {

// The parsed address is dereferenced without a check, so give it only texts that Adresse::analyser
// accepts.
Adresse adresseDe(const QString &texte)
{
    return *Adresse::analyser(texte);
}

// Only the word and the kind are filled in; the other members keep their defaults, which is enough
// because the description shows nothing else of the shortcut.
RaccourciPerso raccourciPerso(const QString &mot, RaccourciPerso::Genre genre)
{
    RaccourciPerso raccourci;
    raccourci.mot = mot;
    raccourci.genre = genre;
    return raccourci;
}

Resultat resultatFichier(const QString &chemin)
{
    return Resultat::fichier(ElementFichier{Adresse::depuisChemin(chemin), {}, std::nullopt, std::nullopt});
}

FenetreEnregistree fenetreEnregistree(const QString &appli, const QString &titre)
{
    FenetreEnregistree fenetre;
    fenetre.appli = appli;
    fenetre.titre = titre;
    return fenetre;
}

// The title goes into titreContient, the fragment a rule looks for, and the report quotes it where
// it would quote a window title.
CibleFenetre cibleRegle(const QString &appli, const QString &titre)
{
    CibleFenetre cible;
    cible.appli = appli;
    cible.titreContient = titre;
    return cible;
}

// ModeEssai::ecrire accepts this type although it is declared here, so it depends on the members
// titre, lignes and problemes and not on a given report class. Renaming one of them breaks the
// call.
struct RapportFactice
{
    QString titre;
    QStringList lignes;
    QStringList problemes;
};

} // namespace

// Coordinates lose their fraction towards zero: -0.5 gives 0, -1.9 gives -1 and 10.99 gives 10. No
// frame, a NaN, an infinity or a value outside the signed 64-bit range gives « ? » for the whole
// frame: 1e19 is too large, while -9.2e18 still fits and is written in full.
TEST(RapportEssai, Cadres)
{
    const double infini = std::numeric_limits<double>::infinity();
    const struct
    {
        std::optional<QRectF> cadre;
        QString attendu;
    } cas[] = {
        {std::nullopt, u"?"_s},
        {QRectF(0, 25, 1512, 957), u"0,25 1512×957"_s},
        {QRectF(-0.5, -1.9, 10.99, 0.2), u"0,-1 10×0"_s},
        {QRectF(-1920, 0, 1920, 1080), u"-1920,0 1920×1080"_s},
        {QRectF(std::nan(""), 0, 1, 1), u"?"_s},
        {QRectF(0, 0, infini, 1), u"?"_s},
        {QRectF(0, 1e19, 1, 1), u"?"_s},
        {QRectF(-9.2e18, 0, 1, 1), u"-9200000000000000000,0 1×1"_s},
    };
    for (const auto &c : cas)
        EXPECT_EQ(ModeEssai::cadre(c.cadre), c.attendu) << c.attendu.toStdString();
}

TEST(RapportEssai, Resultats)
{
    // Fixes the decimal comma of « 1,5 » and the default name « Votre assistant », both of which
    // follow the interface language.
    const RemplacementLocalisation francais(LangueInterface::fr);
    const struct
    {
        Resultat resultat;
        QString attendu;
    } cas[] = {
        {Resultat::agent(Agent(u"talvir"_s, u"Léa"_s), u"quel temps ?"_s), u"agent : Léa ← « quel temps ? »"_s},
        {Resultat::agent(Agent(u"talvir"_s), u"bonjour"_s), u"agent : Votre assistant ← « bonjour »"_s},
        {Resultat::raccourci(raccourciPerso(u"yt"_s, RaccourciPerso::Genre::adresse), {}),
         u"raccourci : yt (adresse)"_s},
        {Resultat::raccourci(raccourciPerso(u"notes"_s, RaccourciPerso::Genre::fichier), u"chats"_s),
         u"raccourci : notes (fichier) ← « chats »"_s},
        {Resultat::raccourci(raccourciPerso(u"t"_s, RaccourciPerso::Genre::appli), {}), u"raccourci : t (appli)"_s},
        {Resultat::texteRapide(TexteRapide{QUuid(), u"/sig"_s, u"Belle journée"_s, true}), u"texte rapide : /sig"_s},
        {Resultat::calcul(1.5), u"calcul : 1,5"_s},
        {Resultat::commande(ElementCommande{u"systeme.veille"_s, u"Suspendre"_s, {}, {}, {}}),
         u"commande : Suspendre"_s},
        {Resultat::appli(ElementAppli{adresseDe(u"file:///usr/share/applications/gimp.desktop"_s), u"GIMP"_s, {}}),
         u"appli : GIMP"_s},
        {resultatFichier(u"/home/camille/Documents/Bilan secret.pdf"_s), u"fichier : (nom masqué) .pdf"_s},
        {resultatFichier(u"/home/camille/Documents/LISEZMOI"_s), u"fichier : (nom masqué) ."_s},
        {resultatFichier(u"/home/camille/Developer/corvane/témoin.txt"_s), u"fichier témoin : témoin.txt"_s},
        {Resultat::page(ElementPage(adresseDe(u"https://www.GitHub.com/x"_s), u"Dépôt"_s, 0, 0, std::nullopt, false)),
         u"page : github.com"_s},
        {Resultat::page(ElementPage(adresseDe(u"https://lemonde.fr/"_s), u"Le Monde"_s, 3, 0, std::nullopt, true)),
         u"page : lemonde.fr (favori), 3 visites"_s},
        {Resultat::page(ElementPage(adresseDe(u"https://lemonde.fr/"_s), {}, 1, 0, std::nullopt, false)),
         u"page : lemonde.fr, 1 visites"_s},
        {Resultat::web(u"chats"_s, adresseDe(u"https://www.google.com/search?q=chats"_s)), u"web : www.google.com"_s},
        {Resultat::web(u"chats"_s, adresseDe(u"https://b%C3%BCcher.de/?q=x"_s)), u"web : b%C3%BCcher.de"_s},
        {Resultat::web(u"x"_s, adresseDe(u"mailto:a@b.c"_s)), u"web : ?"_s},
    };
    for (const auto &c : cas)
        EXPECT_EQ(ModeEssai::description(c.resultat), c.attendu) << c.attendu.toStdString();
}

// The labels « calcul » and « agent » stay French in each language; only the decimal separator and
// the default name of the assistant change.
TEST(RapportEssai, CalculSelonLaLangue)
{
    {
        // The inner block ends the English replacement before the German one is installed below.
        const RemplacementLocalisation anglais(LangueInterface::en);
        EXPECT_EQ(ModeEssai::description(Resultat::calcul(1.5)), u"calcul : 1.5"_s);
        EXPECT_EQ(ModeEssai::description(Resultat::agent(Agent(u"talvir"_s), u"hi"_s)),
                  u"agent : Your assistant ← « hi »"_s);
    }
    const RemplacementLocalisation allemand(LangueInterface::de);
    EXPECT_EQ(ModeEssai::description(Resultat::calcul(1.5)), u"calcul : 1,5"_s);
}

TEST(RapportEssai, EtatsDeLaConversation)
{
    using Etat = ModeleBarre::Conversation::Etat;
    // The state carries a date that the description leaves out, so the current time can be used
    // without making the result vary.
    EXPECT_EQ(ModeEssai::description(Etat::attente(QDateTime::currentDateTimeUtc())), u"attente"_s);
    EXPECT_EQ(ModeEssai::description(Etat::envoi()), u"envoi"_s);
    EXPECT_EQ(ModeEssai::description(Etat::erreur(u"hors ligne"_s)), u"erreur : hors ligne"_s);
    // Un accent composé, un drapeau : un caractère chacun.
    EXPECT_EQ(ModeEssai::description(Etat::reponse(u"Voilà! e\u0301te\u0301 🇫🇷"_s)), u"réponse (12 caractères)"_s);
}

// The cause is written under its enumerator's name, an absent fallback becomes « aucun » and the
// last flag is printed as true or false.
TEST(RapportEssai, AideDeToucheTenue)
{
    const RemplacementLocalisation francais(LangueInterface::fr);
    const Raccourci cmdEspace = Raccourci::commandeEspace();
    EXPECT_EQ(ModeEssai::description(AideRaccourciPris{cmdEspace, AideRaccourciPris::Cause::siriOuSpotlight,
                                                       Raccourci::parDefaut(), true}),
              u"⌘Espace pris (siriOuSpotlight), repli ⌥Espace, en attente true"_s);
    const Raccourci f5{quint16(ToucheSpeciale::f5), {}, std::nullopt};
    EXPECT_EQ(ModeEssai::description(AideRaccourciPris{f5, AideRaccourciPris::Cause::autre, std::nullopt, false}),
              u"F5 pris (autre), repli aucun, en attente false"_s);
}

// The identifier is cut to its first eight characters. Cutting at the first dash would turn «
// ecran-1 » into « ecran », but its seven characters come out whole. A screen without a name gets
// a translated label, and a null usable frame is written as zeros.
TEST(RapportEssai, Ecrans)
{
    const RemplacementLocalisation francais(LangueInterface::fr);
    EXPECT_EQ(ModeEssai::description(EcranDecrit{u"37D8832A-2D66-02CA-B9F7-8F30A301B230"_s, u"Studio Display"_s,
                                                 QRectF(0, 0, 1512, 982), QRectF(0, 25, 1512, 957)}),
              u"écran « Studio Display » 37D8832A : 0,0 1512×982, utile 0,25 1512×957"_s);
    EXPECT_EQ(ModeEssai::description(EcranDecrit{u"ecran-1"_s, {}, QRectF(-1920, 0, 1920, 1080), {}}),
              u"écran « Écran sans nom » ecran-1 : -1920,0 1920×1080, utile 0,0 0×0"_s);
    // Installed while the French replacement is still alive: the latest one wins.
    const RemplacementLocalisation anglais(LangueInterface::en);
    EXPECT_EQ(corvane::libelle(EcranDecrit{u"x"_s, {}, {}, {}}), u"Unnamed Display"_s);
}

// A title that is not left readable gives away only its length, and the empty title is treated as
// masked with length 0.
TEST(RapportEssai, TitresMasques)
{
    const RemplacementLocalisation francais(LangueInterface::fr);
    const struct
    {
        QString titre;
        QString attendu;
    } cas[] = {
        {u"agenda"_s, u"« agenda »"_s},
        {u"VEILLE – Telegram"_s, u"« VEILLE – Telegram »"_s},
        {u"Mes projets 2026"_s, u"« Mes projets 2026 »"_s},
        {u"Relevé de compte, banque postale"_s, u"(titre masqué, 32 car.)"_s},
        {u"Élève"_s, u"(titre masqué, 5 car.)"_s},
        {u""_s, u"(titre masqué, 0 car.)"_s},
    };
    // The failure message shows the title itself, because two masked titles of equal length share
    // the same expected text.
    for (const auto &c : cas)
        EXPECT_EQ(ModeEssai::titreMasque(c.titre), c.attendu) << c.titre.toStdString();
}

// Window titles go through the same masking as above: « Boîte » and « Idées » become a length of
// 5, while « Notes » is quoted. Screen names and rule names are written as they are. A cell
// outside the grid names only the title it looks for, not its application.
TEST(RapportEssai, Manques)
{
    const RemplacementLocalisation francais(LangueInterface::fr);
    const struct
    {
        Manque manque;
        QString attendu;
    } cas[] = {
        {Manque::ecranDebranche(u"LG UltraFine"_s, fenetreEnregistree(u"com.apple.mail"_s, u"Boîte"_s)),
         u"écran « LG UltraFine » débranché pour com.apple.mail (titre masqué, 5 car.)"_s},
        {Manque::fenetreAbsente(fenetreEnregistree(u"org.telegram.desktop"_s, u"Notes"_s)),
         u"fenêtre absente : org.telegram.desktop « Notes »"_s},
        {Manque::ecranDeRegleAbsent(u"Deux colonnes"_s, u"Studio Display"_s),
         u"règle « Deux colonnes » : écran « Studio Display » absent"_s},
        {Manque::caseVide(u"Agents"_s, cibleRegle(u"com.apple.Safari"_s, u"Banque"_s)),
         u"règle « Agents » : aucune fenêtre com.apple.Safari « Banque »"_s},
        {Manque::caseHorsGrille(u"Agents"_s, cibleRegle(u"x"_s, u"Lecture"_s)),
         u"règle « Agents » : « Lecture » hors grille"_s},
        {Manque::deuxRegles(u"A"_s, u"B"_s, FenetrePresente{1, u"com.apple.Notes"_s, u"Idées"_s, {}}),
         u"règles « A » et « B » sur com.apple.Notes (titre masqué, 5 car.)"_s},
    };
    for (const auto &c : cas)
        EXPECT_EQ(ModeEssai::description(c.manque), c.attendu) << c.attendu.toStdString();
}

TEST(RapportEssai, RapportsDuRangeur)
{
    // sortieDe runs the function and returns what it wrote, one list entry per line.
    EXPECT_EQ(sortieDe([] { ModeEssai::ecrire(std::optional<RapportFactice>()); }), QStringList{u"aucun rapport"_s});
    EXPECT_EQ(sortieDe([] {
                  ModeEssai::ecrire(std::optional<RapportFactice>(RapportFactice{u"Rangé"_s, {}, {}}));
              }),
              QStringList{u"Rangé"_s});
    // Lines are indented by two spaces and problems are marked with « ! », after the lines. The
    // expected list stands in parentheses because the preprocessor would otherwise split the
    // macro's arguments at the commas between its braces.
    EXPECT_EQ(sortieDe([] {
                  ModeEssai::ecrire(std::optional<RapportFactice>(
                      RapportFactice{u"3 fenêtres rangées"_s, {u"Mail"_s, u"Notes"_s}, {u"Safari absent"_s}}));
              }),
              (QStringList{u"3 fenêtres rangées"_s, u"  Mail"_s, u"  Notes"_s, u"  ! Safari absent"_s}));
}
