#pragma once

#include "Corvane/Reglages/BancReglages.h"
#include "Corvane/TextesRapides/ColleurTexte.h"
#include "Corvane/TextesRapides/TextesRapides.h"
#include "CorvaneCore/TextesRapides/CarnetTextesRapides.h"
#include "Plateforme/Simule/PressePapiersSimule.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QUuid>

#include <memory>

namespace essais {

// Le banc de la page des textes rapides : celui des réglages, un presse-papiers simulé et le vrai magasin des
// textes rapides sur un dossier du banc, écrit d'avance au besoin. Le clavier simulé dit la confiance.
class BancPageTextesRapides : public BancReglages
{
public:
    plateforme::PressePapiersSimule presse;
    std::shared_ptr<corvane::ColleurTexte> colleur =
        std::make_shared<corvane::ColleurTexte>(clavier, presse, temps, temps);
    std::unique_ptr<corvane::TextesRapides> textes;

    QString dossierTextes() const { return maison.filePath(QStringLiteral("donnees")); }

    static corvane::TexteRapide texte(const QString &mot, const QString &contenu, bool actif = true)
    {
        return corvane::TexteRapide{QUuid::createUuid(), mot, contenu, actif};
    }

    // Le magasin sur ce carnet (rien : pas de fichier), sans écoute ; `confiance` : celle du clavier.
    corvane::TextesRapides &creerTextes(const QList<corvane::TexteRapide> &carnet = {}, bool confiance = true)
    {
        clavier.confiance = confiance;
        if (!carnet.isEmpty()) {
            QDir().mkpath(dossierTextes());
            corvane::CarnetTextesRapides(carnet).ecrire(dossierTextes() + QStringLiteral("/textes-rapides.json"));
        }
        textes = std::make_unique<corvane::TextesRapides>(dossierTextes(), false, clavier, colleur, temps, temps);
        return *textes;
    }

    // Un carnet d'une version plus récente : le magasin le lit en lecture seule.
    corvane::TextesRapides &creerTextesEnLectureSeule(const corvane::TexteRapide &texte)
    {
        QDir().mkpath(dossierTextes());
        QFile fichier(dossierTextes() + QStringLiteral("/textes-rapides.json"));
        fichier.open(QIODevice::WriteOnly);
        fichier.write(QByteArrayLiteral(R"({"version": 2, "textes": [{"id": ")") +
                      texte.id.toString(QUuid::WithoutBraces).toUtf8() + QByteArrayLiteral(R"(", "mot": ")") +
                      texte.mot.toUtf8() + QByteArrayLiteral(R"(", "texte": ")") + texte.texte.toUtf8() +
                      QByteArrayLiteral(R"(", "actif": true}]})"));
        fichier.close();
        return creerTextes();
    }

    // Les tours de boucle qu'attendent les signaux différés et les destructions.
    static void tourner()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }
};

} // namespace essais
