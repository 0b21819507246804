/*
 * Checks how a shortcut registration is tried, tried again and explained to the user. An exclusive
 * attempt and, if needed, a shared one reduce to a single outcome; a waiting shortcut is tried
 * again after a delay that depends on the occasion; two help records then carry the shortcut with
 * a fallback to offer. Statuses, times and the answer to whether a fallback is free are passed in,
 * so the tests can fix them and count the questions.
 */
#include "CorvaneCore/Clavier/AideRaccourciPartage.h"
#include "CorvaneCore/Clavier/AideRaccourciPris.h"
#include "CorvaneCore/Clavier/IssueRaccourci.h"
#include "CorvaneCore/Clavier/ReessaiRaccourci.h"
#include "Plateforme/Simule/TempsVirtuel.h"

#include <gtest/gtest.h>

#include <optional>

using namespace corvane;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using Mod = Raccourci::Modificateurs;
using Occasion = ReessaiRaccourci::Occasion;

namespace {

Raccourci combinaison(quint16 code, Mod modificateurs, std::optional<QString> caractere = std::nullopt)
{
    return Raccourci{code, modificateurs, std::move(caractere)};
}

const Raccourci optionEspace = Raccourci::parDefaut();
const Raccourci commandeEspace = Raccourci::commandeEspace();
const Raccourci controleK = combinaison(40, Mod::controle, u"k"_s);

} // namespace

TEST(IssueRaccourci, ClasseLesDeuxEssaisEtNeTenteLePartageQueSurUneTouchePrise)
{
    struct Cas
    {
        qint32 exclusif;
        qint32 partage;
        IssueRaccourci attendue;
        bool partageTente;
    };
    // Only -9878 from the exclusive attempt leads to the shared one. For {-9878, -50} the shared
    // status is the one reported, giving refuse(-50), whereas {-50, 0} stops at the first attempt
    // and its shared 0 is not read. A positive status such as 10 is a refusal too: success is 0
    // alone.
    const Cas cas[] = {
        {0, -9878, IssueRaccourci::enregistre(), false},  {-9878, 0, IssueRaccourci::partage(), true},
        {-9878, -9878, IssueRaccourci::dejaPris(), true}, {-9878, -50, IssueRaccourci::refuse(-50), true},
        {-50, 0, IssueRaccourci::refuse(-50), false},     {10, 0, IssueRaccourci::refuse(10), false},
    };
    for (const Cas &c : cas) {
        bool tente = false;
        const auto issue = IssueRaccourci::essayer([&] { return c.exclusif; },
                                                   [&] {
                                                       tente = true;
                                                       return c.partage;
                                                   });
        EXPECT_EQ(issue, c.attendue) << c.exclusif << " " << c.partage;
        EXPECT_EQ(tente, c.partageTente) << c.exclusif << " " << c.partage;
    }
}

TEST(IssueRaccourci, DitSiLaBarreSOuvreEtSeDecritPourLeJournal)
{
    EXPECT_TRUE(IssueRaccourci::enregistre().ouvreLaBarre());
    EXPECT_TRUE(IssueRaccourci::partage().ouvreLaBarre());
    EXPECT_FALSE(IssueRaccourci::dejaPris().ouvreLaBarre());
    EXPECT_FALSE(IssueRaccourci::refuse(-50).ouvreLaBarre());
    EXPECT_EQ(IssueRaccourci::enregistre().description(), u"enregistré"_s);
    EXPECT_EQ(IssueRaccourci::partage().description(), u"enregistré en partage (une autre appli l'écoute aussi)"_s);
    EXPECT_EQ(IssueRaccourci::dejaPris().description(), u"déjà pris par une autre appli"_s);
    EXPECT_EQ(IssueRaccourci::refuse(-9870).description(), u"refusé (statut -9870)"_s);
    EXPECT_NE(IssueRaccourci::refuse(-50), IssueRaccourci::refuse(-51));
}

