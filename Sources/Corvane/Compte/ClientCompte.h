#pragma once

#include "CorvaneCore/Compte/ErreurCompte.h"
#include "CorvaneCore/Compte/MoteurSynchro.h"
#include "CorvaneCore/Compte/ReponsesCompte.h"
#include "CorvaneCore/Fondations/Adresse.h"
#include "CorvaneCore/Fondations/Langues.h"
#include "CorvaneCore/Raccourcis/CarnetPartage.h"
#include "Plateforme/TransportHttp.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <optional>

namespace corvane {

// Le client du serveur des comptes : JSON sur HTTPS sous « api/v1/ ». Une requête par opération, jamais
// rejouée ; rien n'est gardé d'un appel à l'autre, rien n'est journalisé ici (le jeton est un secret).
// Les échecs sont des ErreurCompte ; un refus du transport avant tout envoi (adresse qui n'est pas https,
// en-tête douteux) remonte tel quel en plateforme::ErreurHttp, comme une erreur d'encodage du corps.
class ClientCompte final : public ServeurSynchro
{
public:
    // Ce qu'une requête attend au plus, en tout comme sans nouvelle du serveur.
    static constexpr plateforme::Duree delai = std::chrono::seconds(20);
    // Au-delà, la réponse n'est pas lue : elle n'est pas de ce serveur. Ses réponses sont petites (une session,
    // la liste des ordinateurs) ; seule une page de carnets, ceux de quelques ordinateurs, pèse davantage.
    static constexpr qint64 tailleMaxReponse = 64 * 1024;
    static constexpr qint64 tailleMaxPage = 4 * 1024 * 1024;
    // Les pages d'un téléchargement, au plus.
    static constexpr int pagesMax = 50;

    // Le corps d'un dépôt : « carnet » puis « nom », clés triées.
    struct Depot
    {
        QString nom;
        CarnetPartage carnet;

        // Lève ErreurEncodage.
        QByteArray donnees() const;
    };

    // Le transport doit survivre au client.
    ClientCompte(Adresse adresse, plateforme::TransportHttp &transport);

    const Adresse &adresse() const { return adresse_; }

    QCoro::Task<> demanderCode(QString email, LangueInterface langue, QString defi) const;
    QCoro::Task<SessionOuverte> connecter(QString email, QString appareil, QString code) const;
    QCoro::Task<SessionOuverte> connecter(QString email, QString appareil, QString lien, QString verificateur) const;
    QCoro::Task<> etat(QString jeton) const;
    QCoro::Task<> deconnecter(QString jeton) const;
    QCoro::Task<QList<AppareilSynchronise>> appareils(QString jeton) const override;
    QCoro::Task<> retirerAppareil(QString jeton, QString appareil) const;
    QCoro::Task<> deposer(QString jeton, QString nom, CarnetPartage carnet) const override;
    // Page après page tant que le serveur en annonce une autre et que le repère avance, 50 au plus. Une page
    // en échec fait échouer le tout : rien des pages déjà lues n'est rendu.
    QCoro::Task<Reception> recevoir(QString jeton, qint64 depuis) const override;

    // Le jeton d'un lien de connexion « pimlet://connexion?t=… », préfixe compris ; rien pour toute autre
    // adresse ou un jeton mal formé.
    static std::optional<QString> jetonDuLien(const QUrl &lien);

    using ElementsRequete = QList<QPair<QString, QString>>;

    // La requête telle qu'elle part : chemin ajouté en composantes à l'adresse de base, requête encodée,
    // en-têtes fixes, corps JSON et jeton quand il y en a, réponse bornée à `tailleMax` octets.
    plateforme::RequeteHttp preparer(const QByteArray &methode, QStringView chemin, const ElementsRequete &requete,
                                     const std::optional<QByteArray> &donnees, const std::optional<QString> &jeton,
                                     qint64 tailleMax = tailleMaxReponse) const;

private:
    // Le corps d'une réponse 2xx (vide compris), ou l'échec qui lui correspond.
    QCoro::Task<QByteArray> appeler(QByteArray methode, QString chemin, ElementsRequete requete,
                                    std::optional<QByteArray> donnees, std::optional<QString> jeton,
                                    qint64 tailleMax = tailleMaxReponse) const;
    QCoro::Task<PageCarnets> recevoirPage(const QString &jeton, qint64 depuis) const;

    Adresse adresse_;
    plateforme::TransportHttp &transport_;
};

} // namespace corvane
