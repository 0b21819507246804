/*
 * Checks how ColleurTexte pastes a snippet in place of a typed word: it fills the clipboard, sends
 * one batch of key events, then gives the user's clipboard back. The key sequence is first tested
 * alone, as a pure function. The other tests use a simulated keyboard, clipboard and clock, so
 * delays pass only when a test advances the time. Tests that paste several times advance it
 * between turns, so that one restoration ends before the next paste begins.
 */
#include <gtest/gtest.h>

#include "Corvane/TextesRapides/ColleurTexte.h"
#include "CorvaneCore/Fondations/Journal.h"
#include "Plateforme/Simule/ClavierSimule.h"
#include "Plateforme/Simule/PressePapiersSimule.h"
#include "Plateforme/Simule/TempsVirtuel.h"

using namespace corvane;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using plateforme::ClavierSimule;
using plateforme::EvenementClavier;
using plateforme::EvenementEntree;
using Genre = plateforme::EvenementClavier::Genre;

namespace {

const QString typeTexte = plateforme::PressePapiersSysteme::typeTexte.toString();
constexpr quint32 marque = ColleurTexte::marqueSynthetique;
constexpr quint64 commande = ColleurTexte::drapeauCommande;

TexteRapide texteRapide(const QString &mot, const QString &texte)
{
    return TexteRapide{QUuid::createUuid(), mot, texte, true};
}

class Colleur : public testing::Test
{
protected:
    plateforme::TempsVirtuel temps;
    ClavierSimule clavier;
    plateforme::PressePapiersSimule presse;
    // The same virtual time fills both time parameters, so a single avancer moves everything the
    // paster measures or waits for. The simulated parts are declared above because the paster is
    // built on them.
    ColleurTexte colleur{clavier, presse, temps, temps};
    Journal::Capture journal;

    void SetUp() override
    {
        temps.avancer(10s);
        // Two formats, so that a restoration which kept only the plain text would be noticed.
        presse.ecrireCommeAutreAppli({{{typeTexte, u"Élise"_s.toUtf8()}, {u"public.html"_s, "<b>Élise</b>"}}});
    }
    // Une pression de l'utilisateur, tant de temps après maintenant (ou avant).
    void presserA(EvenementEntree::Genre genre, plateforme::Duree decalage)
    {
        // The press is dated from the current virtual time: at 10 s, an offset of 10 ms records
        // 10.010 s. Call it before advancing the clock.
        clavier.derniers.insert(genre, temps.depuisDemarrage() + decalage);
    }
    // An unreadable clipboard becomes an empty array, so the comparison fails cleanly instead of
    // reading an empty optional.
    QByteArray texteDuPresse() { return presse.lireCommeAutreAppli().value_or(QByteArray()); }
};

} // namespace

TEST(TouchesDuCollage, DepuisLaBarreQuatreTouchesCommandeV)
{
    // With no deletion and no move back, only the paste chord remains: modifier down, V pressed
    // and released under the command flag, then the modifier event with its flag cleared.
    EXPECT_EQ(ColleurTexte::touchesDuCollage(0, 9, 0), (QList<EvenementClavier>{
                                                           {Genre::modificateurs, 55, commande, marque},
                                                           {Genre::enfoncee, 9, commande, marque},
                                                           {Genre::relachee, 9, commande, marque},
                                                           {Genre::modificateurs, 55, 0, marque},
                                                       }));
}

TEST(TouchesDuCollage, EffacementsPuisCommandeVPuisReculs)
{
    const QList<EvenementClavier> touches = ColleurTexte::touchesDuCollage(4, 47, 3);
    // A press and a release per key: 4 deletions give 8 events, the chord gives 4 and 3 moves back
    // give 6, so 18 in all.
    ASSERT_EQ(touches.size(), 8 + 4 + 6);
    // Both loops start on an even index, 0 and 12, so even means pressed and odd means released in
    // each.
    for (qsizetype i = 0; i < 8; ++i)
        EXPECT_EQ(touches.at(i), (EvenementClavier{i % 2 ? Genre::relachee : Genre::enfoncee, 51, 0, marque}));
    EXPECT_EQ(touches.mid(8, 4), ColleurTexte::touchesDuCollage(0, 47, 0));
    for (qsizetype i = 12; i < touches.size(); ++i)
        EXPECT_EQ(touches.at(i), (EvenementClavier{i % 2 ? Genre::relachee : Genre::enfoncee, 123, 0, marque}));
}

