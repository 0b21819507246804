#pragma once

#include <QSet>
#include <QString>

#include <memory>

namespace corvane {

// Une erreur telle que la rapporte le cadre des mises à jour : un domaine, un code, un texte pour l'utilisateur,
// et éventuellement l'erreur d'origine qu'elle enveloppe.
struct ErreurDomaine
{
    QString domaine;
    qint64 code = 0;
    QString description;
    std::shared_ptr<const ErreurDomaine> sousJacente;
};

namespace ErreurMiseAJour {

// Les codes du domaine du cadre qui disent qu'une mise à jour téléchargée n'a pas passé la vérification.
const QSet<qint64> &codesVerification();

// Cherche dans l'erreur et ses erreurs d'origine, huit au plus, le domaine du cadre avec un de ces codes.
bool estEchecDeVerification(const ErreurDomaine &erreur, QStringView domaineMiseAJour);

} // namespace ErreurMiseAJour

} // namespace corvane
