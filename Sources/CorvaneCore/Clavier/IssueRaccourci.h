#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>

namespace corvane {

// Ce qu'a donné l'enregistrement d'une touche d'ouverture auprès du système.
struct IssueRaccourci
{
    enum class Cas
    {
        // À nous seuls.
        enregistre,
        // Enregistrée, mais une autre application écoute la même combinaison.
        partage,
        // Tenue par une autre application : rien n'est enregistré.
        dejaPris,
        // Refusée par le système avec `statut` : rien n'est enregistré.
        refuse,
    };

    Cas cas = Cas::enregistre;
    qint32 statut = 0;

    static constexpr qint32 statutEnregistre = 0;
    // Le statut d'une combinaison déjà tenue ailleurs.
    static constexpr qint32 statutDejaPris = -9878;
    // Le statut d'une touche qui n'existe pas, ou de rien pour l'enregistrer.
    static constexpr qint32 statutParametre = -50;

    static IssueRaccourci enregistre() { return {Cas::enregistre, 0}; }
    static IssueRaccourci partage() { return {Cas::partage, 0}; }
    static IssueRaccourci dejaPris() { return {Cas::dejaPris, 0}; }
    static IssueRaccourci refuse(qint32 statut) { return {Cas::refuse, statut}; }

    // La touche ouvre la barre : enregistrée, seule ou en partage.
    bool ouvreLaBarre() const { return cas == Cas::enregistre || cas == Cas::partage; }
    // Pour le journal, jamais traduit.
    QString description() const;

    // Classe deux essais : l'exclusif d'abord ; le partagé seulement quand l'exclusif trouve la touche prise.
    static IssueRaccourci essayer(const std::function<qint32()> &exclusif, const std::function<qint32()> &partage);

    friend bool operator==(const IssueRaccourci &, const IssueRaccourci &) = default;
};

} // namespace corvane
