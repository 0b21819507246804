// L'éditeur d'un texte rapide sans widget, sur le vrai magasin dans un dossier temporaire : les titres du
// bouton, les masquages à voir avant d'enregistrer, l'Accessibilité demandée après le premier texte, les
// marques dans la langue de l'interface, les messages des refus et la suppression.

#include "Corvane/Reglages/TextesRapides/ModeleFicheTexte.h"
#include "Corvane/TextesRapides/TextesRapides.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Simule/ClavierSimule.h"
#include "Plateforme/Simule/PressePapiersSimule.h"
#include "Plateforme/Simule/TempsVirtuel.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace corvane;
using namespace Qt::StringLiterals;

namespace {

using CasFiche = ErreurTexteRapide::Cas;
using TonFiche = ModeleFicheTexte::Ton;

// Each call draws a new id, so two texts with the same word are still different texts. A test that
// edits a stored text must keep the value it seeded and show that one; a fresh call would count as
// a new text.
TexteRapide texteFiche(const QString &mot, const QString &texte, bool actif = true)
{
    return TexteRapide{QUuid::createUuid(), mot, texte, actif};
}

// Members are destroyed in reverse order, so the store goes before the paster, keyboard and clock
// it was given, and before the temporary folder it writes to. Keep it declared after them.
class ModeleEditeurTexte : public testing::Test
{
protected:
    RemplacementLocalisation enFrancais{LangueInterface::fr};
    QTemporaryDir maison;
    plateforme::TempsVirtuel temps;
    plateforme::ClavierSimule clavier;
    plateforme::PressePapiersSimule presse;
    // The same virtual clock fills both time arguments, here and in the store, so everything
    // shares one time.
    std::shared_ptr<ColleurTexte> colleur = std::make_shared<ColleurTexte>(clavier, presse, temps, temps);
    // Null until creer() runs, and modele() dereferences it: creer() has to come first in every
    // test.
    std::unique_ptr<TextesRapides> magasin;
    // Counts how often the model asks for Accessibility, through the callback given in modele().
    int demandes = 0;

    QString dossier() const { return maison.filePath(u"Pimlet"_s); }
    QString chemin() const { return dossier() + u"/textes-rapides.json"_s; }

    // The seed goes to disk first because the store reads its file when it is built. With no texts
    // nothing is written, so a file already there is left alone; the read-only test depends on
    // that.
    TextesRapides &creer(const QList<TexteRapide> &textes = {})
    {
        if (!textes.isEmpty())
            CarnetTextesRapides(textes).ecrire(chemin());
        // Calling creer() again destroys the previous store, so a model built on that one must not
        // be used afterwards.
        magasin = std::make_unique<TextesRapides>(dossier(), false, clavier, colleur, temps, temps);
        return *magasin;
    }
    std::unique_ptr<ModeleFicheTexte> modele()
    {
        return std::make_unique<ModeleFicheTexte>(*magasin, [this] { ++demandes; });
    }
};

} // namespace

TEST_F(ModeleEditeurTexte, UnNouveauTexteDitAjouterEtSonRefusSEffaceALaFrappe)
{
    TextesRapides &m = creer({texteFiche(u"/sig"_s, u"Élise"_s)});
    // This text's id is not in the notebook, which is what makes it new: no saved version, and a
    // button that says "Ajouter".
    m.montrer(texteFiche(QString(), QString()));
    auto fiche = modele();
    EXPECT_EQ(fiche->enregistre(), std::nullopt);
    EXPECT_EQ(fiche->titreEnregistrer(), u"Ajouter"_s);
    // Vide, il n'est pas « inchangé » : Ajouter et Annuler restent actifs.
    EXPECT_FALSE(fiche->inchange());

    fiche->enregistrer();
    EXPECT_EQ(fiche->erreur(), u"Choisissez le mot à taper, par exemple /rdv."_s);
    // last() needs a non-empty list, so the test stops here if the refusal produced no warning.
    ASSERT_FALSE(fiche->avertissements().isEmpty());
    EXPECT_EQ(fiche->avertissements().last(),
              (ModeleFicheTexte::Avertissement{TonFiche::erreur, u"Choisissez le mot à taper, par exemple /rdv."_s}));
    EXPECT_EQ(m.carnet().textes.size(), 1);

    // Le mot tapé va dans la fiche du magasin ; l'erreur s'en va avec le changement.
    fiche->changerMot(u"/r"_s);
    EXPECT_EQ(m.fiche()->mot, u"/r"_s);
    EXPECT_EQ(fiche->erreur(), std::nullopt);

    fiche->changerMot(u"/rdv"_s);
    fiche->changerTexte(u"Rendez-vous"_s);
    fiche->enregistrer();
    EXPECT_EQ(fiche->erreur(), std::nullopt);
    ASSERT_EQ(m.carnet().textes.size(), 2);
    // Rangé, il a maintenant sa version enregistrée : le bouton dit « Enregistrer », et rien n'a changé.
    EXPECT_EQ(fiche->enregistre(), m.carnet().textes.last());
    EXPECT_EQ(fiche->titreEnregistrer(), u"Enregistrer"_s);
    EXPECT_TRUE(fiche->inchange());
    // Reading the file again shows that the save reached the disk and not just memory: the seeded
    // text plus the new one.
    EXPECT_EQ(CarnetTextesRapides::lire(chemin()).textes.size(), 2);
}

