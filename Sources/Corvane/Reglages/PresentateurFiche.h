#pragma once

#include "CorvaneCore/Fondations/Localisation.h"
#include "Plateforme/GestionnaireFenetres.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QDialog;

namespace corvane {

// Ce qui porte les feuilles d'un présentateur : la fenêtre des réglages. Chaque feuille commencée a son jeton.
class HoteFeuilles
{
public:
    using Jeton = quint64;

    virtual ~HoteFeuilles() = default;
    // Faux quand la fenêtre n'existe plus.
    virtual bool present() const = 0;
    // Pose le contenu (pris) dans une feuille modale de la fenêtre, puis lui donne le clavier. `finie` est
    // appelée sur le fil principal quand la feuille se termine, pour toute raison, même par `terminer`.
    virtual Jeton commencer(QWidget *contenu, std::function<void(Jeton)> finie) = 0;
    virtual void terminer(Jeton jeton) = 0;
};

// La fenêtre des réglages comme hôte : chaque feuille est un dialogue modal pour cette fenêtre seule, à la taille
// que demande son contenu. La fenêtre n'est pas tenue : partie, plus rien ne se montre.
class HoteFenetre : public HoteFeuilles
{
public:
    // Le système de fenêtres doit survivre à l'hôte et à ses feuilles.
    HoteFenetre(QWidget *fenetre, plateforme::GestionnaireFenetres &fenetres);
    // Les feuilles encore ouvertes restent : elles appartiennent à la fenêtre.
    ~HoteFenetre() override;

    bool present() const override { return !fenetre_.isNull(); }
    Jeton commencer(QWidget *contenu, std::function<void(Jeton)> finie) override;
    void terminer(Jeton jeton) override;
    // La feuille de ce jeton tant qu'elle est ouverte.
    QDialog *feuille(Jeton jeton) const;

private:
    QPointer<QWidget> fenetre_;
    plateforme::GestionnaireFenetres &fenetres_;
    Jeton dernier_ = 0;
    QHash<Jeton, QPointer<QDialog>> feuilles_;
};

// Ce que les présentateurs partagent, sans le type de la valeur : une feuille à la fois, remplacée par toute
// nouvelle valeur, terminée par « rien ». Une feuille qui se termine autrement que par le présentateur le dit au
// magasin (`abandonner`), pour que sa valeur et l'écran ne se contredisent jamais. Fil principal.
class PresentateurFicheBase : public QObject
{
public:
    ~PresentateurFicheBase() override;

    // La feuille montrée, rien sans feuille.
    std::optional<HoteFeuilles::Jeton> feuille() const { return feuille_; }
    HoteFeuilles &hote() const { return *hote_; }

protected:
    PresentateurFicheBase(std::unique_ptr<HoteFeuilles> hote, std::function<void()> abandonner);

    // Termine la feuille montrée sans `abandonner`, puis, avec un contenu, en commence une.
    void montrer(const std::function<QWidget *()> &contenu);

private:
    void finie(HoteFeuilles::Jeton jeton);

    std::unique_ptr<HoteFeuilles> hote_;
    std::function<void()> abandonner_;
    std::optional<HoteFeuilles::Jeton> feuille_;
};

// Une valeur publiée par un magasin (rien, ou l'élément à montrer) : lue à chaque annonce de son signal.
template <typename Valeur>
struct SourceFiches
{
    std::function<std::optional<Valeur>()> lire;
    // Branche la fonction sur chaque annonce, tant que `contexte` vit.
    std::function<void(QObject *contexte, std::function<void()> annonce)> abonner;

    template <typename Magasin>
    static SourceFiches de(Magasin &magasin, void (Magasin::*signal)(),
                           const std::optional<Valeur> &(Magasin::*valeur)() const)
    {
        const QPointer<Magasin> suivi(&magasin);
        return {[suivi, valeur]() -> std::optional<Valeur> {
                    return suivi ? ((*suivi).*valeur)() : std::optional<Valeur>();
                },
                [suivi, signal](QObject *contexte, std::function<void()> annonce) {
                    if (suivi)
                        QObject::connect(suivi.data(), signal, contexte, std::move(annonce));
                }};
    }
};

// Montre en feuille sur la fenêtre des réglages la valeur qu'un magasin publie : la valeur d'abord, dès
// l'abonnement, puis chaque changement, toujours à un tour suivant de la boucle. La feuille reçoit une copie
// de la valeur ; seul le magasin garde la sienne. Le présentateur ne sait rien de ce qu'il montre.
template <typename Valeur>
class PresentateurFiche : public PresentateurFicheBase
{
public:
    using Vue = std::function<QWidget *(const Valeur &)>;

    PresentateurFiche(SourceFiches<Valeur> fiches, std::unique_ptr<HoteFeuilles> hote, std::function<void()> abandonner,
                      Vue vue)
        : PresentateurFicheBase(std::move(hote), std::move(abandonner))
        , vue_(std::move(vue))
    {
        // Chaque valeur part telle qu'elle était publiée ; un présentateur disparu ne reçoit plus rien.
        const auto livrer = [this](std::optional<Valeur> valeur) {
            QMetaObject::invokeMethod(
                this, [this, valeur = std::move(valeur)] { montrerValeur(valeur); }, Qt::QueuedConnection);
        };
        fiches.abonner(this, [livrer, lire = fiches.lire] { livrer(lire()); });
        livrer(fiches.lire());
    }

private:
    void montrerValeur(const std::optional<Valeur> &valeur)
    {
        if (!valeur) {
            montrer({});
            return;
        }
        // La langue est celle du moment où la feuille s'ouvre.
        montrer([this, &valeur] {
            QWidget *contenu = vue_(*valeur);
            contenu->setLocale(Localisation::partagee().locale());
            return contenu;
        });
    }

    Vue vue_;
};

} // namespace corvane