TEST(ReessaiRaccourci, DitQuandEssayerSelonLOccasion)
{
    struct Cas
    {
        Occasion occasion;
        double ecart;
        bool attendu;
    };
    // The timer is due from 29 s after the last attempt and the other two occasions from 1 s, both
    // limits included. With an attempt at 100, the timer passes at 129.0 but not at 128.9.
    const Cas cas[] = {
        {Occasion::minuterie, 29.5, true},        {Occasion::minuterie, 29.0, true},
        {Occasion::minuterie, 28.9, false},       {Occasion::activation, 0.5, false},
        {Occasion::activation, 1.0, true},        {Occasion::ouvertureReglages, 0.99, false},
        {Occasion::ouvertureReglages, 1.0, true},
    };
    for (const Cas &c : cas) {
        ReessaiRaccourci reessai;
        reessai.noter(true, 100);
        EXPECT_EQ(reessai.doitEssayer(c.occasion, 100 + c.ecart), c.attendu)
            << ReessaiRaccourci::nom(c.occasion).toStdString() << " " << c.ecart;
    }
}

TEST(ReessaiRaccourci, NEssaieQuEnAttenteEtToujoursSansEssaiConnu)
{
    ReessaiRaccourci reessai;
    // A new object is not waiting, so even a time of 1000 gives no attempt.
    EXPECT_FALSE(reessai.doitEssayer(Occasion::activation, 1000));
    reessai.enAttente = true;
    // Waiting with no recorded attempt makes a try due at once, even at time 0, but leaves no next
    // time to compute.
    EXPECT_TRUE(reessai.doitEssayer(Occasion::activation, 0));
    EXPECT_FALSE(reessai.prochainEssai());

    reessai.noter(true, 10);
    // The planned time is 30 s after the attempt, 10 + 30 = 40, one second beyond the timer's 29 s
    // threshold, so a timer that fires slightly early is still accepted. The wait is what remains,
    // 40 - 25 = 15, and stops at 0 once the time has passed.
    EXPECT_EQ(reessai.prochainEssai(), 40.0);
    EXPECT_EQ(reessai.attente(25), 15.0);
    EXPECT_EQ(reessai.attente(50), 0.0);

    // Stopping clears the waiting flag but keeps the time of the last attempt; the next time and
    // the wait become empty and no attempt is due, even 90 s later.
    reessai.arreter();
    EXPECT_FALSE(reessai.enAttente);
    EXPECT_EQ(reessai.dernierEssai, 10.0);
    EXPECT_FALSE(reessai.prochainEssai());
    EXPECT_FALSE(reessai.attente(25));
    EXPECT_FALSE(reessai.doitEssayer(Occasion::minuterie, 100));
}

TEST(ReessaiRaccourci, NommeSesOccasionsEtCompteLeTempsDeLAppelantEnSecondes)
{
    EXPECT_EQ(ReessaiRaccourci::nom(Occasion::minuterie), u"minuterie"_s);
    EXPECT_EQ(ReessaiRaccourci::nom(Occasion::activation), u"activation"_s);
    EXPECT_EQ(ReessaiRaccourci::nom(Occasion::ouvertureReglages), u"ouvertureReglages"_s);

    plateforme::TempsVirtuel temps;
    const auto secondes = [&temps] { return ReessaiRaccourci::maintenant(temps.depuisDemarrage()); };
    temps.avancer(1500ms);
    EXPECT_EQ(secondes(), 1.5);
    // Pris à 1,5 s : la minuterie réessaie 29 s plus tard, pas avant.
    ReessaiRaccourci reessai;
    reessai.noter(true, secondes());
    // The clock reads 1.5 + 28.5 = 30.0, only 28.5 s after the attempt, and 1.5 s remain until
    // 31.5. The further 500 ms give 29.0 s, exactly on the threshold. These values are exact in
    // binary, so comparing doubles for equality holds.
    temps.avancer(28500ms);
    EXPECT_FALSE(reessai.doitEssayer(Occasion::minuterie, secondes()));
    EXPECT_EQ(reessai.attente(secondes()), 1.5);
    temps.avancer(500ms);
    EXPECT_TRUE(reessai.doitEssayer(Occasion::minuterie, secondes()));
}

