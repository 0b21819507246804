// Les étapes de la touche d'ouverture sur le registre simulé, au temps virtuel : les issues dites ligne par
// ligne, les pressions reçues pendant la tenue, l'état des réglages suivi face à une touche prise ou partagée,
// et le repli proposé par l'avis.

#include "Corvane/Clavier/RaccourciGlobal.h"
#include "Corvane/Essai/BancEssai.h"
#include "Corvane/Essai/ModeEssai.h"
#include "Corvane/Essai/ProgrammeEssai.h"
#include "Corvane/Reglages/EtatReglages.h"
#include "Plateforme/Simule/TouchesGlobalesSimulees.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace corvane;
using plateforme::TouchesGlobales;
using Occupation = plateforme::TouchesGlobalesSimulees::Occupation;

namespace {

constexpr quint16 codeEspace = 49;
constexpr quint16 codeL = 37;
constexpr quint16 codeF5 = 96;
constexpr quint32 masqueControleOptionCommande =
    TouchesGlobales::controle | TouchesGlobales::option | TouchesGlobales::commande;

struct BancRaccourci : ::essais::BancEssai
{
    plateforme::TouchesGlobalesSimulees &touches()
    {
        return static_cast<plateforme::TouchesGlobalesSimulees &>(*systeme.touchesGlobales);
    }

    // L'étape de la ligne de commande (après « --essai »), jouée jusqu'au bout.
    Issue jouer(const QStringList &arguments)
    {
        const std::optional<ModeEssai> mode = ModeEssai::depuis(QStringList{u"pimlet"_s, u"--essai"_s} + arguments);
        EXPECT_TRUE(mode.has_value()) << arguments.join(u' ').toStdString();
        if (!mode)
            return {};
        return mener([&] {
            return [](ModeEssai mode, ProgrammeEssai &programme) -> QCoro::Task<> {
                co_await mode.executer(programme);
            }(*mode, *programme);
        });
    }
};

} // namespace

TEST(EtapeRaccourci, TroisEnregistrementsDitsPuisAucuneToucheGardee)
{
    const struct
    {
        Occupation parDefaut;
        Occupation controleOptionCommandeL;
        QStringList lignes;
    } cas[] = {
        {Occupation::libre,
         Occupation::libre,
         {u"⌥Espace : enregistré"_s, u"⌃⌥⌘L : enregistré"_s, u"⌥Espace : enregistré"_s}},
        {Occupation::partagee,
         Occupation::priseSeule,
         {u"⌥Espace : enregistré en partage (une autre appli l'écoute aussi)"_s,
          u"⌃⌥⌘L : déjà pris par une autre appli"_s,
          u"⌥Espace : enregistré en partage (une autre appli l'écoute aussi)"_s}},
        {Occupation::priseSeule,
         Occupation::refusee,
         {u"⌥Espace : déjà pris par une autre appli"_s, u"⌃⌥⌘L : refusé (statut -50)"_s,
          u"⌥Espace : déjà pris par une autre appli"_s}},
    };
    for (const auto &c : cas) {
        BancRaccourci banc;
        banc.touches().occuper(codeEspace, TouchesGlobales::option, c.parDefaut);
        banc.touches().occuper(codeL, masqueControleOptionCommande, c.controleOptionCommandeL, -50);
        const auto issue = banc.jouer({u"raccourci"_s});
        EXPECT_FALSE(issue.erreur);
        EXPECT_EQ(issue.lignes, c.lignes);
        EXPECT_TRUE(banc.touches().enregistrements().isEmpty());
        // Le démarrage d'essai n'enregistre rien de lui-même : seules les trois touches de l'étape sont demandées
        // sous le numéro de la touche d'ouverture.
        QList<quint16> demandees;
        for (const auto &demande : banc.touches().demandes()) {
            if (demande.numero == RaccourciGlobal::numero && demande.exclusif)
                demandees.append(demande.codeTouche);
        }
        EXPECT_EQ(demandees, (QList<quint16>{codeEspace, codeL, codeEspace}));
    }
}

