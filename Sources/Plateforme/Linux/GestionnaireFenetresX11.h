#pragma once

#include "Plateforme/GestionnaireFenetres.h"

namespace plateforme {

// Sur le serveur X de Qt : les états de la fenêtre, la sélection du compositeur et les codes de touche du serveur.
// Hors de X11, rien n'est demandé, le bureau compose et aucune touche n'a de code connu.
class GestionnaireFenetresX11 final : public GestionnaireFenetres
{
public:
    void horsDesListes(quint64 fenetre) override;
    bool compositionActive() const override;
    std::optional<quint16> codeReference(quint32 codeNatif) const override;
    std::optional<bool> aLeClavier(quint64 fenetre) const override;
    bool donneLeClavier(const QByteArray &type, const void *message) const override;
    void amorcerSaisie(quint64 fenetre) override;
    void envoyerDemandes() override;
    quint32 poserRepere() override;
    bool viderDecouverteCouverte(const QByteArray &type, void *message, quint32 repere, const QRegion &couverte,
                                 qreal ratio) const override;
    std::unique_ptr<Tenue> taireRetoursDuClavier(quint64 fenetre) override;
};

} // namespace plateforme
