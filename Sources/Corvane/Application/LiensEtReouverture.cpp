// Ce que le système remet au programme déjà lancé : les liens de connexion, et sa réouverture.

#include "Corvane/Application/Delegue.h"
#include "Corvane/Compte/ClientCompte.h"
#include "Corvane/Compte/Compte.h"
#include "CorvaneCore/Fondations/Journal.h"

namespace corvane {

void Delegue::ouvrirLiens(const QList<QUrl> &liens)
{
    for (const QUrl &lien : liens) {
        if (!ClientCompte::jetonDuLien(lien))
            continue;
        qCInfo(Journal::general, "lien de connexion reçu");
        compte_->recevoirLien(lien);
        Q_EMIT lienRecu(lien);
        afficherReglages(OngletReglages::compte, true);
    }
}

void Delegue::rouvrir()
{
    qCInfo(Journal::general, "Pimlet rouvert : Réglages ouverts");
    afficherReglages(OngletReglages::general, true);
}

} // namespace corvane
