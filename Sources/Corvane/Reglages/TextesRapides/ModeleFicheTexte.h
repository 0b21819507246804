#pragma once

#include "Corvane/Reglages/Kit/FocusPage.h"
#include "CorvaneCore/Fondations/Branchement.h"
#include "CorvaneCore/TextesRapides/TexteRapide.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace corvane {

class TextesRapides;

// L'éditeur d'un texte rapide sans widget. Il ne garde aucune copie : le mot et le texte se lisent et
// s'écrivent dans la fiche du magasin, chaque action passe par une opération du magasin. Son état propre
// (l'erreur du dernier refus, les masquages déjà montrés, la suppression demandée, le champ sous le
// clavier) repart de zéro pour chaque texte rapide montré : l'hôte refait l'éditeur. Fil principal.
class ModeleFicheTexte : public QObject
{
    Q_OBJECT

public:
    enum class Champ
    {
        mot,
        texte,
    };

    enum class Ton
    {
        neutre,
        ambre,
        erreur,
    };

    // Une ligne d'avertissement, dans l'ordre où elles se montrent.
    struct Avertissement
    {
        Ton ton = Ton::neutre;
        QString texte;

        friend bool operator==(const Avertissement &, const Avertissement &) = default;
    };

    // Le magasin doit survivre au modèle. `demanderAccessibilite` : la demande du système la première fois,
    // ses réglages ensuite ; rien quand il manque.
    ModeleFicheTexte(TextesRapides &textesRapides, BranchementFacultatif<void()> demanderAccessibilite,
                     QObject *parent = nullptr);

    TextesRapides &textesRapides() const { return textesRapides_; }

    // --- Ce qui se déduit du magasin à chaque lecture.

    // La version rangée du texte édité ; rien pour un nouveau texte ou sans texte édité.
    std::optional<TexteRapide> enregistre() const;
    // Les mots que le texte à enregistrer masque ou qui le masquent ; vide sans rien à enregistrer.
    QList<Masquage> masquages() const;
    // Rangé et ni le mot ni le texte changés (l'interrupteur ne compte pas) ; jamais pour un nouveau texte.
    bool inchange() const;
    // Carnet vide et pas d'Accessibilité : elle sera demandée au premier enregistrement.
    bool accessibiliteADemander() const;
    QString titreEnregistrer() const;
    bool modifiable() const;
    QString mot() const;
    QString texte() const;
    // Accessibilité à demander, puis un masquage par ligne, puis l'erreur.
    QList<Avertissement> avertissements() const;

    // --- L'état propre de l'éditeur.

    const std::optional<QString> &erreur() const { return erreur_; }
    const QList<Masquage> &masquageVu() const { return masquageVu_; }
    bool aSupprimer() const { return aSupprimer_; }
    FocusPage &focus() { return focus_; }
    std::optional<Champ> champ() const;
    void definirChamp(std::optional<Champ> champ);

    // --- Les actions.

    // Écrivent dans la fiche du magasin ; rien sans fiche.
    void changerMot(const QString &mot);
    void changerTexte(const QString &texte);
    // Ajoute la marque à la fin du texte, dans la langue de l'interface, puis le texte prend le clavier.
    void inserer(TexteRapide::Marque marque);
    void enregistrer();
    // Entrée dans le champ du mot : enregistre, sauf quand le bouton est inactif.
    void enregistrerParEntree();
    void annuler();
    void definirASupprimer(bool aSupprimer);
    // La suppression confirmée du texte édité ; le magasin passe l'éditeur à un voisin.
    void supprimer();

    // --- Les textes, dans la langue de l'interface.

    static QString libelle(TexteRapide::Marque marque);
    // Le symbole de la puce d'une marque.
    static QString symbole(TexteRapide::Marque marque);
    static QString message(const ErreurTexteRapide &erreur);
    static QString consigneMot();
    static QString legende();
    static QString titreSuppression();
    // Le mot rangé, sinon le mot édité, sinon rien, dans la phrase de la confirmation.
    QString messageSuppression() const;

Q_SIGNALS:
    // L'état propre a changé (erreur, masquages vus, suppression demandée).
    void change();

private:
    void suivreFiche();
    void definirErreur(std::optional<QString> erreur);
    void definirMasquageVu(QList<Masquage> masquages);

    TextesRapides &textesRapides_;
    BranchementFacultatif<void()> demanderAccessibilite_;
    std::optional<QString> erreur_;
    QList<Masquage> masquageVu_;
    bool aSupprimer_ = false;
    FocusPage focus_;
    // La fiche vue en dernier : l'erreur s'efface quand elle change.
    std::optional<TexteRapide> ficheVue_;
};

} // namespace corvane
