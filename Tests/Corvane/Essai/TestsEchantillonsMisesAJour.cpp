// Les états d'exemple du pilote des mises à jour, sans affichage : l'étape et les valeurs de chacun des treize
// noms, les notes de la langue de l'interface, le refus d'un nom inconnu, et les six gestes qui ne font que se
// nommer.

#include "Corvane/Essai/ModeEssai.h"
#include "Corvane/Essai/SortieEssai.h"
#include "Corvane/MisesAJour/EtatPilote.h"
#include "Corvane/MisesAJour/MisesAJour.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "CorvaneCore/MisesAJour/VersionsPimlet.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;
using namespace corvane;

namespace {

using EtapePiloteEssai = EtatPilote::Etape;
using InformationPiloteEssai = EtatPilote::Information;

// Ce qu'un nom remplit, champ par champ.
struct ValeursPiloteEssai
{
    // Empty when the pilot has no step; each row of the table expects one, so an empty value fails
    // the comparison without a separate check.
    std::optional<EtapePiloteEssai> etape;
    quint64 recu = 0;
    quint64 attendu = 0;
    // Absent is not the same as 0.0. The comparison is exact, so the 0.6 expected for
    // "preparation" must be the very number the state holds.
    std::optional<double> extraction;
    std::optional<QString> attente;
    bool installationLongue = false;
};

// Takes a snapshot by value, so what it returns stays put if the state changes later; the gesture
// test relies on this. The list follows the declaration order of the fields: recu and attendu
// share a type, so swapping them would compile without a word.
ValeursPiloteEssai valeursDe(const EtatPilote &etat)
{
    return {etat.etape(), etat.recu(), etat.attendu(), etat.extraction(), etat.attente(), etat.installationLongue()};
}

} // namespace

TEST(EtatPiloteEssai, ChaqueNomDonneSonEtapeEtSesValeurs)
{
    // The expected wait message and notes are French, so the language is fixed for the whole test
    // instead of depending on the one in force.
    RemplacementLocalisation francais(LangueInterface::fr);
    // The same sentence is looked up through Localisation::texte in the language test below, so a
    // change of wording must be made in both places.
    const QString attente = u"Une fiche est ouverte dans Pimlet : validez-la ou annulez-la."_s;
    const struct
    {
        QString nom;
        ValeursPiloteEssai attendues;
    } cas[] = {
        {u"recherche"_s, {EtapePiloteEssai::recherche(), 0, 0, std::nullopt, std::nullopt, false}},
        {u"trouvee"_s, {EtapePiloteEssai::trouvee(false, false), 0, 0, std::nullopt, std::nullopt, false}},
        {u"trouvee-critique"_s, {EtapePiloteEssai::trouvee(true, false), 0, 0, std::nullopt, std::nullopt, false}},
        {u"info-seulement"_s, {EtapePiloteEssai::trouvee(false, true), 0, 0, std::nullopt, std::nullopt, false}},
        {u"telechargement"_s,
         {EtapePiloteEssai::telechargement(), 4200000, 12800000, std::nullopt, std::nullopt, false}},
        {u"preparation"_s, {EtapePiloteEssai::preparation(), 0, 0, 0.6, std::nullopt, false}},
        {u"installation"_s, {EtapePiloteEssai::installation(), 0, 0, std::nullopt, std::nullopt, false}},
        {u"installation-longue"_s, {EtapePiloteEssai::installation(), 0, 0, std::nullopt, std::nullopt, true}},
        {u"attente"_s, {EtapePiloteEssai::installation(), 0, 0, std::nullopt, attente, false}},
        {u"trop-ancien"_s,
         {EtapePiloteEssai::information(InformationPiloteEssai::systemeTropAncien(u"15.0"_s)), 0, 0, std::nullopt,
          std::nullopt, false}},
        {u"mac"_s,
         {EtapePiloteEssai::information(InformationPiloteEssai::macNonPrisEnCharge()), 0, 0, std::nullopt, std::nullopt,
          false}},
        {u"erreur"_s,
         {EtapePiloteEssai::information(InformationPiloteEssai::erreur()), 0, 0, std::nullopt, std::nullopt, false}},
        {u"verification"_s,
         {EtapePiloteEssai::information(InformationPiloteEssai::verificationEchouee()), 0, 0, std::nullopt,
          std::nullopt, false}},
    };
    // Computed from the running version rather than written out, so the table needs no change when
    // the version number moves.
    const QString suivante = VersionsPimlet::suivante(MisesAJour::version());
    for (const auto &c : cas) {
        const ModeEssai::PiloteEssai essai = ModeEssai::etatPiloteEssai(c.nom);
        // Must come before the dereference below. A missing state ends the whole test here, with
        // the name that caused it.
        ASSERT_TRUE(essai.etat) << c.nom.toStdString();
        const EtatPilote &etat = *essai.etat;
        // Compared field by field rather than as one block, so that a failure shows both the row
        // and the value that differs.
        const ValeursPiloteEssai lues = valeursDe(etat);
        EXPECT_EQ(lues.etape, c.attendues.etape) << c.nom.toStdString();
        EXPECT_EQ(lues.recu, c.attendues.recu) << c.nom.toStdString();
        EXPECT_EQ(lues.attendu, c.attendues.attendu) << c.nom.toStdString();
        EXPECT_EQ(lues.extraction, c.attendues.extraction) << c.nom.toStdString();
        EXPECT_EQ(lues.attente, c.attendues.attente) << c.nom.toStdString();
        EXPECT_EQ(lues.installationLongue, c.attendues.installationLongue) << c.nom.toStdString();
        // Pour tous : la version qui suit celle qui tourne, les notes françaises, jamais l'installation
        // automatique.
        EXPECT_EQ(etat.version(), suivante) << c.nom.toStdString();
        // The notes are optional on the state's side: a state without notes does not equal an
        // empty list, so missing notes cannot pass for empty ones.
        EXPECT_EQ(etat.notes(), ModeEssai::notesEssai().value(LangueInterface::fr)) << c.nom.toStdString();
        EXPECT_FALSE(etat.automatique()) << c.nom.toStdString();
    }
    // 1.4 → 1.4.1 : trois nombres au moins, le dernier augmenté.
    EXPECT_NE(suivante, MisesAJour::version());
}

