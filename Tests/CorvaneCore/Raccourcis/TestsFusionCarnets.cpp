#include <gtest/gtest.h>

#include "CorvaneCore/Fondations/JSONEncoder.h"
#include "CorvaneCore/Raccourcis/FusionCarnets.h"
#include "CorvaneCore/Raccourcis/PartageCarnet.h"
#include "CorvaneCore/Raccourcis/RecherchesPretes.h"

#include <QRandomGenerator>
#include <QSet>

#include <algorithm>
#include <ostream>

using namespace corvane;
using namespace Qt::StringLiterals;
using namespace corvane::SynchroRaccourcis;
using Genre = RaccourciPerso::Genre;

namespace {

// Pads the number to twelve digits in the last group, so uid(7) ends in 000000000007. Smaller
// numbers give smaller identifiers, which the tie-breaks rely on, and the helpers that print
// identifiers read the number back from that group.
QUuid uid(int n)
{
    return QUuid::fromString(u"00000000-0000-4000-8000-%1"_s.arg(n, 12, 10, QChar(u'0')));
}

// Reads an ISO date; the Z at the end of the texts used here makes it UTC, so results do not
// depend on the time zone of the machine.
QDateTime le(const char *texte)
{
    return QDateTime::fromString(QString::fromUtf8(texte), Qt::ISODate);
}

// Without a date the shortcut counts as undated, and it then yields to a dated one. The title
// follows the word given here; a test that changes the word afterwards keeps the old title.
RaccourciPerso adresse(int id, const QString &mot, const QString &cible, std::optional<QDateTime> date = {})
{
    return RaccourciPerso{uid(id), mot, u"Titre "_s + mot, Genre::adresse, cible, true, std::nullopt, date};
}

CarnetPartage autre(const QString &nom, QList<RaccourciPerso> raccourcis, QList<MarqueSuppression> supprimes = {},
                    QStringList prets = {}, QMap<QString, QString> paquets = {})
{
    // The packages come third in this constructor but last in the helper, because few tests need
    // them.
    return CarnetPartage(nom, std::move(raccourcis), std::move(paquets), std::move(supprimes), std::move(prets));
}

CarnetRaccourcis carnet(QList<RaccourciPerso> raccourcis, QList<MarqueSuppression> supprimes = {},
                        QStringList prets = {})
{
    // The constructor takes the shortcuts and the offered names; the marks have to be set
    // afterwards.
    CarnetRaccourcis c(std::move(raccourcis), std::move(prets));
    c.supprimes = std::move(supprimes);
    return c;
}

// Ce Mac : « /Users/moi », en français ; seuls les chemins listés existent.
struct Ici
{
    QSet<QString> presents;
    QHash<QString, QString> applis; // paquet → chemin

    // The callbacks capture this object, so the context must not outlive it. The default Ici that
    // fusion receives is a temporary, but it lasts until the merge has returned its result.
    ContexteMac contexte() const
    {
        // The last lookup answers nothing, whatever it is asked.
        return ContexteMac{
            u"/Users/moi"_s,
            LangueInterface::fr,
            [this](const QString &chemin) { return presents.contains(chemin); },
            [this](const QString &paquet) -> std::optional<QString> {
                // Looked up explicitly because value() would give an empty string for an unknown
                // package, which is not the same answer as no path.
                if (applis.contains(paquet))
                    return applis.value(paquet);
                return std::nullopt;
            },
            [](const QString &) -> std::optional<QString> { return std::nullopt; },
        };
    }
};

// Un carnet lisible dans les messages d'échec : un raccourci par ligne, puis les marques.
std::string decrire(const CarnetRaccourcis &carnet)
{
    QString texte;
    // Position 25 skips the opening brace and the first four groups, leaving the twelve digits in
    // which uid writes its number.
    for (const RaccourciPerso &r : carnet.raccourcis)
        texte += u"\n  "_s + r.id.toString().mid(25, 12) + u' ' + r.mot + u" | "_s + r.titre + u" | "_s +
                 RaccourciPerso::valeurBrute(r.genre) + u" | "_s + r.cible + (r.actif ? u""_s : u" éteint"_s) +
                 u" | "_s + r.pret.value_or(u"-"_s) + u" | "_s +
                 (r.modifieLe ? r.modifieLe->toString(Qt::ISODate) : u"-"_s);
    for (const MarqueSuppression &m : carnet.supprimes)
        texte += u"\n  marque "_s + m.id.toString().mid(25, 12) + u' ' + m.cle.value_or(u"(sans clé)"_s) + u' ' +
                 m.le.toString(Qt::ISODate);
    return (texte + u"\n  prêts : "_s + carnet.pretsProposes.join(u", ")).toStdString();
}

// A fixed present, so that the age of the marks, and with it the outcome of each merge, does not
// change from one day to the next.
const QDateTime maintenant = le("2024-06-01T12:00:00Z");

CarnetRaccourcis fusion(const CarnetRaccourcis &local, const QList<CarnetPartage> &autres, const Ici &ici = {})
{
    return fusionner(local, autres, u"Ce Mac"_s, ici.contexte(), maintenant);
}

QStringList mots(const QList<RaccourciPerso> &raccourcis)
{
    QStringList liste;
    for (const RaccourciPerso &r : raccourcis)
        liste.append(r.mot);
    return liste;
}

// La recherche prête `pret`, telle qu'offerte dans une langue, sous un identifiant donné.
RaccourciPerso pret(const QString &pret, int id, LangueInterface langue = LangueInterface::fr)
{
    // The loop works on copies since the identifier is replaced. The fixed number lets a test
    // place the same search, in any offered language, on several Macs under different identifiers.
    for (RaccourciPerso r : RecherchesPretes::toutes(langue)) {
        if (r.pret == pret) {
            r.id = uid(id);
            return r;
        }
    }
    // An unknown name gives a default shortcut without failing here; the test that uses it has to
    // notice.
    return {};
}

// Sums up a book as “name:number”. The last three characters of an identifier ending in 021} are
// 21}, and without the brace they give 21, so numbers above 99 would be cut. An ordinary shortcut
// shows a dash as its name.
QStringList pretsTenus(const CarnetPartage &carnet)
{
    QStringList liste;
    for (const RaccourciPerso &r : carnet.raccourcis)
        liste.append(r.pret.value_or(u"-"_s) + u':' + QString::number(r.id.toString().right(3).remove(u'}').toInt()));
    return liste;
}

} // namespace

