/*
 * Checks how the interface language is chosen, how a text is looked up in it, and how a change
 * reaches subscribers. A PaquetTextes pairs a language with a table keyed by French text; a
 * Localisation picks one from a saved choice and an ordered list of preferred languages, then
 * signals later changes. The static calls texte, texteCompte and citation read the shared
 * instance, so most tests of them first install a RemplacementLocalisation, which gives back the
 * former instance when its scope ends. Several expectations quote the shipped tables word for
 * word, so rewording one of those entries means changing it here too.
 */
#include "CorvaneCore/Fondations/Localisation.h"

#include <gtest/gtest.h>

#include <QFile>

#include <vector>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

using enum LangueInterface;

struct CasTable
{
    const char *nom;
    QByteArray json;
    QHash<QString, QString> attendues;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the same namespace
// as CasTable; otherwise a failing case would be shown as raw bytes or by some generic printer.
void PrintTo(const CasTable &cas, std::ostream *flux)
{
    *flux << cas.nom;
}

class TableDeTextes : public testing::TestWithParam<CasTable>
{};

// Reading reports no error: a document that can't be used gives an empty table, and the packet
// still carries the language asked for. That is why the language is checked for the broken inputs
// too.
TEST_P(TableDeTextes, SeLitSansJamaisEchouer)
{
    const auto &cas = GetParam();
    const PaquetTextes paquet = PaquetTextes::depuisJSON(de, cas.json);
    EXPECT_EQ(paquet.langue, de);
    EXPECT_EQ(paquet.traductions, cas.attendues);
}

// Entries are filtered one by one, so in the mixed object 3 and null are dropped while "Oui"
// stays. A document cut inside a string gives nothing at all rather than the part read so far.
INSTANTIATE_TEST_SUITE_P(Cas, TableDeTextes,
                         testing::Values(CasTable{"objet",
                                                  R"({"Espace": "Leertaste", "Le fichier %1": "Die Datei %1"})",
                                                  {{u"Espace"_s, u"Leertaste"_s},
                                                   {u"Le fichier %1"_s, u"Die Datei %1"_s}}},
                                         CasTable{"valeurs non textuelles ignorées",
                                                  R"({"Espace": 3, "Oui": "Ja", "Non": null})",
                                                  {{u"Oui"_s, u"Ja"_s}}},
                                         CasTable{"tableau", R"(["Espace"])", {}},
                                         CasTable{"tronquée", R"({"Espace": "Leer)", {}}, CasTable{"vide", "", {}}));

TEST(PaquetTextes, UnTexteAbsentDeLaTableResteEnFrancais)
{
    const PaquetTextes paquet{en, {{u"Espace"_s, u"Space"_s}}};
    EXPECT_EQ(paquet.traduire(u"Espace"), u"Space"_s);
    // The key comes back with its %1 intact, so a caller that goes on to use arg() still gets a
    // usable French sentence.
    EXPECT_EQ(paquet.traduire(u"Fenêtre %1"), u"Fenêtre %1"_s);
    EXPECT_EQ(paquet.traduire(u""), u""_s);
}

TEST(Localisation, ChaqueLangueASaTableDansLesRessources)
{
    // The file name takes the language code with its hyphen, pt-BR, whereas the Qt locale of the
    // same language is named pt_BR.
    EXPECT_EQ(Localisation::cheminTable(ptBR), u":/Textes/pt-BR.json"_s);
    for (const LangueInterface langue : toutesLesLangues) {
        EXPECT_TRUE(QFile::exists(Localisation::cheminTable(langue))) << code(langue).toStdString();
        const auto paquet = Localisation::paquetPour(langue);
        EXPECT_EQ(paquet->langue, langue);
        // The existence check alone would let a malformed file through, since depuisJSON turns one
        // into an empty table.
        EXPECT_FALSE(paquet->traductions.isEmpty()) << code(langue).toStdString();
    }
    EXPECT_EQ(Localisation::paquetPour(nl)->traduire(u"Espace"), u"Spatie"_s);

    // Le français ne redit que ce qui nomme un autre système ; le reste est sa propre clé.
    const auto francais = Localisation::paquetPour(fr);
    EXPECT_EQ(francais->traduire(u"macOS n'a pas pu enregistrer vos raccourcis."),
              u"Le système n'a pas pu enregistrer vos raccourcis."_s);
    EXPECT_EQ(francais->traduire(u"Espace"), u"Espace"_s);
}

struct CasCreation
{
    // No value at all means that nothing was saved; the printer writes it as "absente" to tell it
    // from a saved string.
    std::optional<QString> valeurEnregistree;
    // Order matters: the first entry that leads to a supported language wins, and the unsupported
    // ones before it are skipped.
    QStringList preferences;
    LangueInterface attendue;
    // The region comes from the language retained, not from the preference that led to it: nl_BE
    // selects nl, whose locale is nl_NL.
    QString locale;
};

void PrintTo(const CasCreation &cas, std::ostream *flux)
{
    *flux << (cas.valeurEnregistree ? cas.valeurEnregistree->toStdString() : std::string("absente")) << " ["
          << cas.preferences.join(u", "_s).toStdString() << ']';
}

class CreationLocalisation : public testing::TestWithParam<CasCreation>
{};

// The choice and the language it resolves to are kept apart. The choice must come back exactly as
// read, even when the language was found through the preferences.
TEST_P(CreationLocalisation, ResoutLeChoixEnregistre)
{
    const auto &cas = GetParam();
    const ChoixLangue choix = ChoixLangue::depuisValeurEnregistree(cas.valeurEnregistree);
    const Localisation localisation(choix, cas.preferences);
    EXPECT_EQ(localisation.choix(), choix);
    EXPECT_EQ(code(localisation.langue()), code(cas.attendue));
    EXPECT_EQ(localisation.paquet()->langue, cas.attendue);
    EXPECT_EQ(localisation.locale().name(), cas.locale);
}

// Codes are matched with their case: "pt-br" is unknown, so the preference de-DE decides and gives
// de. With ja-JP, pt-PT, en-US, Japanese is skipped and pt-PT is served by ptBR, the only
// Portuguese here. When no preference is supported, as with zh-Hans alone, French is the fallback.
// A valid saved code such as "it" wins over the preferences.
INSTANTIATE_TEST_SUITE_P(Cas, CreationLocalisation,
                         testing::Values(CasCreation{u"pt-BR"_s, {u"de-DE"_s}, ptBR, u"pt_BR"_s},
                                         CasCreation{u"pt-br"_s, {u"de-DE"_s}, de, u"de_DE"_s},
                                         CasCreation{u""_s, {u"ja-JP"_s, u"pt-PT"_s, u"en-US"_s}, ptBR, u"pt_BR"_s},
                                         CasCreation{std::nullopt, {u"zh-Hans"_s}, fr, u"fr_FR"_s},
                                         CasCreation{u"it"_s, {u"en"_s}, it, u"it_IT"_s},
                                         CasCreation{u"xx"_s, {u"nl_BE"_s}, nl, u"nl_NL"_s}));

// Ce que voit un abonné au moment même de chaque annonce.
struct Annonces
{
    std::vector<QString> choix;
    std::vector<QString> langues;
    // Langue du paquet et traduction d'« Espace » lues pendant l'annonce de la langue.
    std::vector<QString> paquetsVus;
    std::vector<QString> espacesVus;
    // Ordre des deux sortes d'annonces.
    QString suite;

    // The lambdas capture this and no receiver is passed to connect, so destroying the Annonces
    // doesn't disconnect them. The object must therefore stay at the same address, and the
    // Localisation must not emit once it is gone.
    void suivre(Localisation &localisation)
    {
        QObject::connect(&localisation, &Localisation::choixChange, [this](ChoixLangue nouveau) {
            choix.push_back(nouveau.valeurEnregistree());
            suite += u'c';
        });
        // The packet is read inside the slot, while the signal is being delivered. If the new
        // packet were put in place only after the emission, paquetsVus and espacesVus would record
        // the old language.
        QObject::connect(&localisation, &Localisation::langueChangee, [this, &localisation](LangueInterface langue) {
            langues.push_back(code(langue));
            paquetsVus.push_back(code(localisation.paquet()->langue));
            espacesVus.push_back(localisation.paquet()->traduire(u"Espace"));
            suite += u'l';
        });
    }
};

TEST(Localisation, UnChangementDeLangueSAnnonceUneFoisAvecLesNouveauxTextesDejaEnPlace)
{
    Localisation localisation(ChoixLangue::automatique(), {u"fr-FR"_s});
    Annonces annonces;
    annonces.suivre(localisation);

    // appliquer changes the language in force but not the choice, so no choixChange is expected
    // here or in the final sequence "ll".
    localisation.appliquer(en);
    EXPECT_EQ(annonces.langues, std::vector<QString>{u"en"_s});
    EXPECT_EQ(annonces.paquetsVus, std::vector<QString>{u"en"_s});
    EXPECT_EQ(annonces.espacesVus, std::vector<QString>{u"Space"_s});
    EXPECT_EQ(localisation.langue(), en);
    EXPECT_EQ(localisation.locale().name(), u"en_US"_s);
    EXPECT_TRUE(annonces.choix.empty());

    // Applying the language already in force is silent, so the count stays at 1.
    localisation.appliquer(en);
    EXPECT_EQ(annonces.langues.size(), 1u);

    localisation.appliquer(fr);
    EXPECT_EQ(annonces.espacesVus, (std::vector<QString>{u"Space"_s, u"Espace"_s}));
    EXPECT_EQ(annonces.suite, u"ll"_s);
}

// The preference de-CH already resolves to de. Imposing de turns the automatic choice into a fixed
// one without changing the language, so only the choice is announced, and imposing it a second
// time announces nothing.
TEST(Localisation, ImposerLaLangueEnVigueurNAnnonceQueLeChoix)
{
    Localisation localisation(ChoixLangue::automatique(), {u"de-CH"_s});
    Annonces annonces;
    annonces.suivre(localisation);

    localisation.imposer(de);
    EXPECT_EQ(localisation.choix(), ChoixLangue::langue(de));
    EXPECT_EQ(annonces.choix, std::vector<QString>{u"de"_s});
    EXPECT_TRUE(annonces.langues.empty());

    localisation.imposer(de);
    EXPECT_EQ(annonces.choix.size(), 1u);
    EXPECT_TRUE(annonces.langues.empty());
}

// The sequence "cl" fixes the order: choixChange is emitted before langueChangee. Subscribers to
// both signals can rely on it, so swapping the emissions breaks this test.
TEST(Localisation, ImposerUneAutreLangueAnnonceLeChoixPuisLaLangue)
{
    Localisation localisation(ChoixLangue::automatique(), {u"fr-FR"_s});
    Annonces annonces;
    annonces.suivre(localisation);

    localisation.imposer(ptBR);
    EXPECT_EQ(localisation.choix(), ChoixLangue::langue(ptBR));
    EXPECT_EQ(localisation.langue(), ptBR);
    EXPECT_EQ(annonces.choix, std::vector<QString>{u"pt-BR"_s});
    EXPECT_EQ(annonces.espacesVus, std::vector<QString>{u"Espaço"_s});
    EXPECT_EQ(annonces.suite, u"cl"_s);
}

TEST(Localisation, ChoisirRevientAuSystemeEtResoutSesLangues)
{
    // A fixed choice ignores the preferences: es-MX has no effect until the choice becomes
    // automatic again.
    Localisation localisation(ChoixLangue::langue(it), {u"es-MX"_s});
    EXPECT_EQ(localisation.langue(), it);
    Annonces annonces;
    annonces.suivre(localisation);

    // "ja" has no table, so the search moves on to es-MX, which gives es.
    localisation.choisir(ChoixLangue::automatique(), {u"ja"_s, u"es-MX"_s});
    EXPECT_TRUE(localisation.choix().estAutomatique());
    EXPECT_EQ(annonces.choix, std::vector<QString>{u""_s});
    EXPECT_EQ(annonces.langues, std::vector<QString>{u"es"_s});
    EXPECT_EQ(annonces.espacesVus, std::vector<QString>{u"Espacio"_s});
    EXPECT_EQ(annonces.suite, u"cl"_s);

    // Les langues du système ne sont relues qu'à un nouveau choix.
    localisation.choisir(ChoixLangue::automatique(), {u"nl"_s});
    // The choice was automatic and still is, so it isn't announced again; the new preferences are
    // resolved all the same, and the language moves to nl.
    EXPECT_EQ(annonces.choix.size(), 1u);
    EXPECT_EQ(localisation.langue(), nl);
}

// L'instance partagée sert tout l'exécutable : chaque essai en pose une à lui, rendue à sa fin.
class LocalisationPartagee : public testing::Test
{
protected:
    RemplacementLocalisation remplacement{fr};
};

TEST_F(LocalisationPartagee, LesTextesSuiventLaLangueImposee)
{
    Localisation &partagee = Localisation::partagee();
    EXPECT_EQ(&partagee, &remplacement.localisation());

    partagee.imposer(de);
    EXPECT_EQ(Localisation::texte(u"Espace"), u"Leertaste"_s);
    // A text missing from the tables keeps its marker on the way through, so arg(3) fills it as it
    // would in a translation.
    EXPECT_EQ(Localisation::texte(u"Texte absent des tables %1").arg(3), u"Texte absent des tables 3"_s);

    partagee.imposer(fr);
    EXPECT_EQ(Localisation::texte(u"Espace"), u"Espace"_s);
}

// Replacements nest: block scope ends them in reverse order of creation, and each one puts back
// the instance that was shared before it. The Italian one therefore gives way to the German one,
// not to the initial instance.
TEST(RemplacementLocalisation, TientLieuDInstancePartageeLeTempsDeSaPorteePuisRendLaPrecedente)
{
    // This reference is compared and read again after both replacements have ended, so the earlier
    // instance must stay alive and unchanged behind them.
    Localisation &avant = Localisation::partagee();
    const LangueInterface langueAvant = avant.langue();
    const QString espaceAvant = Localisation::texte(u"Espace");
    {
        RemplacementLocalisation allemand(de);
        EXPECT_EQ(&Localisation::partagee(), &allemand.localisation());
        EXPECT_EQ(allemand.localisation().choix(), ChoixLangue::langue(de));
        EXPECT_EQ(Localisation::texte(u"Espace"), u"Leertaste"_s);
        {
            const RemplacementLocalisation italien(it);
            EXPECT_EQ(Localisation::texte(u"Espace"), u"Spazio"_s);
        }
        EXPECT_EQ(&Localisation::partagee(), &allemand.localisation());
        EXPECT_EQ(Localisation::texte(u"Espace"), u"Leertaste"_s);

        // The language is changed on the replacement itself; the closing checks would show it if
        // the change had leaked into the earlier instance.
        allemand.localisation().imposer(nl);
        EXPECT_EQ(Localisation::texte(u"Espace"), u"Spatie"_s);
    }
    // La précédente n'a rien vu des langues posées entre-temps.
    EXPECT_EQ(&Localisation::partagee(), &avant);
    EXPECT_EQ(avant.langue(), langueAvant);
    EXPECT_EQ(Localisation::texte(u"Espace"), espaceAvant);
}

struct CasCompte
{
    LangueInterface langue;
    qint64 nombre;
    QString attendu;
};

void PrintTo(const CasCompte &cas, std::ostream *flux)
{
    *flux << code(cas.langue).toStdString() << ' ' << cas.nombre;
}

class TexteCompte : public testing::TestWithParam<CasCompte>
{};

// Des clés absentes des tables : le français montre quelle forme a été prise.
TEST_P(TexteCompte, PrendLaFormeQueDemandeLaLangue)
{
    const auto &cas = GetParam();
    const RemplacementLocalisation langue(cas.langue);
    // texteCompte only selects a form and leaves %1 in place; arg then writes the number. Dutch
    // with 0 selects "%1 essais", which becomes "0 essais".
    EXPECT_EQ(Localisation::texteCompte(u"%1 essai", u"%1 essais", cas.nombre).arg(cas.nombre), cas.attendu);
}

// French and Brazilian Portuguese put 0 in the singular, English and Dutch in the plural. The case
// -1 gives "-1 essais", so the French rule can't be reduced to "less than 2".
INSTANTIATE_TEST_SUITE_P(Cas, TexteCompte,
                         testing::Values(CasCompte{fr, 0, u"0 essai"_s}, CasCompte{fr, 1, u"1 essai"_s},
                                         CasCompte{fr, 2, u"2 essais"_s}, CasCompte{fr, -1, u"-1 essais"_s},
                                         CasCompte{en, 0, u"0 essais"_s}, CasCompte{en, 1, u"1 essai"_s},
                                         CasCompte{ptBR, 0, u"0 essai"_s}, CasCompte{nl, 0, u"0 essais"_s}));

// While a replacement is in place, creerPartagee returns that same object and gives it the new
// choice instead of building another, so references taken earlier remain good. The fixed Italian
// also wins over the en-US preference.
TEST_F(LocalisationPartagee, LaCreationAuDemarrageAdopteLeChoixEnregistre)
{
    Localisation &partagee = Localisation::creerPartagee(ChoixLangue::langue(it), {u"en-US"_s});
    EXPECT_EQ(&partagee, &remplacement.localisation());
    EXPECT_EQ(partagee.choix(), ChoixLangue::langue(it));
    EXPECT_EQ(partagee.langue(), it);
    EXPECT_EQ(Localisation::texte(u"Espace"), u"Spazio"_s);
}

struct CasCitation
{
    LangueInterface langue;
    QString attendu;
};

void PrintTo(const CasCitation &cas, std::ostream *flux)
{
    *flux << code(cas.langue).toStdString();
}

class Citation : public testing::TestWithParam<CasCitation>
{};

// Un texte des tables cité par un autre : la paire intérieure de chaque langue, jamais la même deux fois.
TEST_P(Citation, UnTexteCiteDansUnAutrePrendLaPaireInterieure)
{
    const auto &cas = GetParam();
    const RemplacementLocalisation langue(cas.langue);
    // The word is filled in first, so citation works on a complete text. In English, “kumquat”
    // becomes ‘kumquat’, and the outer sentence then adds its own “ ” around the whole.
    const QString cite = Localisation::texte(u"Chercher « %1 » sur le web").arg(u"kumquat"_s);
    EXPECT_EQ(Localisation::texte(u"Impossible d'ouvrir « %1 »").arg(Localisation::citation(cite)), cas.attendu);
}

// Which pair is the outer one depends on the language: English goes from “ ” to ‘ ’, Dutch the
// other way round. In French the spaces inside « » disappear along with them when the inner pair “
// ” takes their place.
INSTANTIATE_TEST_SUITE_P(Langues, Citation,
                         testing::Values(CasCitation{fr, u"Impossible d'ouvrir « Chercher “kumquat” sur le web »"_s},
                                         CasCitation{en, u"Couldn't open “Search the web for ‘kumquat’”"_s},
                                         CasCitation{de, u"„‚kumquat‘ im Web suchen“ konnte nicht geöffnet werden"_s},
                                         CasCitation{es, u"No se pudo abrir «Buscar “kumquat” en la web»"_s},
                                         CasCitation{it, u"Impossibile aprire «Cerca “kumquat” sul web»"_s},
                                         CasCitation{nl, u"Kan ‘Zoek “kumquat” op het web’ niet openen"_s},
                                         CasCitation{ptBR, u"Não foi possível abrir “Pesquisar ‘kumquat’ na web”"_s}));

// In English and Dutch the closing single quote is the same character as the apostrophe, so marks
// can't be swapped one by one. In ‘foto’s’ the first and last marks become “ ”, while the one
// between letters stays.
TEST(Localisation, UneCitationAlterneLesPairesEtLaisseLesApostrophes)
{
    const struct
    {
        LangueInterface langue;
        QString texte;
        QString attendu;
    } cas[] = {
        {en, u"Search “Bob’s café”"_s, u"Search ‘Bob’s café’"_s},
        // Un troisième niveau revient à la paire extérieure.
        {en, u"“a ‘b’ c”"_s, u"‘a “b” c’"_s},
        {fr, u"Chercher « a “b” c »"_s, u"Chercher “a « b » c”"_s},
        {nl, u"‘foto’s’"_s, u"“foto’s”"_s},
        {de, u"„Tom’s“"_s, u"‚Tom’s‘"_s},
        // Sans guillemets, ou avec un fermant seul, rien ne change.
        {fr, u"Rien à citer"_s, u"Rien à citer"_s},
        {fr, u"un » seul"_s, u"un » seul"_s},
        {en, u"Couldn’t"_s, u"Couldn’t"_s},
    };
    for (const auto &c : cas) {
        // Built inside the loop so that each case runs in its own language and the former instance
        // is back before the next one.
        const RemplacementLocalisation langue(c.langue);
        EXPECT_EQ(Localisation::citation(c.texte), c.attendu) << c.texte.toStdString();
    }
}

} // namespace