TEST_F(ModeleEditeurTexte, InchangeIgnoreLInterrupteurMaisPasLaFrappe)
{
    const TexteRapide rdv = texteFiche(u"/rdv"_s, u"Rendez-vous"_s);
    TextesRapides &m = creer({rdv});
    m.montrer(rdv);
    auto fiche = modele();
    EXPECT_TRUE(fiche->inchange());
    EXPECT_EQ(fiche->titreEnregistrer(), u"Enregistrer"_s);

    // Coupé depuis la liste pendant l'édition : toujours inchangé.
    m.activer(rdv.id, false);
    EXPECT_TRUE(fiche->inchange());

    fiche->changerTexte(u"Rendez-vous demain"_s);
    EXPECT_FALSE(fiche->inchange());
    // Enregistré, le texte garde l'interrupteur de la liste.
    fiche->enregistrer();
    // rdv was shown while active and switched off since. Saving the new text must not bring back
    // the old true.
    EXPECT_FALSE(m.carnet().textes.first().actif);
    EXPECT_EQ(m.carnet().textes.first().texte, u"Rendez-vous demain"_s);
    EXPECT_TRUE(fiche->inchange());

    fiche->changerMot(u"/rdv2"_s);
    EXPECT_FALSE(fiche->inchange());
    // Annuler remet la version rangée.
    fiche->annuler();
    EXPECT_EQ(m.fiche()->mot, u"/rdv"_s);
    EXPECT_TRUE(fiche->inchange());
}

TEST_F(ModeleEditeurTexte, UnMasquageSeVoitAuPremierClicEtSEnregistreAuSecond)
{
    TextesRapides &m = creer({texteFiche(u"/rdvx"_s, u"Rendez-vous X"_s)});
    m.montrer(texteFiche(u"/rdv"_s, u"Rendez-vous"_s));
    auto fiche = modele();
    // The pair reads hidden word, then hiding word. /rdv is the start of /rdvx, so it fires after
    // four characters and the fifth is never reached.
    const QList<Masquage> attendus{{u"/rdvx"_s, u"/rdv"_s}};
    EXPECT_EQ(fiche->masquages(), attendus);
    EXPECT_EQ(fiche->avertissements(),
              (QList<ModeleFicheTexte::Avertissement>{
                  {TonFiche::ambre, u"« /rdvx » ne pourra jamais se taper : « /rdv » se déclenche avant."_s}}));
    EXPECT_EQ(fiche->titreEnregistrer(), u"Ajouter"_s);

    // Premier clic : rien n'est enregistré, les masquages sont vus.
    fiche->enregistrer();
    EXPECT_EQ(m.carnet().textes.size(), 1);
    // What is remembered is the list of pairs itself, not merely that a warning was shown. This
    // lets a later click tell the same warning from a new one.
    EXPECT_EQ(fiche->masquageVu(), attendus);
    EXPECT_EQ(fiche->titreEnregistrer(), u"Enregistrer quand même"_s);

    // D'autres masquages : le titre revient, et le clic suivant ne fait que les montrer.
    fiche->changerMot(u"/rd"_s);
    // Shortening the word to /rd changes the pair, so the earlier agreement no longer counts. In
    // all, three clicks are needed: one shows /rdv, one shows /rd, and the last saves.
    EXPECT_EQ(fiche->masquages(), (QList<Masquage>{{u"/rdvx"_s, u"/rd"_s}}));
    EXPECT_EQ(fiche->titreEnregistrer(), u"Ajouter"_s);
    fiche->enregistrer();
    EXPECT_EQ(m.carnet().textes.size(), 1);
    EXPECT_EQ(fiche->titreEnregistrer(), u"Enregistrer quand même"_s);

    // Second clic sur les mêmes : enregistré, et les masquages vus sont oubliés.
    fiche->enregistrer();
    ASSERT_EQ(m.carnet().textes.size(), 2);
    EXPECT_TRUE(fiche->masquageVu().isEmpty());
    EXPECT_EQ(m.carnet().textes.last().mot, u"/rd"_s);
}