TEST(FusionCarnets, PasseAvant)
{
    // Each variant below differs from this one in a single respect, so each row of the table
    // isolates one rule: the date, then the content, then the identifier.
    const RaccourciPerso tot = adresse(1, u"gh"_s, u"https://a.fr"_s, le("2024-05-01T10:00:00Z"));
    RaccourciPerso tard = tot;
    tard.modifieLe = le("2024-05-01T10:00:01Z");
    RaccourciPerso sansDate = tot;
    sansDate.modifieLe.reset();
    RaccourciPerso autreMot = tot;
    autreMot.mot = u"ga"_s;
    const RaccourciPerso autreId = adresse(2, u"gh"_s, u"https://a.fr"_s, tot.modifieLe);

    // The main pairs are tried in both directions, and two identical shortcuts give false: the
    // relation has to be strict, as a sort requires.
    struct Cas
    {
        const char *nom;
        RaccourciPerso a, b;
        bool attendu;
    } const cas[] = {
        {"plus récent", tard, tot, true},
        {"plus ancien", tot, tard, false},
        {"date contre aucune", tot, sansDate, true},
        {"aucune contre date", sansDate, tot, false},
        {"même seconde, mot plus petit", autreMot, tot, true},
        {"même seconde, mot plus grand", tot, autreMot, false},
        {"même seconde, identifiant plus petit", tot, autreId, true},
        {"identiques", tot, tot, false},
    };
    for (const Cas &c : cas)
        EXPECT_EQ(passeAvant(c.a, c.b), c.attendu) << c.nom;
}

TEST(FusionCarnets, DepartagerLesMots)
{
    // gh et GH se disputent gh ; gh 2 est déjà pris, le perdant reçoit donc 3 après son propre mot.
    const RaccourciPerso gh = adresse(1, u"gh"_s, u"https://a.fr"_s, le("2024-05-01T10:00:00Z"));
    const RaccourciPerso GH = adresse(2, u"GH"_s, u"https://b.fr"_s, le("2024-05-02T10:00:00Z"));
    const RaccourciPerso gh2 = adresse(3, u"gh 2"_s, u"https://c.fr"_s);
    // The result comes back by precedence and not in the order given: GH of 2 May, gh of 1 May,
    // then the undated one. “gh 2” ranks last and still blocks the number 2, so words already held
    // count before suffixes are handed out.
    const QList<RaccourciPerso> resultat = departagerLesMots({gh2, gh, GH});
    EXPECT_EQ(mots(resultat), (QStringList{u"GH"_s, u"gh 3"_s, u"gh 2"_s}));
    // Being renamed leaves the date alone; a new date would make the shortcut look freshly edited
    // and let it win later merges.
    EXPECT_EQ(resultat[1].modifieLe, gh.modifieLe);
    EXPECT_EQ(resultat[1].id, gh.id);

    // Accents et casse pliés : « Dépôt » et « depot » sont le même mot.
    const QList<RaccourciPerso> plies =
        departagerLesMots({adresse(4, u"Dépôt"_s, u"https://d.fr"_s), adresse(5, u"depot"_s, u"https://e.fr"_s)});
    EXPECT_EQ(mots(plies), (QStringList{u"Dépôt"_s, u"depot 2"_s}));
}

