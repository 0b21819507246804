#pragma once

#include "Plateforme/AbonnesClavier.h"
#include "Plateforme/Clavier.h"

#include <QHash>
#include <QList>

namespace plateforme {

// Un clavier en mémoire : l'essai joue les pressions et les avis, règle la confiance, la saisie
// sécurisée, les dernières pressions et la disposition, et relit ce qui a été envoyé.
class ClavierSimule final : public Clavier
{
public:
    bool confiance = true;
    bool securisee = false;
    // Les drapeaux des modificateurs tenus.
    quint64 tenus = 0;
    // Refuse d'installer la surveillance.
    bool refuserSurveillance = false;
    QHash<EvenementEntree::Genre, Duree> derniers;
    // Rien : la disposition ne se lit pas.
    std::optional<QList<QString>> table = dispositionUS();
    // Tout ce qui a été envoyé, dans l'ordre, envoi par envoi.
    QList<QList<EvenementClavier>> envois;
    // Le geste que devient un collage, comme la fenêtre qui a le clavier l'attendrait.
    GesteCollage geste = GesteCollage::controleV;

    std::optional<Jeton> surveiller(std::function<void(const EvenementEntree &)> recevoir) override;
    void retirerSurveillance(Jeton jeton) override;
    Jeton observer(AvisSysteme avis, std::function<void()> action) override;
    void retirerObservateur(Jeton jeton) override;
    bool estDeConfiance() const override { return confiance; }
    bool saisieSecurisee() const override { return securisee; }
    quint64 drapeauxTenus() const override { return tenus; }
    std::optional<Duree> dernierEvenement(EvenementEntree::Genre genre) const override;
    std::optional<QList<QString>> disposition() const override { return table; }
    // Rend `geste` quand une touche part Commande tenue.
    std::optional<GesteCollage> poster(const QList<EvenementClavier> &evenements) override;

    // Une pression de l'utilisateur (ou l'une des nôtres qui revient) : chaque surveillance la reçoit, et
    // elle compte comme la dernière de son genre quand elle ne porte pas de marque.
    void presser(const EvenementEntree &evenement);
    void annoncer(AvisSysteme avis);
    int surveillances() const { return abonnes_.surveillances(); }
    int observateurs() const { return abonnes_.observateurs(); }
    int observateurs(AvisSysteme avis) const { return abonnes_.observateurs(avis); }

    // Disposition américaine, AZERTY, et une disposition dont aucune touche n'écrit « v ».
    static QList<QString> dispositionUS();
    static QList<QString> dispositionAZERTY();
    static QList<QString> dispositionSansV();

private:
    AbonnesClavier abonnes_;
};

} // namespace plateforme
