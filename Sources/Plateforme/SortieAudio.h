#pragma once

#include <optional>

namespace plateforme {

// La sortie son par défaut : son volume (1 pour le plein volume nominal) et sa coupure. Chaque appel répond
// avant de rendre la main ; rien ou faux quand il n'y a pas de sortie ou qu'elle ne répond pas. Fil principal.
class SortieAudio
{
public:
    virtual ~SortieAudio() = default;

    virtual std::optional<float> volume() = 0;
    [[nodiscard]] virtual bool reglerVolume(float niveau) = 0;
    virtual std::optional<bool> muet() = 0;
    [[nodiscard]] virtual bool reglerMuet(bool muet) = 0;
};

} // namespace plateforme
