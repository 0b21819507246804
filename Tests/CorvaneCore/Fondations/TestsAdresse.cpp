#include <gtest/gtest.h>

#include "CorvaneCore/Fondations/Adresse.h"

#include <QSet>

using namespace corvane;
using namespace Qt::StringLiterals;

static void PrintTo(const QString &texte, std::ostream *flux)
{
    *flux << '"' << texte.toStdString() << '"';
}

namespace {

struct CasAnalyse
{
    QString entree;
    std::optional<QString> texte; // rien : le texte n'est pas une adresse
    std::optional<QString> schema = {};
    std::optional<QString> hote = {};
    std::optional<qint64> port = {};
    QString cheminEncode = {};
    QString chemin = {};
    std::optional<QString> requete = {};
    std::optional<QString> fragment = {};
};

void PrintTo(const CasAnalyse &cas, std::ostream *flux)
{
    *flux << cas.entree.toStdString();
}

} // namespace

class Analyse : public testing::TestWithParam<CasAnalyse>
{};

TEST_P(Analyse, DecoupeEtEncodeCommeLeSysteme)
{
    const CasAnalyse &cas = GetParam();
    const std::optional<Adresse> adresse = Adresse::analyser(cas.entree);
    ASSERT_EQ(adresse.has_value(), cas.texte.has_value());
    if (!adresse)
        return;
    EXPECT_EQ(adresse->texte(), *cas.texte);
    EXPECT_EQ(adresse->schema(), cas.schema);
    EXPECT_EQ(adresse->hote(), cas.hote);
    EXPECT_EQ(adresse->port(), cas.port);
    EXPECT_EQ(adresse->cheminEncode(), cas.cheminEncode);
    EXPECT_EQ(adresse->chemin(), cas.chemin);
    EXPECT_EQ(adresse->requeteEncodee(), cas.requete);
    EXPECT_EQ(adresse->fragmentEncode(), cas.fragment);
    // Le texte rendu se relit à l'identique.
    const std::optional<Adresse> relue = Adresse::analyser(adresse->texte());
    ASSERT_TRUE(relue);
    EXPECT_EQ(*relue, *adresse);
}

