// Les applications offertes dans les menus des pages des fenêtres et des espaces : chacune une fois, dans
// l'ordre des noms du gestionnaire de fichiers.

#include <gtest/gtest.h>

#include "Corvane/Fenetres/BancRangeur.h"
#include "Corvane/Reglages/ChoixAppli.h"
#include "CorvaneCore/Fondations/Localisation.h"

using namespace corvane;
using namespace Qt::StringLiterals;

namespace {

// One row of the table: the running applications, the extra identifiers asked for, and the list
// expected from both. The name states the rule being tested.
struct CasProposees
{
    const char *nom;
    QList<AppliOuverte> ouvertes;
    QStringList enPlus;
    // identifiant puis nom, dans l'ordre attendu.
    QList<ChoixAppli> attendues;
};

// GoogleTest finds this function through the type's namespace and uses it to describe a failing
// case; without it the structure would be printed as raw bytes.
void PrintTo(const CasProposees &cas, std::ostream *flux)
{
    *flux << cas.nom;
}

// Le nom d'une application qui ne tourne pas : son identifiant en capitales, pour le reconnaître.
QString nommerEnCapitales(const QString &identifiant)
{
    // The capitals show where a name came from: "zed" becomes "ZED" because it is not running,
    // while the running "notes" keeps "Notes".
    return identifiant.toUpper();
}

class ProposeesTest : public testing::TestWithParam<CasProposees>
{
protected:
    // Sets French for the duration of each case, since the order of accented names depends on the
    // language.
    RemplacementLocalisation francaisChoix{LangueInterface::fr};
};

TEST_P(ProposeesTest, ChacuneUneFoisDansLOrdreDesNoms)
{
    const CasProposees &cas = GetParam();
    // Compares identifiers, names and order in one go, so a duplicate or a misplaced entry fails
    // as much as a wrong name.
    EXPECT_EQ(ChoixAppli::proposees(cas.ouvertes, cas.enPlus, nommerEnCapitales), cas.attendues);
}

// Each case isolates one rule. Names are compared naturally: "Appli 2" comes before "appli 10"
// because 2 is less than 10, though the character "1" sorts before "2". Identifiers are compared
// exactly: "TERMINAL" and "terminal" both stay, and since their names are equal to the others
// apart from case, the order in which they were supplied decides.
INSTANTIATE_TEST_SUITE_P(
    Tables, ProposeesTest,
    testing::Values(CasProposees{"rien", {}, {}, {}},
                    CasProposees{"deux processus d'une application : une fois, le premier nom gardé",
                                 {{10, u"mail"_s, u"Mail"_s}, {11, u"mail"_s, u"Courrier"_s}},
                                 {},
                                 {{u"mail"_s, u"Mail"_s}}},
                    CasProposees{"un identifiant en plus qui tourne garde le nom de l'application ouverte",
                                 {{10, u"notes"_s, u"Notes"_s}},
                                 {u"notes"_s, u"zed"_s},
                                 {{u"notes"_s, u"Notes"_s}, {u"zed"_s, u"ZED"_s}}},
                    CasProposees{"les nombres par leur valeur, la casse sans effet sur eux",
                                 {{1, u"a10"_s, u"appli 10"_s}, {2, u"a2"_s, u"Appli 2"_s}, {3, u"b"_s, u"bloc"_s}},
                                 {},
                                 {{u"a2"_s, u"Appli 2"_s}, {u"a10"_s, u"appli 10"_s}, {u"b"_s, u"bloc"_s}}},
                    CasProposees{"les accents selon la langue : « Éditeur » entre « Dessin » et « Fichiers »",
                                 {{1, u"f"_s, u"Fichiers"_s}, {2, u"e"_s, u"Éditeur"_s}, {3, u"d"_s, u"Dessin"_s}},
                                 {},
                                 {{u"d"_s, u"Dessin"_s}, {u"e"_s, u"Éditeur"_s}, {u"f"_s, u"Fichiers"_s}}},
                    CasProposees{
                        "noms égaux : les ouvertes d'abord dans l'ordre du bureau, puis les autres dans l'ordre donné",
                        {{1, u"t2"_s, u"Terminal"_s}, {2, u"t1"_s, u"Terminal"_s}},
                        {u"TERMINAL"_s, u"terminal"_s},
                        {{u"t2"_s, u"Terminal"_s},
                         {u"t1"_s, u"Terminal"_s},
                         {u"TERMINAL"_s, u"TERMINAL"_s},
                         {u"terminal"_s, u"TERMINAL"_s}}},
                    CasProposees{"une application ouverte sans nom prend son identifiant",
                                 {{1, u"org.exemple.Outil"_s, QString()}},
                                 {},
                                 {{u"org.exemple.Outil"_s, u"org.exemple.Outil"_s}}}));

} // namespace

namespace {

// Par le rangeur : ses applications ouvertes (régulières, encore là), les autres nommées par les réglages.
TEST(ChoixAppliRangeur, LesOuvertesDuRangeurEtSesNoms)
{
    // Goes through the window manager rather than ready-made lists. Of the three applications only
    // Notes qualifies: Fond is not a regular one and Parti is already gone.
    essais::BaseRangeur banc;
    banc.serveur.ajouterAppli({0, u"org.exemple.Notes"_s, u"Notes"_s});
    banc.serveur.ajouterAppli({0, u"org.exemple.Fond"_s, u"Fond"_s, false});
    banc.serveur.ajouterAppli({0, u"org.exemple.Parti"_s, u"Parti"_s, true, false, true});
    ReglagesFenetres reglages;
    // Agenda is not running, so its name can only come from the settings, here from the list of
    // ignored applications.
    reglages.ignorees.append(AppliNommee{u"org.exemple.Agenda"_s, u"Agenda"_s});
    RangeurFenetres &rangeur = banc.creer(reglages);
    // Agenda was requested as an extra, yet comes first: the order by name applies to the merged
    // list, not to each source in turn.
    EXPECT_EQ(ChoixAppli::proposees(rangeur, {u"org.exemple.Agenda"_s}),
              (QList<ChoixAppli>{{u"org.exemple.Agenda"_s, u"Agenda"_s}, {u"org.exemple.Notes"_s, u"Notes"_s}}));
}

} // namespace
