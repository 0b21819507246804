#pragma once

#include <QtGlobal>

#include <functional>
#include <optional>

namespace plateforme {

// Les combinaisons de touches enregistrées pour tout le système. Chaque enregistrement porte un numéro
// choisi par l'appelant ; une pression d'une combinaison enregistrée est remise, sur le fil principal, à
// chaque gestionnaire installé avec le numéro de l'enregistrement qui l'a reçue.
// Les touches sont des codes virtuels du clavier de référence, les modificateurs le masque ci-dessous : les
// préférences enregistrées (« raccourci ») et les lignes de commande du mode d'essai les écrivent ainsi. Le jumeau
// X11 en fait des touches et des modificateurs X au moment de saisir (ClavierX11::codeX, masqueX).
class TouchesGlobales
{
public:
    static constexpr quint32 commande = 0x100;
    static constexpr quint32 majuscule = 0x200;
    static constexpr quint32 option = 0x800;
    static constexpr quint32 controle = 0x1000;

    // Ce qu'a donné un enregistrement.
    enum class Issue
    {
        enregistree,
        // La combinaison est déjà tenue, par une autre application ou par nous-mêmes.
        dejaPrise,
        // Une touche qui n'existe pas ici, ou pas de serveur à qui la demander.
        toucheInconnue,
        // Refusée pour une autre raison : `codeErreur` dit laquelle.
        refusee,
    };

    // Jamais 0.
    using Reference = quint64;
    using Jeton = quint64;

    struct Essai
    {
        Issue issue = Issue::enregistree;
        // Le code d'erreur du système pour un refus (jamais 0), 0 sinon.
        qint32 codeErreur = 0;
        // Ce qui désigne l'enregistrement, quand il a eu lieu.
        std::optional<Reference> reference;

        bool enregistree() const { return issue == Issue::enregistree; }
        // Une issue sans enregistrement, donc sans rien qui le désigne.
        static Essai refus(Issue issue, qint32 codeErreur = 0) { return {issue, codeErreur, std::nullopt}; }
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
