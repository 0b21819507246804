#pragma once

#include <QtGlobal>

#include <functional>
#include <optional>

namespace plateforme {

// Les combinaisons de touches enregistrées pour tout le système. Chaque enregistrement porte un numéro
// choisi par l'appelant ; une pression d'une combinaison enregistrée est remise, sur le fil principal, à
// chaque gestionnaire installé avec le numéro de l'enregistrement qui l'a reçue. Les touches sont des codes
// virtuels du clavier de référence, les modificateurs un masque à la façon du système d'origine (ci-dessous).
class TouchesGlobales
{
public:
    static constexpr quint32 commande = 0x100;
    static constexpr quint32 majuscule = 0x200;
    static constexpr quint32 option = 0x800;
    static constexpr quint32 controle = 0x1000;

    static constexpr qint32 statutEnregistre = 0;
    // La combinaison est déjà tenue, par une autre application ou par nous-mêmes.
    static constexpr qint32 statutDejaPris = -9878;
    // Une touche qui n'existe pas ici.
    static constexpr qint32 statutParametre = -50;

    // Jamais 0.
    using Reference = quint64;
    using Jeton = quint64;

    struct Essai
    {
        // 0 : enregistrée, `reference` la désigne ; sinon le statut du refus.
        qint32 statut = statutEnregistre;
        std::optional<Reference> reference;
    };

    virtual ~TouchesGlobales() = default;

    // Exclusif : personne d'autre ne doit tenir la combinaison. Partagé : d'autres peuvent l'écouter aussi,
    // tant qu'aucun ne la tient seul.
    virtual Essai enregistrer(quint16 codeTouche, quint32 modificateurs, quint32 numero, bool exclusif) = 0;
    // Référence inconnue ou déjà retirée : sans effet.
    virtual void retirer(Reference reference) = 0;

    virtual Jeton installer(std::function<void(quint32 numero)> recevoir) = 0;
    virtual void desinstaller(Jeton jeton) = 0;
};

} // namespace plateforme
