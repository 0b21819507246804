/*
 * Answers, for one search result, what the bar writes, draws and does. Each kind of result held by
 * the variant `resultat.cas` has its own specialization of static members, with no state of its
 * own; two small bases give the answers that several kinds share. The functions of `GenresBarre`
 * visit the variant, and `GenreDe` turns the type of the active case into its specialization, to
 * which the call is passed. Actions work through the `ModeleBarre` they are handed. Those that
 * close the bar themselves first take what they need from the case.
 */
#include "Corvane/Barre/GenresBarre.h"

#include "Corvane/Assistant/TextesAssistant.h"
#include "Corvane/Barre/CommandesSysteme.h"
#include "Corvane/Barre/ModeleBarre.h"
#include "Corvane/Barre/PiedsBarre.h"
#include "Corvane/Barre/Vues/StyleBarre.h"
#include "Corvane/Raccourcis/OuvrirRaccourci.h"
#include "Corvane/Socle/DossierAbrege.h"
#include "CorvaneCore/Classement/Calcul.h"
#include "CorvaneCore/Clavier/NomsTouches.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "CorvaneCore/Pages/PagesWeb.h"

#include <QFileInfo>
#include <QPointer>

#include <type_traits>
#include <variant>

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

namespace StyleBarre = vues::StyleBarre;

// Le séparateur décimal de la langue de l'interface ; la virgule quand elle n'en a pas.
QString separateurDecimal()
{
    const QString point = Localisation::partagee().locale().decimalPoint();
    return point.isEmpty() ? u","_s : point;
}

// Ctrl+V : coller dans l'application où l'on revient.
QString collerAilleurs()
{
    constexpr quint16 codeToucheV = 9;
    return NomsTouches::libelle({codeToucheV, Raccourci::Modificateurs::commande, u"v"_s},
                                NomsTouches::Contexte::barre);
}

// Joins the caps of the Return key with « + », so a key drawn as several caps still reads as one
// label inside a sentence; a single cap gets no sign.
QString retour()
{
    return TouchesBarre::capuchons(ToucheSpeciale::retour).join(u'+');
}

// Serves the report lines, which are built from fixed text. The title of a web search has its
// quotation marks inside the translated sentence instead, so a language can change them there.
QString guillemets(const QString &texte)
{
    return u"« "_s + texte + u" »"_s;
}

// One tile for everything that leads to the web: the main drawing of a web search, and the
// replacement for pages and address shortcuts when the desktop gives no icon.
Tuile tuileWeb()
{
    return {u"globe"_s, 15, StyleBarre::bleu};
}

// Decides which shortcuts have a place to show in the file manager. The other kinds make
// `emplacement` answer nothing, although they may still have an address to open.
bool versUnFichier(const RaccourciPerso &raccourci)
{
    return raccourci.genre == RaccourciPerso::Genre::appli || raccourci.genre == RaccourciPerso::Genre::fichier;
}

} // namespace

namespace detail {

// Les genres qui n'ont ni emplacement ni adresse ouverte.
struct SansLieu
{
    // The `auto` parameter makes this a template, so the same member accepts whichever case type
    // the visitor passes. Nothing is virtual: the call is resolved at compile time through the
    // specialization that inherits it.
    static std::optional<Adresse> emplacement(const auto &) { return std::nullopt; }
    static std::optional<Adresse> adresseOuverte(const auto &) { return std::nullopt; }
};

// Ceux que Retour exécute toujours, même venus en tête sans être choisis.
struct SansChoixAttendu
{
    // A kind that needs a real test does without this base and writes its own `attendUnChoix`, as
    // commands do.
    static bool attendUnChoix(const auto &, const QString &) { return false; }
};

} // namespace detail

