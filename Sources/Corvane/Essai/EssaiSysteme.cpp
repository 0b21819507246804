// Les scénarios du lanceur sur les commandes du système : les lignes qu'un texte donne, un geste sûr pour de
// vrai, un panneau de confirmation sans rien exécuter, les autorisations d'automatisation, le volume.

#include "Corvane/Essai/EssaiAlfred.h"

#include "Corvane/Essai/ModeEssai.h"
#include "Corvane/Essai/ProgrammeEssai.h"
#include "Corvane/Raccourcis/Raccourcis.h"
#include "Corvane/Socle/AlerteMarque.h"
#include "CorvaneCore/Classement/ClassementSources.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/Systeme.h"

#include <QCoroFuture>

#include <QtConcurrent>

#include <array>
#include <charconv>
#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace corvane {

namespace {

// La plus courte écriture décimale qui relit le même nombre en simple précision, toujours avec sa partie
// décimale (0.5, 1.0, 0.5625).
QString texteNiveau(float niveau)
{
    // 64 characters are enough for any finite float in fixed notation, sign included. Without a
    // precision, to_chars picks the shortest form for the float type: 0.1f gives "0.1", whereas
    // going through double would bring out extra digits.
    std::array<char, 64> tampon{};
    const auto [fin, erreur] =
        std::to_chars(tampon.data(), tampon.data() + tampon.size(), niveau, std::chars_format::fixed);
    // Gives the same mark as a missing level, so one value in the report covers both.
    if (erreur != std::errc())
        return u"-1.0"_s;
    // to_chars writes no terminating zero, so the length has to come from the returned end
    // pointer.
    QString texte = QString::fromLatin1(tampon.data(), fin - tampon.data());
    // A whole number comes out without a point: 1.0f gives "1", completed here to "1.0".
    if (!texte.contains(u'.'))
        texte += u".0"_s;
    return texte;
}

QString texteNiveau(const std::optional<float> &niveau)
{
    // value_or returns a plain float, so this calls the overload above and does not recurse. An
    // unreadable level is written as "-1.0".
    return texteNiveau(niveau.value_or(-1.0f));
}

} // namespace

std::unique_ptr<CommandesSysteme> EssaiAlfred::commandesSysteme(plateforme::Systeme &systeme)
{
    // Every port used here must be present, since each is dereferenced without a test. The window
    // port is captured as a raw pointer, so the system must outlive the returned commands.
    auto commandes = std::make_unique<CommandesSysteme>(
        *systeme.applisOuvertes, *systeme.disques, *systeme.horloge,
        CommandesSysteme::Actions{*systeme.alimentation, *systeme.corbeille, *systeme.audio, *systeme.avertisseur,
                                  *systeme.planificateur},
        // Le panneau que la barre montre avant un geste.
        [planificateur = systeme.planificateur,
         fenetres = systeme.fenetres.get()](const CommandesSysteme::Confirmation &confirmation) {
            return FenetreAlerte::confirmer(confirmation, *planificateur, *fenetres);
        });
    return commandes;
}

const QSet<CommandesSysteme::Geste> &EssaiAlfred::gestesSurs()
{
    using Geste = CommandesSysteme::Geste;
    // A list of what is allowed: a gesture added to the enum later stays refused by systeme until
    // it is named here. The set is built on the first call, then shared by reference.
    static const QSet<Geste> surs{Geste::economiseur, Geste::afficherCorbeille, Geste::ecranEnVeille,
                                  Geste::verrouiller};
    return surs;
}

void EssaiAlfred::commande(ProgrammeEssai &programme) const
{
    const std::unique_ptr<CommandesSysteme> commandes = commandesSysteme(programme.systeme());
    // The entry for creating a shortcut joins the candidates so that it is ranked against the
    // system commands. Nothing is executed: the scenario only writes the ranking.
    QList<ElementCommande> candidates{Raccourcis::elementNouveau()};
    candidates += commandes->elements(argument);
    const QList<ElementCommande> classees = Classement::classerCommandes(argument, candidates);
    ModeEssai::ecrire(u"« "_s + argument + u" » : "_s + QString::number(classees.size()) + u" commandes"_s);
    for (const ElementCommande &element : classees)
        ModeEssai::ecrire(u"  "_s + element.identifiant + u" : "_s + element.titre);
    // Queries the identifier directly, so this line is written even when the ejection command is
    // not among the results for the text.
    ModeEssai::ecrire(u"↩ sur « Éjecter tous les disques » attend un choix : "_s +
                      ModeEssai::booleen(CommandesSysteme::attendUnChoix(u"systeme.toutEjecter", argument)));
}

QCoro::Task<> EssaiAlfred::systeme(ProgrammeEssai &programme) const
{
    const std::optional<CommandesSysteme::Geste> geste = CommandesSysteme::geste(argument);
    // An unknown word and a gesture outside the list get the same refusal, before the commands are
    // even built.
    if (!geste || !gestesSurs().contains(*geste)) {
        ModeEssai::ecrire(u"REFUS : geste non sûr ou inconnu : "_s + argument);
        co_return;
    }
    plateforme::Systeme &ports = programme.systeme();
    const std::unique_ptr<CommandesSysteme> commandes = commandesSysteme(ports);
    // The result is written as returned; a false does not shorten the wait that follows.
    const bool fait = commandes->executer(*geste);
    ModeEssai::ecrire(CommandesSysteme::brut(*geste) + u" : "_s + ModeEssai::booleen(fait));
    // Le geste prend effet avant que le programme ne s'arrête.
    co_await ports.planificateur->attendre(2s);
}

