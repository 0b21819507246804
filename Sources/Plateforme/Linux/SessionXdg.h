#pragma once

#include "Plateforme/Session.h"

#include <QStringList>
#include <QStringView>

namespace plateforme {

// La session d'un bureau Linux. L'élément d'ouverture de session est une entrée de démarrage
// automatique XDG (« <identifiant>.desktop » du dossier autostart) qui lance le programme avec
// l'option `optionElementDeSession` : c'est elle qui dit qu'un lancement vient de là. Les
// ouvertures de session viennent des enregistrements du fichier utmp.
class SessionXdg final : public Session
{
public:
    static constexpr QStringView optionElementDeSession = u"--element-de-session";

    // `arguments` : la ligne de commande de ce lancement ; `executable` : le programme que
    // l'entrée lancera ; `connexions` : le fichier utmp ; `dossierAutostart` : où poser l'entrée.
    SessionXdg(QStringList arguments, QString executable, QString fichierConnexions = fichierConnexionsParDefaut(),
               QString dossierAutostart = dossierAutostartParDefaut());

    static QString fichierConnexionsParDefaut();
    // $XDG_CONFIG_HOME/autostart (~/.config/autostart par défaut).
    static QString dossierAutostartParDefaut();

    bool lanceCommeElementDeSession() const override;
    QString nomUtilisateur() const override;
    QList<Connexion> connexions() const override;
    void reglerElementDeSession(bool inscrire) override;
    bool elementDeSessionInscrit() const override;

    QString cheminEntree() const;
    // Le contenu de l'entrée de démarrage automatique.
    QString entree() const;
    // Une ligne d'utmp compte comme console : « console », un terminal virtuel (« tty2 ») ou un
    // affichage graphique (« :0 », « :1.0 ») ; jamais un pseudo-terminal (« pts/3 »).
    static bool ligneDeConsole(QStringView ligne);

private:
    QStringList arguments_;
    QString executable_;
    QString fichierConnexions_;
    QString dossierAutostart_;
};

} // namespace plateforme
