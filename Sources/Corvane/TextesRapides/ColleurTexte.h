#pragma once

#include "Corvane/TextesRapides/PressePapiersDuCollage.h"
#include "CorvaneCore/TextesRapides/TexteRapide.h"
#include "Plateforme/Clavier.h"
#include "Plateforme/Horloge.h"
#include "Plateforme/Planificateur.h"
#include "Plateforme/PressePapiersSysteme.h"

#include <QList>
#include <QStringView>

#include <array>
#include <memory>
#include <optional>

namespace corvane {

// Tape un texte rapide développé dans l'application de devant : efface le mot tapé, pose le texte sur
// le presse-papiers (ou la sélection que colle la fenêtre qui a le clavier), envoie Commande-V une fois la pose
// tenue, ramène le curseur à sa marque, puis rend le presse-papiers de l'utilisateur. Fil principal.
class ColleurTexte
{
public:
    // Écrite dans chaque touche que nous envoyons : la surveillance de la frappe ne réagit pas à nos touches.
    static constexpr quint32 marqueSynthetique = 0x504D4C54;
    static constexpr quint16 codeEffacement = 51;
    static constexpr quint16 codeCommande = 55;
    static constexpr quint16 codeGauche = 123;
    // Quand aucune touche de la disposition n'écrit « v ».
    static constexpr quint16 codeVParDefaut = 9;
    static constexpr quint64 drapeauCommande = 0x100000;
    // Les pressions qui, survenues après le déclenchement, font abandonner un collage.
    static constexpr std::array<plateforme::EvenementEntree::Genre, 4> evenementsQuiInterrompent{
        plateforme::EvenementEntree::Genre::toucheEnfoncee, plateforme::EvenementEntree::Genre::clicGauche,
        plateforme::EvenementEntree::Genre::clicDroit, plateforme::EvenementEntree::Genre::autreClic};

    // Les ports doivent survivre au colleur.
    ColleurTexte(plateforme::Clavier &clavier, plateforme::PressePapiersSysteme &presse,
                 plateforme::Planificateur &planificateur, const plateforme::Horloge &horloge);

    // Vrai quand les touches sont parties, ou attendent la lecture de ce que le collage prend à l'utilisateur (son
    // presse-papiers, lu sans retenir le fil) ; faux quand le collage est refusé (saisie sécurisée, pas de
    // confiance) ou abandonné (une touche ou un clic après `depuis`). `effacer` : le nombre d'effacements.
    bool coller(const TexteRapide &texte, qsizetype effacer, plateforme::Duree depuis);
    // Pose le texte développé sur le presse-papiers, et l'y laisse : l'utilisateur collera lui-même.
    void copier(const TexteRapide &texte);
    // La touche qui écrit ce caractère, Commande tenue, dans la disposition du moment.
    std::optional<quint16> codeDeLaTouche(QStringView caractere) const;
    // Les touches d'un collage, dans l'ordre : effacements, Commande-V, flèches gauches.
    static QList<plateforme::EvenementClavier> touchesDuCollage(qsizetype effacer, quint16 toucheV, qsizetype reculs);
    // Vrai quand l'utilisateur a pressé une touche ou un bouton après `depuis`, marge comprise.
    bool interrompu(plateforme::Duree depuis) const;

    // La touche du « v » en cache : remplie par la surveillance et par le premier collage qui la trouve
    // vide, vidée quand la surveillance s'arrête.
    const std::optional<quint16> &codeV() const { return codeV_; }
    void rafraichirCodeV();
    void oublierCodeV() { codeV_.reset(); }

    PressePapiersDuCollage &pressePapiers() { return *pressePapiers_; }

private:
    // Un collage qui attend ses lectures.
    struct Attente
    {
        int reste = 1;
        // Ce que le collage prend à l'utilisateur, à lui rendre, et le compte de sa sélection avant la lecture.
        ContenuPressePapiers garde;
        qint64 avant = 0;
        // Le texte du presse-papiers pour la marque.
        std::optional<QString> pressePapiers;
        std::optional<bool> issue;
    };
    // Celui du presse-papiers, ou celui de la sélection que le clavier tient.
    PressePapiersDuCollage &collageDe(plateforme::PressePapiersSysteme *selection);
    // Le collage, une fois lu le contenu à rendre.
    void collerAvec(const TexteRapide &texte, qsizetype effacer, plateforme::Duree depuis,
                    plateforme::PressePapiersSysteme *selection, const std::shared_ptr<Attente> &attente);
    TexteDeveloppe developper(const TexteRapide &texte, const std::optional<QString> &pressePapiers) const;

    plateforme::Clavier &clavier_;
    plateforme::Planificateur &planificateur_;
    const plateforme::Horloge &horloge_;
    std::unique_ptr<PressePapiersDuCollage> pressePapiers_;
    std::unique_ptr<PressePapiersDuCollage> collageSelection_;
    std::optional<quint16> codeV_;
    // Tenu par le colleur seul : une lecture qui finit après lui ne colle rien.
    std::shared_ptr<bool> vivant_ = std::make_shared<bool>(true);
};

} // namespace corvane