// The request to the assistant. It is the one kind drawn with the badge, so its tile, icon and
// replacement are all empty, and the one for which the footer doesn't offer the assistant, since
// Return already sends the request there.
template <>
struct GenreBarre<Resultat::CasAgent> : detail::SansLieu, detail::SansChoixAttendu
{
    using Cas = Resultat::CasAgent;
    static QString titre(const Cas &cas) { return TextesAssistant::demander(cas.agent); }
    static QString sousTitre(const Cas &cas, bool, const QString &) { return cas.demande; }
    static constexpr bool pastille = true;
    static std::optional<Tuile> tuile(const Cas &) { return std::nullopt; }
    static QIcon image(const Cas &, Icones &) { return {}; }
    static std::optional<Tuile> sansImage(const Cas &) { return std::nullopt; }
    static QString actionPrincipale(const Cas &, bool) { return Localisation::texte(u"Envoyer"); }
    static constexpr bool proposeLAssistant = false;
    static void executer(ModeleBarre &barre, const Resultat &, const Cas &cas, const std::function<void()> &)
    {
        // Unlike the kinds that close the bar, this one only hands the request to the model, and
        // reads nothing from the case afterwards.
        barre.demander(cas.demande);
    }
    static QString ligneEssai(const Cas &cas, const LigneEssai &)
    {
        // An agent without a name is reported under the translated default. With no name and the
        // request « bonjour », the French line reads: agent : Votre assistant ← « bonjour ».
        const QString nom = cas.agent.nom.value_or(Localisation::texte(u"Votre assistant"));
        return u"agent : "_s + nom + u" ← "_s + guillemets(cas.demande);
    }
};

// A personal shortcut, with the text typed for it in `requete`. That text shapes the title, the
// subtitle, the name of the action and the address opened, so these members must all be given the
// same one.
template <>
struct GenreBarre<Resultat::CasRaccourci> : detail::SansChoixAttendu
{
    using Cas = Resultat::CasRaccourci;
    static QString titre(const Cas &cas) { return cas.raccourci.titreAffiche(cas.requete); }
    static QString sousTitre(const Cas &cas, bool, const QString &)
    {
        return sousTitreBarre(cas.raccourci, cas.requete);
    }
    static constexpr bool pastille = false;
    static std::optional<Tuile> tuile(const Cas &) { return std::nullopt; }
    static QIcon image(const Cas &cas, Icones &icones) { return iconeBarre(cas.raccourci, icones); }
    // Sans icône du bureau, un raccourci vers une adresse prend le symbole de la recherche sur le web.
    static std::optional<Tuile> sansImage(const Cas &cas)
    {
        if (cas.raccourci.genre == RaccourciPerso::Genre::adresse)
            return tuileWeb();
        return std::nullopt;
    }
    static QString actionPrincipale(const Cas &cas, bool)
    {
        // Both conditions count: a search shortcut with nothing typed for it has nothing to look
        // for yet, so its action is named « Ouvrir », like that of any other shortcut.
        if (cas.raccourci.estRecherche() && !cas.requete.isEmpty())
            return Localisation::texte(u"Chercher");
        return Localisation::texte(u"Ouvrir");
    }
    static constexpr bool proposeLAssistant = true;
    static std::optional<Adresse> emplacement(const Cas &cas)
    {
        // The place is that of the application or file itself, so the typed request is not passed
        // on here, whereas `adresseOuverte` passes it to get the address really opened.
        if (!versUnFichier(cas.raccourci))
            return std::nullopt;
        return cas.raccourci.url(u"");
    }
    static std::optional<Adresse> adresseOuverte(const Cas &cas) { return cas.raccourci.url(cas.requete); }
    static void executer(ModeleBarre &barre, const Resultat &resultat, const Cas &cas, const std::function<void()> &)
    {
        // The opening is an argument, so it is started before `direLOuverture` runs and receives
        // its outcome. `siRefus` goes to the opener to deal with a refusal. Both are given the
        // whole result, not only the case.
        barre.direLOuverture(
            resultat,
            OuvrirRaccourci::ouvrir(cas.raccourci, cas.requete, barre.services_.espace, barre.siRefus(resultat)),
            "raccourci ouvert", true);
    }
    static QString ligneEssai(const Cas &cas, const LigneEssai &ligne)
    {
        QString texte =
            u"raccourci : "_s + cas.raccourci.mot + u" ("_s + RaccourciPerso::valeurBrute(cas.raccourci.genre) + u")"_s;
        if (!cas.requete.isEmpty())
            texte += u" ← "_s + guillemets(cas.requete);
        // The address is worked out only when the report asks for it. A shortcut that yields none
        // writes « ? », so the arrow is still followed by something.
        if (ligne.adresses) {
            const std::optional<Adresse> adresse = cas.raccourci.url(cas.requete);
            texte += u" → "_s + (adresse ? adresse->texte() : u"?"_s);
        }
        return texte;
    }
};

