#pragma once

#include "Plateforme/ApplisOuvertes.h"
#include "Plateforme/Linux/ConnexionX11.h"

#include <QHash>
#include <QStringList>

#include <chrono>
#include <optional>

struct xcb_connection_t;

namespace plateforme {

// Les applications d'après le gestionnaire de fenêtres (EWMH) : les fenêtres de « _NET_CLIENT_LIST »
// regroupées par « _NET_WM_PID », chacune rapprochée de son entrée de bureau pour le nom et l'icône.
// Une fenêtre d'une autre machine (« WM_CLIENT_MACHINE ») n'est pas comptée : son processus n'est pas
// d'ici. Quitter demande au gestionnaire de fermer ses fenêtres (« _NET_CLOSE_WINDOW ») ; forcer envoie
// SIGKILL.
class ApplisOuvertesX11 final : public ApplisOuvertes
{
public:
    // Les dossiers de données XDG où chercher les entrées de bureau.
    explicit ApplisOuvertesX11(QStringList dossiersDonnees);
    ~ApplisOuvertesX11() override;
    ApplisOuvertesX11(const ApplisOuvertesX11 &) = delete;
    ApplisOuvertesX11 &operator=(const ApplisOuvertesX11 &) = delete;

    QList<AppliOuverte> lister() const override;
    qint64 pidCourant() const override;
    // D'après les listes « mimeapps.list » du bureau (les dossiers XDG de l'environnement), pour inode/directory.
    QString gestionnaireDossiers() const override;
    [[nodiscard]] bool quitter(qint64 pid) override;
    [[nodiscard]] bool forcer(qint64 pid) override;

private:
    struct Fenetre
    {
        quint32 id = 0;
        qint64 pid = 0;
        bool normale = false;
        // WM_CLASS : nom d'instance et classe.
        QString instance;
        QString classe;
        QString idGtk;
    };
    struct Entree
    {
        QString identifiant;
        QString nom;
        QString icone;
    };
    struct Index
    {
        std::chrono::steady_clock::time_point le;
        QList<Entree> entrees;
        // Clés de rapprochement → rang dans `entrees`, de la plus sûre à la plus lâche.
        QHash<QString, qsizetype> parIdentifiant;
        QHash<QString, qsizetype> parClasse;
        QHash<QString, qsizetype> parNomCourt;
    };

    xcb_connection_t *connexion() const;
    quint32 atome(const char *nom) const;
    QList<Fenetre> fenetres() const;
    const Index &index() const;
    std::optional<Entree> entreePour(const Fenetre &fenetre) const;

    QStringList dossiers_;
    ConnexionX11 x_;
    mutable std::optional<Index> index_;
};

} // namespace plateforme