TEST(FusionCarnets, RecherchesPretesDepassees)
{
    // A ready-made search the user has edited carries a date, while the untouched copies from pret
    // have none.
    RaccourciPerso wikiModifie = pret(u"wikipedia"_s, 20);
    wikiModifie.titre = u"Ma Wikipédia"_s;
    wikiModifie.modifieLe = le("2024-05-01T10:00:00Z");
    // Switched off but undated: the state alone has to distinguish it from an untouched copy.
    RaccourciPerso mapsEteint = pret(u"maps"_s, 21);
    mapsEteint.actif = false;
    RaccourciPerso mapsEteintAilleurs = pret(u"maps"_s, 31);
    mapsEteintAilleurs.actif = false;

    // An untouched copy goes when another book holds an edited or switched-off one, or lists the
    // name as offered without holding it, which counts as a deletion. Book B without amazon in
    // either list proves nothing, so A keeps its copy. A difference of language alone is not an
    // edit. With a single book nothing is removed, even if it lists a search it no longer holds.
    struct Cas
    {
        const char *nom;
        QList<CarnetPartage> carnets;
        // One list per book, in the order of the books, in the notation of pretsTenus; an empty
        // list means that the book has lost its copy.
        QList<QStringList> restants;
    } const cas[] = {
        {"deux copies intactes",
         {autre(u"A"_s, {pret(u"google"_s, 1)}), autre(u"B"_s, {pret(u"google"_s, 2)})},
         {{u"google:1"_s}, {u"google:2"_s}}},
        {"modifiée sur B",
         {autre(u"A"_s, {pret(u"wikipedia"_s, 1)}), autre(u"B"_s, {wikiModifie}),
          autre(u"C"_s, {pret(u"wikipedia"_s, 3, LangueInterface::de)})},
         {{}, {u"wikipedia:20"_s}, {}}},
        {"éteinte sur B",
         {autre(u"A"_s, {pret(u"maps"_s, 1)}), autre(u"B"_s, {mapsEteint}), autre(u"C"_s, {mapsEteintAilleurs})},
         {{}, {u"maps:21"_s}, {u"maps:31"_s}}},
        {"supprimée sur B",
         {autre(u"A"_s, {pret(u"amazon"_s, 1)}), autre(u"B"_s, {}, {}, {u"amazon"_s}),
          autre(u"C"_s, {pret(u"amazon"_s, 3)}, {}, {u"amazon"_s})},
         {{}, {}, {}}},
        {"ni offerte ni tenue", {autre(u"A"_s, {pret(u"amazon"_s, 1)}), autre(u"B"_s, {})}, {{u"amazon:1"_s}, {}}},
        {"changée de langue seulement",
         {autre(u"A"_s, {pret(u"wikipedia"_s, 1)}), autre(u"B"_s, {pret(u"wikipedia"_s, 2, LangueInterface::en)})},
         {{u"wikipedia:1"_s}, {u"wikipedia:2"_s}}},
        {"un seul carnet",
         {autre(u"A"_s, {mapsEteint, pret(u"google"_s, 1)}, {}, {u"amazon"_s})},
         {{u"maps:21"_s, u"google:1"_s}}},
        {"datée jamais retirée",
         {autre(u"A"_s, {wikiModifie}), autre(u"B"_s, {[&] {
                                                  // A second edited copy with another identifier and a
                                                  // later date. Both must stay at this stage, since
                                                  // only untouched copies are removed.
                                                  RaccourciPerso r = wikiModifie;
                                                  r.id = uid(22);
                                                  r.modifieLe = le("2024-05-02T10:00:00Z");
                                                  return r;
                                              }()})},
         {{u"wikipedia:20"_s}, {u"wikipedia:22"_s}}},
    };
    for (const Cas &c : cas) {
        const QList<CarnetPartage> resultat = sansPretsDepassees(c.carnets);
        // Books are expected to stay in the result even when emptied, because the indexes below
        // pair each one with its original.
        ASSERT_EQ(resultat.size(), c.carnets.size()) << c.nom;
        for (qsizetype i = 0; i < resultat.size(); ++i) {
            EXPECT_EQ(pretsTenus(resultat[i]), c.restants[i]) << c.nom << ", carnet " << i;
            // The offered names must survive the removal of the shortcut, as they are what shows
            // other books that a search was deleted.
            EXPECT_EQ(resultat[i].pretsProposes, c.carnets[i].pretsProposes) << c.nom;
            EXPECT_EQ(resultat[i].nomMac, c.carnets[i].nomMac) << c.nom;
        }
    }
}