// A snippet to paste. The accessibility flag changes only the wording, « Coller » or « Copier »;
// `executer` takes the same path in both situations and leaves the text to `collerTexteRapide`.
template <>
struct GenreBarre<Resultat::CasTexteRapide> : detail::SansLieu, detail::SansChoixAttendu
{
    using Cas = Resultat::CasTexteRapide;
    static QString titre(const Cas &cas)
    {
        return Localisation::texte(u"Coller le texte rapide %1").arg(cas.texte.mot);
    }
    // Sans accessibilité, choisir un texte rapide le copie seulement.
    static QString sousTitre(const Cas &cas, bool accessibilite, const QString &)
    {
        if (accessibilite)
            return cas.texte.apercu();
        // The three values go into a single `arg` call, which replaces them in one pass. With
        // chained calls, a « %2 » inside the user's own snippet would be taken for a placeholder
        // and filled with the key label.
        return Localisation::texte(u"%1 · %2 copie, puis %3 pour coller")
            .arg(cas.texte.apercu(), retour(), collerAilleurs());
    }
    static constexpr bool pastille = false;
    static std::optional<Tuile> tuile(const Cas &) { return Tuile{u"text.cursor"_s, 14, StyleBarre::indigo}; }
    static QIcon image(const Cas &, Icones &) { return {}; }
    static std::optional<Tuile> sansImage(const Cas &) { return std::nullopt; }
    static QString actionPrincipale(const Cas &, bool accessibilite)
    {
        return accessibilite ? Localisation::texte(u"Coller") : Localisation::texte(u"Copier");
    }
    static constexpr bool proposeLAssistant = true;
    static void executer(ModeleBarre &barre, const Resultat &, const Cas &cas, const std::function<void()> &)
    {
        // The copy comes before the close because `cas` is only a reference into the result: from
        // there on, nothing depends on that result still existing. The close comes before the
        // paste because the text is meant for the application one returns to.
        const TexteRapide texteRapide = cas.texte;
        barre.fermerBarre();
        barre.entourage_.collerTexteRapide(texteRapide);
    }
    static QString ligneEssai(const Cas &cas, const LigneEssai &) { return u"texte rapide : "_s + cas.texte.mot; }
};

// A calculation. The title, the copied text and the report all format the same value with the same
// separator, so what is pasted is what was displayed; a change to one must be made to the others.
template <>
struct GenreBarre<Resultat::CasCalcul> : detail::SansLieu, detail::SansChoixAttendu
{
    using Cas = Resultat::CasCalcul;
    static QString titre(const Cas &cas) { return Calcul::formater(cas.valeur, separateurDecimal()); }
    static QString sousTitre(const Cas &, bool, const QString &)
    {
        return Localisation::texte(u"%1 pour copier le résultat").arg(retour());
    }
    static constexpr bool pastille = false;
    static std::optional<Tuile> tuile(const Cas &) { return Tuile{u"equal"_s, 15, StyleBarre::orange}; }
    static QIcon image(const Cas &, Icones &) { return {}; }
    static std::optional<Tuile> sansImage(const Cas &) { return std::nullopt; }
    static QString actionPrincipale(const Cas &, bool) { return Localisation::texte(u"Copier"); }
    static constexpr bool proposeLAssistant = true;
    static void executer(ModeleBarre &barre, const Resultat &, const Cas &cas, const std::function<void()> &)
    {
        // Copying comes first, while the case can still be read; after the close, nothing uses it.
        barre.copier(Calcul::formater(cas.valeur, separateurDecimal()));
        qCInfo(Journal::barre, "calcul copié");
        barre.fermerBarre();
    }
    static QString ligneEssai(const Cas &cas, const LigneEssai &)
    {
        return u"calcul : "_s + Calcul::formater(cas.valeur, separateurDecimal());
    }
};

