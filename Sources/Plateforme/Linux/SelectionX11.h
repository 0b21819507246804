#pragma once

#include <QtGlobal>

struct xcb_connection_t;

// Les questions qu'on pose au serveur X sur ses sélections, par une connexion xcb donnée.
namespace plateforme::SelectionX11 {

// La connexion xcb de Qt ; nulle sans application graphique ou hors de X11.
xcb_connection_t *connexionQt();

// L'atome de ce nom, créé au besoin ; 0 quand le serveur ne répond pas.
quint32 atome(xcb_connection_t *connexion, const char *nom);
// La fenêtre qui tient cette sélection ; 0 sans propriétaire ou sans réponse.
quint32 proprietaire(xcb_connection_t *connexion, quint32 selection);

} // namespace plateforme::SelectionX11
