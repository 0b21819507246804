#pragma once

#include "Corvane/TextesRapides/PressePapiers.h"
#include "CorvaneCore/TextesRapides/CollagePressePapiers.h"
#include "Plateforme/Planificateur.h"
#include "Plateforme/PressePapiersSysteme.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace corvane {

// Donne le texte d'un collage au moment où une application le lit, puis le signale.
class FournisseurTexte final : public plateforme::FournisseurDonnees,
                               public std::enable_shared_from_this<FournisseurTexte>
{
public:
    FournisseurTexte(QString texte, std::function<void(FournisseurTexte &)> quandLu);

    // Le texte en UTF-8, quel que soit le type demandé ; `quandLu` est appelé après chaque fourniture.
    QByteArray fournir(const QString &type) override;

    const QString texte;

private:
    std::function<void(FournisseurTexte &)> quandLu_;
};

// Le presse-papiers d'un collage : pose le texte développé, promis plutôt qu'écrit et marqué passager
// et secret, puis rend le contenu de l'utilisateur 0,25 s après la première lecture, au plus tard 2 s
// après la pose, et jamais quand quelqu'un a écrit entre-temps. Fil principal.
class PressePapiersDuCollage final : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds delaiApresLecture{250};
    static constexpr std::chrono::milliseconds delaiMaximal{2000};

    // Le collage dont le texte est sur le presse-papiers.
    struct EnCours
    {
        qint64 jeton = 0;
        std::shared_ptr<FournisseurTexte> fournisseur;
        // Une application a lu le texte chez nous.
        bool lu = false;
    };

    // Le presse-papiers et le planificateur doivent survivre à l'objet.
    PressePapiersDuCollage(plateforme::PressePapiersSysteme &presse, plateforme::Planificateur &planificateur,
                           QObject *parent = nullptr);

    plateforme::PressePapiersSysteme &presse() const { return presse_; }
    const GardePressePapiers<ContenuPressePapiers> &garde() const { return garde_; }
    const std::optional<EnCours> &enCours() const { return enCours_; }

    // Ce qu'il faut garder avant un collage : le contenu gardé par le collage précédent tant que son
    // texte est encore là, sinon tout le presse-papiers.
    ContenuPressePapiers contenuAGarder() const;
    // De même, rendu à `puis` sur le fil principal une fois lu : le gros contenu d'une autre application se lit
    // sans retenir le fil.
    void contenuAGarderPuis(std::function<void(ContenuPressePapiers)> puis) const;
    // Pose `texte` et prévoit le retour de `puisRendre`.
    void poser(const QString &texte, const ContenuPressePapiers &puisRendre);
    // Rend aussitôt le contenu gardé pour ce jeton, si le presse-papiers porte encore ce collage.
    void rendre(qint64 jeton);

private:
    void surLecture(FournisseurTexte &fournisseur);

    plateforme::PressePapiersSysteme &presse_;
    plateforme::Planificateur &planificateur_;
    GardePressePapiers<ContenuPressePapiers> garde_;
    std::optional<EnCours> enCours_;
};

} // namespace corvane