TEST(EtatPiloteEssai, UnNomInconnuEstRefuseTelQuel)
{
    RemplacementLocalisation francais(LangueInterface::fr);
    // Near misses as well as plain strangers: a capital, an underscore in place of the hyphen, an
    // empty name, a leading space. Names are matched exactly, with no trimming and no folding of
    // case.
    for (const QString &nom : {u"Trouvee"_s, u"trouvee_critique"_s, u"installationDemandee"_s, u""_s, u" trouvee"_s}) {
        try {
            // The result is dropped on purpose: only the exception counts. Another type of
            // exception is not caught below and fails the test.
            ModeEssai::etatPiloteEssai(nom);
            ADD_FAILURE() << "accepté : " << nom.toStdString();
        } catch (const ModeEssai::ErreurEssai &erreur) {
            EXPECT_EQ(erreur, ModeEssai::ErreurEssai::etapeInconnue(nom));
            // The name comes back untouched between quotes: " trouvee" gives etapeInconnue("
            // trouvee"), where the stray space can be seen.
            EXPECT_EQ(erreur.description(), u"etapeInconnue(\""_s + nom + u"\")"_s);
        }
    }
}

TEST(EtatPiloteEssai, LesNotesEtLAttenteSuiventLaLangueDeLInterface)
{
    // Chaque langue a ses trois notes, lues comme de vraies notes : le texte passe tel quel.
    ASSERT_EQ(ModeEssai::notesEssai().size(), qsizetype(toutesLesLangues.size()));
    for (const LangueInterface langue : toutesLesLangues) {
        // Declared inside the loop, so each replacement ends before the one for the next language
        // begins.
        RemplacementLocalisation remplacement(langue);
        // A language without an entry gives an empty list here, which the check on three notes
        // then catches.
        const QStringList attendues = ModeEssai::notesEssai().value(langue);
        ASSERT_EQ(attendues.size(), 3) << code(langue).toStdString();
        const ModeEssai::PiloteEssai essai = ModeEssai::etatPiloteEssai(u"attente"_s);
        EXPECT_EQ(essai.etat->notes(), attendues) << code(langue).toStdString();
        EXPECT_EQ(essai.etat->attente(),
                  Localisation::texte(u"Une fiche est ouverte dans Pimlet : validez-la ou annulez-la."))
            << code(langue).toStdString();
    }
    // The loop compares the wait message with whatever Localisation::texte returns. The English
    // sentences written out here check the words themselves.
    RemplacementLocalisation anglais(LangueInterface::en);
    const ModeEssai::PiloteEssai essai = ModeEssai::etatPiloteEssai(u"trouvee"_s);
    ASSERT_TRUE(essai.etat->notes().has_value());
    // Index 1 is the second note. With too short a list, value() returns an empty string, so the
    // test fails on the comparison rather than on the access.
    EXPECT_EQ(essai.etat->notes()->value(1), u"In Settings, “Download Pimlet” to install it on another Mac."_s);
    EXPECT_EQ(ModeEssai::etatPiloteEssai(u"attente"_s).etat->attente(),
              u"A form is open in Pimlet: confirm or cancel it."_s);
}

TEST(EtatPiloteEssai, ChaqueGesteEcritSonBoutonEtNeChangeRien)
{
    RemplacementLocalisation francais(LangueInterface::fr);
    // This state has counts other than zero (4200000 and 12800000), so a gesture that reset them
    // would show in the comparison at the end.
    const ModeEssai::PiloteEssai essai = ModeEssai::etatPiloteEssai(u"telechargement"_s);
    const VuePiloteMisesAJour::Actions &gestes = essai.actions;
    const struct
    {
        // Points into essai.actions, so essai must outlive the table.
        const Branchement<void()> *geste;
        QString ligne;
    } cas[] = {
        {&gestes.installer, u"installer et relancer"_s},
        {&gestes.plusTard, u"plus tard"_s},
        {&gestes.ignorer, u"ignorer cette version"_s},
        {&gestes.enSavoirPlus, u"en savoir plus"_s},
        {&gestes.annuler, u"annuler"_s},
        {&gestes.fermer, u"ok"_s},
    };
    const ValeursPiloteEssai avant = valeursDe(*essai.etat);
    const std::optional<QStringList> notesAvant = essai.etat->notes();
    for (const auto &c : cas) {
        ::essais::SortieDetournee sortie;
        (*c.geste)();
        // The diversion ends before its lines are read. Each gesture has its own, so the list
        // holds that gesture's output alone, and one extra line is enough to fail.
        sortie.rendre();
        EXPECT_EQ(sortie.lignes(), QStringList{c.ligne});
    }
    // Read once, after the six gestures, and set against the snapshot taken before the first.
    const ValeursPiloteEssai apres = valeursDe(*essai.etat);
    EXPECT_EQ(apres.etape, avant.etape);
    EXPECT_EQ(apres.recu, avant.recu);
    EXPECT_EQ(apres.attendu, avant.attendu);
    EXPECT_EQ(essai.etat->notes(), notesAvant);
}
