#pragma once

#include "CorvaneCore/Fenetres/Dispositions.h"
#include "Plateforme/Defauts.h"
#include "Plateforme/ServeurFenetres.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QRectF>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

namespace corvane {

// Une application en cours qui peut avoir des fenêtres à ranger.
struct AppliOuverte
{
    qint32 pid = 0;
    // L'identifiant de son entrée de bureau.
    QString identifiant;
    // Son nom dans la langue, sinon son identifiant.
    QString nom;

    bool operator==(const AppliOuverte &) const = default;
};

// Une fenêtre ordinaire, lue avec son cadre.
struct FenetreAX
{
    // Ce que `placer` déplace ensuite ; les copies partagent la même fenêtre.
    std::shared_ptr<const plateforme::ElementFenetre> element;
    QString appli;
    QString nomAppli;
    // Vide quand elle n'en a pas ou qu'on ne peut pas le lire.
    QString titre;
    // Origine en haut à gauche de l'écran principal ; largeur et hauteur toujours positives.
    QRectF cadre;
};

// Le seul contact du rangeur avec les fenêtres des autres. Sans état : ce qui ne se lit pas compte pour absent,
// rien n'échoue.
class LecteurFenetres
{
public:
    explicit LecteurFenetres(plateforme::ServeurFenetres &serveur);

    // Dans l'ordre du système ; fil principal.
    QList<AppliOuverte> applisOuvertes() const;
    // Groupées par application dans l'ordre donné, chacune dans l'ordre de ses fenêtres.
    QCoro::Task<QList<FenetreAX>> fenetres(QList<AppliOuverte> applis) const;
    // Une réponse par demande, dans l'ordre : le cadre relu après le déplacement, rien quand il ne se lit pas.
    QCoro::Task<QList<std::optional<QRectF>>> placer(QList<std::pair<FenetreAX, QRectF>> demandes) const;
    // Pour chaque processus donné qui en a, le nombre de ses fenêtres qui existent hors de l'écran (autre
    // bureau, masquées).
    QCoro::Task<QHash<qint32, int>> pidsAvecFenetresHorsBureau(QSet<qint32> pids) const;
    QCoro::Task<int> nombreReduites(qint32 pid) const;

private:
    plateforme::ServeurFenetres &serveur_;
};

// Les écrans branchés, avec des identifiants qui survivent aux redémarrages. Fil principal.
class Ecrans
{
public:
    explicit Ecrans(plateforme::ServeurFenetres &serveur);

    // Dans l'ordre du système, l'écran principal d'abord.
    QList<EcranDecrit> decrire() const;
    static QString identifiant(const plateforme::EcranServeur &ecran);

private:
    plateforme::ServeurFenetres &serveur_;
};

// La permission de lire et déplacer les fenêtres des autres applications. Fil principal.
class Accessibilite
{
public:
    // Vrai une fois la demande montrée par le système ; jamais remis à faux.
    static constexpr QStringView cleDemandeMontree = u"demandeAccessibiliteMontree";

    Accessibilite(plateforme::ServeurFenetres &serveur, plateforme::Defauts &defauts);

    bool approuvee() const;
    // La première fois, le système demande ; ensuite, ses réglages s'ouvrent.
    void demander();

private:
    plateforme::ServeurFenetres &serveur_;
    plateforme::Defauts &defauts_;
};

// Le nom de l'écran pour l'utilisateur ; « Écran sans nom » quand il n'en a pas.
QString libelle(const EcranDecrit &ecran);

} // namespace corvane