INSTANTIATE_TEST_SUITE_P(
    Cas, Analyse,
    testing::Values(
        CasAnalyse{u"https://www.Exemple.com:8443/a%20b/?x=1#f"_s, u"https://www.Exemple.com:8443/a%20b/?x=1#f"_s,
                   u"https"_s, u"www.Exemple.com"_s, 8443, u"/a%20b/"_s, u"/a b/"_s, u"x=1"_s, u"f"_s},
        // Les caractères hors syntaxe sont encodés en UTF-8, composante par composante.
        CasAnalyse{u"https://exemple.com/a b?q=é#f g"_s,
                   u"https://exemple.com/a%20b?q=%C3%A9#f%20g"_s,
                   u"https"_s,
                   u"exemple.com"_s,
                   {},
                   u"/a%20b"_s,
                   u"/a b"_s,
                   u"q=%C3%A9"_s,
                   u"f%20g"_s},
        // Une requête vide est présente ; sans « ? », il n'y en a pas.
        CasAnalyse{u"https://exemple.com?"_s,
                   u"https://exemple.com?"_s,
                   u"https"_s,
                   u"exemple.com"_s,
                   {},
                   u""_s,
                   u""_s,
                   u""_s},
        CasAnalyse{u"https://exemple.com"_s, u"https://exemple.com"_s, u"https"_s, u"exemple.com"_s},
        // Un « ? » dans le fragment ne commence pas de requête.
        CasAnalyse{
            u"https://a.fr/#x?y"_s, u"https://a.fr/#x?y"_s, u"https"_s, u"a.fr"_s, {}, u"/"_s, u"/"_s, {}, u"x?y"_s},
        // Hôte vide sans rien d'autre : pas d'hôte ; avec un port, un hôte vide.
        CasAnalyse{u"https:///"_s, u"https:///"_s, u"https"_s, {}, {}, u"/"_s, u"/"_s},
        CasAnalyse{u"https://:80/"_s, u"https://:80/"_s, u"https"_s, u""_s, 80, u"/"_s, u"/"_s},
        CasAnalyse{u"https://h.fr:/"_s, u"https://h.fr:/"_s, u"https"_s, u"h.fr"_s, {}, u"/"_s, u"/"_s},
        // Un port trop grand pour 64 bits reste écrit mais n'est pas lu.
        CasAnalyse{u"https://h.fr:99999999999999999999/"_s,
                   u"https://h.fr:99999999999999999999/"_s,
                   u"https"_s,
                   u"h.fr"_s,
                   {},
                   u"/"_s,
                   u"/"_s},
        // Littéraux IP : l'hôte se lit sans crochets ; le « % » d'une zone est encodé.
        CasAnalyse{u"http://[::1]:8080/x"_s, u"http://[::1]:8080/x"_s, u"http"_s, u"::1"_s, 8080, u"/x"_s, u"/x"_s},
        CasAnalyse{
            u"http://[fe80::1%en0]/"_s, u"http://[fe80::1%25en0]/"_s, u"http"_s, u"fe80::1%en0"_s, {}, u"/"_s, u"/"_s},
        // Un hôte international passe en ACE, et c'est sa forme décodée.
        CasAnalyse{u"https://Café.fr/x"_s,
                   u"https://xn--caf-dma.fr/x"_s,
                   u"https"_s,
                   u"xn--caf-dma.fr"_s,
                   {},
                   u"/x"_s,
                   u"/x"_s},
        CasAnalyse{
            u"http://%C3%A9t%C3%A9.fr/"_s, u"http://%C3%A9t%C3%A9.fr/"_s, u"http"_s, u"été.fr"_s, {}, u"/"_s, u"/"_s},
        // Sans « // », pas d'autorité : tout est chemin, « : » compris.
        CasAnalyse{u"mailto:jean dupont@x.fr"_s,
                   u"mailto:jean%20dupont@x.fr"_s,
                   u"mailto"_s,
                   {},
                   {},
                   u"jean%20dupont@x.fr"_s,
                   u"jean dupont@x.fr"_s},
        CasAnalyse{u"localhost:3000"_s, u"localhost:3000"_s, u"localhost"_s, {}, {}, u"3000"_s, u"3000"_s},
        CasAnalyse{u"3.14"_s, u"3.14"_s, {}, {}, {}, u"3.14"_s, u"3.14"_s},
        CasAnalyse{u":x"_s, u":x"_s, {}, {}, {}, u":x"_s, u":x"_s},
        CasAnalyse{u"//hote/p"_s, u"//hote/p"_s, {}, u"hote"_s, {}, u"/p"_s, u"/p"_s},
        // Une composante fautive est encodée en entier, ses « % » valides compris.
        CasAnalyse{u"https://x.com/%41%zz"_s,
                   u"https://x.com/%2541%25zz"_s,
                   u"https"_s,
                   u"x.com"_s,
                   {},
                   u"/%2541%25zz"_s,
                   u"/%41%zz"_s},
        // Un UTF-8 invalide se décode en chemin vide.
        CasAnalyse{u"http://a.com/%FF"_s, u"http://a.com/%FF"_s, u"http"_s, u"a.com"_s, {}, u"/%FF"_s, u""_s},
        CasAnalyse{u"https://s.fr/w?search={query}"_s,
                   u"https://s.fr/w?search=%7Bquery%7D"_s,
                   u"https"_s,
                   u"s.fr"_s,
                   {},
                   u"/w"_s,
                   u"/w"_s,
                   u"search=%7Bquery%7D"_s},
        // Le mot de passe va jusqu'au dernier « @ » : les autres sont encodés.
        CasAnalyse{u"http://u:p@q@h.fr/"_s, u"http://u:p%40q@h.fr/"_s, u"http"_s, u"h.fr"_s, {}, u"/"_s, u"/"_s},
        // Une moitié de paire isolée s'encode comme U+FFFD.
        CasAnalyse{u"http://a.fr/x\xD800?q=\xDC00"_s,
                   u"http://a.fr/x%EF%BF%BD?q=%EF%BF%BD"_s,
                   u"http"_s,
                   u"a.fr"_s,
                   {},
                   u"/x%EF%BF%BD"_s,
                   u"/x\uFFFD"_s,
                   u"q=%EF%BF%BD"_s},
        // Refus : vide, schéma mal formé, port non numérique, reste après un littéral, hôte
        // impossible à encoder.
        CasAnalyse{u""_s, std::nullopt}, CasAnalyse{u"a b:c"_s, std::nullopt}, CasAnalyse{u"3a:x"_s, std::nullopt},
        CasAnalyse{u"http://h.com:8a/"_s, std::nullopt}, CasAnalyse{u"http://[::1]x/"_s, std::nullopt},
        CasAnalyse{u"http://[::1/"_s, std::nullopt}, CasAnalyse{u"http://[a b]/"_s, std::nullopt},
        CasAnalyse{u"http://ex^ample.com/"_s, std::nullopt}, CasAnalyse{u"http://ex ample.com/"_s, std::nullopt},
        CasAnalyse{u"http://a%zz.com/"_s, std::nullopt}));