TEST(EtapeTenirRaccourci, LesAppuisSontDitsPendantLaTenueSeulementQuandLaToucheEstANous)
{
    const QRegularExpression appui(u"^tenu : appui reçu à 0?8:30:0[01]\\D*$"_s);
    const struct
    {
        QStringList arguments;
        Occupation occupation;
        QString issue;
        int appuis;
    } cas[] = {
        {{u"--combinaison"_s, u"opt-espace"_s, u"--duree"_s, u"2"_s}, Occupation::libre, u"enregistré"_s, 2},
        {{u"--combinaison"_s, u"opt-espace"_s, u"--duree"_s, u"2"_s, u"--partage"_s},
         Occupation::partagee,
         // L'écoute partagée, seul essai de ce mode, compte comme un enregistrement quand elle réussit.
         u"enregistré"_s,
         2},
        // Sans « --partage », la touche qu'une autre appli écoute reste à elle : nos pressions ne disent rien.
        {{u"--combinaison"_s, u"opt-espace"_s, u"--duree"_s, u"2"_s},
         Occupation::partagee,
         u"déjà pris par une autre appli"_s,
         0},
    };
    for (const auto &c : cas) {
        BancRaccourci banc;
        banc.touches().occuper(codeEspace, TouchesGlobales::option, c.occupation);
        // Deux pressions pendant la tenue, une après.
        for (const auto instant : {500ms, 1500ms, 2500ms})
            banc.systeme.planificateur->apres(instant,
                                              [&banc] { banc.touches().appuyer(codeEspace, TouchesGlobales::option); });
        const auto issue = banc.jouer(QStringList{u"tenir-raccourci"_s} + c.arguments);
        EXPECT_FALSE(issue.erreur);
        ASSERT_EQ(issue.lignes.size(), 2 + c.appuis) << issue.lignes.join(u'\n').toStdString();
        EXPECT_EQ(issue.lignes.first(), u"tenu : ⌥Espace "_s + c.issue + u" pour 2 s"_s);
        for (int i = 1; i <= c.appuis; ++i)
            EXPECT_TRUE(appui.match(issue.lignes.at(i)).hasMatch()) << issue.lignes.at(i).toStdString();
        EXPECT_EQ(issue.lignes.last(), u"tenu : ⌥Espace rendu"_s);
        EXPECT_GE(issue.duree, 2s);
        EXPECT_LT(issue.duree, 2500ms);
        EXPECT_TRUE(banc.touches().enregistrements().isEmpty());
    }
}

TEST(EtapeRaccourciPris, UneLigneAuDepartPuisSeulementQuandLEtatChange)
{
    BancRaccourci banc;
    banc.touches().occuper(codeF5, 0, Occupation::priseSeule);
    // L'utilisateur passe à l'onglet des raccourcis au bout de 1,2 s.
    banc.systeme.planificateur->apres(1200ms, [&banc] {
        if (PortApplication *application = banc.demarre())
            application->etatReglages().setOnglet(OngletReglages::raccourcis);
    });
    const auto issue = banc.jouer(
        {u"raccourci-pris"_s, u"--combinaison"_s, u"f5"_s, u"--repli"_s, u"ctrl-opt-espace"_s, u"--duree"_s, u"3"_s});
    EXPECT_FALSE(issue.erreur);
    const QString etat = u"raccourci F5 ; aide : F5 pris (autre), repli ⌃⌥Espace, en attente true ; message : Ce "
                         "raccourci est déjà pris : pour l'instant, il n'ouvre pas Pimlet. ; fenêtres : "
                         "[\"Réglages de Pimlet\"] ; onglet : "_s;
    EXPECT_EQ(issue.lignes, (QStringList{u"0 s : "_s + etat + u"general ; avis : aucun"_s,
                                         u"1 s : "_s + etat + u"raccourcis ; avis : aucun"_s}));
    EXPECT_GE(issue.duree, 3s);
    EXPECT_LT(issue.duree, 3500ms);
}

TEST(EtapeRaccourciPris, UneTouchePartageeMontreSonAvis)
{
    BancRaccourci banc;
    banc.touches().occuper(codeF5, 0, Occupation::partagee);
    const auto issue = banc.jouer({u"raccourci-pris"_s, u"--combinaison"_s, u"f5"_s, u"--duree"_s, u"1"_s});
    EXPECT_FALSE(issue.erreur);
    const QString debut = u"raccourci F5 (partagé) ; aide : aucune ; message : aucun ; fenêtres : [] ; onglet : "
                          "general ; avis : "_s;
    const QString titre = AideRaccourciPartage{Raccourci{codeF5, {}, std::nullopt}, Raccourci::parDefaut()}.titre();
    // L'avis se montre au tour suivant du démarrage : la deuxième ligne le dit, dans la même seconde.
    EXPECT_EQ(issue.lignes,
              (QStringList{u"0 s : "_s + debut + u"aucun"_s, u"0 s : "_s + debut + u"« "_s + titre + u" »"_s}));
}

TEST(EtapeAvisPartage, LeRepliEstLaToucheParDefautSaufPourElleOuQuandIlNEstPasLibre)
{
    const Raccourci f5{codeF5, {}, std::nullopt};
    // Même combinaison que la touche par défaut, avec le caractère qu'elle donnait.
    const Raccourci optionEspace{codeEspace, Raccourci::Modificateurs::option, u" "_s};
    EXPECT_EQ(ModeEssai::repliAvis(f5, true), Raccourci::parDefaut());
    EXPECT_EQ(ModeEssai::repliAvis(f5, false), std::nullopt);
    EXPECT_EQ(ModeEssai::repliAvis(optionEspace, true), std::nullopt);
    EXPECT_EQ(ModeEssai::repliAvis(Raccourci::parDefaut(), false), std::nullopt);
}
