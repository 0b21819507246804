#pragma once

#include <QString>

#include <optional>

struct xcb_connection_t;

namespace plateforme {

// Vrai quand QT_QPA_PLATFORM impose une plateforme que Qt sert seul (hors écran, xcb…). Wayland n'en est pas une :
// les raccourcis, la frappe et les fenêtres ne se font que par X11, que le programme demande alors à Qt.
bool plateformeQtImposee();

// Demande, avant de créer l'application, si une interface graphique peut s'ouvrir ici : Qt s'arrêterait net sans
// message utile. La connexion de la demande reste ouverte tant que l'objet vit : premier client d'un serveur, elle
// le remettrait à zéro en partant, et la connexion de Qt, qui arrive juste après, tomberait dans cette remise à
// zéro. L'objet vit donc jusqu'à ce que Qt ait la sienne.
class SondeAffichage
{
public:
    SondeAffichage();
    ~SondeAffichage();
    SondeAffichage(const SondeAffichage &) = delete;
    SondeAffichage &operator=(const SondeAffichage &) = delete;

    // Pourquoi aucune interface ne peut s'ouvrir, dans la langue de l'interface, ou rien quand un affichage X11
    // répond.
    const std::optional<QString> &raisonSansAffichage() const { return raison_; }

private:
    xcb_connection_t *connexion_ = nullptr;
    std::optional<QString> raison_;
};

} // namespace plateforme