QCoro::Task<> EssaiAlfred::confirmer(ProgrammeEssai &programme) const
{
    std::optional<CommandesSysteme::Confirmation> confirmation;
    // This word is tested before the gestures because its panel needs an application name, fixed
    // here to TextEdit. No such application has to be running, as nothing is forced to quit.
    if (argument == u"forcer") {
        confirmation = CommandesSysteme::Confirmation{
            Localisation::texte(u"Forcer « %1 » à quitter ?").arg(u"TextEdit"_s),
            Localisation::texte(u"Les modifications non enregistrées dans cette application seront perdues."),
            Localisation::texte(u"Forcer à quitter")};
    } else if (const std::optional<CommandesSysteme::Geste> geste = CommandesSysteme::geste(argument)) {
        confirmation = CommandesSysteme::confirmation(*geste);
    }
    // Covers a word that is not a gesture as well as a gesture for which no confirmation is
    // provided.
    if (!confirmation) {
        ModeEssai::ecrire(u"REFUS : pas de confirmation pour "_s + argument);
        co_return;
    }
    // Written before the wait, so the report shows this line while the panel is still open.
    ModeEssai::ecrire(u"confirmation affichée : « "_s + confirmation->titre + u" »"_s);
    // Kept in a local variable of the coroutine, so the object stays alive until the answer
    // arrives.
    const std::unique_ptr<CommandesSysteme> commandes = commandesSysteme(programme.systeme());
    // Seule la réponse compte : le geste n'est jamais lancé.
    const bool oui = co_await commandes->confirmerDepuisUneTache(*confirmation);
    ModeEssai::ecrire(u"réponse : "_s + (oui ? u"confirmé (rien exécuté)"_s : u"annulé"_s));
}

QCoro::Task<> EssaiAlfred::autorisations(ProgrammeEssai &programme) const
{
    // The pointer is taken here and copied into the lambda, so the worker thread never touches
    // programme. The port must stay alive until the call returns.
    plateforme::Automatisation *automatisation = programme.systeme().automatisation.get();
    // The targets are handled one after the other: the second request starts only once the first
    // has its status, so two requests never overlap.
    for (const QString &cible : {u"com.apple.loginwindow"_s, u"com.apple.finder"_s}) {
        // La demande peut attendre le système : jamais sur le fil principal.
        const int statut = co_await QtConcurrent::run(
            [automatisation, cible] { return automatisation->autorisationAutomatiser(cible); });
        // The raw status is written, not a yes or no, so that different refusals remain
        // distinguishable.
        ModeEssai::ecrire(cible + u" : "_s + QString::number(statut));
    }
}

void EssaiAlfred::volume(ProgrammeEssai &programme) const
{
    plateforme::SortieAudio &sortie = *programme.systeme().audio;
    const std::optional<float> niveau = Volume::niveau(sortie);
    const std::optional<bool> muet = Volume::estMuet(sortie);
    // Both values are needed to restore the output at the end, so the scenario gives up here,
    // before changing anything.
    if (!niveau || !muet) {
        ModeEssai::ecrire(u"sortie audio sans volume réglable"_s);
        return;
    }
    ModeEssai::ecrire(u"départ : "_s + texteNiveau(*niveau) + u", muet "_s + ModeEssai::booleen(*muet));
    const bool monte = Volume::changer(sortie, Volume::pas);
    // The level is read back from the output instead of being computed from the step, so the line
    // shows what was really applied.
    ModeEssai::ecrire(u"monter : "_s + ModeEssai::booleen(monte) + u" → "_s + texteNiveau(Volume::niveau(sortie)));
    const bool baisse = Volume::changer(sortie, -Volume::pas);
    ModeEssai::ecrire(u"baisser : "_s + ModeEssai::booleen(baisse) + u" → "_s + texteNiveau(Volume::niveau(sortie)));
    // Two toggles in a row, each followed by a fresh reading: the report gives both the result of
    // the call and the state obtained. An unreadable state is shown as not muted.
    const bool coupe = Volume::basculerMuet(sortie);
    ModeEssai::ecrire(u"couper : "_s + ModeEssai::booleen(coupe) + u" → muet "_s +
                      ModeEssai::booleen(Volume::estMuet(sortie).value_or(false)));
    const bool retabli = Volume::basculerMuet(sortie);
    ModeEssai::ecrire(u"rétablir : "_s + ModeEssai::booleen(retabli) + u" → muet "_s +
                      ModeEssai::booleen(Volume::estMuet(sortie).value_or(false)));
    // Le niveau et la coupure du départ : monter le son a pu rétablir une sortie coupée.
    (void)Volume::regler(sortie, *niveau);
    // Compares two optionals: a state that can no longer be read differs from the recorded one, so
    // the setting is attempted in that case too.
    if (Volume::estMuet(sortie) != muet)
        (void)sortie.reglerMuet(*muet);
    // The results of both restoring calls are ignored because this line reads the output again and
    // reports what it really holds.
    ModeEssai::ecrire(u"remis : "_s + texteNiveau(Volume::niveau(sortie)) + u", muet "_s +
                      ModeEssai::booleen(Volume::estMuet(sortie).value_or(false)));
}

} // namespace corvane