TEST(AideRaccourciPris, ReconnaitLaRechercheDuSysteme)
{
    const auto libre = [](const Raccourci &) { return true; };
    EXPECT_EQ(AideRaccourciPris::pour(commandeEspace, optionEspace, controleK, libre).cause,
              AideRaccourciPris::Cause::siriOuSpotlight);
    // Same key code 49 as Command-Space, with Option added: the cause depends on the modifiers
    // too, not on the key alone.
    const auto commandeOptionEspace = combinaison(49, Mod::commande | Mod::option);
    EXPECT_EQ(AideRaccourciPris::pour(commandeOptionEspace, optionEspace, controleK, libre).cause,
              AideRaccourciPris::Cause::autre);
}

TEST(AideRaccourciPris, NeProposeQuUnRepliDistinctEtLibre)
{
    struct Cas
    {
        const char *nom;
        Raccourci pris;
        std::optional<Raccourci> actif;
        Raccourci repli;
        bool libre;
        bool demande;
        bool propose;
    };
    const Cas cas[] = {
        {"repli libre", controleK, optionEspace, commandeEspace, true, true, true},
        {"repli occupé", controleK, optionEspace, commandeEspace, false, true, false},
        {"repli égal à la touche prise", optionEspace, std::nullopt, optionEspace, true, false, false},
        // Le caractère ne compte pas : c'est la même combinaison.
        {"repli égal à la touche prise, autre caractère", controleK, std::nullopt, combinaison(40, Mod::controle), true,
         false, false},
        {"repli égal à la touche en service", controleK, optionEspace, optionEspace, true, false, false},
        {"sans touche en service", controleK, std::nullopt, optionEspace, true, true, true},
    };
    for (const Cas &c : cas) {
        // Counts the questions, since a fallback equal to the taken or active shortcut must be
        // ruled out before asking whether it is free. In those rows libre is true, so the empty
        // result can only come from the comparison.
        int demandes = 0;
        const auto aide = AideRaccourciPris::pour(c.pris, c.actif, c.repli, [&](const Raccourci &r) {
            ++demandes;
            EXPECT_EQ(r, c.repli);
            return c.libre;
        });
        EXPECT_EQ(demandes, c.demande ? 1 : 0) << c.nom;
        EXPECT_EQ(aide.repli, c.propose ? std::optional(c.repli) : std::nullopt) << c.nom;
        EXPECT_EQ(aide.pris, c.pris) << c.nom;
        EXPECT_EQ(aide.enAttente, !c.actif) << c.nom;
    }
}

TEST(AideRaccourciPartage, ASaCleEtNeSeMontreQuUneFois)
{
    const AideRaccourciPartage aide{combinaison(40, Mod::controle | Mod::option, u"k"_s), std::nullopt};
    // The key is the code, a dash and the modifier bits: 40, then Control 1 + Option 2 = 3. The
    // character k plays no part.
    EXPECT_EQ(aide.cle(), u"40-3"_s);
    EXPECT_EQ((AideRaccourciPartage{optionEspace, std::nullopt}.cle()), u"49-2"_s);
    EXPECT_TRUE(aide.montrerFenetre({}));
    EXPECT_TRUE(aide.montrerFenetre({u"49-2"_s}));
    EXPECT_FALSE(aide.montrerFenetre({u"49-2"_s, u"40-3"_s}));
}

TEST(AideRaccourciPartage, GardeLeRepliQuandIlEstAutreEtLibre)
{
    int demandes = 0;
    const auto compter = [&](bool reponse) {
        return [&demandes, reponse](const Raccourci &) {
            ++demandes;
            return reponse;
        };
    };
    EXPECT_EQ(AideRaccourciPartage::pour(controleK, optionEspace, compter(true)),
              (AideRaccourciPartage{controleK, optionEspace}));
    EXPECT_EQ(AideRaccourciPartage::pour(controleK, optionEspace, compter(false)),
              (AideRaccourciPartage{controleK, std::nullopt}));
    // Both calls above asked once. The next fallback has the code and modifiers of the taken key
    // and differs only by its character, so the count stays at 2.
    EXPECT_EQ(demandes, 2);
    EXPECT_EQ(AideRaccourciPartage::pour(controleK, combinaison(40, Mod::controle), compter(true)),
              (AideRaccourciPartage{controleK, std::nullopt}));
    EXPECT_EQ(demandes, 2);
}