// A system command. It is the one kind here that can refuse to run when it merely comes first,
// hence the missing `SansChoixAttendu`, and the one that uses `retenir`.
template <>
struct GenreBarre<Resultat::CasCommande> : detail::SansLieu
{
    using Cas = Resultat::CasCommande;
    static QString titre(const Cas &cas) { return cas.commande.titre; }
    static QString sousTitre(const Cas &cas, bool, const QString &) { return cas.commande.sousTitre; }
    static constexpr bool pastille = false;
    // The symbol comes with the command rather than being fixed here, so a new command must bring
    // one that the bar knows how to trace.
    static std::optional<Tuile> tuile(const Cas &cas) { return Tuile{cas.commande.symbole, 14, StyleBarre::sarcelle}; }
    static QIcon image(const Cas &, Icones &) { return {}; }
    static std::optional<Tuile> sansImage(const Cas &) { return std::nullopt; }
    static QString actionPrincipale(const Cas &, bool) { return Localisation::texte(u"Lancer"); }
    static constexpr bool proposeLAssistant = true;
    // Une commande qui n'est là que parce qu'elle vient en tête : certaines veulent un choix explicite.
    static bool attendUnChoix(const Cas &cas, const QString &texte)
    {
        // The typed text goes along with the identifier, so the answer can differ for the same
        // command from one input to another.
        return CommandesSysteme::attendUnChoix(cas.commande.identifiant, texte);
    }
    // Le choix d'une commande se retient une fois la commande prise en charge, et seulement pour certaines.
    static void executer(ModeleBarre &barre, const Resultat &, const Cas &cas, const std::function<void()> &retenir)
    {
        // Copied before the close, since the log, the retention test and the execution all need it
        // afterwards.
        const QString identifiant = cas.commande.identifiant;
        barre.fermerBarre();
        qCInfo(Journal::barre, "commande : %s", qUtf8Printable(identifiant));
        // It starts as a function that does nothing, not as an empty `std::function`, which would
        // throw when called: whoever receives it can call it without a test. For a command that
        // may be retained, it becomes a copy of `retenir`, so it can still be called after this
        // method has returned.
        std::function<void()> apres = [] {};
        if (CommandesSysteme::estRetenable(identifiant))
            apres = retenir;
        barre.entourage_.executerCommande(identifiant, std::move(apres));
    }
    static QString ligneEssai(const Cas &cas, const LigneEssai &ligne)
    {
        const ElementCommande &commande = cas.commande;
        // With `identifiants`, the line is the title, the subtitle and the identifier in
        // parentheses, without the « commande : » prefix of the short form.
        if (ligne.identifiants)
            return commande.titre + u" : "_s + commande.sousTitre + u" ("_s + commande.identifiant + u')';
        return u"commande : "_s + commande.titre;
    }
};

