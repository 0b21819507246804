#pragma once

#include "Plateforme/Disques.h"

#include <QByteArrayView>
#include <QDBusConnection>
#include <QString>

namespace plateforme {

// Les volumes d'après la table des montages du noyau (« /proc/self/mountinfo ») et les périphériques de
// « /sys » ; l'éjection passe par UDisks2 sur D-Bus. Toute lecture part de `racine`, pour que les essais
// posent leurs propres tables.
//
// Ne se montrent que les volumes montés sous « /media », « /run/media » ou « /mnt », là où le bureau
// monte ce qu'on branche, et la racine. Un volume est éjectable quand son support l'est (« removable »)
// ou quand c'est une image disque (un périphérique « loop ») ; amovible quand il est relié par USB,
// FireWire ou une carte mémoire.
class DisquesLinux final : public Disques
{
public:
    // Une ligne de la table des montages.
    struct Montage
    {
        QString majeurMineur;
        QString pointDeMontage;
        QString source;

        bool operator==(const Montage &) const = default;
    };

    explicit DisquesLinux(QString racine = QStringLiteral("/"), QDBusConnection bus = QDBusConnection::systemBus());

    std::optional<QList<VolumeMonte>> lister() const override;
    [[nodiscard]] bool ejecter(const QString &chemin) override;

    // Les lignes lisibles de « mountinfo », chemins déséchappés (« \040 » …) ; les autres sont écartées.
    static QList<Montage> lireMontages(QByteArrayView contenu);
    // Le chemin d'objet UDisks2 d'un périphérique bloc (« sdb1 », « dm-0 »).
    static QString objetBloc(const QString &peripherique);

private:
    struct Peripherique
    {
        // « sdb1 », et le disque qui le porte, « sdb » (lui-même quand ce n'est pas une partition).
        QString nom;
        QString disque;
        bool ejectable = false;
        bool amovible = false;
    };
    std::optional<Peripherique> peripherique(const QString &majeurMineur) const;
    QString etiquette(const QString &peripherique) const;
    std::optional<QList<Montage>> montages() const;

    QString racine_;
    QDBusConnection bus_;
};

} // namespace plateforme