TEST_F(ModeleEditeurTexte, AnnulerOublieLesMasquagesVus)
{
    const TexteRapide rdv = texteFiche(u"/rdv"_s, u"Rendez-vous"_s);
    // /rdvx starts switched off, so /rdv has nothing to hide until the store activates it below.
    TextesRapides &m = creer({rdv, texteFiche(u"/rdvx"_s, u"X"_s, false)});
    m.montrer(rdv);
    auto fiche = modele();
    // Un texte coupé ne masque rien.
    EXPECT_TRUE(fiche->masquages().isEmpty());
    m.activer(m.carnet().textes.last().id, true);
    // The edit gives annuler() something to put back; the hidden word comes from the activation
    // just above.
    fiche->changerTexte(u"Rendez-vous !"_s);
    ASSERT_EQ(fiche->masquages().size(), 1);
    // First click: it only shows the warning and saves nothing, which is why annuler() can still
    // restore the old text.
    fiche->enregistrer();
    EXPECT_EQ(fiche->titreEnregistrer(), u"Enregistrer quand même"_s);
    fiche->annuler();
    EXPECT_TRUE(fiche->masquageVu().isEmpty());
    EXPECT_EQ(m.fiche()->texte, u"Rendez-vous"_s);
    // /rdvx is still active and still hidden here. The title goes back only because the seen pairs
    // were forgotten, so the next save would have to show them again.
    EXPECT_EQ(fiche->titreEnregistrer(), u"Enregistrer"_s);
}

// The reverse of the test above: here the short, edited word is the one switched off. Both texts
// must be active for one to hide the other, so a single click saves.
TEST_F(ModeleEditeurTexte, UnTexteCoupeNeMasqueRien)
{
    TextesRapides &m = creer({texteFiche(u"/rdvx"_s, u"Rendez-vous X"_s)});
    m.montrer(texteFiche(u"/rdv"_s, u"Rendez-vous"_s, false));
    auto fiche = modele();
    EXPECT_TRUE(fiche->masquages().isEmpty());
    EXPECT_TRUE(fiche->avertissements().isEmpty());
    fiche->enregistrer();
    EXPECT_EQ(m.carnet().textes.size(), 2);
}

TEST_F(ModeleEditeurTexte, LesMarquesSAjoutentALaFinDansLaLangueDeLInterface)
{
    struct Cas
    {
        LangueInterface langue;
        TexteRapide::Marque marque;
        QString ajout;
    };
    // Not all marks are translated: the date is {date} in French and English, while the time
    // changes from {heure} to {time}. In German the clipboard mark is written {clipboard}.
    const QList<Cas> cas{
        {LangueInterface::fr, TexteRapide::Marque::heure, u"{heure}"_s},
        {LangueInterface::en, TexteRapide::Marque::heure, u"{time}"_s},
        {LangueInterface::fr, TexteRapide::Marque::date, u"{date}"_s},
        {LangueInterface::en, TexteRapide::Marque::date, u"{date}"_s},
        {LangueInterface::de, TexteRapide::Marque::pressePapiers, u"{clipboard}"_s},
        {LangueInterface::fr, TexteRapide::Marque::curseur, u"{curseur}"_s},
    };
    TextesRapides &m = creer();
    for (const Cas &c : cas) {
        // Covers the fixture's French for one turn of the loop only.
        RemplacementLocalisation langue(c.langue);
        // Replaces outright the text edited in the previous turn, so each case starts again from
        // "Le".
        m.definirFiche(texteFiche(u"/rdv"_s, u"Le"_s));
        auto fiche = modele();
        // Starting from the word field makes the later check meaningful: inserting has to move the
        // focus to the text.
        fiche->definirChamp(ModeleFicheTexte::Champ::mot);
        fiche->inserer(c.marque);
        // The mark is added with no space before it: "Le" becomes "Le{heure}".
        EXPECT_EQ(m.fiche()->texte, u"Le"_s + c.ajout) << int(c.langue) << ' ' << int(c.marque);
        EXPECT_EQ(fiche->champ(), ModeleFicheTexte::Champ::texte);
    }
    // Sans fiche, rien n'est écrit, mais le texte prend quand même le clavier.
    m.definirFiche(std::nullopt);
    auto fiche = modele();
    fiche->inserer(TexteRapide::Marque::date);
    EXPECT_EQ(m.fiche(), std::nullopt);
    EXPECT_EQ(fiche->champ(), ModeleFicheTexte::Champ::texte);
}