TEST_F(Colleur, CollageAvecMarquesDuCurseurEtDuPressePapiers)
{
    const TexteRapide texte = texteRapide(u"/sig"_s, u"Merci {presse-papiers}{curseur}, à bientôt"_s);
    // The 4 is the length of "/sig", the typed word to delete. The last argument is the moment
    // after which a press or click counts as an interruption.
    ASSERT_TRUE(colleur.coller(texte, 4, temps.depuisDemarrage()));

    // « , à bientôt » : onze caractères derrière la marque du curseur.
    ASSERT_EQ(clavier.envois.size(), 1);
    // That makes 8 events to delete, 4 to paste and 22 to step back, sent as a single batch.
    EXPECT_EQ(clavier.envois.first(), ColleurTexte::touchesDuCollage(4, 9, 11));
    EXPECT_EQ(colleur.codeV(), 9);
    // The clipboard marker takes the text the user had copied, and the cursor marker vanishes,
    // leaving only moves to the left. Reading here also counts as the application's read, which
    // starts the quarter second.
    EXPECT_EQ(texteDuPresse(), u"Merci Élise, à bientôt"_s.toUtf8());
    // The duration is 0.0 ms because the virtual clock does not move during the paste.
    EXPECT_TRUE(journal.mentionne(u"texte rapide collé par Ctrl+V (envoi : 0.0 ms)"));
    // Rien de ce qui a été tapé ni collé ne va au journal.
    EXPECT_FALSE(journal.mentionne(u"Élise"));

    // Lu par l'application : le presse-papiers de l'utilisateur revient un quart de seconde après, entier.
    temps.avancer(250ms);
    EXPECT_EQ(PressePapiers::sauvegarder(presse),
              (ContenuPressePapiers{{{typeTexte, u"Élise"_s.toUtf8()}, {u"public.html"_s, "<b>Élise</b>"}}}));
}

TEST_F(Colleur, LeJournalNommeLeGesteQueLeClavierAEnvoye)
{
    using plateforme::GesteCollage;
    const struct
    {
        GesteCollage geste;
        const char16_t *ligne;
    } cas[] = {
        {GesteCollage::controleV, u"texte rapide collé par Ctrl+V"},
        {GesteCollage::controleMajV, u"texte rapide collé par Ctrl+Shift+V"},
        {GesteCollage::majInser, u"texte rapide collé par Shift+Insert"},
    };
    for (const auto &c : cas) {
        // One capture per turn, so the line written for an earlier gesture cannot satisfy this
        // one.
        Journal::Capture celuiCi;
        clavier.geste = c.geste;
        ASSERT_TRUE(colleur.coller(texteRapide(u"/rdv"_s, u"Rendez-vous"_s), 4, temps.depuisDemarrage()));
        EXPECT_TRUE(celuiCi.mentionne(c.ligne)) << nomGeste(c.geste);
        temps.avancer(3s);
    }
}

TEST_F(Colleur, UneTouchePlusDeCinqMillisecondesApresAbandonneEtRendAussitot)
{
    struct Cas
    {
        EvenementEntree::Genre genre;
        plateforme::Duree decalage;
        bool interrompt;
    };
    for (const Cas &cas :
         {Cas{EvenementEntree::Genre::toucheEnfoncee, 3ms, false},
          Cas{EvenementEntree::Genre::toucheEnfoncee, 10ms, true}, Cas{EvenementEntree::Genre::clicGauche, 10ms, true},
          Cas{EvenementEntree::Genre::clicDroit, 6ms, true}, Cas{EvenementEntree::Genre::autreClic, 6ms, true},
          Cas{EvenementEntree::Genre::clicGauche, -1s, false}}) {
        SCOPED_TRACE(static_cast<int>(cas.genre));
        clavier.derniers.clear();
        // A batch left by an earlier turn would make an abandoned paste look as if it had sent
        // keys.
        clavier.envois.clear();
        const plateforme::Duree depuis = temps.depuisDemarrage();
        // Measured from depuis, 3 ms is tolerated, 6 and 10 ms interrupt, and a click one second
        // earlier is ignored.
        presserA(cas.genre, cas.decalage);
        EXPECT_EQ(colleur.coller(texteRapide(u"/rdv"_s, u"Rendez-vous"_s), 4, depuis), !cas.interrompt);
        // An abandoned paste sends nothing at all, not even the deletions, so the typed word stays
        // as it was.
        EXPECT_EQ(clavier.envois.isEmpty(), cas.interrompt);
        if (cas.interrompt) {
            // Le presse-papiers est déjà rendu : rien à attendre.
            EXPECT_EQ(texteDuPresse(), u"Élise"_s.toUtf8());
            EXPECT_FALSE(colleur.pressePapiers().enCours());
            EXPECT_TRUE(journal.mentionne(u"texte rapide abandonné : frappe ou clic après le mot"));
        }
        temps.avancer(3s);
    }
}

