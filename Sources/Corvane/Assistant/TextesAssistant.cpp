/*
 * Builds the sentences the interface shows about the assistant, from the invitation to ask up to
 * the explanation of a failure. Wordings that mention the assistant exist in two forms, one with
 * its name and one for an agent without a name. Each is a whole sentence passed to
 * Localisation::texte before its values are filled in, so a change to one form usually calls for
 * the same change to the other. The functions keep no state; the language and number format come
 * from Localisation.
 */
#include "Corvane/Assistant/TextesAssistant.h"

#include "Corvane/Socle/Trousseau.h"
#include "CorvaneCore/Clavier/NomsTouches.h"
#include "CorvaneCore/Fondations/Localisation.h"
#include "CorvaneCore/Fondations/Texte.h"

namespace corvane::TextesAssistant {

namespace {

// Ctrl+Entrée, qui envoie la question depuis la barre.
QString touchesEnvoi()
{
    // The label comes from NomsTouches, so the sentences that quote the shortcut do not spell the
    // keys themselves.
    return NomsTouches::libelle({quint16(ToucheSpeciale::retour), Raccourci::Modificateurs::commande, std::nullopt},
                                NomsTouches::Contexte::barre);
}

} // namespace

QString consigneAccueil(const Agent &agent)
{
    // The numbers follow the arguments, not the reading order: %1 is the name and %2 the keys,
    // though the keys are read first. In the form without a name, the keys become %1.
    if (agent.nom)
        return Localisation::texte(u"Tapez le nom d'une application ou d'un fichier, ou posez une question : %2 "
                                   u"l'envoie à %1, et sa réponse s'affiche dans la barre.")
            .arg(*agent.nom, touchesEnvoi());
    return Localisation::texte(u"Tapez le nom d'une application ou d'un fichier, ou posez une question : %1 "
                               u"l'envoie à votre assistant, et sa réponse s'affiche dans la barre.")
        .arg(touchesEnvoi());
}

QString indicationBarre(const Agent &agent)
{
    if (agent.nom)
        return Localisation::texte(u"Une appli, un fichier, un site… ou demandez à %1").arg(*agent.nom);
    return Localisation::texte(u"Une appli, un fichier, un site… ou posez une question");
}

QString demander(const Agent &agent)
{
    if (agent.nom)
        return Localisation::texte(u"Demander à %1").arg(*agent.nom);
    return Localisation::texte(u"Demander à votre assistant");
}

QString reflechit(const Agent &agent)
{
    if (agent.nom)
        return Localisation::texte(u"%1 réfléchit…").arg(*agent.nom);
    return Localisation::texte(u"Votre assistant réfléchit…");
}

QString pasRepondu(const Agent &agent)
{
    if (agent.nom)
        return Localisation::texte(u"%1 n'a pas répondu à temps.").arg(*agent.nom);
    return Localisation::texte(u"Votre assistant n'a pas répondu à temps.");
}

QString erreurSignalee(const Agent &agent, const QString &message)
{
    // Le texte vient du relais : il est montré tel qu'un texte de serveur peut l'être.
    const QString montre = Texte::texteServeur(message);
    // Both values go into one arg call, which replaces them in a single pass. With two chained
    // calls, a "%2" inside the name would be taken for the place of the message.
    if (agent.nom)
        return Localisation::texte(u"%1 a signalé une erreur : %2").arg(*agent.nom, montre);
    return Localisation::texte(u"Votre assistant a signalé une erreur : %1").arg(montre);
}

// Chooses the sentence from the case alone, plus the few fields that case fills in. The HTTP
// status and the transport code are not shown; a caller that needs them reads them from the error.
QString message(const Agent &agent, const ErreurRelais &erreur)
{
    const auto &nom = agent.nom;
    switch (erreur.cas) {
    case ErreurRelais::Cas::texteTropLong:
        // The limit comes from the error and not from a constant here, so the sentence follows the
        // connector. It is written in the locale's format, such as 4,000 in English.
        return Localisation::texte(u"La demande dépasse %1 caractères.").arg(nombre(erreur.nombre));
    case ErreurRelais::Cas::demandeRefusee: {
        const QString raison = Texte::texteServeur(erreur.raison);
        // Tested after texteServeur, so a reason that this leaves empty also gets the sentence
        // without a colon. This is the case of a 400 whose body could not be decoded.
        if (raison.isEmpty()) {
            if (nom)
                return Localisation::texte(u"%1 n'a pas accepté cette demande.").arg(*nom);
            return Localisation::texte(u"Votre assistant n'a pas accepté cette demande.");
        }
        if (nom)
            return Localisation::texte(u"%1 n'a pas accepté cette demande : %2").arg(*nom, raison);
        return Localisation::texte(u"Votre assistant n'a pas accepté cette demande : %1").arg(raison);
    }
    // Covers the statuses that RelaisConnector::erreur does not name, and a 404 on creation.
    case ErreurRelais::Cas::relaisIndisponible:
        if (nom)
            return Localisation::texte(u"%1 ne répond pas pour le moment. Réessayez dans un instant.").arg(*nom);
        return Localisation::texte(u"Votre assistant ne répond pas pour le moment. Réessayez dans un instant.");
    case ErreurRelais::Cas::reseau:
        if (nom)
            return Localisation::texte(u"%1 est injoignable : vérifiez la connexion à Internet.").arg(*nom);
        return Localisation::texte(u"Votre assistant est injoignable : vérifiez la connexion à Internet.");
    case ErreurRelais::Cas::cleAbsente:
        if (nom)
            return Localisation::texte(u"Pimlet n'est pas encore relié à %1.").arg(*nom);
        return Localisation::texte(u"Pimlet n'est pas encore relié à votre assistant.");
    case ErreurRelais::Cas::cleIllisible:
        // The status is present when the keychain itself failed, and its explanation completes the
        // sentence. A key holding a control character, or a reader that failed some other way, has
        // no status and takes the general sentence.
        if (erreur.statutTrousseau)
            return Localisation::texte(u"Pimlet n'a pas pu ouvrir sa clé d'accès dans le trousseau. %1")
                .arg(Trousseau::Erreur(*erreur.statutTrousseau).explication());
        return Localisation::texte(u"Pimlet n'a pas pu ouvrir sa clé d'accès dans le trousseau de ce Mac.");
    case ErreurRelais::Cas::cleRefusee:
        if (nom)
            return Localisation::texte(u"%1 a refusé la clé d'accès de Pimlet.").arg(*nom);
        return Localisation::texte(u"Votre assistant a refusé la clé d'accès de Pimlet.");
    case ErreurRelais::Cas::demandeInconnue:
        if (nom)
            return Localisation::texte(u"%1 ne retrouve pas cette demande.").arg(*nom);
        return Localisation::texte(u"Votre assistant ne retrouve pas cette demande.");
    case ErreurRelais::Cas::texteVide:
        return Localisation::texte(u"La demande est vide.");
    case ErreurRelais::Cas::reponseIllisible:
        // Leaves the switch for the shared ending, so the function returns a sentence on every
        // path.
        break;
    }
    if (nom)
        return Localisation::texte(u"La réponse de %1 est illisible.").arg(*nom);
    return Localisation::texte(u"La réponse de votre assistant est illisible.");
}

QString aide(const ErreurRelais &erreur)
{
    // Only a missing key has a remedy to describe. An empty string means there is no help to show,
    // and the caller must allow for it.
    if (erreur.cas != ErreurRelais::Cas::cleAbsente)
        return {};
    return Localisation::texte(u"La clé d'accès se range dans le trousseau avec « pimlet --importer-cle », qui la lit "
                               u"sur l'entrée standard : voir « The assistant and the account » dans le README.");
}

QString nombre(qint64 n)
{
    // The locale is asked for at each call, so the number follows the one in use at that moment.
    return Localisation::partagee().locale().toString(n);
}

} // namespace corvane::TextesAssistant
