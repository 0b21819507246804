#pragma once

#include "commun/Patience.h"
#include <gtest/gtest.h>

#include <QByteArray>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QSize>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <memory>
#include <utility>

#include <sys/types.h>

struct xcb_connection_t;

// Une autre application qui copie : elle tient la sélection CLIPBOARD jusqu'à sa destruction, qui
// l'arrête et attend que le serveur l'ait vue partir.
class Copieur
{
public:
    Copieur(const class ServeurX &serveur, std::unique_ptr<QProcess> processus, quint32 fenetre);
    ~Copieur();
    Copieur(const Copieur &) = delete;
    Copieur &operator=(const Copieur &) = delete;

private:
    const ServeurX &serveur_;
    std::unique_ptr<QProcess> processus_;
    quint32 fenetre_;
};

// Un serveur X à soi (Xvfb) sur un numéro d'affichage libre qu'il choisit lui-même : les essais tournent
// en parallèle. Les clients qu'on y lance trouvent DISPLAY dans l'environnement.
class ServeurX
{
public:
    // Rien quand Xvfb n'est pas installé ; lève std::runtime_error quand il l'est mais ne démarre pas.
    // À appeler avant l'application Qt, tant que le processus n'a qu'un fil. Le serveur s'arrête avec
    // l'objet, ou avec le processus s'il meurt.
    static std::unique_ptr<ServeurX> demarrer();
    ~ServeurX();
    ServeurX(const ServeurX &) = delete;
    ServeurX &operator=(const ServeurX &) = delete;

    // « :n ».
    const QString &affichage() const { return affichage_; }
    // Le processus de Xvfb : un essai y lit ce que le serveur a fait.
    pid_t pid() const { return pid_; }

    // Le serveur de l'exécutable d'essais, nul quand Xvfb manque.
    static ServeurX *courant();
    static void definirCourant(ServeurX *serveur);

    struct Issue
    {
        bool fini = false;
        int code = -1;
        QByteArray sortie;
        QByteArray erreurs;
    };
    // Lance un client X (xclip, xdotool…) et attend sa fin en servant la boucle d'événements : il peut
    // nous demander une sélection entre-temps. Au-delà de `limite`, il est tué et `fini` reste faux.
    Issue executer(const QString &programme, const QStringList &arguments, const QByteArray &entree = {},
                   std::chrono::milliseconds limite = borne::patience) const;

    // Une autre application qui copie : elle prend la sélection CLIPBOARD avec ces données (format, octets
    // servis tels quels) et la garde tant que le copieur rendu vit. Revient une fois la sélection prise,
    // sans servir la boucle d'événements : le serveur sait déjà, Qt pas encore.
    std::unique_ptr<Copieur> copier(const QList<std::pair<QString, QByteArray>> &donnees) const;

    // La fenêtre qui tient la sélection CLIPBOARD selon le serveur, 0 sans propriétaire.
    quint32 proprietairePressePapiers() const;
    // Ce qu'un autre client lit dans la sélection CLIPBOARD (xclip -o), dans ce format s'il est donné ;
    // l'essai échoue si la lecture échoue.
    QByteArray lirePressePapiers(const QString &cible = {}) const;

    // Un gestionnaire de fenêtres (openbox) sur ce serveur, démarré au premier appel et gardé jusqu'à la fin
    // du serveur : relancé, il laisserait croire à l'ancien qu'il est prêt. Revient quand il a fini de démarrer
    // (sa commande de démarrage a marqué la racine) ; faux s'il ne démarre pas.
    // Il lit sa configuration d'un fichier à lui, copie de celle que le paquet livre (/etc/xdg/openbox/rc.xml) :
    // Alt+Espace y est son menu de fenêtre.
    bool demarrerGestionnaire() const;
    // Remplace sa configuration par ce texte et la lui fait relire (openbox --reconfigure). Le gestionnaire ne dit pas
    // quand il a relu : revient quand `relue` le constate, faux au bout de la patience.
    bool configurerGestionnaire(const QByteArray &configuration, const std::function<bool()> &relue) const;
    // La configuration livrée par le paquet d'openbox.
    static QByteArray configurationOrigine();
    // Son processus, 0 avant le premier appel : un essai l'arrête un moment pour le mettre en retard.
    qint64 pidGestionnaire() const { return gestionnaire_; }

    // Laisse Qt traiter tout ce que le serveur lui a déjà envoyé (annonces de sélection comprises), comme
    // la boucle d'événements le fait entre deux gestes de l'utilisateur.
    static void rattraper();

private:
    ServeurX(pid_t pid, QString affichage, xcb_connection_t *connexion, quint32 atomPresse);
    // Le fichier de configuration du gestionnaire, et son texte écrit en entier ; faux s'il ne l'a pas été.
    QString fichierConfiguration() const;
    bool ecrireConfiguration(const QByteArray &configuration) const;

    pid_t pid_;
    QString affichage_;
    // Une connexion à nous, indépendante de celle de Qt, pour interroger le serveur.
    xcb_connection_t *connexion_;
    quint32 atomPresse_;
    mutable qint64 gestionnaire_ = 0;
    mutable QTemporaryDir dossierGestionnaire_;
};

// Les essais qui ont besoin d'un bureau X : sautés seulement quand Xvfb n'est pas installé.
class SurServeurX : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!ServeurX::courant())
            GTEST_SKIP() << "Xvfb n'est pas installé";
        // Ce qu'un essai précédent du même processus a laissé derrière lui est vu avant de commencer.
        ServeurX::rattraper();
    }
    ServeurX &serveur() const { return *ServeurX::courant(); }
    // Le cadre de la fenêtre selon le serveur (xwininfo) : son coin sur l'écran et sa taille, décorations non
    // comprises ; nul quand le serveur ne la connaît pas.
    QRect cadre(quint64 fenetre) const;
    // L'étendue de la forme de la fenêtre selon le serveur, ou une taille vide sans forme.
    QSize forme(quint64 fenetre) const;
    // La même, lue sans servir la boucle du programme : rien de ce qu'il attend n'est traité entre-temps.
    static QSize formeSansServir(quint64 fenetre);
    // Sert la boucle et le serveur (le gestionnaire de fenêtres y travaille) jusqu'à la condition ; faux au
    // bout de `limite`.
    static bool attendreQue(const std::function<bool()> &condition, std::chrono::milliseconds limite = borne::patience)
    {
        return borne::attendreQue(condition, limite, [] { ServeurX::rattraper(); });
    }
    // Une petite image PNG, de quoi copier autre chose que du texte.
    static QByteArray imagePng();
};

// Sur le serveur, avec xdotool pour taper et cliquer comme une personne.
class SurServeurXEtXdotool : public SurServeurX
{
protected:
    void SetUp() override
    {
        SurServeurX::SetUp();
        if (IsSkipped())
            return;
        if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
            GTEST_SKIP() << "xdotool n'est pas installé";
    }

    // Tape, clique ou interroge le serveur comme une personne ; la sortie de xdotool, sans blancs autour.
    QByteArray xdotool(const QStringList &arguments) const
    {
        const ServeurX::Issue issue = serveur().executer(QStringLiteral("xdotool"), arguments);
        EXPECT_TRUE(issue.fini && issue.code == 0) << issue.erreurs.toStdString();
        return issue.sortie.trimmed();
    }
};
