#pragma once

#include "Plateforme/Clavier.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

namespace plateforme {

// Ce que le gestionnaire de sessions annonce sur le bus du système : le réveil après une veille, et le
// verrouillage de notre session. Fil principal.
class AvisLogind final : public QObject
{
    Q_OBJECT

public:
    // `session` : l'identifiant de notre session (XDG_SESSION_ID) ; rien, et le verrouillage n'est pas suivi.
    AvisLogind(QDBusConnection bus, const std::optional<QString> &session, std::function<void(AvisSysteme)> annoncer,
               QObject *parent = nullptr);

    // Le chemin de l'objet d'une session : chaque caractère autre qu'une lettre ou un chiffre, et un
    // chiffre en tête, devient « _ » suivi de son code en hexadécimal.
    static QString cheminSession(QStringView session);

private Q_SLOTS:
    void surPreparationVeille(bool avant);
    void surVerrouillage();

private:
    std::function<void(AvisSysteme)> annoncer_;
};

} // namespace plateforme
