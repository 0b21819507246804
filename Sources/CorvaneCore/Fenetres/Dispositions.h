#pragma once

#include <QDateTime>
#include <QJsonValue>
#include <QList>
#include <QRectF>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QUuid>

#include <functional>

// Les rectangles de ces fiches sont en points, dans un seul espace global : origine au coin
// haut gauche de l'écran principal, y vers le bas.
namespace corvane {

// Un écran, tel qu'enregistré avec une disposition ou tel qu'il est branché maintenant.
struct EcranDecrit
{
    // UUID de l'écran, sinon « ecran- » et son numéro, sinon son nom.
    QString identifiant;
    // Tel que le système le donne, peut-être vide.
    QString nom;
    QRectF cadre;
    // Sans la barre des menus ni le Dock.
    QRectF cadreUtile;

    // L'ensemble des identifiants : un jeu d'écrans, sans ordre ni répétition.
    static QSet<QString> identifiants(const QList<EcranDecrit> &ecrans);

    QJsonValue versJSON() const;
    // Lève ErreurDecodage sur une clé manquante ou un type inattendu.
    static EcranDecrit depuisJSON(const QJsonValue &valeur);

    friend bool operator==(const EcranDecrit &, const EcranDecrit &) = default;
};

// Une fenêtre enregistrée dans une disposition.
struct FenetreEnregistree
{
    // Identifiant de paquet de son application.
    QString appli;
    QString nomAppli;
    // Vide quand le titre ne sert pas à distinguer les fenêtres de l'application.
    QString titre;
    // L'identifiant de l'écran enregistré qui en portait la plus grande part.
    QString ecran;
    QRectF cadre;

    // Les mêmes fenêtres, dans le même ordre, le titre vidé pour la seule fenêtre de son application.
    static QList<FenetreEnregistree> sansTitresInutiles(QList<FenetreEnregistree> fenetres);

    QJsonValue versJSON() const;
    static FenetreEnregistree depuisJSON(const QJsonValue &valeur);

    friend bool operator==(const FenetreEnregistree &, const FenetreEnregistree &) = default;
};

// Les fenêtres enregistrées pour un jeu d'écrans.
struct Disposition
{
    QUuid id;
    QString nom;
    // La plus récente l'emporte à égalité quand on choisit une disposition.
    QDateTime enregistreeLe;
    // Dans l'ordre du système au moment de l'enregistrement.
    QList<EcranDecrit> ecrans;
    QList<FenetreEnregistree> fenetres;

    // Les noms joints par « + » : le nom d'une disposition d'après ses écrans.
    static QString nomPropose(const QStringList &noms);
    // Une copie sans les fenêtres des applications que `ecartee` désigne.
    Disposition sans(const std::function<bool(const QString &appli)> &ecartee) const;
    // Mêmes identifiants d'écrans, sans égard à l'ordre, aux répétitions, aux noms ni aux cadres.
    bool memesEcrans(const QList<EcranDecrit> &autres) const;

    // Lève ErreurEncodage sur une date ou un nombre que le JSON ne sait pas dire.
    QJsonValue versJSON() const;
    static Disposition depuisJSON(const QJsonValue &valeur);

    friend bool operator==(const Disposition &, const Disposition &) = default;
};

// Une application, par son identifiant de paquet.
struct AppliNommee
{
    QString appli;
    QString nomAppli;

    QJsonValue versJSON() const;
    static AppliNommee depuisJSON(const QJsonValue &valeur);

    friend bool operator==(const AppliNommee &, const AppliNommee &) = default;
};

// Les arguments passés à une application quand le rangeur la lance.
struct LancementAppli
{
    QString appli;
    QString nomAppli;
    QStringList arguments;

    // Le texte tapé, coupé à chaque blanc ; ni guillemets ni échappement.
    static QStringList argumentsDepuis(QStringView texte);
    // Telegram Desktop avec son interface à 90 %.
    static LancementAppli telegramDesktop90();

    QJsonValue versJSON() const;
    static LancementAppli depuisJSON(const QJsonValue &valeur);

    friend bool operator==(const LancementAppli &, const LancementAppli &) = default;
};

// Les identifiants de paquet que les fonctions de fenêtres connaissent ; comparés tels quels,
// casse comprise.
namespace Applis {

inline constexpr QStringView telegramDesktop = u"com.tdesktop.Telegram";
inline constexpr QStringView claudeDesktop = u"com.anthropic.claudefordesktop";
inline constexpr QStringView finder = u"com.apple.finder";
// Jamais capturées ni rangées, quoi que dise la liste de l'utilisateur.
const QSet<QString> &ignoreesParDefaut();

} // namespace Applis

} // namespace corvane