TEST(Adresse, UtilisateurEtMotDePasseEncodesEtDecodes)
{
    const auto adresse = Adresse::analyser(u"ftp://jean%20d:s%C3%A9same@h.fr/"_s);
    ASSERT_TRUE(adresse);
    EXPECT_EQ(adresse->utilisateurEncode(), u"jean%20d"_s);
    EXPECT_EQ(adresse->utilisateur(), u"jean d"_s);
    EXPECT_EQ(adresse->motDePasseEncode(), u"s%C3%A9same"_s);
    EXPECT_EQ(adresse->motDePasse(), u"sésame"_s);

    const auto sansMotDePasse = Adresse::analyser(u"http://@h.fr/"_s);
    ASSERT_TRUE(sansMotDePasse);
    EXPECT_EQ(sansMotDePasse->utilisateurEncode(), u""_s);
    EXPECT_EQ(sansMotDePasse->motDePasseEncode(), std::nullopt);

    const auto sansAutorite = Adresse::analyser(u"mailto:a@b.fr"_s);
    ASSERT_TRUE(sansAutorite);
    EXPECT_EQ(sansAutorite->utilisateurEncode(), std::nullopt);
    EXPECT_FALSE(sansAutorite->aUneAutorite());

    // Un octet invalide en UTF-8 : la forme décodée manque, l'encodée reste.
    const auto invalide = Adresse::analyser(u"http://a%FF@h.fr/?%FF#%C3"_s);
    ASSERT_TRUE(invalide);
    EXPECT_EQ(invalide->utilisateur(), std::nullopt);
    EXPECT_EQ(invalide->requete(), std::nullopt);
    EXPECT_EQ(invalide->requeteEncodee(), u"%FF"_s);
    EXPECT_EQ(invalide->fragment(), std::nullopt);
}

TEST(Adresse, CheminFichierSansBarresFinales)
{
    const auto page = Adresse::analyser(u"https://h.fr/a%2Fb/c//"_s);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->cheminFichier(), u"/a/b/c"_s);

    // Dans une adresse de fichier, « %2F » n'est pas une barre.
    const auto fichier = Adresse::analyser(u"file:///Users/moi/a%2Fb%20c/"_s);
    ASSERT_TRUE(fichier);
    EXPECT_TRUE(fichier->estFichier());
    EXPECT_EQ(fichier->hote(), std::nullopt);
    EXPECT_EQ(fichier->cheminFichier(), u"/Users/moi/a%2Fb c"_s);

    const auto racine = Adresse::analyser(u"file:///"_s);
    ASSERT_TRUE(racine);
    EXPECT_EQ(racine->cheminFichier(), u"/"_s);
}

TEST(Adresse, DepuisCheminEncodeEtMarqueLesDossiers)
{
    const Adresse fichier = Adresse::depuisChemin(u"/Users/moi/Mes Documents/a#b?é.txt"_s);
    EXPECT_EQ(fichier.texte(), u"file:///Users/moi/Mes%20Documents/a%23b%3F%C3%A9.txt"_s);
    EXPECT_EQ(fichier.cheminFichier(), u"/Users/moi/Mes Documents/a#b?é.txt"_s);
    EXPECT_EQ(fichier.requeteEncodee(), std::nullopt);
    EXPECT_TRUE(fichier.estFichier());
    EXPECT_EQ(Adresse::analyser(fichier.texte()), fichier);

    EXPECT_EQ(Adresse::depuisChemin(u"/Applications/Notes.app/"_s).texte(), u"file:///Applications/Notes.app/"_s);
    EXPECT_EQ(Adresse::depuisChemin(u"/Applications/Notes.app"_s, Adresse::Dossier::oui).texte(),
              u"file:///Applications/Notes.app/"_s);
    EXPECT_EQ(Adresse::depuisChemin(u"/Applications/Notes.app//"_s, Adresse::Dossier::non).texte(),
              u"file:///Applications/Notes.app"_s);
    EXPECT_EQ(Adresse::depuisChemin(u"/Applications/Notes.app"_s).cheminFichier(), u"/Applications/Notes.app"_s);
    // Deux barres en tête ne deviennent pas un hôte.
    const Adresse double_ = Adresse::depuisChemin(u"//serveur/x"_s);
    EXPECT_EQ(double_.hote(), std::nullopt);
    EXPECT_EQ(double_.cheminFichier(), u"//serveur/x"_s);
}

