#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

namespace plateforme {

// Une application en cours, telle que le bureau la montre.
struct AppliOuverte
{
    // Le processus ; 0 quand le bureau ne le dit pas.
    qint64 pid = 0;
    // Le nom de son entrée de bureau dans la langue, sinon celui qu'elle se donne ; vide sans nom.
    QString nom;
    // L'identifiant de son entrée de bureau (« org.gnome.Calculator.desktop »), vide sans entrée.
    QString identifiant;
    // Le nom d'icône de son entrée, vide sans entrée.
    QString icone;
    // Elle a une fenêtre ordinaire : ni simple outil de fond, ni seulement des panneaux.
    bool reguliere = false;

    bool operator==(const AppliOuverte &) const = default;
};

// Les applications en cours et les deux façons de les arrêter. Fil principal.
class ApplisOuvertes
{
public:
    virtual ~ApplisOuvertes() = default;

    // Lues maintenant, dans l'ordre du bureau.
    virtual QList<AppliOuverte> lister() const = 0;
    // Le processus de ce programme.
    virtual qint64 pidCourant() const = 0;
    // L'identifiant d'entrée de bureau (« org.gnome.Nautilus.desktop ») de l'application qui ouvre les dossiers
    // par défaut : le gestionnaire de fichiers du bureau. Vide quand le bureau n'en nomme aucune.
    virtual QString gestionnaireDossiers() const = 0;
    // Demande à ses fenêtres de se fermer ; faux quand rien n'a pu être demandé.
    [[nodiscard]] virtual bool quitter(qint64 pid) = 0;
    // Arrête le processus sans lui demander son avis ; faux quand le signal n'est pas parti.
    [[nodiscard]] virtual bool forcer(qint64 pid) = 0;
};

} // namespace plateforme