TEST(FusionCarnets, LaVersionLaPlusRecenteGagnePartout)
{
    const RaccourciPerso ici = adresse(1, u"doc"_s, u"https://ici.fr"_s, le("2024-05-01T10:00:00Z"));
    RaccourciPerso laBas = ici;
    laBas.cible = u"https://labas.fr"_s;
    laBas.modifieLe = le("2024-05-01T10:05:00Z");
    // The same pair is merged twice with the roles swapped: the version of 10:05 wins whether it
    // is local or comes from B, so being local gives no advantage.
    EXPECT_EQ(fusion(carnet({ici}), {autre(u"B"_s, {laBas})}).raccourcis, QList{laBas});
    EXPECT_EQ(fusion(carnet({laBas}), {autre(u"B"_s, {ici})}).raccourcis, QList{laBas});

    // Même seconde : le plus petit contenu, ici le mot « aa » avant « doc ».
    RaccourciPerso memeSeconde = ici;
    memeSeconde.mot = u"aa"_s;
    EXPECT_EQ(fusion(carnet({ici}), {autre(u"B"_s, {memeSeconde})}).raccourcis, QList{memeSeconde});
}

TEST(FusionCarnets, SuppressionsContreModifications)
{
    // Modified at 09:00, an hour before the mark, so the local copy falls in all three rows and
    // only the date of B's version decides the outcome.
    const RaccourciPerso local = adresse(1, u"doc"_s, u"https://doc.fr"_s, le("2024-05-20T09:00:00Z"));
    const MarqueSuppression marque{uid(1), cle(local), le("2024-05-20T10:00:00Z")};
    struct Cas
    {
        const char *nom;
        const char *modifieSurB;
        bool revient;
    } const cas[] = {
        {"modifié après la suppression", "2024-05-20T10:05:00Z", true},
        {"modifié avant", "2024-05-20T09:55:00Z", false},
        {"modifié à la même seconde", "2024-05-20T10:00:00Z", false},
    };
    for (const Cas &c : cas) {
        RaccourciPerso surB = local;
        surB.titre = u"Doc de B"_s;
        surB.modifieLe = le(c.modifieSurB);
        const CarnetRaccourcis resultat = fusion(carnet({local}), {autre(u"A"_s, {}, {marque}), autre(u"B"_s, {surB})});
        EXPECT_EQ(resultat.raccourcis, c.revient ? QList{surB} : QList<RaccourciPerso>{}) << c.nom;
        // The mark stays even when the shortcut has come back, so an older copy on a Mac that
        // merges later is still stopped.
        EXPECT_EQ(resultat.supprimes, QList{marque}) << c.nom;
    }
}

TEST(FusionCarnets, AgeDesMarques)
{
    // Undated, so it cannot outlive a mark by being more recent: whether it stays depends on the
    // age of the mark alone.
    const RaccourciPerso r = adresse(1, u"doc"_s, u"https://doc.fr"_s);
    // After 91 days the mark is dropped and no longer deletes anything. At exactly 90 days it
    // still holds, so the limit is inclusive.
    const MarqueSuppression vieille{uid(1), std::nullopt, maintenant.addSecs(-91 * 86400)};
    const MarqueSuppression limite{uid(1), std::nullopt, maintenant.addSecs(-90 * 86400)};
    // A mark an hour ahead, as from a Mac whose clock runs fast, still counts.
    const MarqueSuppression future{uid(1), std::nullopt, maintenant.addSecs(3600)};

    const CarnetRaccourcis apresVieille = fusion(carnet({r}, {vieille}), {autre(u"B"_s, {r})});
    EXPECT_EQ(apresVieille.raccourcis, QList{r});
    EXPECT_TRUE(apresVieille.supprimes.isEmpty());

    const CarnetRaccourcis apresLimite = fusion(carnet({r}), {autre(u"B"_s, {r}, {limite})});
    EXPECT_TRUE(apresLimite.raccourcis.isEmpty());
    EXPECT_EQ(apresLimite.supprimes, QList{limite});

    EXPECT_TRUE(fusion(carnet({r}), {autre(u"B"_s, {}, {future})}).raccourcis.isEmpty());
}