// An installed application. It is started with `lancerAppli` rather than opened as an address, so
// it has a place but no opened address, and a refusal is announced from its title.
template <>
struct GenreBarre<Resultat::CasAppli> : detail::SansChoixAttendu
{
    using Cas = Resultat::CasAppli;
    static QString titre(const Cas &cas) { return cas.appli.titre; }
    static QString sousTitre(const Cas &, bool, const QString &) { return Localisation::texte(u"Application"); }
    static constexpr bool pastille = false;
    static std::optional<Tuile> tuile(const Cas &) { return std::nullopt; }
    static QIcon image(const Cas &cas, Icones &icones) { return icones.appli(cas.appli.url); }
    static std::optional<Tuile> sansImage(const Cas &) { return std::nullopt; }
    static QString actionPrincipale(const Cas &, bool) { return Localisation::texte(u"Ouvrir"); }
    static constexpr bool proposeLAssistant = true;
    static std::optional<Adresse> emplacement(const Cas &cas) { return cas.appli.url; }
    static std::optional<Adresse> adresseOuverte(const Cas &) { return std::nullopt; }
    static void executer(ModeleBarre &barre, const Resultat &, const Cas &cas, const std::function<void()> &)
    {
        // The copy outlives the close and provides both the address to launch and the title that
        // the callback keeps.
        const ElementAppli appli = cas.appli;
        barre.fermerBarre();
        // The answer may come once the model is gone. `QPointer` then becomes null, where a
        // captured reference would dangle; the title is captured by value for the same reason.
        QPointer<ModeleBarre> moi(&barre);
        barre.services_.espace.lancerAppli(appli.url, [moi, titre = appli.titre](const std::optional<QString> &erreur) {
            if (!erreur) {
                qCInfo(Journal::barre, "appli ouverte : %s", qUtf8Printable(titre));
                return;
            }
            // The refusal is logged even without a model; only the message to the user needs one.
            qCCritical(Journal::barre, "ouverture de l'appli refusée : %s", qUtf8Printable(*erreur));
            if (moi)
                moi->entourage_.lancementImpossible(titre);
        });
    }
    static QString ligneEssai(const Cas &cas, const LigneEssai &) { return u"appli : "_s + cas.appli.titre; }
};

// A file of the user. The same address is its place, what Return opens, and the source of the
// folder written under its name.
template <>
struct GenreBarre<Resultat::CasFichier> : detail::SansChoixAttendu
{
    using Cas = Resultat::CasFichier;
    static QString titre(const Cas &cas) { return cas.fichier.nom; }
    static QString sousTitre(const Cas &cas, bool, const QString &maison)
    {
        return dossierAbrege(cas.fichier.url, maison);
    }
    static constexpr bool pastille = false;
    static std::optional<Tuile> tuile(const Cas &) { return std::nullopt; }
    static QIcon image(const Cas &cas, Icones &icones) { return icones.fichier(cas.fichier); }
    static std::optional<Tuile> sansImage(const Cas &) { return std::nullopt; }
    static QString actionPrincipale(const Cas &, bool) { return Localisation::texte(u"Ouvrir"); }
    static constexpr bool proposeLAssistant = true;
    static std::optional<Adresse> emplacement(const Cas &cas) { return cas.fichier.url; }
    static std::optional<Adresse> adresseOuverte(const Cas &cas) { return cas.fichier.url; }
    static void executer(ModeleBarre &barre, const Resultat &resultat, const Cas &cas, const std::function<void()> &)
    {
        barre.direLOuverture(resultat, barre.services_.espace.ouvrir(cas.fichier.url, barre.siRefus(resultat)),
                             "fichier ouvert");
    }
    // Le rapport ne dit d'un fichier de l'utilisateur que son extension.
    static QString ligneEssai(const Cas &cas, const LigneEssai &ligne)
    {
        // The witness folder is looked for anywhere in the path, not only at its start. An empty
        // `dossierTemoins` is found in each path, so the caller must fill it for names to be
        // masked.
        const QString chemin = cas.fichier.url.cheminFichier();
        const QFileInfo fichier(chemin);
        if (chemin.contains(ligne.dossierTemoins))
            return u"fichier témoin : "_s + fichier.fileName();
        // `suffix` gives what follows the last dot, without that dot: « archive.tar.gz » is
        // written « (nom masqué) .gz ». A name without an extension leaves only the dot.
        return u"fichier : (nom masqué) ."_s + fichier.suffix();
    }
};

