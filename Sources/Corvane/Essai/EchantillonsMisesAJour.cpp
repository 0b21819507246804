// Les exemples des vérifications des mises à jour : des notes de version dans chaque langue de l'interface, et
// l'état du pilote rempli pour une étape nommée, sans vraie mise à jour.

#include "Corvane/Essai/ModeEssai.h"

#include "Corvane/MisesAJour/EtatPilote.h"
#include "Corvane/MisesAJour/MisesAJour.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "CorvaneCore/MisesAJour/NotesDeVersion.h"
#include "CorvaneCore/MisesAJour/VersionsPimlet.h"

using namespace Qt::StringLiterals;

namespace corvane {

namespace {

using Etape = EtatPilote::Etape;
using Information = EtatPilote::Information;

// Les notes de la langue de l'interface, à défaut les françaises, passées par le lecteur des vraies notes.
std::optional<QStringList> notesDeLaLangue()
{
    // This binds to the function-local table of notesEssai, which is const and lives as long as
    // the program, so the iterators taken below stay valid.
    const QMap<LangueInterface, QStringList> &notes = ModeEssai::notesEssai();
    auto trouvees = notes.constFind(Localisation::partagee().langue());
    // A language absent from the table gets the French notes instead of none, so a new interface
    // language still shows a filled card before its samples are written.
    if (trouvees == notes.constEnd())
        trouvees = notes.constFind(LangueInterface::fr);
    // Both lookups have to fail to get here; as long as the table keeps its French entry, the
    // function goes on to the reader below.
    if (trouvees == notes.constEnd())
        return std::nullopt;
    // The notes are joined as they stand, without escaping: a sample holding an angle bracket or
    // an ampersand would be read as markup. Three notes become one list of three items, in table
    // order.
    QString html;
    for (const QString &note : *trouvees)
        html += u"<li>"_s + note + u"</li>"_s;
    return NotesDeVersion::points(u"<ul>"_s + html + u"</ul>"_s);
}

// L'étape que montre chaque nom, et ce qu'elle remplit en plus ; rien pour un nom inconnu.
bool remplir(EtatPilote &etat, const QString &nom)
{
    // Names are compared exactly, one after the other. Each branch sets the step first, then the
    // fields that step shows. Only a matching branch touches the state, so a false result leaves
    // it as the caller prepared it.
    if (nom == u"recherche") {
        etat.definirEtape(Etape::recherche());
    } else if (nom == u"trouvee") {
        // The first flag marks a critical update, the second one that only informs. The three
        // names that use this step cover neither flag, the first alone and the second alone.
        etat.definirEtape(Etape::trouvee(false, false));
    } else if (nom == u"trouvee-critique") {
        etat.definirEtape(Etape::trouvee(true, false));
    } else if (nom == u"info-seulement") {
        etat.definirEtape(Etape::trouvee(false, true));
    } else if (nom == u"telechargement") {
        etat.definirEtape(Etape::telechargement());
        // Un tiers environ du téléchargement.
        etat.definirAttendu(12800000);
        etat.definirRecu(4200000);
    } else if (nom == u"preparation") {
        etat.definirEtape(Etape::preparation());
        etat.definirExtraction(0.6);
    } else if (nom == u"installation") {
        etat.definirEtape(Etape::installation());
    } else if (nom == u"installation-longue") {
        // Three names share the installation step: this one adds the long-running flag, "attente"
        // adds a waiting message, and plain "installation" leaves both as a new state has them.
        etat.definirEtape(Etape::installation());
        etat.definirInstallationLongue(true);
    } else if (nom == u"attente") {
        etat.definirEtape(Etape::installation());
        // This message goes through the localisation, unlike the lines written by the sample
        // buttons, because it is part of what the card displays.
        etat.definirAttente(Localisation::texte(u"Une fiche est ouverte dans Pimlet : validez-la ou annulez-la."));
    } else if (nom == u"trop-ancien") {
        etat.definirEtape(Etape::information(Information::systemeTropAncien(u"15.0"_s)));
    } else if (nom == u"mac") {
        etat.definirEtape(Etape::information(Information::macNonPrisEnCharge()));
    } else if (nom == u"erreur") {
        etat.definirEtape(Etape::information(Information::erreur()));
    } else if (nom == u"verification") {
        etat.definirEtape(Etape::information(Information::verificationEchouee()));
    } else {
        // Nothing is thrown here: the caller turns false into the error that carries the name. A
        // new step needs its branch before this one.
        return false;
    }
    return true;
}

} // namespace

const QMap<LangueInterface, QStringList> &ModeEssai::notesEssai()
{
    // Built on the first call and then shared, which is what makes returning a reference valid.
    // Each language holds three notes in the same order, so a change to one note has to be carried
    // to the same position in the others.
    static const QMap<LangueInterface, QStringList> notes{
        {LangueInterface::fr,
         {u"Les fenêtres des mises à jour prennent le style de Pimlet, dans sa langue."_s,
          u"Dans les Réglages, « Télécharger Pimlet » pour l'installer sur un autre Mac."_s,
          u"La fenêtre « La version … est prête » suit ce qui retient l'installation."_s}},
        {LangueInterface::en,
         {u"Update windows now match Pimlet's style and language."_s,
          u"In Settings, “Download Pimlet” to install it on another Mac."_s,
          u"The “Version … is ready” window follows what is holding the installation."_s}},
        {LangueInterface::es,
         {u"Las ventanas de actualización adoptan el estilo y el idioma de Pimlet."_s,
          u"En Ajustes, «Descargar Pimlet» para instalarlo en otro Mac."_s,
          u"La ventana «La versión … está lista» sigue lo que retiene la instalación."_s}},
        {LangueInterface::de,
         {u"Die Update-Fenster haben jetzt den Stil und die Sprache von Pimlet."_s,
          u"In den Einstellungen: „Pimlet laden“, um es auf einem anderen Mac zu installieren."_s,
          u"Das Fenster „Version … ist bereit“ zeigt, was die Installation noch aufhält."_s}},
        {LangueInterface::it,
         {u"Le finestre degli aggiornamenti prendono lo stile e la lingua di Pimlet."_s,
          u"Nelle Impostazioni, «Scarica Pimlet» per installarlo su un altro Mac."_s,
          u"La finestra «La versione … è pronta» segue ciò che trattiene l'installazione."_s}},
        {LangueInterface::nl,
         {u"De updatevensters krijgen de stijl en de taal van Pimlet."_s,
          u"In Instellingen: ‘Pimlet downloaden’ om het op een andere Mac te installeren."_s,
          u"Het venster ‘Versie … is klaar’ volgt wat de installatie nog tegenhoudt."_s}},
        {LangueInterface::ptBR,
         {u"As janelas de atualização seguem o estilo e o idioma do Pimlet."_s,
          u"Em Ajustes, “Baixar o Pimlet” para instalá-lo em outro Mac."_s,
          u"A janela “A versão … está pronta” acompanha o que segura a instalação."_s}},
    };
    return notes;
}

// Builds a fresh state on each call, fills in the version and the notes, then lets remplir choose
// the step. An unknown name throws before anything is returned, and the unique_ptr frees the
// half-filled state on the way out.
ModeEssai::PiloteEssai ModeEssai::etatPiloteEssai(const QString &etape)
{
    auto etat = std::make_unique<EtatPilote>();
    // The announced version is derived from the running one, so the sample follows each release
    // without a number to maintain here.
    etat->definirVersion(VersionsPimlet::suivante(MisesAJour::version()));
    // The version and the notes are set before the step and whatever its name, so even the error
    // steps carry them.
    etat->definirNotes(notesDeLaLangue());
    // Le nom est comparé tel quel : ni majuscule ni soulignement ne passent.
    if (!remplir(*etat, etape))
        throw ErreurEssai::etapeInconnue(etape);
    // Les boutons ne font que se nommer : la carte se vérifie sans rien déclencher.
    VuePiloteMisesAJour::Actions actions{
        [] { ecrire(u"installer et relancer"_s); },
        [] { ecrire(u"plus tard"_s); },
        [] { ecrire(u"ignorer cette version"_s); },
        [] { ecrire(u"en savoir plus"_s); },
        [] { ecrire(u"annuler"_s); },
        [] { ecrire(u"ok"_s); },
    };
    // The state moves to the caller, which then owns it. The actions capture nothing, so they can
    // outlive this call; they are matched by position and share one shape, so swapping two of them
    // would still compile and only the written line would tell.
    return {std::move(etat), std::move(actions)};
}

} // namespace corvane