TEST(FusionCarnets, LaDerniereMarqueDUnIdentifiantCompte)
{
    // Un autre raccourci (autre identifiant) de même clé K : seule la marque qui compte peut l'emporter par clé.
    const RaccourciPerso jumeau = adresse(2, u"doc"_s, u"https://doc.fr"_s, le("2024-05-20T08:00:00Z"));
    const QString k = cle(jumeau);
    // This mark concerns identifier 1, so it can reach the twin, identifier 2, through the key
    // alone. The twin dates from 08:00 and would fall to it.
    const MarqueSuppression avecCle{uid(1), k, le("2024-05-20T10:00:00Z")};
    const MarqueSuppression sansCleApres{uid(1), std::nullopt, le("2024-05-20T11:00:00Z")};
    const MarqueSuppression sansCleMemeSeconde{uid(1), std::nullopt, le("2024-05-20T10:00:00Z")};

    // The later mark for identifier 1 has no key and replaces the earlier one entirely; the key is
    // not carried over, so the twin stays.
    const CarnetRaccourcis plusTard =
        fusion(carnet({jumeau}), {autre(u"A"_s, {}, {avecCle}), autre(u"B"_s, {}, {sansCleApres})});
    EXPECT_EQ(plusTard.raccourcis, QList{jumeau});
    EXPECT_EQ(plusTard.supprimes, QList{sansCleApres});

    // At the same second the mark with a key is kept, in whichever order the two are listed.
    // Without such a rule the result would depend on the order of reading.
    for (const auto &ordre : {QList{avecCle, sansCleMemeSeconde}, QList{sansCleMemeSeconde, avecCle}}) {
        const CarnetRaccourcis memeSeconde = fusion(carnet({jumeau}), {autre(u"A"_s, {}, ordre)});
        EXPECT_TRUE(memeSeconde.raccourcis.isEmpty());
        EXPECT_EQ(memeSeconde.supprimes, QList{avecCle});
    }
}

TEST(FusionCarnets, UneSuppressionParCleAtteintLesCopiesDesAutres)
{
    // Word and address differ from those of B in case and in the final slash, and the identifiers
    // differ too, so the key alone can link the two.
    const RaccourciPerso surA = adresse(1, u"Doc"_s, u"https://Doc.fr/"_s, le("2024-05-01T10:00:00Z"));
    const MarqueSuppression marque{surA.id, cle(surA), le("2024-05-20T10:00:00Z")};
    RaccourciPerso surB = adresse(2, u"doc"_s, u"HTTPS://doc.fr"_s, le("2024-05-19T10:00:00Z"));
    // The rest of the test means nothing if the keys differ, hence an assertion that stops it
    // here.
    ASSERT_EQ(cle(surB), cle(surA));
    EXPECT_TRUE(fusion(carnet({}, {marque}), {autre(u"B"_s, {surB})}).raccourcis.isEmpty());
    // One day after the mark instead of one day before: the same shortcut now survives, so a
    // deletion by key compares dates as a deletion by identifier does.
    surB.modifieLe = le("2024-05-21T10:00:00Z");
    EXPECT_EQ(fusion(carnet({}, {marque}), {autre(u"B"_s, {surB})}).raccourcis, QList{surB});
}

TEST(FusionCarnets, UnMemeRaccourciCreeDeuxFoisDevientUn)
{
    // Le même fichier sous le dossier personnel de chaque Mac : même clé.
    RaccourciPerso ici{uid(9),
                       u"plan"_s,
                       u"Plan"_s,
                       Genre::fichier,
                       u"/Users/moi/Documents/plan.pdf"_s,
                       true,
                       std::nullopt,
                       le("2024-05-01T10:00:00Z")};
    // Another identifier, another case for the word and another account in the path. The key
    // ignores these last two, and the later date gives this copy precedence.
    RaccourciPerso laBas{uid(3),
                         u"Plan"_s,
                         u"Plan de B"_s,
                         Genre::fichier,
                         u"/Users/elle/Documents/plan.pdf"_s,
                         true,
                         std::nullopt,
                         le("2024-05-02T10:00:00Z")};
    const RaccourciPerso avant = adresse(5, u"zz"_s, u"https://zz.fr"_s);
    Ici mac;
    // Only the path under the local account is declared present, which is where the target from B
    // has to end up.
    mac.presents.insert(u"/Users/moi/Documents/plan.pdf"_s);
    const CarnetRaccourcis resultat = fusion(carnet({avant, ici}), {autre(u"B"_s, {laBas})}, mac);
    ASSERT_EQ(resultat.raccourcis.size(), 2);
    // The unrelated shortcut keeps the first place and the merged one follows it, where the local
    // copy stood.
    EXPECT_EQ(resultat.raccourcis[0], avant);
    const RaccourciPerso &un = resultat.raccourcis[1];
    // The identifier and title are those of the copy from B, but the target is rewritten from
    // /Users/elle to /Users/moi.
    EXPECT_EQ(un.id, uid(3));
    EXPECT_EQ(un.titre, u"Plan de B"_s);
    EXPECT_EQ(un.cible, u"/Users/moi/Documents/plan.pdf"_s);
}

