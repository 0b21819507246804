// Analyse d'adresses sur des textes quelconques : jamais de plantage, et ce qui est rendu se
// relit à l'identique.
#include "CorvaneCore/Fondations/Adresse.h"
#include "CorvaneCore/Pages/AdressesSensibles.h"
#include "CorvaneCore/Pages/ElementPage.h"
#include "CorvaneCore/Pages/PagesWeb.h"
#include "Verifier.h"

#include <cstdint>
#include <cstdlib>

using namespace corvane;

namespace {

// Takes one address, however it was obtained, and holds it to the round-trip rules below; calls
// cast to void have their result dropped and are run only to see that they return.
void parcourir(const Adresse &adresse)
{
    // Le texte rendu est de l'ASCII imprimable, sans espace.
    for (const QChar c : adresse.texte())
        verifier(c.unicode() > 0x20 && c.unicode() < 0x7F);

    const std::optional<Adresse> relue = Adresse::analyser(adresse.texte());
    // Presence is tested first, so the dereferences never touch an empty optional. Equal addresses
    // must also hash alike, or hashed containers would miss them.
    verifier(relue.has_value() && *relue == adresse && qHash(*relue) == qHash(adresse));

    (void)adresse.schema();
    (void)adresse.utilisateur();
    (void)adresse.utilisateurEncode();
    (void)adresse.motDePasse();
    (void)adresse.motDePasseEncode();
    (void)adresse.hote();
    (void)adresse.hoteEncode();
    (void)adresse.port();
    (void)adresse.chemin();
    (void)adresse.cheminEncode();
    (void)adresse.cheminFichier();
    (void)adresse.requete();
    (void)adresse.requeteEncodee();
    (void)adresse.fragment();
    (void)adresse.fragmentEncode();
    (void)adresse.versQUrl();

    // Composing may yield nothing, which is accepted; a composed address need only parse again,
    // not equal the one it came from.
    if (const std::optional<Adresse> composee = Adresse::composer(adresse.parties()))
        verifier(Adresse::analyser(composee->texte()).has_value());
    const Adresse minuscules = adresse.enMinuscules();
    // An empty optional never equals a value, so a failed parse fails this check too.
    verifier(Adresse::analyser(minuscules.texte()) == minuscules);

    (void)PagesWeb::cle(adresse);
    (void)PagesWeb::site(adresse);
    (void)PagesWeb::adresseAffichee(adresse);
    (void)PagesWeb::estOuvrable(adresse);
    (void)AdressesSensibles::porteUnSecret(adresse);
    // The same page is passed twice below, so merging meets a duplicate.
    const ElementPage page(adresse, adresse.texte(), 1, 1, std::nullopt, false);
    (void)page.titreAffiche();
    (void)ElementPage::fusionner({page, page});
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *donnees, std::size_t taille)
{
    // 4096 bytes still run; 4097 are skipped.
    if (taille > 4096)
        return 0;
    // Invalid UTF-8 becomes replacement characters, so arbitrary bytes still give a text.
    const QString texte = QString::fromUtf8(reinterpret_cast<const char *>(donnees), static_cast<qsizetype>(taille));

    (void)Adresse::decoder(texte);
    (void)Adresse::encoder(texte, Adresse::Jeu::elementRequete);
    (void)AdressesSensibles::segmentDeConnexion(texte);
    (void)PagesWeb::sansParametres(texte);
    (void)PagesWeb::estHoteValide(texte, taille % 2 == 0);
    if (const std::optional<Adresse> tapee = PagesWeb::adresseTapee(texte))
        parcourir(*tapee);
    if (const std::optional<Adresse> adresse = Adresse::analyser(texte))
        parcourir(*adresse);
    // No optional here: even text both parsers refuse reaches the checks as a path.
    parcourir(Adresse::depuisChemin(texte));
    return 0;
}