TEST_F(ModeleEditeurTexte, LAccessibiliteSeDemandeApresLePremierTexteEnregistre)
{
    // The simulated keyboard reports that it lacks permission, the condition for any request in
    // this test.
    clavier.confiance = false;
    TextesRapides &m = creer();
    m.montrer(texteFiche(u"/rdv"_s, u"Rendez-vous"_s));
    auto fiche = modele();
    EXPECT_TRUE(fiche->accessibiliteADemander());
    ASSERT_FALSE(fiche->avertissements().isEmpty());
    EXPECT_EQ(fiche->avertissements().first().ton, TonFiche::neutre);
    EXPECT_EQ(
        fiche->avertissements().first().texte,
        u"Pour remplacer vos mots dans toutes les applications, Pimlet a besoin des extensions XInput 2, XTest et "
        u"XKB, que le serveur X de cette session ne fournit pas."_s);

    // Un refus ne demande rien, ni un enregistrement sans fiche.
    m.definirFiche(texteFiche(u"/rdv"_s, QString()));
    fiche->enregistrer();
    EXPECT_EQ(demandes, 0);
    // Set aside so that the editor can be emptied for the next attempt, then put back.
    const std::optional<TexteRapide> gardee = m.fiche();
    m.definirFiche(std::nullopt);
    fiche->enregistrer();
    EXPECT_EQ(demandes, 0);
    m.definirFiche(gardee);

    fiche->changerTexte(u"Rendez-vous"_s);
    fiche->enregistrer();
    EXPECT_EQ(m.carnet().textes.size(), 1);
    EXPECT_EQ(demandes, 1);
    // Permission is still missing, but the notebook now holds a text, and that alone ends the
    // request.
    EXPECT_FALSE(fiche->accessibiliteADemander());

    // Le carnet n'était plus vide : le deuxième texte ne redemande pas.
    m.definirFiche(texteFiche(u"/sig"_s, u"Élise"_s));
    fiche->enregistrer();
    EXPECT_EQ(m.carnet().textes.size(), 2);
    EXPECT_EQ(demandes, 1);
}

// The keyboard keeps its initial state here, and the first text saved then asks for nothing.
TEST_F(ModeleEditeurTexte, AvecLAccessibiliteRienNEstDemande)
{
    TextesRapides &m = creer();
    m.montrer(texteFiche(u"/rdv"_s, u"Rendez-vous"_s));
    auto fiche = modele();
    EXPECT_FALSE(fiche->accessibiliteADemander());
    fiche->enregistrer();
    EXPECT_EQ(m.carnet().textes.size(), 1);
    EXPECT_EQ(demandes, 0);
}

TEST_F(ModeleEditeurTexte, ChaqueRefusASonMessage)
{
    // The second value of an error is the word concerned. Only the "already taken" case carries
    // one, and its message quotes it; the others leave it empty.
    const QList<std::pair<ErreurTexteRapide, QString>> cas{
        {ErreurTexteRapide::dejaPris(u"/Rdv"_s), u"« /Rdv » est déjà un texte rapide."_s},
        {{CasFiche::motVide, {}}, u"Choisissez le mot à taper, par exemple /rdv."_s},
        {{CasFiche::motTropCourt, {}}, u"Le mot doit avoir au moins 2 caractères."_s},
        {{CasFiche::motAvecEspace, {}}, u"Le mot ne peut pas contenir d'espace."_s},
        {{CasFiche::motReserve, {}}, u"Un mot qui commence par @ est réservé à l'assistant."_s},
        {{CasFiche::texteVide, {}}, u"Écrivez le texte qui remplacera le mot."_s},
        {{CasFiche::carnetEnLectureSeule, {}},
         u"Vos textes rapides sont en lecture seule : rien n'a été enregistré."_s},
    };
    for (const auto &[erreur, attendu] : cas)
        EXPECT_EQ(ModeleFicheTexte::message(erreur), attendu);
    // Stays in force to the end of the test, so the refusal from the store below is expected in
    // English too.
    RemplacementLocalisation enAnglais(LangueInterface::en);
    EXPECT_EQ(ModeleFicheTexte::message(ErreurTexteRapide::dejaPris(u"/rdv"_s)), u"“/rdv” is already a quick text."_s);
    EXPECT_EQ(ModeleFicheTexte::libelle(TexteRapide::Marque::curseur), u"Cursor position"_s);

    // Le refus du magasin passe par la même table.
    TextesRapides &m = creer({texteFiche(u"/rdv"_s, u"Rendez-vous"_s)});
    m.montrer(texteFiche(u"/RDV"_s, u"Autre"_s));
    auto fiche = modele();
    fiche->enregistrer();
    // /RDV clashes with /rdv, since case does not tell words apart. The message quotes the stored
    // word, not the one typed.
    EXPECT_EQ(fiche->erreur(), u"“/rdv” is already a quick text."_s);
}

