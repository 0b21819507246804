#pragma once

#include "Corvane/Compte/ClientCompte.h"
#include "Corvane/Compte/Compte.h"
#include "Corvane/Raccourcis/Raccourcis.h"
#include "CorvaneCore/Fondations/Adresse.h"
#include "Plateforme/Simule/CatalogueApplicationsSimule.h"
#include "Plateforme/Simule/IdentiteMachineSimulee.h"
#include "Plateforme/Simule/MotsDePasseMemoire.h"
#include "Plateforme/Simule/SessionSimulee.h"
#include "Plateforme/Simule/TempsVirtuel.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

// Un ordinateur de l'essai : son dossier de données, son trousseau, son identité, son magasin de raccourcis
// et son compte, parlant au serveur des comptes par le transport donné. Les minuteries vont au temps virtuel.
struct MachineEssai
{
    static inline const QString service = QStringLiteral("fr.pimlet.Pimlet.essai");

    MachineEssai(const QUrl &serveur, plateforme::TransportHttp &transport, plateforme::TempsVirtuel &temps,
                 const QString &materiel, const QString &nom)
        : serveur(serveur)
        , transport(transport)
        , temps(temps)
        , dossier(racine.filePath(QStringLiteral("donnees")))
    {
        QDir().mkpath(dossier);
        machine.identifiant = materiel;
        machine.nomMachine = nom;
        session.utilisateur = QStringLiteral("lea");
        appareil = corvane::Compte::identifiantDeCeMac(machine, session);
        demarrer();
    }

    // Un lancement du programme : magasin lu sur le dossier, compte neuf (sans vérificateur en mémoire).
    void demarrer()
    {
        compte.reset();
        raccourcis = std::make_unique<corvane::Raccourcis>(dossier, corvane::LangueInterface::fr, temps,
                                                           corvane::Raccourcis::sansCatalogue());
        // Le premier enregistrement du magasin s'annonce au tour suivant : il passe avant que le compte écoute.
        QCoreApplication::processEvents();
        compte = std::make_unique<corvane::Compte>(
            *raccourcis, corvane::ClientCompte(*corvane::Adresse::analyser(serveur.toString()), transport), service,
            appareil,
            corvane::Compte::Services{temps, temps, autreTrousseau ? *autreTrousseau : trousseau, catalogue, machine});
    }

    QString fichier(QStringView nom) const { return QDir(dossier).filePath(nom.toString()); }
    std::optional<QString> jeton() const
    {
        const auto element = trousseau.element({service, QStringLiteral("session-pimlet")});
        return element ? std::optional(QString::fromUtf8(element->donnees)) : std::nullopt;
    }

    QUrl serveur;
    plateforme::TransportHttp &transport;
    plateforme::TempsVirtuel &temps;
    QTemporaryDir racine;
    QString dossier;
    plateforme::MotsDePasseMemoire trousseau;
    // Le trousseau du compte, quand ce n'est pas celui en mémoire (un vrai, sur un bus à l'essai).
    plateforme::MotsDePasse *autreTrousseau = nullptr;
    plateforme::CatalogueApplicationsSimule catalogue;
    plateforme::IdentiteMachineSimulee machine;
    plateforme::SessionSimulee session;
    QString appareil;
    std::unique_ptr<corvane::Raccourcis> raccourcis;
    std::unique_ptr<corvane::Compte> compte;
};
