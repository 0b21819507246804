#pragma once

#include "Plateforme/EspaceTravail.h"
#include "Plateforme/MontreurFichiers.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

namespace plateforme {

// Demande au gestionnaire de fichiers de la session (« org.freedesktop.FileManager1 », méthode « ShowItems »)
// de désigner l'élément ; quand aucun ne répond, ou qu'il refuse, le dossier de l'élément s'ouvre avec ce qui
// ouvre les dossiers. L'appel ne bloque pas : la réponse arrive sur la boucle principale.
class MontreurFichiersLinux final : public QObject, public MontreurFichiers
{
    Q_OBJECT

public:
    static constexpr QStringView service = u"org.freedesktop.FileManager1";
    static constexpr QStringView chemin = u"/org/freedesktop/FileManager1";
    static constexpr QStringView interface = u"org.freedesktop.FileManager1";

    // L'espace de travail doit survivre au montreur.
    MontreurFichiersLinux(QDBusConnection bus, EspaceTravail &espace, QObject *parent = nullptr);

    void montrer(const corvane::Adresse &element) override;

    // Le dossier qui contient l'élément.
    static corvane::Adresse dossierDe(const corvane::Adresse &element);

private:
    QDBusConnection bus_;
    EspaceTravail &espace_;
};

} // namespace plateforme
