#pragma once

#include "Plateforme/Clavier.h"
#include "Plateforme/Inactivite.h"

#include <QByteArray>

#include <optional>

struct xcb_connection_t;

namespace plateforme {

// Sous X11, deux sources qui se complètent. Les pressions brutes que la surveillance du clavier date à leur
// arrivée ne comptent que les touches, mais seulement depuis que la surveillance tourne. L'inactivité de
// l'extension d'économiseur d'écran (MIT-SCREEN-SAVER) vient du serveur, mais compte aussi la souris : elle ne
// dit jamais plus que le temps depuis la dernière touche. D'où :
// - une touche vue par la surveillance : le temps depuis elle, exact ;
// - aucune touche vue depuis le début de la surveillance : au moins ce temps-là, et au moins l'inactivité du
//   serveur ; la plus grande des deux, qui reste une borne basse ;
// - pas de surveillance (XInput2 absent) : l'inactivité du serveur seule, borne basse elle aussi ;
// - ni l'une ni l'autre : rien.
// Une borne basse fait attendre davantage ce qui attend que l'utilisateur ne tape plus, jamais moins.
class InactiviteX11 final : public Inactivite
{
public:
    // Le clavier et l'horloge qui date ses pressions doivent survivre à l'objet. `affichage` vide : celui de
    // DISPLAY.
    InactiviteX11(const Clavier &clavier, const Horloge &horloge, const QByteArray &affichage = {});
    ~InactiviteX11() override;
    InactiviteX11(const InactiviteX11 &) = delete;
    InactiviteX11 &operator=(const InactiviteX11 &) = delete;

    std::optional<Duree> depuisFrappe() const override;

    // Le temps depuis la dernière entrée de l'utilisateur (touche ou souris) selon le serveur ; rien sans
    // l'extension.
    std::optional<Duree> inactiviteServeur() const;

private:
    const Clavier &clavier_;
    const Horloge &horloge_;
    // Au plus tard le début de la surveillance : elle est construite avant nous.
    const Duree debut_;
    xcb_connection_t *connexion_ = nullptr;
    quint32 racine_ = 0;
    bool extension_ = false;
};

} // namespace plateforme
