#pragma once

#include "CorvaneCore/Classement/Candidats.h"
#include "Plateforme/RechercheMetadonnees.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <optional>

namespace corvane {

// La recherche des fichiers de la maison dont le nom contient les mots tapés, relancée pour chaque saisie
// après une pause de la frappe. Une seule requête à la fois : chaque recherche arrête la précédente, dont
// plus rien n'arrive ensuite. Fil principal.
class RechercheFichiers : public QObject
{
    Q_OBJECT

public:
    // Les résultats examinés à chaque relevé, les plus récemment utilisés d'abord.
    static constexpr qsizetype resultatsMax = 200;
    static constexpr qsizetype motsMax = 4;

    explicit RechercheFichiers(plateforme::RechercheMetadonnees &recherche, QObject *parent = nullptr);
    ~RechercheFichiers() override;

    // Arrête la recherche en cours, puis livre tout de suite une liste vide (moins de deux caractères à
    // chercher, requête qui ne démarre pas) ou lance la requête du texte.
    void chercher(const QString &texte);
    // Arrête la requête en cours et l'oublie ; rien n'est livré.
    void arreter();

    const QString &saisieCourante() const { return saisieCourante_; }
    bool chercheEncore() const { return requete_ != nullptr; }

    // Les mots cherchés pour un texte : coupés aux blancs, sans « * ? \ " », quatre au plus.
    static QStringList mots(QStringView texte);
    // Le fichier d'un résultat, ou rien quand il est écarté (bibliothèque de la maison, élément caché,
    // dossier de dépendances).
    static std::optional<ElementFichier> element(const plateforme::ElementMetadonnees &resultat, const QString &maison);

    static const QSet<QChar> &caracteresRetires();
    static const QSet<QString> &dossiersDeDependances();

Q_SIGNALS:
    // Le texte cherché et les fichiers trouvés, à chaque relevé ; une recherche impossible livre une liste
    // vide pour son texte.
    void resultats(const QString &texte, const QList<corvane::ElementFichier> &fichiers);

private:
    void relever(bool fini);

    plateforme::RechercheMetadonnees &recherche_;
    std::unique_ptr<plateforme::RequeteMetadonnees> requete_;
    QString saisieCourante_;
    // Change à chaque recherche : une livraison sait si on en a lancé une autre pendant qu'elle se faisait.
    quint64 generation_ = 0;
};

} // namespace corvane