TEST_F(Colleur, RefuseSansConfianceOuEnSaisieSecurisee)
{
    for (const bool securisee : {true, false}) {
        clavier.securisee = securisee;
        // Each turn closes one door only: secure input with trust granted, then no trust with
        // ordinary input. The two journal lines below tell them apart.
        clavier.confiance = securisee;
        const qint64 compte = presse.compteChangements();
        EXPECT_FALSE(colleur.coller(texteRapide(u"/rdv"_s, u"Rendez-vous"_s), 4, temps.depuisDemarrage()));
        EXPECT_TRUE(clavier.envois.isEmpty());
        // An unchanged count proves that the clipboard was not touched, which comparing contents
        // would miss if it had been written and then restored.
        EXPECT_EQ(presse.compteChangements(), compte);
        EXPECT_FALSE(colleur.codeV());
    }
    EXPECT_TRUE(journal.mentionne(u"texte rapide ignoré : saisie sécurisée"));
    EXPECT_TRUE(journal.mentionne(u"texte rapide non collé : Accessibilité manquante"));
}

TEST_F(Colleur, LaToucheDuVSuitLaDisposition)
{
    // The index in the table is the key code. Here code 9 yields "k" and code 47 yields "v", so a
    // fixed code would be caught.
    QList<QString> ailleurs = ClavierSimule::dispositionUS();
    ailleurs[9] = u"k"_s;
    ailleurs[47] = u"v"_s;
    struct Cas
    {
        std::optional<QList<QString>> table;
        std::optional<quint16> code;
    };
    for (const Cas &cas :
         {Cas{ClavierSimule::dispositionUS(), 9}, Cas{ClavierSimule::dispositionAZERTY(), 9}, Cas{ailleurs, 47},
          Cas{ClavierSimule::dispositionSansV(), std::nullopt}, Cas{std::nullopt, std::nullopt}}) {
        clavier.table = cas.table;
        EXPECT_EQ(colleur.codeDeLaTouche(u"v"), cas.code);
        // The code is cached by a paste; without forgetting it, the third layout would still be
        // pasted with 9 instead of 47.
        colleur.oublierCodeV();
        clavier.envois.clear();
        ASSERT_TRUE(colleur.coller(texteRapide(u"/rdv"_s, u"Rendez-vous"_s), 0, temps.depuisDemarrage()));
        // When no key yields "v", or there is no table, the search finds nothing but the paste
        // still goes out with code 9.
        EXPECT_EQ(clavier.envois.value(0), ColleurTexte::touchesDuCollage(0, cas.code.value_or(9), 0));
        temps.avancer(3s);
    }
    // Sur l'AZERTY, « a » est là où l'américain a « q » ; un caractère de deux unités n'est jamais trouvé.
    clavier.table = ClavierSimule::dispositionAZERTY();
    EXPECT_EQ(colleur.codeDeLaTouche(u"a"), 12);
    EXPECT_EQ(colleur.codeDeLaTouche(u"é"), 19);
    EXPECT_EQ(colleur.codeDeLaTouche(u""), std::nullopt);
}

TEST_F(Colleur, LaToucheDuVRestEnCacheJusquAuRafraichissement)
{
    ASSERT_TRUE(colleur.coller(texteRapide(u"/rdv"_s, u"Rendez-vous"_s), 0, temps.depuisDemarrage()));
    QList<QString> ailleurs = ClavierSimule::dispositionUS();
    ailleurs[9] = u"k"_s;
    ailleurs[47] = u"v"_s;
    clavier.table = ailleurs;
    temps.avancer(3s);
    ASSERT_TRUE(colleur.coller(texteRapide(u"/rdv"_s, u"Rendez-vous"_s), 0, temps.depuisDemarrage()));
    // Second batch, second event: the press of V. It still uses 9 although the table now places
    // "v" at 47.
    EXPECT_EQ(clavier.envois.value(1).value(1).code, 9);
    // Refreshing reads the table again at once, without waiting for another paste.
    colleur.rafraichirCodeV();
    EXPECT_EQ(colleur.codeV(), 47);
}

TEST_F(Colleur, CopierLaisseLeTexteEtTaitUnPressePapiersSecret)
{
    // The concealed type marks this clipboard as secret, so its marker expands to nothing and the
    // result is just "Signé : .".
    presse.ecrireCommeAutreAppli({{{typeTexte, "mot de passe"}, {u"org.nspasteboard.ConcealedType"_s, QByteArray()}}});
    colleur.copier(texteRapide(u"/sig"_s, u"Signé : {clipboard}{curseur}."_s));
    // Well past the delays of a paste: a copy is meant to stay, so nothing is restored, and no key
    // is sent.
    temps.avancer(5s);
    EXPECT_EQ(PressePapiers::sauvegarder(presse), (ContenuPressePapiers{{{typeTexte, u"Signé : ."_s.toUtf8()}}}));
    EXPECT_TRUE(clavier.envois.isEmpty());
    EXPECT_TRUE(journal.mentionne(u"texte rapide copié"));
}