TEST(FusionCarnets, DeuxRaccourcisDUnMemeMot)
{
    const RaccourciPerso ancien = adresse(1, u"gh"_s, u"https://github.com"_s, le("2024-05-01T10:00:00Z"));
    const RaccourciPerso recent = adresse(2, u"gh"_s, u"https://gitlab.com"_s, le("2024-05-02T10:00:00Z"));
    // Both starting positions are tried, the older shortcut local and then the newer one. Their
    // targets differ, so they stay two shortcuts and just the word is in dispute.
    for (const auto &[local, autres] :
         {std::pair{carnet({ancien}), QList{recent}}, std::pair{carnet({recent}), QList{ancien}}}) {
        const CarnetRaccourcis resultat = fusion(local, {autre(u"B"_s, autres)});
        ASSERT_EQ(resultat.raccourcis.size(), 2);
        // Looked up by identifier, because the order follows the local book and so changes from
        // one round to the other.
        const auto gagnant = std::find_if(resultat.raccourcis.begin(), resultat.raccourcis.end(),
                                          [](const RaccourciPerso &r) { return r.id == uid(2); });
        const auto perdant = std::find_if(resultat.raccourcis.begin(), resultat.raccourcis.end(),
                                          [](const RaccourciPerso &r) { return r.id == uid(1); });
        EXPECT_EQ(gagnant->mot, u"gh"_s);
        EXPECT_EQ(perdant->mot, u"gh 2"_s);
        EXPECT_EQ(resultat.raccourcis.first().id, local.raccourcis.first().id); // l'ordre local d'abord
    }
}

TEST(FusionCarnets, CiblesAdapteesACeMac)
{
    // The table of packages is keyed by the identifier as the JSON encoder writes it, so the text
    // is built with that same encoder.
    const QString uuidAppli = JSONEncoder::uuid(uid(1)).toString();
    const RaccourciPerso appli{uid(1), u"notes"_s,   u"Notes"_s,  Genre::appli, u"/Autres/Notes.app"_s,
                               true,   std::nullopt, std::nullopt};
    const RaccourciPerso fichier{uid(2), u"cv"_s,      u"CV"_s,     Genre::fichier, u"/Users/elle/cv.pdf"_s,
                                 true,   std::nullopt, std::nullopt};
    // Has no entry in the table of packages, so nothing can lead to a local application and its
    // path has to stay as received.
    const RaccourciPerso sansPaquet{uid(3), u"calc"_s,    u"Calc"_s,   Genre::appli, u"/Autres/Calc.app"_s,
                                    true,   std::nullopt, std::nullopt};
    Ici mac;
    mac.presents.insert(u"/Users/moi/cv.pdf"_s);
    mac.applis.insert(u"fr.pimlet.notes"_s, u"/Applications/Notes.app"_s);
    const CarnetRaccourcis resultat = fusion(
        carnet({}), {autre(u"B"_s, {appli, fichier, sansPaquet}, {}, {}, {{uuidAppli, u"fr.pimlet.notes"_s}})}, mac);
    // Read back by word, since the order of the result is not the subject here. Notes is found
    // through its package, and the file through the personal folder, /Users/elle/cv.pdf becoming
    // /Users/moi/cv.pdf.
    QHash<QString, QString> cibles;
    for (const RaccourciPerso &r : resultat.raccourcis)
        cibles.insert(r.mot, r.cible);
    EXPECT_EQ(cibles.value(u"notes"_s), u"/Applications/Notes.app"_s);
    EXPECT_EQ(cibles.value(u"cv"_s), u"/Users/moi/cv.pdf"_s);
    EXPECT_EQ(cibles.value(u"calc"_s), u"/Autres/Calc.app"_s);
}

TEST(FusionCarnets, RecherchePreteDansLaLangueDeCeMac)
{
    const RaccourciPerso anglaise = pret(u"wikipedia"_s, 7, LangueInterface::en);
    // The search arrives untouched in English. The merge must put title and target in the local
    // language yet keep identifier 7, so that all Macs go on speaking of the same shortcut.
    const CarnetRaccourcis resultat = fusion(carnet({}), {autre(u"B"_s, {anglaise}, {}, {u"wikipedia"_s})});
    ASSERT_EQ(resultat.raccourcis.size(), 1);
    const RaccourciPerso francaise = pret(u"wikipedia"_s, 7, LangueInterface::fr);
    EXPECT_EQ(resultat.raccourcis[0].titre, francaise.titre);
    EXPECT_EQ(resultat.raccourcis[0].cible, francaise.cible);
    EXPECT_EQ(resultat.raccourcis[0].id, uid(7));
}

