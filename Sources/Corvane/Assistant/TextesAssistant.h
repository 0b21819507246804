#pragma once

#include "Corvane/Assistant/RelaisConnector.h"
#include "CorvaneCore/Assistant/Agent.h"

#include <QString>

// Les phrases qui nomment l'assistant, dans la langue de l'interface : par le nom que l'utilisateur lui a donné,
// tel quel, ou « votre assistant » quand il n'en a pas. Rien n'est gardé : un changement de langue vaut dès la
// lecture suivante.
namespace corvane::TextesAssistant {

// La fenêtre d'accueil.
QString consigneAccueil(const Agent &agent);
// Le texte d'attente du champ de la barre.
QString indicationBarre(const Agent &agent);
// La ligne de l'assistant et le pied de la barre.
QString demander(const Agent &agent);
// L'attente de la réponse.
QString reflechit(const Agent &agent);
// Le suivi a épuisé son temps.
QString pasRepondu(const Agent &agent);
// L'assistant a clos la demande en erreur avec ce message.
QString erreurSignalee(const Agent &agent, const QString &message);
// Une phrase par cas ; ni le statut HTTP ni le code du réseau ne sont montrés.
QString message(const Agent &agent, const ErreurRelais &erreur);
// Ce que l'on peut faire de cet échec, dit sous sa phrase ; vide quand il n'y a rien à en dire. Sans clé d'accès :
// d'où elle vient.
QString aide(const ErreurRelais &erreur);

// Un entier avec les séparateurs de la langue de l'interface, pas ceux de la région du système.
QString nombre(qint64 n);

} // namespace corvane::TextesAssistant