// A web page already known, favourite or visited. It has an address to open but no place in the
// file manager, and borrows the icon of the default browser, or the globe if there is none.
template <>
struct GenreBarre<Resultat::CasPage> : detail::SansChoixAttendu
{
    using Cas = Resultat::CasPage;
    static QString titre(const Cas &cas) { return cas.page.titreAffiche(); }
    static QString sousTitre(const Cas &cas, bool, const QString &)
    {
        const QString adresse = PagesWeb::adresseAffichee(cas.page.url);
        if (cas.page.favori)
            return Localisation::texte(u"Favori · %1").arg(adresse);
        return adresse;
    }
    static constexpr bool pastille = false;
    static std::optional<Tuile> tuile(const Cas &) { return std::nullopt; }
    static QIcon image(const Cas &, Icones &icones) { return icones.navigateurParDefaut(); }
    static std::optional<Tuile> sansImage(const Cas &) { return tuileWeb(); }
    static QString actionPrincipale(const Cas &, bool) { return Localisation::texte(u"Ouvrir"); }
    static constexpr bool proposeLAssistant = true;
    static std::optional<Adresse> emplacement(const Cas &) { return std::nullopt; }
    static std::optional<Adresse> adresseOuverte(const Cas &cas) { return cas.page.url; }
    static void executer(ModeleBarre &barre, const Resultat &resultat, const Cas &cas, const std::function<void()> &)
    {
        barre.direLOuverture(resultat, barre.services_.espace.ouvrir(cas.page.url, barre.siRefus(resultat)),
                             "page web ouverte");
    }
    static QString ligneEssai(const Cas &cas, const LigneEssai &)
    {
        // The report keeps to the site and leaves out the title and the full address. A favourite
        // visited three times gives the site followed by « (favori), 3 visites »; with zero
        // visits, the count is left out.
        QString ligne = u"page : "_s + PagesWeb::site(cas.page.url);
        if (cas.page.favori)
            ligne += u" (favori)"_s;
        if (cas.page.visites >= 1)
            ligne += u", "_s + QString::number(cas.page.visites) + u" visites"_s;
        return ligne;
    }
};

// The search on the web for the typed text. The address is already in the case, so nothing is
// built here: the title shows `requete`, and Return opens `adresse`.
template <>
struct GenreBarre<Resultat::CasWeb> : detail::SansChoixAttendu
{
    using Cas = Resultat::CasWeb;
    static QString titre(const Cas &cas) { return Localisation::texte(u"Chercher « %1 » sur le web").arg(cas.requete); }
    static QString sousTitre(const Cas &, bool, const QString &)
    {
        return Localisation::texte(u"Dans le navigateur par défaut");
    }
    static constexpr bool pastille = false;
    static std::optional<Tuile> tuile(const Cas &) { return tuileWeb(); }
    static QIcon image(const Cas &, Icones &) { return {}; }
    static std::optional<Tuile> sansImage(const Cas &) { return std::nullopt; }
    static QString actionPrincipale(const Cas &, bool) { return Localisation::texte(u"Chercher"); }
    static constexpr bool proposeLAssistant = true;
    static std::optional<Adresse> emplacement(const Cas &) { return std::nullopt; }
    static std::optional<Adresse> adresseOuverte(const Cas &cas) { return cas.adresse; }
    // L'issue d'une recherche sur le web ne se journalise pas ; un refus se dit tout de même.
    static void executer(ModeleBarre &barre, const Resultat &resultat, const Cas &cas, const std::function<void()> &)
    {
        barre.direLOuverture(resultat, barre.services_.espace.ouvrir(cas.adresse, barre.siRefus(resultat)), nullptr);
    }
    static QString ligneEssai(const Cas &cas, const LigneEssai &)
    {
        // Only the host is reported, neither the request nor the rest of the address; an address
        // without a host gives « ? ».
        return u"web : "_s + cas.adresse.hoteEncode().value_or(u"?"_s);
    }
};