TEST_F(ModeleEditeurTexte, EnLectureSeuleRienNeSEnregistre)
{
    // A file with a version beyond what the store knows opens read-only, which the assertion on
    // lectureSeule() confirms.
    const QByteArray plusRecent = R"({"version": 99, "textes": []})";
    // QFile does not create missing folders, and the store's folder does not exist yet.
    QDir().mkpath(dossier());
    QFile fichier(chemin());
    ASSERT_TRUE(fichier.open(QIODevice::WriteOnly));
    fichier.write(plusRecent);
    // Closing flushes the content, so the store finds the whole file when it is built next.
    fichier.close();
    TextesRapides &m = creer();
    ASSERT_TRUE(m.lectureSeule());
    m.definirFiche(texteFiche(u"/rdv"_s, u"Rendez-vous"_s));
    auto fiche = modele();
    EXPECT_FALSE(fiche->modifiable());
    // Entrée ne fait rien ; un enregistrement venu d'ailleurs est refusé par le magasin.
    fiche->enregistrerParEntree();
    EXPECT_EQ(fiche->erreur(), std::nullopt);
    fiche->enregistrer();
    EXPECT_EQ(fiche->erreur(), u"Vos textes rapides sont en lecture seule : rien n'a été enregistré."_s);
    EXPECT_TRUE(m.carnet().textes.isEmpty());
}

TEST_F(ModeleEditeurTexte, EntreeNEnregistreRienQuandRienNAChange)
{
    const TexteRapide rdv = texteFiche(u"/rdv"_s, u"Rendez-vous"_s);
    TextesRapides &m = creer({rdv});
    m.montrer(rdv);
    auto fiche = modele();
    int ecritures = 0;
    // Counts the store's change signals, not file writes. Enter on an unchanged text must not emit
    // one; after an edit it emits exactly one.
    QObject::connect(&m, &TextesRapides::carnetChange, [&ecritures] { ++ecritures; });
    fiche->enregistrerParEntree();
    EXPECT_EQ(ecritures, 0);
    fiche->changerTexte(u"Rendez-vous !"_s);
    fiche->enregistrerParEntree();
    EXPECT_EQ(ecritures, 1);
}

TEST_F(ModeleEditeurTexte, LaSuppressionNommeLeMotRangeEtPasseAuVoisin)
{
    const TexteRapide rdv = texteFiche(u"/rdv"_s, u"Rendez-vous"_s);
    const TexteRapide sig = texteFiche(u"/sig"_s, u"Élise"_s);
    const TexteRapide adr = texteFiche(u";adr"_s, u"1 rue de la Paix"_s);
    TextesRapides &m = creer({rdv, sig, adr});
    m.montrer(sig);
    auto fiche = modele();
    // The word is edited but not saved, so the question must still name /sig, the word that will
    // really stop working.
    fiche->changerMot(u"/signature"_s);
    EXPECT_EQ(ModeleFicheTexte::titreSuppression(), u"Supprimer ce texte rapide ?"_s);
    EXPECT_EQ(fiche->messageSuppression(), u"« /sig » ne sera plus remplacé."_s);

    fiche->definirASupprimer(true);
    EXPECT_TRUE(fiche->aSupprimer());
    fiche->supprimer();
    EXPECT_EQ(m.carnet().textes, (QList<TexteRapide>{rdv, adr}));
    // With the middle text gone, the editor moves to the one that followed it, /sig's next
    // neighbour, and not back to /rdv.
    EXPECT_EQ(m.fiche(), adr);
    EXPECT_EQ(CarnetTextesRapides::lire(chemin()).textes, (QList<TexteRapide>{rdv, adr}));

    // Sans version rangée, la phrase prend le mot édité.
    m.definirFiche(texteFiche(u"/neuf"_s, QString()));
    EXPECT_EQ(fiche->messageSuppression(), u"« /neuf » ne sera plus remplacé."_s);
}
