// Ce que le système remet au programme déjà lancé : les liens de connexion, et sa réouverture.

#include "Corvane/Application/Delegue.h"
#include "Corvane/Compte/ClientCompte.h"
#include "Corvane/Compte/Compte.h"
#include "CorvaneCore/Compte/ComptePimlet.h"
#include "CorvaneCore/Fondations/Journal.h"

namespace corvane {

void Delegue::ouvrirLiens(const QList<QUrl> &liens)
{
    for (const QUrl &lien : liens) {
        if (ClientCompte::jetonDuLien(lien)) {
            qCInfo(Journal::general, "lien de connexion reçu");
            compte_->recevoirLien(lien);
            Q_EMIT lienRecu(lien);
            afficherReglages(OngletReglages::compte, true);
        } else if (lien.scheme().compare(ServeurPimlet::schemaAppli, Qt::CaseInsensitive) == 0) {
            // Mal formé : la page du compte dit qu'il n'est pas valide, sans rien changer d'autre.
            qCInfo(Journal::general, "lien de connexion mal formé");
            compte_->recevoirLien(lien);
            afficherReglages(OngletReglages::compte, true);
        }
    }
}

void Delegue::rouvrir()
{
    qCInfo(Journal::general, "Pimlet rouvert : Réglages ouverts");
    afficherReglages(OngletReglages::general, true);
}

} // namespace corvane