TEST(FusionCarnets, OrdreSansCarnetLocal)
{
    // With no local order to follow, the result is sorted by word without regard to case: Zeta
    // comes last, although B lists it first and a capital sorts before small letters by character
    // code.
    const CarnetRaccourcis resultat = fusion(
        carnet({}), {autre(u"B"_s, {adresse(4, u"Zeta"_s, u"https://z.fr"_s), adresse(3, u"éte"_s, u"https://e.fr"_s)}),
                     autre(u"C"_s, {adresse(2, u"alpha"_s, u"https://a.fr"_s),
                                    adresse(1, u"ete"_s, u"https://e2.fr"_s, le("2024-01-01T00:00:00Z"))})});
    // « ete » et « éte » se plient pareil : le plus récent garde son mot, l'autre devient « éte 2 ».
    EXPECT_EQ(mots(resultat.raccourcis), (QStringList{u"alpha"_s, u"ete"_s, u"éte 2"_s, u"Zeta"_s}));
}

TEST(FusionCarnets, PretsProposesEtVersion)
{
    CarnetRaccourcis local = carnet({}, {}, {u"google"_s, u"youtube"_s});
    local.version = 1;
    CarnetPartage b = autre(u"B"_s, {}, {}, {u"youtube"_s, u"wikipedia"_s, u"amazon"_s});
    b.version = 0;
    const CarnetRaccourcis resultat = fusion(local, {b});
    // The local names come first in their own order, then the new ones sorted: amazon goes before
    // wikipedia, which B lists the other way round. Youtube, known on both sides, appears once.
    EXPECT_EQ(resultat.pretsProposes, (QStringList{u"google"_s, u"youtube"_s, u"amazon"_s, u"wikipedia"_s}));
    EXPECT_EQ(resultat.version, 1);
}

namespace {

// Un tirage d'un petit monde : peu de mots, de cibles et d'identifiants pour que tout se croise. Avec
// `motParCible`, le mot suit le genre et la cible : deux raccourcis de même mot plié ont la même clé, et
// aucun mot n'a à être départagé.
RaccourciPerso tirer(QRandomGenerator &hasard, bool motParCible)
{
    // Chosen to collide: gh and GH fold to the same word, as do dé and de, and “gh 2” is already
    // the name a loser of gh would receive.
    static const QStringList motsPossibles{u"gh"_s, u"GH"_s, u"doc"_s, u"dé"_s, u"de"_s, u"gh 2"_s, u"x"_s};
    // Les deux premières se valent une fois normalisées.
    static const QStringList ciblesPossibles{u"https://a.fr"_s, u"https://A.fr/"_s, u"https://b.fr/{query}"_s,
                                             u"https://c.fr"_s};
    const qsizetype cible = hasard.bounded(ciblesPossibles.size());
    RaccourciPerso r = adresse(int(hasard.bounded(12)) + 1, motsPossibles[hasard.bounded(motsPossibles.size())],
                               ciblesPossibles[cible]);
    // Targets 0 and 1 are equal once normalised, so max gives both the number 1 and their words
    // fold to “site 1”. Numbering them 0 and 1 would give two words for one target and break the
    // rule that the word follows the target.
    if (motParCible)
        r.mot = (hasard.bounded(2) ? u"Site "_s : u"site "_s) + QString::number(std::max<qsizetype>(cible, 1));
    // One in three becomes a file, and its word has to be replaced as well when words follow
    // targets.
    if (hasard.bounded(3) == 0) {
        const QString fichier = QString::number(hasard.bounded(3));
        r.genre = Genre::fichier;
        r.cible = u"/Users/quelquun/f"_s + fichier;
        if (motParCible)
            r.mot = u"fichier "_s + fichier;
    }
    // Three in four get a date, from zero to four whole hours before the fixed present. So few
    // values make equal dates frequent, which exercises the tie-breaks.
    if (hasard.bounded(4) != 0)
        r.modifieLe = maintenant.addSecs(-qint64(hasard.bounded(5)) * 3600);
    r.actif = hasard.bounded(5) != 0;
    // One in six is replaced outright by an untouched ready-made search, losing the date and state
    // drawn above.
    if (hasard.bounded(6) == 0)
        r = pret(hasard.bounded(2) ? u"google"_s : u"maps"_s, int(hasard.bounded(12)) + 1,
                 hasard.bounded(2) ? LangueInterface::en : LangueInterface::fr);
    return r;
}

CarnetPartage tirerCarnet(QRandomGenerator &hasard, const QString &nom, bool motParCible)
{
    CarnetPartage c = autre(nom, {});
    const int n = int(hasard.bounded(6));
    for (int i = 0; i < n; ++i)
        c.raccourcis.append(tirer(hasard, motParCible));
    for (int i = 0, m = int(hasard.bounded(3)); i < m; ++i) {
        // The shortcut to be deleted is drawn separately rather than taken from the book, so marks
        // meet shortcuts of any book by identifier or by key, by chance.
        const RaccourciPerso cible = tirer(hasard, motParCible);
        // Half of the marks carry a key. One in four is made 100 days older, which is past the
        // 90-day limit, so expired marks are drawn too.
        c.supprimes.append(MarqueSuppression{
            cible.id, hasard.bounded(2) ? std::optional(cle(cible)) : std::nullopt,
            maintenant.addSecs(-qint64(hasard.bounded(4)) * 3600 - (hasard.bounded(4) == 0 ? 100 * 86400 : 0))});
    }
    // Drawn without looking at the shortcuts, so a book may list a search it does not hold, which
    // counts as deleted, or hold one it does not list.
    if (hasard.bounded(2))
        c.pretsProposes = {u"google"_s};
    if (hasard.bounded(3) == 0)
        c.pretsProposes.append(u"maps"_s);
    return c;
}

struct Tirage
{
    CarnetRaccourcis local;
    QList<CarnetPartage> autres;
};

Tirage tirerMonde(quint32 graine, bool motParCible)
{
    // The generator starts from the seed alone, so the number printed in a failure message is
    // enough to draw that world again.
    QRandomGenerator hasard(graine);
    const CarnetPartage localPartage = tirerCarnet(hasard, u"Ce Mac"_s, motParCible);
    Tirage tirage{carnet(localPartage.raccourcis, localPartage.supprimes, localPartage.pretsProposes), {}};
    // At least one other book, which the rotation in the next test relies on when it steps past
    // the first element.
    for (int i = 0, n = 1 + int(hasard.bounded(4)); i < n; ++i)
        tirage.autres.append(tirerCarnet(hasard, u"Mac "_s + QString::number(i), motParCible));
    return tirage;
}

} // namespace