TEST(Adresse, ComposeDesPartiesEncodees)
{
    const auto modele = Adresse::analyser(u"HTTPS://u:p@Exemple.com:8080/cherche?q=x#f"_s);
    ASSERT_TRUE(modele);
    EXPECT_EQ(Adresse::composer(modele->parties()), modele);

    Adresse::Parties accueil = modele->parties();
    accueil.utilisateur.reset();
    accueil.motDePasse.reset();
    accueil.requete.reset();
    accueil.fragment.reset();
    accueil.chemin = u"/"_s;
    const auto composee = Adresse::composer(accueil);
    ASSERT_TRUE(composee);
    EXPECT_EQ(composee->texte(), u"HTTPS://Exemple.com:8080/"_s);

    // Ce qui ne peut pas s'écrire, ou une composante mal encodée, ne donne rien.
    Adresse::Parties cheminRelatif = accueil;
    cheminRelatif.chemin = u"relatif"_s;
    EXPECT_EQ(Adresse::composer(cheminRelatif), std::nullopt);
    Adresse::Parties sansHote;
    sansHote.chemin = u"//x"_s;
    EXPECT_EQ(Adresse::composer(sansHote), std::nullopt);
    Adresse::Parties malEncodee = accueil;
    malEncodee.requete = u"a b"_s;
    EXPECT_EQ(Adresse::composer(malEncodee), std::nullopt);
    Adresse::Parties schemaFaux = accueil;
    schemaFaux.schema = u"1http"_s;
    EXPECT_EQ(Adresse::composer(schemaFaux), std::nullopt);
    EXPECT_EQ(Adresse::composer(Adresse::Parties{}), std::nullopt);

    // Sans schéma ni hôte, un « : » du premier segment est encodé.
    Adresse::Parties relatif;
    relatif.chemin = u"a:b/c:d"_s;
    const auto relative = Adresse::composer(relatif);
    ASSERT_TRUE(relative);
    EXPECT_EQ(relative->texte(), u"a%3Ab/c:d"_s);
    EXPECT_EQ(relative->schema(), std::nullopt);
}

TEST(Adresse, MinusculesSurLeSchemaEtLHoteSeulement)
{
    const auto adresse = Adresse::analyser(u"HTTPS://Moi@WWW.Ex%C3%89.COM:80/Chemin?Q=A#F"_s);
    ASSERT_TRUE(adresse);
    EXPECT_EQ(adresse->enMinuscules().texte(), u"https://Moi@www.ex%C3%89.com:80/Chemin?Q=A#F"_s);
    EXPECT_EQ(adresse->enMinuscules().hote(), u"www.exÉ.com"_s);
}

TEST(Adresse, EncodeEtDecodeLesPourcents)
{
    EXPECT_EQ(Adresse::encoder(u"café & co+/~"_s, Adresse::Jeu::nonReserves), u"caf%C3%A9%20%26%20co%2B%2F~"_s);
    EXPECT_EQ(Adresse::encoder(u"a=b&c d?/"_s, Adresse::Jeu::elementRequete), u"a%3Db%26c%20d?/"_s);
    EXPECT_EQ(Adresse::encoder(u"a=b&c"_s, Adresse::Jeu::requete), u"a=b&c"_s);
    EXPECT_EQ(Adresse::encoder(u"/a b:c"_s, Adresse::Jeu::chemin), u"/a%20b:c"_s);

    EXPECT_EQ(Adresse::decoder(u"caf%C3%a9"_s), u"café"_s);
    EXPECT_EQ(Adresse::decoder(u"sans"_s), u"sans"_s);
    // Une marque d'ordre en tête reste un caractère.
    EXPECT_EQ(Adresse::decoder(u"%EF%BB%BFa"_s), u"\uFEFFa"_s);
    for (const QString &faux : {u"%"_s, u"%4"_s, u"%zz"_s, u"%C3"_s, u"%C0%AF"_s, u"%ED%A0%80"_s})
        EXPECT_EQ(Adresse::decoder(faux), std::nullopt) << faux.toStdString();
}

TEST(Adresse, EgaliteEtHachageParLeTexte)
{
    const Adresse vide;
    EXPECT_EQ(vide.texte(), u""_s);
    EXPECT_EQ(vide.cheminEncode(), u""_s);
    EXPECT_EQ(vide.schema(), std::nullopt);
    EXPECT_EQ(vide.hote(), std::nullopt);

    const auto a = Adresse::analyser(u"https://h.fr/x"_s);
    const auto b = Adresse::analyser(u"https://h.fr/x"_s);
    const auto c = Adresse::analyser(u"https://H.fr/x"_s);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(*a, *b);
    EXPECT_NE(*a, *c);
    EXPECT_EQ(qHash(*a), qHash(*b));
    const QSet<Adresse> ensemble = {*a, *b, *c};
    EXPECT_EQ(ensemble.size(), 2);
}

TEST(Adresse, VersQUrlGardeLeTexte)
{
    const auto adresse = Adresse::analyser(u"https://exemple.com/a b?q=%C3%A9"_s);
    ASSERT_TRUE(adresse);
    const QUrl url = adresse->versQUrl();
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(url.toString(QUrl::FullyEncoded), adresse->texte());
    EXPECT_EQ(Adresse::depuisChemin(u"/tmp/a b"_s).versQUrl().toLocalFile(), u"/tmp/a b"_s);
}
