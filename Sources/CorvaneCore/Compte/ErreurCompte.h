#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <optional>
#include <stdexcept>

namespace corvane {

// Pourquoi une opération du compte a échoué. Le serveur dit son refus par un code dans le corps ;
// tout le reste est une réponse inattendue (avec son statut, ou 200 pour un corps mal formé) ou une
// absence de réseau.
class ErreurCompte : public std::runtime_error
{
public:
    enum class Cas
    {
        reponseInattendue,
        adresseInvalide,
        requeteInvalide,
        tropDeDemandes,
        envoiIndisponible,
        serviceIndisponible,
        codeFaux,
        codeExpire,
        tropDEssais,
        lienInvalide,
        sessionInvalide,
        carnetTropGrand,
        tropDAppareils,
        horsLigne,
    };

    explicit ErreurCompte(Cas cas);
    static ErreurCompte reponseInattendue(int statut);

    Cas cas;
    // Le statut HTTP d'une réponse inattendue ; 0 pour les autres cas.
    int statut = 0;

    // Le cas d'un code du serveur ; comparaison exacte, casse comprise.
    static std::optional<Cas> parCode(QStringView code);
    // Un refus que répéter la même demande ne guérira pas : on le retient au lieu de réessayer.
    bool estDurable() const;

    friend bool operator==(const ErreurCompte &a, const ErreurCompte &b)
    {
        return a.cas == b.cas && a.statut == b.statut;
    }

private:
    ErreurCompte(Cas cas, int statut);
};

namespace DatesServeur {

// « AAAA-MM-JJTHH:MM:SS », fraction facultative, puis « Z » ou un décalage « ±HH:MM » (ou « ±HHMM ») ;
// rien pour tout autre texte ou une date impossible.
std::optional<QDateTime> lire(QStringView texte);

} // namespace DatesServeur

} // namespace corvane