TEST(FusionCarnets, NeDependPasDeLOrdreDesAutres)
{
    // Both kinds of world are tried, since words in dispute occur in the first kind and are ruled
    // out in the second.
    for (const bool motParCible : {false, true}) {
        for (quint32 graine = 1; graine <= 300; ++graine) {
            const auto [local, autres] = tirerMonde(graine, motParCible);
            const CarnetRaccourcis reference = fusion(local, autres);
            QList<CarnetPartage> permutes = autres;
            // Reversed, then rotated by one: two further orders to compare with the reference.
            // With a single other book they are the same order.
            std::reverse(permutes.begin(), permutes.end());
            EXPECT_EQ(fusion(local, permutes), reference) << "graine " << graine << decrire(reference);
            std::rotate(permutes.begin(), permutes.begin() + 1, permutes.end());
            EXPECT_EQ(fusion(local, permutes), reference) << "graine " << graine << decrire(reference);

            // Folded words go into a set, which drops duplicates: equal sizes mean that no two
            // shortcuts of the result answer to the same word.
            QSet<QString> motsPlies;
            for (const RaccourciPerso &r : reference.raccourcis)
                motsPlies.insert(r.motNormalise());
            EXPECT_EQ(motsPlies.size(), reference.raccourcis.size()) << "graine " << graine;
        }
    }
}

// Le résultat est un point fixe : le refusionner avec lui-même, publié par un autre Mac, ne change rien.
// Les mots suivent les cibles : un mot départagé change la clé d'identité du raccourci, et la fusion suivante
// ne le reconnaît plus (il peut alors tomber sous une marque de suppression de sa nouvelle clé).
TEST(FusionCarnets, RefusionnerLeResultatNeChangeRien)
{
    Ici ici;
    for (quint32 graine = 1; graine <= 1000; ++graine) {
        const auto [local, autres] = tirerMonde(graine, true);
        const CarnetRaccourcis reference = fusion(local, autres);
        // The result meets its own published form under another name. Identifiers, dates and marks
        // are then the same on both sides, so any change would come from the merge itself.
        const CarnetRaccourcis encore = fusion(reference, {partage(reference, u"Autre Mac"_s, ici.contexte())}, ici);
        EXPECT_EQ(encore, reference) << "graine " << graine << "\npremière :" << decrire(reference)
                                     << "\nseconde :" << decrire(encore);
    }
}