namespace {

// In the visitors, `decltype(c)` is a reference to a constant case. Without this stripping, it
// would name the general template, which has no definition, and nothing would compile.
template <typename Cas>
using GenreDe = GenreBarre<std::remove_cvref_t<Cas>>;

} // namespace

namespace GenresBarre {

// `std::visit` wants the same return type for every kind, which is why members that answer nothing
// still declare their full type. It throws if the variant has lost its value.
QString titre(const Resultat &resultat)
{
    return std::visit([](const auto &c) { return GenreDe<decltype(c)>::titre(c); }, resultat.cas);
}

// Each kind takes from these arguments what concerns it: `accessibilite` changes only the subtitle
// of snippets, `maison` only that of files.
QString sousTitre(const Resultat &resultat, bool accessibilite, const QString &maison)
{
    return std::visit([&](const auto &c) { return GenreDe<decltype(c)>::sousTitre(c, accessibilite, maison); },
                      resultat.cas);
}

// The answer is a constant of the specialization: the case serves only for its type, and its
// content is not read.
bool pastille(const Resultat &resultat)
{
    return std::visit([](const auto &c) { return GenreDe<decltype(c)>::pastille; }, resultat.cas);
}

std::optional<Tuile> tuile(const Resultat &resultat)
{
    return std::visit([](const auto &c) { return GenreDe<decltype(c)>::tuile(c); }, resultat.cas);
}

// Kinds drawn with a tile or the badge return a null icon without asking `icones` for anything.
QIcon image(const Resultat &resultat, Icones &icones)
{
    return std::visit([&](const auto &c) { return GenreDe<decltype(c)>::image(c, icones); }, resultat.cas);
}

// To be consulted when `image` gave a null icon. Only pages and address shortcuts have an answer;
// the others leave the choice to the caller.
std::optional<Tuile> sansImage(const Resultat &resultat)
{
    return std::visit([](const auto &c) { return GenreDe<decltype(c)>::sansImage(c); }, resultat.cas);
}

QString actionPrincipale(const Resultat &resultat, bool accessibilite)
{
    return std::visit([&](const auto &c) { return GenreDe<decltype(c)>::actionPrincipale(c, accessibilite); },
                      resultat.cas);
}

bool proposeLAssistant(const Resultat &resultat)
{
    return std::visit([](const auto &c) { return GenreDe<decltype(c)>::proposeLAssistant; }, resultat.cas);
}

// Only commands look at the text; the other kinds answer no.
bool attendUnChoix(const Resultat &resultat, const QString &texte)
{
    return std::visit([&](const auto &c) { return GenreDe<decltype(c)>::attendUnChoix(c, texte); }, resultat.cas);
}

std::optional<Adresse> emplacement(const Resultat &resultat)
{
    return std::visit([](const auto &c) { return GenreDe<decltype(c)>::emplacement(c); }, resultat.cas);
}

std::optional<Adresse> adresseOuverte(const Resultat &resultat)
{
    return std::visit([](const auto &c) { return GenreDe<decltype(c)>::adresseOuverte(c); }, resultat.cas);
}

// The case passed along is a reference inside `resultat`, so the two go together, and the result
// must live until the call returns. Only commands use `retenir`; a caller can't count on it being
// called for the other kinds.
void executer(ModeleBarre &barre, const Resultat &resultat, const std::function<void()> &retenir)
{
    std::visit([&](const auto &c) { GenreDe<decltype(c)>::executer(barre, resultat, c, retenir); }, resultat.cas);
}

QString ligneEssai(const Resultat &resultat, const LigneEssai &ligne)
{
    return std::visit([&](const auto &c) { return GenreDe<decltype(c)>::ligneEssai(c, ligne); }, resultat.cas);
}

} // namespace GenresBarre

} // namespace corvane
